// The Olympus reader's tables: the maker-note sub-directories and their names, the lens codes
// and the colour matrices by model.
#include "formats/raw/readers/orf/OrfFileStruct.h"

#include <algorithm>
#include <utility>

namespace Tavno::Document::FileFormat {

namespace {

#include "formats/raw/readers/orf/OrfSubDirectoryNames.inc"

// Turns ids, lens codes and model keys from an Olympus file into tag names, focal data and colour
// matrices by linear search of constant tables. Each Read…Tags method hands ReadSubDirectory a
// container name together with the Set…Description function of the same directory, and that
// function names one node through the shared template below. GetLensType depends on its arguments
// alone. SetMatrix works on the object's state: ModelKey and ColorCount must hold their final
// values before it is called.
template <std::size_t N>
void describe(PDataNode node, const std::pair<unsigned short, const char*> (&names)[N])
{
    // Text that is not a number converts to 0, so such a node is looked up as id 0.
    const unsigned int id = node.GetAttribute(QByteArrayLiteral("Id")).toUInt();
    // The first match wins. The 16-bit tag is widened for the comparison, so an id above 65535
    // matches no entry instead of being cut down to a wrong one.
    for (const auto& [tag, name] : names)
        if (tag == id) {
            node->name = QByteArray(name);
            return;
        }
    // The id is printed in decimal: 0x1234 gives "Unknown (4660)".
    node->name = "Unknown (" + QByteArray::number(id) + ")";
}

// The three bytes form one key and must match together; values is returned whole and in its stored
// order.
struct LensEntry {
    unsigned char make, model, subModel;
    float values[4];
};

// Searched from the top, so of two entries with the same three bytes the earlier one hides the
// later.
const LensEntry kLenses[] = {
#include "formats/raw/readers/orf/OrfLensTable.inc"
};

// Nine values stored row by row, three to a row. SetMatrix starts with this table for both
// matrices, so a model without an entry gets two equal ones.
const double kFallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};

// In each group the first index picks the matrix: [0] ends up in ColorMatrix1 and [1] in
// ColorMatrix2.
const double kGroup1[2][9] = {{1.1004, -0.4441, -0.0232, -0.6299, 1.4071, 0.2428, -0.0870, 0.1459, 0.7422},
                              {0.9487, -0.2875, -0.1115, -0.7533, 1.5606, 0.2010, -0.1618, 0.2100, 0.7389}};
const double kGroup5[2][9] = {{0.9033, -0.3597, 0.0260, -0.2351, 0.9700, 0.3111, -0.0181, 0.0807, 0.5838},
                              {0.8380, -0.2630, -0.0639, -0.2887, 1.0725, 0.2496, -0.0627, 0.1427, 0.5438}};
const double kGroup10[2][9] = {{0.7726, -0.2728, 0.0476, -0.2861, 0.9864, 0.3509, -0.0782, 0.1950, 0.6453},
                               {0.7575, -0.2159, -0.0571, -0.3722, 1.1341, 0.2725, -0.1434, 0.2819, 0.6271}};
const double kGroup13[2][9] = {{1.0013, -0.4366, 0.0358, -0.2138, 0.9530, 0.3068, -0.0064, 0.0872, 0.5399},
                               {0.9777, -0.3483, -0.0925, -0.2886, 1.1297, 0.1800, -0.0602, 0.1663, 0.5134}};

// The models of one calibration, by key. Groups whose calibration is still to be entered point
// at the fallback, which an unknown model takes too.
struct OrfMatrices {
    // Slots left out of an initialiser are zero, which is why SetMatrix must refuse a ModelKey of
    // 0: it would match the padding of nearly every row. A sixth model needs a larger array.
    unsigned int keys[5];
    // Borrowed pointers to static tables of nine doubles; nothing here is freed.
    const double* m1;
    const double* m2;
};

// A key belongs in one row only, because SetMatrix does not stop at a match and a later row would
// override an earlier one.
const OrfMatrices kKeyed[] = {
    {{0x16EAADC0u}, kGroup1[0], kGroup1[1]},
    {{0x1CFF9A4Eu}, kFallback, kFallback},
    {{0x31C86CCAu}, kFallback, kFallback},
    {{0x3F2209E2u}, kFallback, kFallback},
    {{0x51133BD7u, 0x62AABD5Du, 0x9CAF7E4Au, 0xAE7F57CBu, 0xE5D519BFu}, kGroup5[0], kGroup5[1]},
    {{0x567EFFCEu, 0xCF77AE74u}, kFallback, kFallback},
    {{0x65C77944u}, kFallback, kFallback},
    {{0x6FA9F73Cu}, kFallback, kFallback},
    {{0x722C1F9Fu}, kFallback, kFallback},
    {{0x7CDC4805u, 0x8BC91868u, 0xB8709EE2u}, kGroup10[0], kGroup10[1]},
    {{0x8CA4DC71u}, kFallback, kFallback},
    {{0xA3E3E891u}, kFallback, kFallback},
    {{0xA62B5858u, 0xBAE07E7Cu}, kGroup13[0], kGroup13[1]},
    {{0xA91293D2u}, kFallback, kFallback},
    {{0xB4352173u}, kFallback, kFallback},
    {{0xC64D47A2u}, kFallback, kFallback},
    {{0xC78F2D95u}, kFallback, kFallback},
    {{0xCE37CB7Bu}, kFallback, kFallback},
    {{0xD059E477u}, kFallback, kFallback},
    {{0xD7BCBF54u}, kFallback, kFallback},
    {{0xDBDB0A51u}, kFallback, kFallback},
    {{0xDF5676E3u}, kFallback, kFallback},
    {{0xED601461u}, kFallback, kFallback},
    {{0xEF26AA38u}, kFallback, kFallback},
    {{0xF8E4CCECu}, kFallback, kFallback},
    {{0xFCCE28FEu}, kFallback, kFallback},
    {{0xFF8908F5u}, kFallback, kFallback},
};

} // namespace

