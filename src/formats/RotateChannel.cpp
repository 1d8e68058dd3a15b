#include "formats/RotateChannel.h"

#include "core/datachannel/DataChannel.h"
#include "core/tasks/TaskScheduler.h"

#include <cstring>
#include <vector>

namespace Tavno::Document::FileFormat {

using Tavno::DataStorage::DataChannel;
using Tavno::Detail::RectT;

namespace {

constexpr int kTile = 64;

// True when every source tile that meets rect holds the same single value (copied to value).
template <class T>
bool uniformArea(const DataChannel& source, const RectT<int>& rect, T& value)
{
    bool first = true;
    for (int ty = rect.top / kTile; ty <= (rect.bottom - 1) / kTile; ++ty)
        for (int tx = rect.left / kTile; tx <= (rect.right - 1) / kTile; ++tx) {
            const int t = ty * source.tilesAcross() + tx;
            if (!source.isTileMonotone(t))
                return false;
            T v;
            source.getTileMonotoneValue(t, &v);
            if (first) {
                value = v;
                first = false;
            } else if (std::memcmp(&v, &value, sizeof(T)) != 0) {
                return false;
            }
        }
    return !first;
}

} // namespace

template <class T>
void rotateChannel(bool mirrorRows, bool mirrorColumns, bool swapAxes, const DataChannel* source,
                   DataChannel* destination)
{
    if (!source || !destination)
        return;
    const int W = source->width();
    const int H = source->height();
    if (W <= 0 || H <= 0)
        return;
    T whole;
    if (source->isMonotone(&whole)) {
        destination->fillRect(destination->rect(), &whole);
        return;
    }

    Tavno::Tasks::parallelFor(0, destination->tileCount(), 8, [&](std::int64_t begin, std::int64_t end) {
        std::vector<T> in(std::size_t(kTile) * kTile);
        std::vector<T> out(std::size_t(kTile) * kTile);
        for (std::int64_t t = begin; t < end; ++t) {
            const RectT<int> D = destination->tileRect(int(t));
            // The source area of D: undo the exchange, then the mirrors.
            const int x0 = swapAxes ? D.top : D.left, x1 = swapAxes ? D.bottom : D.right;
            const int y0 = swapAxes ? D.left : D.top, y1 = swapAxes ? D.right : D.bottom;
            const RectT<int> S(mirrorColumns ? W - x1 : x0, mirrorRows ? H - y1 : y0, mirrorColumns ? W - x0 : x1,
                               mirrorRows ? H - y0 : y1);
            T value;
            if (uniformArea(*source, S, value)) {
                destination->fillRect(D, &value);
                continue;
            }
            const int sw = S.width();
            getData(*source, S, in.data(), unsigned(sw * sizeof(T)));
            const int dw = D.width();
            for (int Y = D.top; Y < D.bottom; ++Y) {
                // Where destination (D.left, Y) comes from in the buffer, and the step along X.
                std::ptrdiff_t at, step;
                if (!swapAxes) {
                    const int y = mirrorRows ? H - 1 - Y : Y;
                    const int x = mirrorColumns ? W - 1 - D.left : D.left;
                    at = std::ptrdiff_t(y - S.top) * sw + (x - S.left);
                    step = mirrorColumns ? -1 : 1;
                } else {
                    const int x = mirrorColumns ? W - 1 - Y : Y;
                    const int y = mirrorRows ? H - 1 - D.left : D.left;
                    at = std::ptrdiff_t(y - S.top) * sw + (x - S.left);
                    step = mirrorRows ? -sw : sw;
                }
                T* row = out.data() + std::size_t(Y - D.top) * dw;
                for (int i = 0; i < dw; ++i, at += step)
                    row[i] = in[std::size_t(at)];
            }
            setData(*destination, D, out.data(), unsigned(dw * sizeof(T)));
        }
    });
}

template void rotateChannel<unsigned char>(bool, bool, bool, const DataChannel*, DataChannel*);
template void rotateChannel<unsigned short>(bool, bool, bool, const DataChannel*, DataChannel*);
template void rotateChannel<float>(bool, bool, bool, const DataChannel*, DataChannel*);
template void rotateChannel<double>(bool, bool, bool, const DataChannel*, DataChannel*);

} // namespace Tavno::Document::FileFormat
