// The Nikon reader's per-model tables: margins, black levels and colour matrices.
#include "formats/raw/readers/nef/NefFileStruct.h"

#include "core/matrix/MatrixOperations.h"

#include <algorithm>

namespace Tavno::Document::FileFormat {

namespace {

// Negative, so it cannot be mistaken for a level; 0 stays free as a real black level, which the
// row of 0x7FAD6C9A uses.
constexpr int kNoBlack = -1;

// One model's fixed black level and margins, found by comparing key with ModelKey. There is no top
// margin here, so TopBorder keeps the value it had.
struct ModelCorrection {
    unsigned int key;
    // Cast to unsigned short when applied, so a level has to lie between 0 and 65535.
    int black; // level of every colour, kNoBlack: none
    unsigned int left, right, bottom;
};

// A row sets the three margins even when it is there for its black level: 0x000437EA gives black
// 200 and also margins of 0. Keys must stay unique, since the search stops at the first match.
const ModelCorrection kCorrections[] = {
    {0x000437EAu, 200, 0, 0, 0},  {0x0A74F339u, 200, 0, 0, 0},  {0x0F10CF82u, 200, 0, 0, 0},
    {0x7817FF14u, 200, 0, 0, 0},  {0x00F75F00u, kNoBlack, 0, 2, 0}, {0xCA0312D7u, kNoBlack, 0, 2, 0},
    {0xD3182396u, kNoBlack, 0, 2, 0}, {0xF8357055u, kNoBlack, 0, 2, 0}, {0x48E285B3u, kNoBlack, 2, 2, 0},
    {0xEF224F2Au, kNoBlack, 2, 2, 0}, {0x5FD988D2u, kNoBlack, 2, 4, 0}, {0x44D82DA9u, kNoBlack, 2, 50, 0},
    {0xE9E98DC1u, kNoBlack, 1, 3, 0}, {0xDB9C7D1Eu, kNoBlack, 6, 8, 0}, {0xA12FC9D8u, kNoBlack, 6, 22, 0},
    {0xA0EDA3EFu, kNoBlack, 0, 4, 3}, {0xAE0D1819u, kNoBlack, 0, 4, 3}, {0xE12E4114u, kNoBlack, 0, 4, 3},
    {0x7FAD6C9Au, 0, 0, 4, 3},    {0xC62B6D7Au, kNoBlack, 0, 8, 0}, {0xAB187C44u, kNoBlack, 0, 9, 0},
    {0x7456930Du, kNoBlack, 0, 32, 0}, {0xE82BE7F6u, kNoBlack, 0, 32, 0}, {0x66B65DDBu, kNoBlack, 0, 42, 0},
    {0x8586FC33u, kNoBlack, 0, 42, 0}, {0x138DC67Au, kNoBlack, 0, 44, 0}, {0x2F8F34B8u, kNoBlack, 0, 44, 0},
    {0x84449604u, kNoBlack, 0, 44, 0}, {0x5783A15Du, kNoBlack, 0, 46, 0}, {0xA3697781u, kNoBlack, 0, 46, 0},
    {0xE47E0817u, kNoBlack, 0, 46, 0}, {0xEEE0251Du, kNoBlack, 0, 46, 0}, {0xF7FB145Cu, kNoBlack, 0, 46, 0},
    {0xC1BD1D71u, kNoBlack, 0, 52, 0},
};

// The model whose data may be stored packed or plain under the Huffman compression value.
constexpr unsigned int kPackedOrPlainKey = 0xEBAF3398u;

// Returns a pointer into the static table, which nobody has to free, or null for a model without
// corrections.
const ModelCorrection* correctionOf(unsigned int key)
{
    for (const ModelCorrection& c : kCorrections)
        if (c.key == key)
            return &c;
    return nullptr;
}

// A 3 by 3 matrix row by row, one row for each camera colour; it stands in for both calibrations
// when a model has no values of its own.
const double kFallback[9] = {1.9627, -0.6108, -0.3414, -0.9788, 1.9161, 0.0335, 0.0287, -0.1407, 1.3492};

const double kEntry4[2][9] = {{0.9398, -0.3510, 0.0180, -0.3750, 1.0884, 0.3311, -0.0022, 0.0872, 0.6669},
                              {0.8994, -0.2667, -0.0865, -0.4594, 1.2324, 0.2552, -0.0699, 0.1786, 0.6260}};
// Four rows of three, one for each of the four colours. SetMatrix has to be told of the extra row,
// which it does by this model's key.
const double kEntry9[2][12] = {
    {-0.3749, 0.9365, 0.3019, -0.3375, 0.8120, 0.6222, 0.6661, -0.1607, 0.3712, 0.2313, 0.6603, 0.1061},
    {-0.5368, 1.1478, 0.2368, -0.4969, 1.0021, 0.5782, 0.5537, -0.0113, 0.3148, 0.0778, 0.9028, 0.0211}};
const double kEntry20[2][9] = {{0.9659, -0.3972, -0.0266, -0.4733, 1.2653, 0.2316, -0.0649, 0.1302, 0.8287},
                               {0.8821, -0.2938, -0.0785, -0.4178, 1.2142, 0.2287, -0.0824, 0.1651, 0.6860}};
const double kEntry23[2][9] = {{0.9768, -0.3578, -0.0263, -0.7716, 1.5197, 0.2720, -0.0601, 0.0671, 0.8454},
                               {0.8736, -0.2458, -0.0935, -0.9075, 1.6894, 0.2251, -0.1354, 0.1242, 0.8263}};
// Not a copy of kEntry23: three values of the first calibration differ by one in the last digit
// (-0.7717, 0.2719 and -0.0602), while the second calibration is the same.
const double kEntry34[2][9] = {{0.9768, -0.3578, -0.0263, -0.7717, 1.5197, 0.2719, -0.0602, 0.0671, 0.8454},
                               {0.8736, -0.2458, -0.0935, -0.9075, 1.6894, 0.2251, -0.1354, 0.1242, 0.8263}};

struct ModelMatrices {
    unsigned int key;
    // Both calibrations row by row; null while the model's values are open (the fallback
    // serves meanwhile).
    const double* m1;
    // Must be set whenever m1 is, because SetMatrix tests only m1 before it reads both.
    const double* m2;
};

// A row with null matrices acts just like a model that is not listed. The search in SetMatrix runs
// to the end, so if a key stood here twice with values, the later row would win.
const ModelMatrices kMatrices[] = {
    // entry 1
    {0x000437EAu, nullptr, nullptr}, {0x7703077Cu, nullptr, nullptr}, {0xDBFBFBB0u, nullptr, nullptr},
    {0xE6736AB7u, nullptr, nullptr},
    // entry 2
    {0x00F75F00u, nullptr, nullptr}, {0xCA0312D7u, nullptr, nullptr}, {0xF8357055u, nullptr, nullptr},
    // entry 3
    {0x07A31374u, nullptr, nullptr}, {0x44D82DA9u, nullptr, nullptr}, {0xC1BD1D71u, nullptr, nullptr},
    // entry 4
    {0x087D0B9Bu, kEntry4[0], kEntry4[1]}, {0x91745A21u, kEntry4[0], kEntry4[1]},
    {0x937DA283u, kEntry4[0], kEntry4[1]}, {0xEE0A56C6u, kEntry4[0], kEntry4[1]},
    // entries 5 to 8
    {0x0A74F339u, nullptr, nullptr}, {0x0F10CF82u, nullptr, nullptr}, {0x138DC67Au, nullptr, nullptr},
    {0x2F8F34B8u, nullptr, nullptr}, {0x84449604u, nullptr, nullptr}, {0x2C0BE0D6u, nullptr, nullptr},
    {0x2E4D5E8Fu, nullptr, nullptr}, {0x8602285Du, nullptr, nullptr}, {0x87C0426Au, nullptr, nullptr},
    {0x48E285B3u, nullptr, nullptr},
    // entry 9, the four-colour camera
    {0x497FDDFDu, kEntry9[0], kEntry9[1]},
    // entries 10 to 19
    {0x4B3963A4u, nullptr, nullptr}, {0x52B059AEu, nullptr, nullptr}, {0x59EC1E93u, nullptr, nullptr},
    {0xB4B4857Du, nullptr, nullptr}, {0xFBF513BAu, nullptr, nullptr}, {0x563D251Cu, nullptr, nullptr},
    {0x5783A15Du, nullptr, nullptr}, {0xE47E0817u, nullptr, nullptr}, {0x57FF4F2Bu, nullptr, nullptr},
    {0x5FD988D2u, nullptr, nullptr}, {0xEF224F2Au, nullptr, nullptr}, {0x66B65DDBu, nullptr, nullptr},
    {0x7456930Du, nullptr, nullptr}, {0x7817FF14u, nullptr, nullptr}, {0x7FAD6C9Au, nullptr, nullptr},
    // entry 20
    {0x834D3ED8u, kEntry20[0], kEntry20[1]},
    // entries 21, 22
    {0x8586FC33u, nullptr, nullptr}, {0x9255BB6Fu, nullptr, nullptr},
    // entry 23
    {0xA0EDA3EFu, kEntry23[0], kEntry23[1]},
    // entries 24 to 33
    {0xA12FC9D8u, nullptr, nullptr}, {0xA3697781u, nullptr, nullptr}, {0xAB187C44u, nullptr, nullptr},
    {0xC62B6D7Au, nullptr, nullptr}, {0xAE0D1819u, nullptr, nullptr}, {0xB1D7E9FEu, nullptr, nullptr},
    {0xB953BB79u, nullptr, nullptr}, {0xBB150520u, nullptr, nullptr}, {0xD3182396u, nullptr, nullptr},
    {0xDB9C7D1Eu, nullptr, nullptr}, {0xDF305C3Bu, nullptr, nullptr},
    // entry 34
    {0xE12E4114u, kEntry34[0], kEntry34[1]},
    // entries 35 to 41
    {0xE82BE7F6u, nullptr, nullptr}, {0xE9E98DC1u, nullptr, nullptr}, {0xEBAF3398u, nullptr, nullptr},
    {0xED063EB9u, nullptr, nullptr}, {0xEEE0251Du, nullptr, nullptr}, {0xF7FB145Cu, nullptr, nullptr},
    {0xEF43284Eu, nullptr, nullptr}, {0xFD653956u, nullptr, nullptr},
};

} // namespace

// Applies what is known of the model over what the file said. ModelKey, ColorCount, Compression
// and the strip offsets must be set before, and SetCodec must come after, because Compression can
// change here. The packed-or-plain model is handled on its own and returns early; it has no row in
// kCorrections.
void NefFileStruct::ApplyModelCorrections()
{
    if (ModelKey == kPackedOrPlainKey) {
        BlackLevel.assign(ColorCount, 0);
        // The file claims Huffman data but the probe finds it packed: Compression 12 then leads
        // SetCodec to Nikon12Bit. The stored row is 6 samples wider, 4000 becoming 4006. A second
        // call does not widen it again, since Compression no longer matches.
        if (Compression == 34713 && !StripOffsets.empty() && !IsCompressed()) {
            Compression = 12;
            RawWidth += 6;
            LeftBorder = 1;
            RightBorder = 3;
        }
        return;
    }
    // A model without a black level of its own keeps the BlackLevel it already has.
    if (const ModelCorrection* c = correctionOf(ModelKey); c && c->black != kNoBlack)
        BlackLevel.assign(ColorCount, static_cast<unsigned short>(c->black));
    ApplyModelMargins();
}

// Kept apart from the black level so that the margins can be applied alone. A model without a row
// leaves the borders untouched.
void NefFileStruct::ApplyModelMargins()
{
    if (const ModelCorrection* c = correctionOf(ModelKey)) {
        LeftBorder = c->left;
        RightBorder = c->right;
        BottomBorder = c->bottom;
    }
}

// Fills both colour matrices for the current model, with three columns and one row for each camera
// colour. ColorCount, ModelKey and AnalogBalance must be final before the call. The values are
// taken afresh from the tables each time, so calling it again does not apply the balance twice.
void NefFileStruct::SetMatrix()
{
    const int rows = int(ColorCount);
    ColorMatrix1.resize(Tavno::Detail::SizeT<int>{3, rows});
    ColorMatrix2.resize(Tavno::Detail::SizeT<int>{3, rows});
    const double* m1 = kFallback;
    const double* m2 = kFallback;
    int tableRows = 3;
    for (const ModelMatrices& m : kMatrices)
        if (m.key == ModelKey && m.m1) {
            m1 = m.m1;
            m2 = m.m2;
            // Only this key's arrays hold 12 values. A fourth row read from one of the others
            // would start at index 9, past its end.
            tableRows = m.key == 0x497FDDFDu ? 4 : 3;
        }
    // Cleared first because the table may have fewer rows than the camera has colours: with four
    // colours and the fallback, the fourth row stays 0.
    ColorMatrix1.fill(0.0);
    ColorMatrix2.fill(0.0);
    // The smaller count also covers the opposite case, in which three colours take the first three
    // rows of a four-row table.
    for (int r = 0; r < std::min(rows, tableRows); ++r)
        for (int c = 0; c < 3; ++c) {
            // The matrix is addressed column first, the table row by row: column 2 of row 1 comes
            // from index 5.
            ColorMatrix1(c, r) = m1[r * 3 + c];
            ColorMatrix2(c, r) = m2[r * 3 + c];
        }
    // Multiplied from the left, the balance acts on the rows, that is on the camera colours, so
    // its size must match ColorCount.
    ColorMatrix1 = AnalogBalance * ColorMatrix1;
    ColorMatrix2 = AnalogBalance * ColorMatrix2;
}

} // namespace Tavno::Document::FileFormat
