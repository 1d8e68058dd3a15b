#include "formats/raw/development/CameraSensor.h"

#include "formats/MetaDataNodes.h"

namespace Tavno::Document::FileFormat {

CameraSensor::CameraSensor() = default;
CameraSensor::~CameraSensor() = default;

namespace {

// The sub-container of that name, added to the parent when it has none (or only an empty one).
PContainerNode subContainer(PContainerNode& parent, const QByteArray& name)
{
    PContainerNode child = parent.GetSubContainer(name);
    if (child.IsEmpty()) {
        child->name = name;
        parent.AddNode(child);
    }
    return child;
}

// A data node of the first count values of a range (none for an empty one), each as Value.
template <class Value, class Range>
void addValues(PContainerNode& section, const char* name, const Range& values, std::size_t count)
{
    PDataNode node;
    node->name = name;
    auto it = values.begin();
    for (std::size_t i = 0; i < count; ++i, ++it)
        node.AddValue(QVariant(Value(*it)));
    section.AddNode(node);
}

// The elements row by row.
void addMatrix(PContainerNode& section, const char* name, const Tavno::MatrixDynamic<double>& m)
{
    PDataNode node;
    node->name = name;
    for (std::size_t i = 0; i < m.count(); ++i)
        node.AddValue(m.data()[i]);
    section.AddNode(node);
}

bool hasElements(const Tavno::MatrixDynamic<double>& m)
{
    return m.width() > 0 && m.height() > 0;
}

} // namespace

void CameraSensor::SetRawMetaData(PContainerNode& node, bool withToneCurve)
{
    PContainerNode tmp = subContainer(node, "TMP");
    PContainerNode raw = subContainer(tmp, "FILTER_Raw");
    auto add = [&raw](const char* name, const QVariant& value) { raw.AddNode(PDataNode(name, value)); };

    add("Type", QString("Tavno::Document::Filters::PostProcessing"));
    add("Orientation", int(Orientation));
    add("BitsPerSample", BitsPerSample);
    add("WhiteBalance0", WhiteBalance[0]);
    add("WhiteBalance1", WhiteBalance[1]);
    add("WhiteBalance2", WhiteBalance[2]);
    if (FourColors)
        add("WhiteBalance3", WhiteBalance[3]);
    add("ExposureTime", ExposureTime);
    add("ColorTempAsShot", int(ColorTempAsShot));
    add("TintAsShot", int(TintAsShot));
    add("ISO", ISO);
    add("FocalLength", FocalLength);
    add("ApertureValue", ApertureValue);
    add("FNumber", FNumber);
    add("Make", Make);
    add("Model", Model);
    add("DefaultScaleH", DefaultScaleH);
    add("DefaultScaleV", DefaultScaleV);
    add("MosaicType", MosaicType);
    if (MosaicType != 0) {
        add("CFAPattern", CFAPattern);
        PDataNode dim("CFARepeatPatternDIM", CFARepeatPatternDIM[0]);
        dim.AddValue(CFARepeatPatternDIM[1]);
        raw.AddNode(dim);
    }
    if (!LensInfo.empty())
        addValues<float>(raw, "LensInfo", LensInfo, LensInfo.size());
    if (ShutterCount != 0)
        add("ShutterCount", ShutterCount);
    if (DefaultCropOrigin.size() >= 2)
        addValues<unsigned int>(raw, "DefaultCropOrigin", DefaultCropOrigin, 2);
    if (DefaultCropSize.size() >= 2)
        addValues<unsigned int>(raw, "DefaultCropSize", DefaultCropSize, 2);
    if (withToneCurve)
        addValues<float>(raw, "ToneCurve", ToneCurve, ToneCurve.size());
    if (hasElements(ColorMatrix1))
        addMatrix(raw, "ColorMatrix1", ColorMatrix1);
    if (hasElements(ColorMatrix2))
        addMatrix(raw, "ColorMatrix2", ColorMatrix2);
    add("Temperature1", Temperature1);
    add("Temperature2", Temperature2);
    add("ColorTempAuto", int(ColorTempAuto));
    add("TintAuto", int(TintAuto));
    if (hasElements(CameraToPCS)) {
        PDataNode size("CameraToPCS_Size", CameraToPCS.height());
        size.AddValue(CameraToPCS.width());
        raw.AddNode(size);
        addMatrix(raw, "CameraToPCS", CameraToPCS);
    }
}

} // namespace Tavno::Document::FileFormat