// Ids are looked up in the table of one directory, so each directory has its own function; the
// template takes the table's length from the array type.
void OrfFileStruct::SetEquipmentDescription(PDataNode node)
{
    describe(node, kEquipmentNames);
}

void OrfFileStruct::SetCameraSettingsDescription(PDataNode node)
{
    describe(node, kCameraSettingsNames);
}

void OrfFileStruct::SetRawDevelopmentDescription(PDataNode node)
{
    describe(node, kRawDevelopmentNames);
}

void OrfFileStruct::SetRawDevelopment2Description(PDataNode node)
{
    describe(node, kRawDevelopment2Names);
}

void OrfFileStruct::SetImageProcessingDescription(PDataNode node)
{
    describe(node, kImageProcessingNames);
}

void OrfFileStruct::SetFocusInfoDescription(PDataNode node)
{
    describe(node, kFocusInfoNames);
}

void OrfFileStruct::SetRawInfoDescription(PDataNode node)
{
    describe(node, kRawInfoNames);
}

void OrfFileStruct::ReadEquipmentTags(PContainerNode parent, unsigned int offset, int base)
{
    // The function is passed without an object, which works only while the description functions
    // stay static.
    ReadSubDirectory(parent, offset, base, "EquipmentTags", &SetEquipmentDescription);
}

void OrfFileStruct::ReadCameraSettingsTags(PContainerNode parent, unsigned int offset, int base)
{
    ReadSubDirectory(parent, offset, base, "CameraSettingsTags", &SetCameraSettingsDescription);
}

void OrfFileStruct::ReadRawDevelopmentTags(PContainerNode parent, unsigned int offset, int base)
{
    ReadSubDirectory(parent, offset, base, "RawDevelopmentTags", &SetRawDevelopmentDescription);
}

void OrfFileStruct::ReadRawDevelopment2Tags(PContainerNode parent, unsigned int offset, int base)
{
    ReadSubDirectory(parent, offset, base, "RawDevelopment2Tags", &SetRawDevelopment2Description);
}

void OrfFileStruct::ReadImageProcessingTags(PContainerNode parent, unsigned int offset, int base)
{
    ReadSubDirectory(parent, offset, base, "ImageProcessingTags", &SetImageProcessingDescription);
}

void OrfFileStruct::ReadFocusInfoTags(PContainerNode parent, unsigned int offset, int base)
{
    ReadSubDirectory(parent, offset, base, "FocusInfoTags", &SetFocusInfoDescription);
}

void OrfFileStruct::ReadRawInfoTags(PContainerNode parent, unsigned int offset, int base)
{
    ReadSubDirectory(parent, offset, base, "RawInfoTags", &SetRawInfoDescription);
}

std::list<float> OrfFileStruct::GetLensType(unsigned char make, unsigned char model, unsigned char subModel)
{
    for (const LensEntry& e : kLenses)
        if (e.make == make && e.model == model && e.subModel == subModel)
            return std::list<float>(std::begin(e.values), std::end(e.values));
    // An empty list marks an unknown lens; a known one yields exactly four values.
    return {};
}

void OrfFileStruct::SetMatrix()
{
    const int rows = int(ColorCount);
    // The size is given as columns, then rows: three columns and one row for each camera colour.
    ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    const double* m1 = kFallback;
    const double* m2 = kFallback;
    // For ModelKey 0x62AABD5D the second slot of the kGroup5 row matches, so m1 and m2 become that
    // group's two tables.
    for (const OrfMatrices& k : kKeyed)
        if (ModelKey != 0 && std::find(std::begin(k.keys), std::end(k.keys), ModelKey) != std::end(k.keys)) {
            m1 = k.m1;
            m2 = k.m2;
        }
    // The tables hold three rows, so the bound stops a larger ColorCount from reading past their
    // nine values.
    for (int r = 0; r < std::min(rows, 3); ++r)
        for (int c = 0; c < 3; ++c) {
            // The matrix takes the column first while the table is stored by rows: r = 1, c = 2
            // reads index 5, which is 0.0335 in the fallback.
            ColorMatrix1(c, r) = m1[r * 3 + c];
            ColorMatrix2(c, r) = m2[r * 3 + c];
        }
}

} // namespace Tavno::Document::FileFormat
