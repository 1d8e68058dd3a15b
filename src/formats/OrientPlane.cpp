/*
 * Turns a plane by rebuilding it: the orientation code is split into two mirrorings and an axis
 * swap, a second plane of the resulting size is filled channel by channel, and the two planes are
 * exchanged at the end.
 */
#include "formats/OrientPlane.h"

#include "core/pixel/PixelPlane.h"
#include "formats/RotateChannel.h"

namespace Tavno::Document::FileFormat {

using namespace Tavno::DataStorage;

namespace {

struct OrientationFlags {
    bool mirrorRows;
    bool mirrorColumns;
    bool swapAxes;
};

// The mirrorings refer to the source's axes. For 6, a clockwise turn, the target pixel at row r,
// column c comes from source row height - 1 - c, column r: rows mirrored, axes swapped.
OrientationFlags flagsOf(unsigned short orientation)
{
    switch (orientation) {
    case 2:
        return {false, true, false};
    case 3:
        return {true, true, false};
    case 4:
        return {true, false, false};
    case 5:
        return {false, false, true};
    case 6:
        return {true, false, true};
    case 7:
        return {true, true, true};
    case 8:
        return {false, true, true};
    default:
        return {false, false, false};
    }
}

} // namespace

void orientPlane(PixelPlane& plane, unsigned short orientation)
{
    if (orientation == 1)
        return;
    const OrientationFlags f = flagsOf(orientation);
    // Codes 5 to 8 exchange width and height: a 640 by 480 plane becomes 480 by 640.
    const Tavno::Detail::SizeT<int> size =
        f.swapAxes ? Tavno::Detail::SizeT<int>(plane.height(), plane.width()) : plane.size();
    const ChannelSet channels = plane.channelSet(CF_Color | CF_AlphaMask | CF_User);
    const int type = plane.dataType();
    PixelPlane turned(channels, type, size, plane.profile());
    turned.setPalette(plane.palette());
    for (int id : channels) {
        // The switch below picks the element type from the plane, so a channel stored in another
        // type must not reach it.
        if (plane.channelType(id) != type)
            continue;
        const DataChannel* source = plane.channelReadOnly(id);
        DataChannel* target = turned.channelWriteOnly(id);
        switch (type) {
        case CT_UInt8:
            rotateChannel<unsigned char>(f.mirrorRows, f.mirrorColumns, f.swapAxes, source, target);
            break;
        case CT_UInt16:
            rotateChannel<unsigned short>(f.mirrorRows, f.mirrorColumns, f.swapAxes, source, target);
            break;
        case CT_Float:
            rotateChannel<float>(f.mirrorRows, f.mirrorColumns, f.swapAxes, source, target);
            break;
        case CT_Double:
            rotateChannel<double>(f.mirrorRows, f.mirrorColumns, f.swapAxes, source, target);
            break;
        default:
            break;
        }
    }
    plane.swap(turned);
}

} // namespace Tavno::Document::FileFormat
