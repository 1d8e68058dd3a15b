/*
 * Builds compressed or packed test bytes from row-major samples, so that decoders can be run on
 * streams whose contents are known. The table functions supply the Huffman codes, and the Nikon,
 * Pentax, Sony, CRW and CR2 encoders write differences through them. The Olympus and Samsung block
 * encoders instead put sign, length and value bits directly. An encoder carries the same predictor
 * state as its decoder and updates it from the sample just coded, so prediction, output and update
 * must stay in that order. State lives in locals, so calls don't affect each other.
 */
#pragma once

// Encoders of the makers' raw encodings and of the packed layouts, written from the formats'
// rules: each turns samples into the bytes its decoder reads.

#include "RawTestSupport.h"

#include <cstdlib>

namespace RawTest {

// ---- Nikon ----

inline HuffTable NikonTable(unsigned int number)
{
    // A row's counts give the number of codes of length 1, 2, 3 and so on, and add up to the
    // number of symbols it uses. Row 0 gives 1+5+1+1+1+1+1+1+2 = 14, so the fifteenth entry of its
    // symbol row is padding, not a code.
    static const unsigned char kCounts[6][16] = {
        {0, 1, 5, 1, 1, 1, 1, 1, 1, 2}, {0, 1, 5, 1, 1, 1, 1, 1, 1, 2}, {0, 1, 4, 2, 3, 1, 2},
        {0, 1, 4, 3, 1, 1, 1, 1, 1, 2}, {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2}, {0, 1, 4, 2, 2, 3, 1, 2}};
    // Symbols stand in order of code length and pair with the counts by position, so neither array
    // can be reordered alone. Since the encoder uses plain lengths, rows 1 and 4 can't express
    // every difference: row 1 has no plain symbol for lengths 6 to 10, row 4 none for 9 to 12.
    // Samples for those trees must avoid such differences.
    static const unsigned char kSymbols[6][15] = {
        {5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0},
        {0x39, 0x5a, 0x38, 0x27, 0x16, 5, 4, 3, 2, 1, 0, 11, 12, 12},
        {5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12},
        {5, 6, 4, 7, 8, 3, 9, 2, 1, 0, 10, 11, 12, 13, 14},
        {8, 0x5c, 0x4b, 0x3a, 0x29, 7, 6, 5, 4, 3, 2, 1, 0, 13, 14},
        {7, 6, 8, 5, 9, 4, 10, 3, 11, 12, 2, 0, 1, 13, 14}};
    return HuffTable::FromCounts(kCounts[number], kSymbols[number]);
}

// Differences coded with shift-free symbols only (the symbol is the length), so the identity
// curve gives back the predictors' values.
inline Bytes EncodeNikon(const Samples& s, unsigned int width, unsigned int height, unsigned int tree,
                         unsigned int split, const unsigned short predictors[4])
{
    // Two rows of two start values, one per row parity and column parity.
    unsigned short vertical[2][2] = {{predictors[0], predictors[1]}, {predictors[2], predictors[3]}};
    const HuffTable first = NikonTable(tree);
    // The rows from the split on use the next table. Tree 5 has no next one, so it keeps its own
    // table and the index stays in range.
    const HuffTable after = tree + 1 < 6 ? NikonTable(tree + 1) : first;
    MsbWriter w(false, false);
    for (unsigned int row = 0; row < height; ++row) {
        // A split of 0 means no split at all, not a switch at row 0.
        const HuffTable& t = split && row >= split ? after : first;
        // Row 0 takes the second pair, predictors[2] and [3], and row 1 the first.
        const unsigned int p = (row + 1) % 2;
        unsigned short h[2] = {0, 0};
        for (unsigned int col = 0; col < width; ++col) {
            const unsigned short v = s[std::size_t(row) * width + col];
            // The first two columns follow the sample two rows up, later ones the sample two
            // columns left. Both keep to the same parity of row and column.
            const int pred = col < 2 ? vertical[p][col] : h[col & 1];
            PutDifference(w, t, Wrap16(int(v) - pred));
            // Stored only after the difference is written, ready for the row two below.
            if (col < 2)
                vertical[p][col] = v;
            h[col & 1] = v;
        }
    }
    w.Flush();
    return w.out;
}

// ---- Pentax and Samsung Huffman: vertical pair (row mod 2) from 0, horizontal after ----

inline Bytes EncodePairRows(const Samples& s, unsigned int width, unsigned int height, const HuffTable& t)
{
    // Same scheme as EncodeNikon, but the start values are zero, the pair index is the plain row
    // parity and one table serves all rows.
    unsigned short vertical[2][2] = {{0, 0}, {0, 0}};
    MsbWriter w(false, false);
    for (unsigned int row = 0; row < height; ++row) {
        // The zeros are never used as predictions, because columns 0 and 1 fill both entries
        // before column 2 reads them.
        unsigned short h[2] = {0, 0};
        for (unsigned int col = 0; col < width; ++col) {
            const unsigned short v = s[std::size_t(row) * width + col];
            const int pred = col < 2 ? vertical[row % 2][col] : h[col & 1];
            PutDifference(w, t, Wrap16(int(v) - pred));
            if (col < 2)
                vertical[row % 2][col] = v;
            h[col & 1] = v;
        }
    }
    w.Flush();
    return w.out;
}

// The maker note's "HuffmanTable" bytes for a table of 13 codes (count byte 1 = 1).
inline Bytes PentaxTableBytes(const HuffTable& t)
{
    // The result is 53 bytes: 14 of header, 13 two-byte codes and 13 lengths.
    Bytes b(14, 0);
    b[1] = 1;
    const unsigned int m = 13;
    for (unsigned int i = 0; i < m; ++i) {
        // The table must hold the symbols 0 to 12, because at() throws for a missing one.
        const auto& c = t.code.at(i);
        // Codes are stored left-aligned in 16 bits, high byte first. The 3-bit code 101 becomes 5
        // << 13 = 0xA000.
        const unsigned int left = c.first << (16 - c.second);
        b.push_back(static_cast<unsigned char>(left >> 8));
        b.push_back(static_cast<unsigned char>(left));
    }
    for (unsigned int i = 0; i < m; ++i)
        b.push_back(static_cast<unsigned char>(t.code.at(i).second));
    return b;
}

// The Samsung table: symbol k has the code of its row.
inline HuffTable SamsungTable()
{
    static const unsigned int kLengths[14] = {6, 5, 4, 4, 3, 2, 2, 3, 4, 7, 8, 9, 10, 10};
    // Codes left-aligned in 16 bits. Symbol 0 has 0xD000 and length 6, so its code is 0xD000 >> 10
    // = 0x34, or 110100.
    static const unsigned int kWords[14] = {0xD000, 0xD800, 0xF000, 0xC000, 0x0000, 0x8000, 0x4000,
                                            0x2000, 0xE000, 0xD400, 0xD600, 0xD700, 0xD780, 0xD7C0};
    // Only the code map is filled here, not the counts and symbols, so the result serves for
    // encoding but not for writing out a table as EncodeCr2 does.
    HuffTable t;
    for (unsigned int k = 0; k < 14; ++k)
        t.code[k] = {kWords[k] >> (16 - kLengths[k]), int(kLengths[k])};
    return t;
}

// ---- Sony ----

inline HuffTable SonyTable()
{
    // The counts add up to 18, one code for each of the symbols 0 to 17. The two shortest codes,
    // of 2 bits, go to symbols 1 and 2.
    static const unsigned char kCounts[16] = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0};
    static const unsigned char kSymbols[18] = {1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    return HuffTable::FromCounts(kCounts, kSymbols);
}

// Even positions of each row first, then the odd ones; one running sum; inverted codes.
inline Bytes EncodeSony(const Samples& s, unsigned int width, unsigned int height)
{
    const HuffTable t = SonyTable();
    MsbWriter w(false, false);
    // The sum is never reset: the first even column of a row is predicted from the last odd column
    // of the row above.
    int sum = 0;
    for (unsigned int row = 0; row < height; ++row) {
        // A row of width 4 is coded in the column order 0, 2, 1, 3.
        for (unsigned int start : {0u, 1u})
            for (unsigned int col = start; col < width; col += 2) {
                const int v = s[std::size_t(row) * width + col];
                PutDifference(w, t, Wrap16(v - sum), true);
                sum = v;
            }
    }
    w.Flush();
    return w.out;
}

// ---- CRW ----

inline HuffTable CrwTable(unsigned int t, bool firstTree)
{
    // Each row holds 16 counts followed by 13 symbols in one array, which is why the symbols are
    // passed as kFirst[t] + 16. The table number must be 0 to 2.
    static const unsigned char kFirst[3][29] = {
        {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x03, 0x05, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x00,
         0x0a, 0x0b, 0xff},
        {0, 2, 2, 3, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x02, 0x04, 0x01, 0x05, 0x00, 0x06, 0x07, 0x09, 0x08,
         0x0a, 0x0b, 0xff},
        {0, 0, 6, 3, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x06, 0x05, 0x07, 0x04, 0x08, 0x03, 0x09, 0x02, 0x00, 0x0a,
         0x01, 0x0b, 0xff}};
    // Each row adds up to 162, the number of symbols in the matching row below. The last count is
    // large because most symbols have 16-bit codes.
    static const unsigned char kSecondCounts[3][16] = {{0, 2, 2, 2, 1, 4, 2, 1, 2, 5, 1, 1, 0, 0, 0, 139},
                                                       {0, 2, 2, 1, 4, 1, 4, 1, 3, 3, 1, 0, 0, 0, 0, 140},
                                                       {0, 0, 6, 2, 1, 3, 3, 2, 5, 1, 2, 2, 8, 10, 0, 117}};
    static const unsigned char kSecondSymbols[3][162] = {
    {0x03, 0x04, 0x02, 0x05, 0x01, 0x06, 0x07, 0x08, 0x12, 0x13, 0x11, 0x14, 0x09, 0x15, 0x22, 0x00, 0x21, 0x16, 0x0a, 0xf0, 0x23, 0x17, 0x24, 0x31, 0x32, 0x18, 0x19, 0x33, 0x25, 0x41, 0x34, 0x42, 0x35, 0x51, 0x36, 0x37, 0x38, 0x29, 0x79, 0x26, 0x1a, 0x39, 0x56, 0x57, 0x28, 0x27, 0x52, 0x55, 0x58, 0x43, 0x76, 0x59, 0x77, 0x54, 0x61, 0xf9, 0x71, 0x78, 0x75, 0x96, 0x97, 0x49, 0xb7, 0x53, 0xd7, 0x74, 0xb6, 0x98, 0x47, 0x48, 0x95, 0x69, 0x99, 0x91, 0xfa, 0xb8, 0x68, 0xb5, 0xb9, 0xd6, 0xf7, 0xd8, 0x67, 0x46, 0x45, 0x94, 0x89, 0xf8, 0x81, 0xd5, 0xf6, 0xb4, 0x88, 0xb1, 0x2a, 0x44, 0x72, 0xd9, 0x87, 0x66, 0xd4, 0xf5, 0x3a, 0xa7, 0x73, 0xa9, 0xa8, 0x86, 0x62, 0xc7, 0x65, 0xc8, 0xc9, 0xa1, 0xf4, 0xd1, 0xe9, 0x5a, 0x92, 0x85, 0xa6, 0xe7, 0x93, 0xe8, 0xc1, 0xc6, 0x7a, 0x64, 0xe1, 0x4a, 0x6a, 0xe6, 0xb3, 0xf1, 0xd3, 0xa5, 0x8a, 0xb2, 0x9a, 0xba, 0x84, 0xa4, 0x63, 0xe5, 0xc5, 0xf3, 0xd2, 0xc4, 0x82, 0xaa, 0xda, 0xe4, 0xf2, 0xca, 0x83, 0xa3, 0xa2, 0xc3, 0xea, 0xc2, 0xe2, 0xe3},
    {0x02, 0x03, 0x01, 0x04, 0x05, 0x12, 0x11, 0x06, 0x13, 0x07, 0x08, 0x14, 0x22, 0x09, 0x21, 0x00, 0x23, 0x15, 0x31, 0x32, 0x0a, 0x16, 0xf0, 0x24, 0x33, 0x41, 0x42, 0x19, 0x17, 0x25, 0x18, 0x51, 0x34, 0x43, 0x52, 0x29, 0x35, 0x61, 0x39, 0x71, 0x62, 0x36, 0x53, 0x26, 0x38, 0x1a, 0x37, 0x81, 0x27, 0x91, 0x79, 0x55, 0x45, 0x28, 0x72, 0x59, 0xa1, 0xb1, 0x44, 0x69, 0x54, 0x58, 0xd1, 0xfa, 0x57, 0xe1, 0xf1, 0xb9, 0x49, 0x47, 0x63, 0x6a, 0xf9, 0x56, 0x46, 0xa8, 0x2a, 0x4a, 0x78, 0x99, 0x3a, 0x75, 0x74, 0x86, 0x65, 0xc1, 0x76, 0xb6, 0x96, 0xd6, 0x89, 0x85, 0xc9, 0xf5, 0x95, 0xb4, 0xc7, 0xf7, 0x8a, 0x97, 0xb8, 0x73, 0xb7, 0xd8, 0xd9, 0x87, 0xa7, 0x7a, 0x48, 0x82, 0x84, 0xea, 0xf4, 0xa6, 0xc5, 0x5a, 0x94, 0xa4, 0xc6, 0x92, 0xc3, 0x68, 0xb5, 0xc8, 0xe4, 0xe5, 0xe6, 0xe9, 0xa2, 0xa3, 0xe3, 0xc2, 0x66, 0x67, 0x93, 0xaa, 0xd4, 0xd5, 0xe7, 0xf8, 0x88, 0x9a, 0xd7, 0x77, 0xc4, 0x64, 0xe2, 0x98, 0xa5, 0xca, 0xda, 0xe8, 0xf3, 0xf6, 0xa9, 0xb2, 0xb3, 0xf2, 0xd2, 0x83, 0xba, 0xd3},
    {0x04, 0x05, 0x03, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x12, 0x13, 0x14, 0x11, 0x15, 0x0a, 0x16, 0x17, 0xf0, 0x00, 0x22, 0x21, 0x18, 0x23, 0x19, 0x24, 0x32, 0x31, 0x25, 0x33, 0x38, 0x37, 0x34, 0x35, 0x36, 0x39, 0x79, 0x57, 0x58, 0x59, 0x28, 0x56, 0x78, 0x27, 0x41, 0x29, 0x77, 0x26, 0x42, 0x76, 0x99, 0x1a, 0x55, 0x98, 0x97, 0xf9, 0x48, 0x54, 0x96, 0x89, 0x47, 0xb7, 0x49, 0xfa, 0x75, 0x68, 0xb6, 0x67, 0x69, 0xb9, 0xb8, 0xd8, 0x52, 0xd7, 0x88, 0xb5, 0x74, 0x51, 0x46, 0xd9, 0xf8, 0x3a, 0xd6, 0x87, 0x45, 0x7a, 0x95, 0xd5, 0xf6, 0x86, 0xb4, 0xa9, 0x94, 0x53, 0x2a, 0xa8, 0x43, 0xf5, 0xf7, 0xd4, 0x66, 0xa7, 0x5a, 0x44, 0x8a, 0xc9, 0xe8, 0xc8, 0xe7, 0x9a, 0x6a, 0x73, 0x4a, 0x61, 0xc7, 0xf4, 0xc6, 0x65, 0xe9, 0x72, 0xe6, 0x71, 0x91, 0x93, 0xa6, 0xda, 0x92, 0x85, 0x62, 0xf3, 0xc5, 0xb2, 0xa4, 0x84, 0xba, 0x64, 0xa5, 0xb3, 0xd2, 0x81, 0xe5, 0xd3, 0xaa, 0xc4, 0xca, 0xf2, 0xb1, 0xe4, 0xd1, 0x83, 0x63, 0xea, 0xc3, 0xe2, 0x82, 0xf1, 0xa3, 0xc2, 0xa1, 0xc1, 0xe3, 0xa2, 0xe1},
    };
    return firstTree ? HuffTable::FromCounts(kFirst[t], kFirst[t] + 16)
                     : HuffTable::FromCounts(kSecondCounts[t], kSecondSymbols[t]);
}

// Blocks of 64 differences against two base values that return to 512 at every image row;
// with low bits the samples are 12-bit and their two low bits go to the area before the data.
inline Bytes EncodeCrw(const Samples& s, unsigned int width, unsigned int table, bool lowBits)
{
    const HuffTable first = CrwTable(table, true);
    const HuffTable second = CrwTable(table, false);
    // One writer serves the whole image, so blocks follow each other without being aligned to
    // bytes.
    MsbWriter w(true);
    Bytes low;
    int base[2] = {512, 512};
    int carry = 0;
    std::size_t counter = 0;
    // Only whole blocks are coded; a tail of fewer than 64 samples would be left out, so the
    // sample count should be a multiple of 64.
    for (std::size_t b = 0; b + 64 <= s.size(); b += 64) {
        int diffs[64];
        for (unsigned int i = 0; i < 64; ++i) {
            // Counted per sample and not per block, since an image row may begin in the middle of
            // a block when the width is no multiple of 64.
            if (counter++ % width == 0)
                base[0] = base[1] = 512;
            // With low bits, prediction works on the upper ten bits only. The values must be 0 to
            // 1023: a difference then needs at most 10 bits, the longest length the second tables
            // have a symbol for.
            const int v = lowBits ? s[b + i] >> 2 : s[b + i];
            diffs[i] = v - base[i & 1];
            base[i & 1] = v;
        }
        if (lowBits)
            for (unsigned int j = 0; j < 64; j += 4) {
                // Four samples share a byte, the first in the lowest bits. Low bits 1, 2, 3, 0
                // give 1 + 8 + 48 = 0x39, and a block gives 16 bytes.
                unsigned int byte = 0;
                for (unsigned int k = 0; k < 4; ++k)
                    byte |= (s[b + j + k] & 3u) << (2 * k);
                low.push_back(static_cast<unsigned char>(byte));
            }
        // The first entry is coded as the change from the previous block's first entry, so the
        // carry takes diffs[0] itself and not the value written.
        PutDifference(w, first, diffs[0] - carry);
        carry = diffs[0];
        unsigned int i = 1;
        while (i < 64) {
            unsigned int j = i;
            while (j < 64 && diffs[j] == 0)
                ++j;
            // Nothing but zeros is left, so one symbol ends the block. When the last entry is
            // nonzero, the loop ends at i = 64 and no end symbol is written.
            if (j == 64) {
                second.Put(w, 0x00);
                break;
            }
            unsigned int run = j - i;
            // The symbol has four bits for the run, so 0xF0 stands for 16 zeros at a time. With 20
            // zeros before a 5, the output is 0xF0, then 0x43 (4 zeros, 3 bits), then 101.
            while (run >= 16) {
                second.Put(w, 0xF0);
                run -= 16;
            }
            int len = 0;
            for (int a = std::abs(diffs[j]); a; a >>= 1)
                ++len;
            second.Put(w, (run << 4) | unsigned(len));
            const int d = diffs[j];
            // A negative value is offset so that its top bit is 0, which tells it from a positive
            // one of the same length. -5 has length 3 and is written as -5 + 7 = 2, or 010, while
            // 5 is 101.
            w.Put(unsigned(d < 0 ? d + (1 << len) - 1 : d), len);
            i = j + 1;
        }
    }
    w.Flush();
    // The low-bit area must be complete before the coded data is appended; without low bits it is
    // empty.
    Bytes out = low;
    out.insert(out.end(), w.out.begin(), w.out.end());
    return out;
}

// ---- Olympus ----

inline Bytes EncodeOlympus(const Samples& s, unsigned int width, unsigned int height)
{
    MsbWriter w(false, false);
    // Both rows start as zeros. In the first two image rows the prediction is therefore 0 for
    // columns 0 and 1, and the left neighbour after that.
    Samples twoUp(width, 0), oneUp(width, 0);
    for (unsigned int row = 0; row < height; ++row) {
        const unsigned short* cur = s.data() + std::size_t(row) * width;
        // Adaptive state per column parity, restarted at each row: the last coded magnitude, a
        // running average of the differences, and the number of small magnitudes in a row.
        int carry[2][3] = {{0, 0, 0}, {0, 0, 0}};
        for (unsigned int col = 0; col < width; ++col) {
            int* c = carry[col & 1];
            // The bit count follows the last magnitude and is wider once three small ones have
            // been seen. A last magnitude of 100 gives 5 bits with i = 2, since 100 >> 7 is 0, but
            // 7 bits with i = 0.
            const int i = c[2] < 3 ? 2 : 0;
            int nbits = 2 + i;
            while ((unsigned(c[0]) & 0xFFFFu) >> (nbits + i))
                ++nbits;
            int pred;
            if (col < 2) {
                pred = twoUp[col];
            } else {
                const int wv = cur[col - 2], n = twoUp[col], nw = twoUp[col - 2];
                // When nw lies strictly between its neighbours, the slope is continued if either
                // step exceeds 32, otherwise the two are averaged. With wv = 100, nw = 140 and n =
                // 150 the step of 40 gives 110. In other cases the neighbour further from nw wins.
                if ((wv < nw && nw < n) || (n < nw && nw < wv))
                    pred = std::abs(wv - nw) > 32 || std::abs(n - nw) > 32 ? wv + n - nw : (wv + n) >> 1;
                else
                    pred = std::abs(wv - nw) > std::abs(n - nw) ? wv : n;
            }
            const int d = Wrap16(int(cur[col]) - pred);
            // The two low bits go out raw and only the rest is coded adaptively. For d = -7 they
            // are 1 and the rest is -2, as -2 * 4 + 1 = -7.
            const int lowPart = d & 3;
            const int diff = d >> 2;
            const int e = diff - c[1];
            const int sign = e < 0 ? 1 : 0;
            // One's complement for negatives, so that -1 becomes 0 and no code is wasted on a
            // negative zero.
            const int c0 = sign ? -e - 1 : e;
            const int high = c0 >> nbits;
            w.Put(unsigned(sign << 2 | lowPart), 3);
            // A small high part is sent as that many zeros and a one, so 3 becomes 0001. From 12
            // on, twelve zeros announce a field of 16 - nbits bits whose last bit is 0.
            if (high < 12) {
                w.Put(1, high + 1);
            } else {
                // The value has to fit the escape field; with nbits = 4 the field has 12 bits and
                // the largest high part is 2047.
                if ((high << 1) >> (16 - nbits))
                    throw std::logic_error("difference too large for the escape");
                w.Put(0, 12);
                w.Put(unsigned(high << 1), 16 - nbits);
            }
            w.Put(unsigned(c0) & ((1u << nbits) - 1u), nbits);
            c[0] = c0;
            // The xor undoes the one's complement, so dd equals diff again and the average follows
            // the true difference, as in the decoder.
            const int dd = (c0 ^ (sign ? -1 : 0)) + c[1];
            c[1] = (dd * 3 + c[1]) >> 5;
            c[2] = c0 > 16 ? 0 : c[2] + 1;
            // The current row overwrites the old one two columns late, because the next columns
            // still read the old values at col - 2 and col - 1.
            if (col >= 2)
                twoUp[col - 2] = cur[col - 2];
        }
        // The delayed copy leaves out the last two columns; they must be filled in before the
        // swap. A width below 2 starts at column 0.
        for (unsigned int j = width >= 2 ? width - 2 : 0; j < width; ++j)
            twoUp[j] = cur[j];
        // The previous row becomes the row two up for the next pass, and the row just copied waits
        // for the one after.
        std::swap(twoUp, oneUp);
    }
    w.Flush();
    return w.out;
}

// ---- CR2 ----

struct Cr2Data {
    // For each of the two tables: a zero byte, the 16 counts, then the symbols.
    Bytes dht;
    Bytes stream;
};

// Predictor 1 throughout: a row's first group from the previous row's first group, extra luma
// samples from the luma before them; tables 0 for luma positions, 1 for the rest.
inline Cr2Data EncodeCr2(const Samples& s, unsigned int width, unsigned int height, unsigned int components,
                         unsigned int extra, unsigned int initial, unsigned int seed)
{
    std::mt19937 rng(seed);
    // Braced initialisers run left to right, so the first draw from the generator is the luma
    // table.
    const HuffTable tables[2] = {HuffTable::Random(17, rng), HuffTable::Random(17, rng)};
    Cr2Data out;
    for (const HuffTable& t : tables) {
        out.dht.push_back(0);
        out.dht.insert(out.dht.end(), t.counts, t.counts + 16);
        out.dht.insert(out.dht.end(), t.symbols.begin(), t.symbols.end());
    }
    MsbWriter w(true);
    // The width counts groups of components. These hold the predictions for the first group of a
    // row, with the given initial value before row 0.
    std::vector<int> rowStarts(components, int(initial));
    std::vector<int> last(components, 0);
    int lastLuma = 0;
    for (unsigned int row = 0; row < height; ++row)
        for (unsigned int x = 0; x < width; ++x)
            for (unsigned int c = 0; c < components; ++c) {
                const int v = s[(std::size_t(row) * width + x) * components + c];
                int pred;
                // With extra = 1 and four components, positions 0 and 1 are luma: each follows the
                // luma coded just before it, even across groups. Only the very first of a row
                // looks to the row above. With extra = 0 each component follows itself.
                if (extra && c <= extra && !(x == 0 && c == 0))
                    pred = lastLuma;
                else if (x > 0)
                    pred = last[c];
                else
                    pred = rowStarts[c];
                PutDifference(w, tables[c <= extra ? 0 : 1], Wrap16(v - pred));
                // Extra luma samples at the row start are left out, since only position 0 is ever
                // predicted from the row above.
                if (x == 0 && !(extra && c <= extra && c > 0))
                    rowStarts[c] = v;
                last[c] = v;
                if (c <= extra)
                    lastLuma = v;
            }
    w.Flush();
    out.stream = w.out;
    return out;
}

// ---- Samsung 32768 ----

inline int SignedBits(int v)
{
    // Finds the shortest two's complement width, with 0 bits for zero. -4 needs 3 bits, 4 needs 4,
    // -1 needs 1 and 1 needs 2.
    int n = 0;
    while (v < -(1 << n) || v >= (1 << n))
        ++n;
    return v == 0 ? 0 : n + 1;
}

// Blocks of 16: dir set (from the rows above) on rows after the first two when the block's
// number is odd, clear otherwise; lengths moved by the operations; each row starts at a word
// (rowStarts, when given, receives where each row starts in the result).
inline Bytes EncodeSamsung(const Samples& s, unsigned int width, unsigned int height,
                           std::vector<std::size_t>* rowStarts = nullptr)
{
    Bytes out;
    Samples prev, twoUp;
    for (unsigned int row = 0; row < height; ++row) {
        const unsigned short* cur = s.data() + std::size_t(row) * width;
        MsbWriter w(false, false);
        // The lengths carry over from block to block but restart at each row, so a row can be
        // decoded without the lengths of the one before.
        int len[4];
        std::fill(len, len + 4, row < 2 ? 7 : 4);
        for (unsigned int col = 0; col < width; col += 16) {
            const bool dir = row >= 2 && (col / 16) % 2 == 1;
            int values[16] = {};
            int need[4] = {0, 0, 0, 0};
            for (unsigned int j = 0; j < 16; ++j) {
                const unsigned int pos = col + j;
                const unsigned int parity = j & 1u;
                int pred;
                if (dir)
                    pred = parity == 0 ? (pos < prev.size() ? prev[pos] : 0) : (pos < twoUp.size() ? twoUp[pos] : 0);
                else
                    pred = col == 0 ? 128 : cur[col - 2 + parity];
                values[j] = pos < width ? Wrap16(int(cur[pos]) - pred) : 0;
                // Groups 0 and 1 are the even positions of the first and second half, 2 and 3 the
                // odd ones. The group's widest value sets its length.
                const int g = 2 * int(parity) + (j < 8 ? 0 : 1);
                need[g] = std::max(need[g], SignedBits(values[j]));
            }
            w.Put(dir ? 1 : 0, 1);
            unsigned int op[4];
            // From a length of 7, a need of 7 gives operation 0, 8 gives 1, 6 gives 2, and
            // anything else, such as 9, gives 3 with the length spelled out. All four operations
            // are written before any explicit length, hence the second loop.
            for (int c = 0; c < 4; ++c) {
                if (need[c] == len[c])
                    op[c] = 0;
                else if (need[c] == len[c] + 1)
                    op[c] = 1;
                else if (need[c] == len[c] - 1)
                    op[c] = 2;
                else
                    op[c] = 3;
                w.Put(op[c], 2);
            }
            for (int c = 0; c < 4; ++c) {
                if (op[c] == 1)
                    ++len[c];
                else if (op[c] == 2)
                    --len[c];
                else if (op[c] == 3) {
                    // An explicit length has four bits, so 16 can be reached only by a step up
                    // from 15.
                    if (need[c] > 15)
                        throw std::logic_error("difference too large for a 4-bit length");
                    len[c] = need[c];
                    w.Put(unsigned(len[c]), 4);
                }
            }
            for (unsigned int parity = 0; parity < 2; ++parity)
                for (unsigned int j = parity; j < 16; j += 2) {
                    const int l = len[2 * parity + (j < 8 ? 0 : 1)];
                    // A length of 0 writes nothing, as the whole group is zero. Otherwise the mask
                    // keeps the low l bits in two's complement: -3 in 3 bits is 101.
                    if (l)
                        w.Put(unsigned(values[j]) & ((1u << l) - 1u), l);
                }
        }
        w.Flush();
        while (w.out.size() % 4)
            w.out.push_back(0);
        // Recorded after the row is coded but before its bytes are appended, so it is the offset
        // of the row's first word.
        if (rowStarts)
            rowStarts->push_back(out.size());
        // Words of a little-endian stream.
        for (std::size_t i = 0; i < w.out.size(); i += 4)
            for (int k = 3; k >= 0; --k)
                out.push_back(w.out[i + std::size_t(k)]);
        // Must come before prev is replaced, or both would hold the current row.
        twoUp = prev;
        prev.assign(cur, cur + width);
    }
    return out;
}

// ---- Samsung 32773, option byte 7: lengths in every block, prediction mode 7 ----

inline Bytes EncodeSamsung5(const Samples& s, unsigned int width, unsigned int height, unsigned short initial)
{
    // The header is exactly 16 bytes (9 + 1 + 2 + 2 + 2), so the first row starts on a 16-byte
    // boundary and the padding below keeps later rows there.
    Bytes out(9, 0);
    out.push_back(7);                       // option byte
    out.push_back(0), out.push_back(0);     // ignored word
    out.push_back(static_cast<unsigned char>(initial)), out.push_back(static_cast<unsigned char>(initial >> 8));
    out.push_back(0), out.push_back(0);     // ignored word
    for (unsigned int row = 0; row < height; ++row) {
        const unsigned short* cur = s.data() + std::size_t(row) * width;
        const unsigned int odd = row & 1u;
        MsbWriter w(false, false);
        // Only whole blocks of 16 columns are coded, so the width should be a multiple of 16.
        for (unsigned int tab = 0; tab + 15 < width; tab += 16) {
            w.Put(0, 1); // pmode 7
            int values[16];
            int need[4] = {0, 0, 0, 0};
            for (unsigned int c = 0; c < 16; ++c) {
                // On even rows, c = 0 to 7 visits the even columns and 8 to 15 the odd ones; on
                // odd rows the two halves change places. For c = 3 the offset is 6 on an even row
                // and 7 on an odd one.
                const unsigned int col = tab + ((((c & 7u) << 1) ^ (c >> 3) ^ odd));
                const int pred = tab ? cur[tab - 2 + (col & 1u)] : initial;
                values[c] = Wrap16(int(cur[col]) - pred);
                need[c >> 2] = std::max(need[c >> 2], SignedBits(values[c]));
            }
            // Operation 3 for all four groups means the length is always spelled out, so no
            // lengths need to be remembered between blocks.
            for (int c = 0; c < 4; ++c)
                w.Put(3, 2);
            for (int c = 0; c < 4; ++c)
                w.Put(unsigned(need[c]), 4);
            for (unsigned int c = 0; c < 16; ++c) {
                const int l = need[c >> 2];
                if (l)
                    w.Put(unsigned(values[c]) & ((1u << l) - 1u), l);
            }
        }
        w.Flush();
        while (w.out.size() % 4)
            w.out.push_back(0);
        while (w.out.size() % 16)
            w.out.push_back(0xAB); // the alignment gap holds anything
        // The bytes of each word are reversed, as in EncodeSamsung; this needs a size that is a
        // multiple of 4, which the padding provides.
        for (std::size_t i = 0; i < w.out.size(); i += 4)
            for (int k = 3; k >= 0; --k)
                out.push_back(w.out[i + std::size_t(k)]);
    }
    return out;
}

// ---- packed layouts ----

inline Bytes PackRaw12(const Samples& s)
{
    Bytes b;
    // Samples go in pairs of three bytes: 0xABC and 0xDEF become AB CD EF. An odd last sample is
    // not written, and values must fit 12 bits.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        b.push_back(static_cast<unsigned char>(s[i] >> 4));
        b.push_back(static_cast<unsigned char>((s[i] & 15u) << 4 | s[i + 1] >> 8));
        b.push_back(static_cast<unsigned char>(s[i + 1]));
    }
    return b;
}

