// The Sony maker note and the Minolta-style blocks inside Sony files.
#include "formats/raw/readers/arw/ArwFileStruct.h"

#include "formats/FileFormatError.h"
#include "formats/raw/RawMetaNodes.h"
#include "formats/raw/StreamState.h"
#include "formats/tags/ContainerIndex.h"

#include <initializer_list>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

const std::pair<unsigned short, const char*> kMakerNames[] = {
    {0x0010, "CameraInfo"},
    {0x0020, "FocusInfo"},
    {0x0102, "Quality"},
    {0x0104, "FlashExposureComp"},
    {0x0105, "Teleconverter"},
    {0x0112, "WhiteBalanceFineTune"},
    {0x0114, "CameraSettings"},
    {0x0115, "WhiteBalance"},
    {0x0E00, "PrintIM"},
    {0x1000, "MultiBurstMode"},
    {0x1001, "MultiBurstImageWidth"},
    {0x1002, "MultiBurstImageHeight"},
    {0x1003, "Panorama"},
    {0x2001, "PreviewImage"},
    {0x2004, "Contrast"},
    {0x2005, "Saturation"},
    {0x200A, "HDR"},
    {0x3000, "ShotInfo"},
    {0xB000, "FileFormat"},
    {0xB001, "SonyModelID"},
    {0xB020, "ColorReproduction"},
    {0xB021, "ColorTemperature"},
    {0xB022, "ColorCompensationFilter"},
    {0xB023, "SceneMode"},
    {0xB024, "ZoneMatching"},
    {0xB025, "DynamicRangeOptimizer"},
    {0xB026, "ImageStabilization"},
    {0xB027, "LensType"},
    {0xB028, "MinoltaMakerNote"},
    {0xB029, "ColorMode"},
    {0xB02B, "FullImageSize"},
    {0xB02C, "PreviewImageSize"},
    {0xB040, "Macro"},
    {0xB041, "ExposureMode"},
    {0xB042, "FocusMode"},
    {0xB043, "AFMode"},
    {0xB044, "AFIlluminator"},
    {0xB047, "Quality"},
    {0xB048, "FlashLevel"},
    {0xB049, "ReleaseMode"},
    {0xB04A, "SequenceNumber"},
    {0xB04B, "Anti-Blur"},
    {0xB04E, "LongExposureNoiseReduction"},
    {0xB04F, "DynamicRangeOptimizer"},
    {0xB052, "IntelligentAuto"},
    {0xB054, "WhiteBalance"},
};

} // namespace

void ArwFileStruct::SetMakerNoteDescription(PDataNode node)
{
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    for (const auto& [tag, name] : kMakerNames)
        if (tag == id) {
            node->name = QByteArray(name);
            return;
        }
    node->name = "Unknown (" + QByteArray::number(id) + ")";
}

void ArwFileStruct::ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int)
{
    StreamState restore(*this, [this](unsigned short o) { SetByteOrder(o); });
    try {
        unsigned char head[12] = {};
        unsigned long long pos = offset;
        const long long got = ReadBuffer(head, 12, pos);
        const bool header = got >= 4 && head[0] == 'S' && head[1] == 'O' && head[2] == 'N' && head[3] == 'Y';
        const unsigned long long directory = (unsigned long long)offset + (header ? 12u : 0u);
        if (!Seek(directory))
            ThrowFormatError("Seek error!");
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        PContainerNode maker = AttachedContainer(AttachedContainer(root, QByteArrayLiteral("TMP")), QByteArrayLiteral("MakerNote"));
        // Found by name as they are added: a note of many entries costs in proportion to its length.
        ContainerIndex entries(maker);
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, 0);
            SetMakerNoteDescription(node);
            if (node.GetAttribute(QByteArrayLiteral("Id")).toUInt() == 0xB028)
                ReadMinoltaTags(maker, node.GetUIntValue(0));
            else
                chargeWalk(entries.AddDataNode(node));
        }
    } catch (const FileFormatError&) {
        // A damaged maker note keeps the entries read before the fault.
    }
}

