// Metadata-tree helpers shared by the camera readers.
#include "formats/raw/RawMetaNodes.h"

#include "formats/raw/development/CameraSensor.h"
#include "formats/FileFormatError.h"
#include "formats/MetaDataNodes.h"
#include "formats/tags/TagsFileStruct.h"

#include <zlib.h>

#include <algorithm>

namespace Tavno::Document::FileFormat {

PContainerNode AttachedContainer(PContainerNode parent, const QByteArray& name)
{
    PContainerNode c = parent.GetSubContainer(name);
    if (c.IsEmpty()) {
        c->name = name;
        parent.AddNode(c);
    }
    return c;
}

void ReadExifShot(const PContainerNode& exif, CameraSensor& sensor)
{
    if (exif.IsEmpty())
        return;
    const auto entry = [&exif](const char* name) { return exif.GetDataNode(QByteArray(name)); };
    if (!entry("ExposureTime").IsEmpty())
        sensor.ExposureTime = float(entry("ExposureTime").GetDoubleValue(0));
    if (!entry("FNumber").IsEmpty())
        sensor.FNumber = float(entry("FNumber").GetDoubleValue(0));
    if (!entry("FocalLength").IsEmpty())
        sensor.FocalLength = float(entry("FocalLength").GetDoubleValue(0));
    if (!entry("ISOSpeedRatings").IsEmpty())
        sensor.ISO = entry("ISOSpeedRatings").GetUIntValue(0);
    if (!entry("MaxApertureValue").IsEmpty())
        sensor.ApertureValue = float(entry("MaxApertureValue").GetDoubleValue(0));
    if (!entry("ApertureValue").IsEmpty())
        sensor.ApertureValue = float(entry("ApertureValue").GetDoubleValue(0));
}

void ReadCameraIdentity(const PContainerNode& ifd0, CameraSensor& sensor)
{
    const auto entry = [&ifd0](const char* name) { return ifd0.GetDataNode(QByteArray(name)); };
    if (!entry("Orientation").IsEmpty())
        sensor.Orientation = static_cast<unsigned short>(entry("Orientation").GetUIntValue(0));
    if (!entry("Make").IsEmpty())
        sensor.Make = entry("Make").GetStringValue(0).trimmed();
    if (!entry("Model").IsEmpty()) {
        sensor.Model = entry("Model").GetStringValue(0).trimmed();
        sensor.ModelKey = Latin1Crc32(sensor.Model);
    }
}

QByteArray CfaPatternCodes(const PDataNode& cfa)
{
    QByteArray codes;
    if (cfa->values.size() == 1 && cfa->values[0].type() == QVariant::ByteArray) {
        codes = cfa.GetByteArrayValue(0);
        const int declared = cfa.GetAttribute(QByteArrayLiteral("Length")).toInt();
        if (declared > 0 && declared < codes.size())
            codes.truncate(declared);
    } else {
        for (int i = 0; i < cfa->values.size(); ++i)
            codes.append(char(cfa.GetIntValue(i)));
    }
    return codes;
}

QByteArray RepeatedRgbPattern(const QByteArray& codes)
{
    if (codes.isEmpty())
        return QByteArray();
    const int total = std::max(16, int(codes.size()));
    QByteArray pattern(total, '\0');
    const int copies = total / int(codes.size());
    for (int k = 0; k < copies; ++k)
        for (int i = 0; i < codes.size(); ++i)
            pattern[k * codes.size() + i] = char(CameraSensor::CfaRgb(static_cast<unsigned char>(codes[i])));
    return pattern;
}

unsigned int Latin1Crc32(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    return static_cast<unsigned int>(crc32(0L, reinterpret_cast<const Bytef*>(latin.constData()), uInt(latin.size())));
}

void RequireTiffByteOrder(TagsFileStruct& tags, const QIODevice* device, const char* message)
{
    if (!device)
        ThrowFormatError(message);
    const unsigned short order = tags.ReadFormat();
    if (order != 0x4949 && order != 0x4D4D)
        ThrowFormatError(message);
    tags.Seek(0);
}

} // namespace Tavno::Document::FileFormat

namespace Tavno::Document::FileFormat {

QByteArray NodeBytes(const PDataNode& node, bool trimToLength)
{
    QByteArray bytes;
    if (node->values.size() == 1 && node->values[0].type() == QVariant::ByteArray) {
        bytes = node.GetByteArrayValue(0);
        const int declared = node.GetAttribute(QByteArrayLiteral("Length")).toInt();
        if (trimToLength && declared > 0 && declared < bytes.size())
            bytes.truncate(declared);
    } else {
        for (int i = 0; i < node->values.size(); ++i)
            bytes.append(char(node.GetIntValue(i)));
    }
    return bytes;
}

} // namespace Tavno::Document::FileFormat

namespace Tavno::Document::FileFormat {

const double kFallbackColorMatrix[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};

void SetCameraMatrices(CameraSensor& sensor, const double* m1, const double* m2)
{
    const int rows = int(sensor.ColorCount);
    sensor.ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    sensor.ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) {
            sensor.ColorMatrix1(c, r) = r < 3 ? m1[r * 3 + c] : 0.0;
            sensor.ColorMatrix2(c, r) = r < 3 ? m2[r * 3 + c] : 0.0;
        }
}

} // namespace Tavno::Document::FileFormat