// The low-bits-first counterpart of PackRaw12: 0xABC and 0xDEF become BC FA DE.
inline Bytes PackRaw12R(const Samples& s)
{
    Bytes b;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        b.push_back(static_cast<unsigned char>(s[i]));
        b.push_back(static_cast<unsigned char>((s[i] >> 8) | (s[i + 1] & 15u) << 4));
        b.push_back(static_cast<unsigned char>(s[i + 1] >> 4));
    }
    return b;
}

// A filler byte after every 15 bytes.
inline Bytes WithFillers(const Bytes& data, unsigned char filler)
{
    Bytes b;
    for (std::size_t i = 0; i < data.size(); ++i) {
        b.push_back(data[i]);
        // Full groups only: 30 bytes become 32, while a shorter last group gets no filler.
        if (i % 15 == 14)
            b.push_back(filler);
    }
    return b;
}

// 12-bit samples into 32-bit words (little-endian stream), from the low bits up or the high
// bits down.
inline Bytes PackWords12(const Samples& s, bool highFirst)
{
    // Works through a list of single bits, so samples may straddle two words without special
    // cases.
    std::vector<unsigned int> bits;
    for (unsigned short v : s)
        for (int i = 0; i < 12; ++i)
            bits.push_back(highFirst ? (v >> (11 - i)) & 1u : (v >> i) & 1u);
    while (bits.size() % 32)
        bits.push_back(0);
    Bytes b;
    for (std::size_t w = 0; w < bits.size(); w += 32) {
        unsigned int word = 0;
        // High first, 0xABC, 0xDEF and 0x123 start with the word 0xABCDEF12, stored as 12 EF CD
        // AB. Low first the word is 0x23DEFABC, stored as BC FA DE 23.
        for (int i = 0; i < 32; ++i)
            word |= bits[w + std::size_t(i)] << (highFirst ? 31 - i : i);
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<unsigned char>(word >> (8 * k)));
    }
    return b;
}