void ArwFileStruct::ReadMRWInfo(PContainerNode container, unsigned int offset)
{
    StreamState restore(*this, [this](unsigned short o) { SetByteOrder(o); });
    try {
        if (!Seek(offset))
            return;
        const unsigned char m0 = GetChar(), m1 = GetChar(), m2 = GetChar();
        if (m0 != 0x00 || m1 != 0x4D || m2 != 0x52)
            return;
        const unsigned char order = GetChar();
        SetByteOrder(order == 0x49 ? 0x4949 : 0x4D4D);
        const unsigned int total = ReadLong();
        if (total < 1 || total > 256)
            return;
        PContainerNode mrw = AttachedContainer(container, QByteArrayLiteral("MRWInfo"));
        auto add = [&](const char* name, std::initializer_list<int> values) {
            PDataNode node{QByteArray(name), QVariant()};
            bool first = true;
            for (int v : values) {
                if (first)
                    node.SetValue(v);
                else
                    node.AddValue(v);
                first = false;
            }
            mrw.AddNode(node);
        };
        long long remaining = total;
        while (remaining > 0) {
            unsigned char id[4];
            for (unsigned char& b : id)
                b = GetChar();
            const unsigned int length = ReadLong();
            // A block that states more than the sequence has left ends it.
            if (length > 248 || 8ll + length > remaining)
                break;
            const bool wbg = id[0] == 0 && id[1] == 'W' && id[2] == 'B' && id[3] == 'G';
            const bool prd = id[0] == 0 && id[1] == 'P' && id[2] == 'R' && id[3] == 'D';
            if (wbg && length >= 12) {
                const int s0 = GetChar(), s1 = GetChar(), s2 = GetChar(), s3 = GetChar();
                add("WBScale", {s0, s1, s2, s3});
                const int l0 = ReadWord(), l1 = ReadWord(), l2 = ReadWord(), l3 = ReadWord();
                add("WB_GBRGLevels", {l0, l1, l2, l3});
                Skip(length - 12);
            } else if (prd && length >= 21) {
                PDataNode firmware(QByteArrayLiteral("FirmwareID"), Read(8));
                mrw.AddNode(firmware);
                const int sensorHeight = ReadWord();
                add("SensorHeight", {sensorHeight});
                const int sensorWidth = ReadWord();
                add("SensorWidth", {sensorWidth});
                const int imageHeight = ReadWord();
                add("ImageHeight", {imageHeight});
                const int imageWidth = ReadWord();
                add("ImageWidth", {imageWidth});
                const int rawDepth = GetChar();
                add("RawDepth", {rawDepth});
                const int bitDepth = GetChar();
                add("BitDepth", {bitDepth});
                const int storage = GetChar();
                add("StorageMethod", {storage});
                GetChar();
                const int bayer = GetChar();
                add("BayerPattern", {bayer});
                Skip(length - 21);
            } else {
                Skip(length);
            }
            remaining -= 8ll + length;
        }
    } catch (const FileFormatError&) {
        // The blocks read before the fault stay.
    }
}

void ArwFileStruct::ReadMinoltaTags(PContainerNode container, unsigned int offset)
{
    StreamState restore(*this, [this](unsigned short o) { SetByteOrder(o); });
    try {
        if (!Seek(offset))
            return;
        const unsigned short count = ReadWord();
        if (count == 0)
            return;
        PContainerNode tags = AttachedContainer(container, QByteArrayLiteral("MinoltaTags"));
        for (unsigned int e = 0; e < count; ++e) {
            PDataNode node(new DataNode);
            GetTiffTag(node, 0);
            const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
            if (id == 0x0020) {
                // The A100's white balance is big-endian whatever the file's order.
                StreamState inner(*this, [this](unsigned short o) { SetByteOrder(o); });
                SetByteOrder(0x4D4D);
                if (!Seek(node.GetAttribute(QByteArrayLiteral("Offset")).toULongLong() + 150u))
                    ThrowFormatError("Seek error!");
                PDataNode wb(QByteArrayLiteral("WBInfoA100"), QVariant());
                wb.SetAttribute(QByteArrayLiteral("Id"), 32);
                wb.SetAttribute(QByteArrayLiteral("Type"), 3);
                wb.SetAttribute(QByteArrayLiteral("Length"), 3);
                const int r = ReadWord(), g = ReadWord(), b = ReadWord();
                wb.SetValue(r);
                wb.AddValue(g);
                wb.AddValue(b);
                tags.AddNode(wb);
            } else if (id == 0x0000) {
                node->name = QByteArrayLiteral("MakerNoteVersion");
                tags.AddNode(node);
            }
        }
    } catch (const FileFormatError&) {
        // The entries read before the fault stay.
    }
}

} // namespace Tavno::Document::FileFormat