// Samples follow each other without gaps across row ends too, because the function knows no width.
inline Bytes PackMsb(const Samples& s, int bitsPerSample)
{
    MsbWriter w(false, false);
    for (unsigned short v : s)
        w.Put(v, bitsPerSample);
    w.Flush();
    return w.out;
}

// 10-bit samples in 16-bit words, most significant bit first, words in the given order.
inline Bytes PackWords10(const Samples& s, bool bigEndian)
{
    Bytes msb = PackMsb(s, 10);
    // An even size is needed so that the swap below finds a partner for the last byte.
    if (msb.size() % 2)
        msb.push_back(0);
    if (!bigEndian)
        for (std::size_t i = 0; i < msb.size(); i += 2)
            std::swap(msb[i], msb[i + 1]);
    return msb;
}

// PackBits with runs of 2 to 128 and literal groups up to 128.
inline Bytes PackBits(const Bytes& data)
{
    Bytes out;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t run = 1;
        while (i + run < data.size() && run < 128 && data[i + run] == data[i])
            ++run;
        if (run >= 2) {
            // A run of n is marked by 1 - n as a byte: 2 gives 0xFF and 128 gives 0x81, so 0x80
            // never appears. The bytes 5 5 5 1 2 become FE 05 01 01 02.
            out.push_back(static_cast<unsigned char>(1 - int(run)));
            out.push_back(data[i]);
            i += run;
        } else {
            std::size_t j = i;
            // Literals stop just before a pair of equal bytes, which the next pass then codes as a
            // run.
            while (j < data.size() && j - i < 128 && !(j + 1 < data.size() && data[j + 1] == data[j]))
                ++j;
            if (j == i)
                j = i + 1;
            out.push_back(static_cast<unsigned char>(j - i - 1));
            out.insert(out.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
    return out;
}

} // namespace RawTest
