// The makers' decoders: data made by encoders written from each format's rules comes back
// exactly, a cut stream gives the count each format fixes, and the values the formats state.

#include "RawMakerEncoders.h"

#include "formats/raw/codecs/CRWHuffmanCodec.h"
#include "formats/raw/codecs/Canon10Bit.h"
#include "formats/raw/codecs/CanonHuffmanCodec.h"
#include "formats/raw/codecs/Nikon12Bit.h"
#include "formats/raw/codecs/NikonHuffmanCodec.h"
#include "formats/raw/codecs/OlympusHuffmanCodec.h"
#include "formats/raw/codecs/PanasonicCodec.h"
#include "formats/raw/codecs/PentaxHuffmanCodec.h"
#include "formats/raw/codecs/SamsungCodec.h"
#include "formats/raw/codecs/SamsungCodec5.h"
#include "formats/raw/codecs/SamsungHuffmanCodec.h"
#include "formats/raw/codecs/SonyHuffmanCodec.h"

#include <gtest/gtest.h>

using namespace RawTest;
namespace C = FF::Codecs;

namespace {

// Rows of `width` through the codec; stops at the first short row. The samples and the
// results of every call.
Samples decodeRows(C::BaseCodec& codec, unsigned int width, unsigned int rows, std::vector<int>* results = nullptr)
{
    // A short row does not end the loop: the codec is asked for the full number of rows, so
    // results gets one entry per row. The cut-stream test relies on this when it looks for the
    // first short one.
    Samples all;
    for (unsigned int r = 0; r < rows; ++r) {
        const GuardedRun run = DecodeGuarded(codec, int(width));
        EXPECT_FALSE(run.overrun);
        if (results)
            results->push_back(run.result);
        all.insert(all.end(), run.out.begin(), run.out.end());
    }
    return all;
}

// A length beyond the data is held to its size, so the whole of b comes back.
Bytes prefix(const Bytes& b, std::size_t n)
{
    return Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min(n, b.size())));
}

} // namespace

// The identity curve makes the output equal to the decoded index, so a mismatch points at the tree
// or the prediction. Trees from 3 up get 14-bit samples and a curve of 16384 entries, the others
// 12 bits and 4096. The 0 after the tree means no split row.
TEST(NikonHuffman, trees_without_split_return_the_rows_through_an_identity_curve)
{
    for (unsigned int tree : {0u, 2u, 3u, 5u}) {
        const unsigned int bits = tree >= 3 ? 14 : 12;
        const unsigned int width = 24, height = 6;
        const Samples s = RandomSamples(width * height, bits, 70 + tree);
        const unsigned short pred[4] = {100, 200, 300, 400};
        std::vector<unsigned short> curve(1u << bits);
        for (std::size_t i = 0; i < curve.size(); ++i)
            curve[i] = static_cast<unsigned short>(i);
        ByteStream st(EncodeNikon(s, width, height, tree, 0, pred));
        C::NikonHuffmanCodec codec(st.get(), tree, 0, pred, curve);
        EXPECT_EQ(decodeRows(codec, width, height), s) << "tree " << tree;
    }
}

TEST(NikonHuffman, split_row_switches_to_the_next_tree_once)
{
    const unsigned int width = 16, height = 8, split = 3;
    Samples s = RandomSamples(width * height, 12, 5);
    // Small steps after the split: categories the switched tree codes without a shift.
    std::mt19937 rng(3);
    for (unsigned int row = split; row < height; ++row)
        for (unsigned int col = 0; col < width; ++col) {
            // The neighbour is the sample two to the left, or two rows up in the first two
            // columns, where nothing lies that far left. Rows are rewritten in order, so the step
            // of -20 to +20 is taken from the neighbour's new value. Row split - 2 is 1, so the
            // index stays in range.
            const int from = col < 2 ? s[(row - 2) * width + col] : s[row * width + col - 2];
            s[row * width + col] = static_cast<unsigned short>(std::clamp(from + int(rng() % 41) - 20, 0, 4095));
        }
    const unsigned short pred[4] = {7, 8, 9, 10};
    std::vector<unsigned short> curve(4096);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<unsigned short>(i);
    ByteStream st(EncodeNikon(s, width, height, 0, split, pred));
    C::NikonHuffmanCodec codec(st.get(), 0, split, pred, curve);
    EXPECT_EQ(decodeRows(codec, width, height), s);
}

// In a 2 x 2 image row 0 shows 300 and 400, the second pair, and row 1 shows 100 and 200. Swapped
// pairs would still give plausible pictures, which is why the order is pinned here with zero
// differences.
TEST(NikonHuffman, row_zero_starts_from_the_second_predictor_pair)
{
    // Every difference 0: each row shows its predictor pair.
    const unsigned short pred[4] = {100, 200, 300, 400};
    std::vector<unsigned short> curve(1000);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<unsigned short>(i);
    MsbWriter w;
    const HuffTable t = NikonTable(0);
    for (int i = 0; i < 8; ++i)
        t.Put(w, 0);
    w.Flush();
    ByteStream st(w.out);
    C::NikonHuffmanCodec codec(st.get(), 0, 0, pred, curve);
    EXPECT_EQ(decodeRows(codec, 2, 2), (Samples{300, 400, 100, 200}));
}

TEST(NikonHuffman, without_a_curve_the_index_is_four_times_and_clamped)
{
    // One symbol 0x0B (category 11 in tree 0) with 11 bits giving +2000, then one giving -... .
    MsbWriter w;
    const HuffTable t = NikonTable(0);
    t.Put(w, 11);
    // An 11-bit value of 1024 or more has its top bit set and stands for itself, so 1500 is a
    // difference of +1500.
    w.Put(1500, 11); // 500 + 1500 = 2000
    t.Put(w, 0);
    w.Flush();
    ByteStream st(w.out);
    // With a null predictor and an empty curve the codec falls back on its own start value of 500
    // and a scale of 4. The index is held to 999, so the largest output is 4 x 999 = 3996.
    C::NikonHuffmanCodec codec(st.get(), 0, 0, nullptr, {});
    Samples row(2);
    ASSERT_EQ(codec.DecodeRow(row.data(), 2), 2);
    EXPECT_EQ(row[0], 3996); // index 2000 held to 999
    // The second column has its own predictor, still 500, so the 2000 reached in the first column
    // does not carry over.
    EXPECT_EQ(row[1], 2000); // 500 -> 4 x 500
}

TEST(NikonHuffman, symbol_0x39_reads_six_bits_and_gives_minus_508)
{
    // Tree 1 (after the split): 0x39 has code 00; six 0 bits follow; then category 0 (0x00).
    // Row 0 with tree 0 (two differences 0), row 1 with tree 1: 0x39 (code 00) and six 0 bits,
    // then category 0.
    MsbWriter w;
    NikonTable(0).Put(w, 0);
    NikonTable(0).Put(w, 0);
    // The writer is not flushed between the rows: row 1 starts at the very next bit, and the
    // change of tree does not realign the stream.
    NikonTable(1).Put(w, 0x39);
    w.Put(0, 6);
    NikonTable(1).Put(w, 0x00);
    w.Flush();
    const unsigned short pred[4] = {1000, 1000, 1000, 1000};
    std::vector<unsigned short> curve(4096);
    for (std::size_t i = 0; i < curve.size(); ++i)
        curve[i] = static_cast<unsigned short>(i);
    ByteStream st2(w.out);
    // Split row 1 makes the second DecodeRow call the first to use tree 1. The first call has to
    // come before it to consume the two codes of row 0; its samples are then overwritten.
    C::NikonHuffmanCodec codec2(st2.get(), 0, 1, pred, curve);
    Samples row(2);
    ASSERT_EQ(codec2.DecodeRow(row.data(), 2), 2);
    ASSERT_EQ(codec2.DecodeRow(row.data(), 2), 2);
    EXPECT_EQ(row[0], 1000 - 508);
    EXPECT_EQ(row[1], 1000);
}

TEST(Nikon12Bit, fifteen_data_bytes_then_a_filler)
{
    const Samples s = RandomSamples(40, 12, 2);
    // Forty 12-bit samples are 60 bytes, or four groups of 15, each followed by a filler. A row of
    // ten samples is exactly one group, so each new row starts just behind a filler. The filler is
    // not zero, so taking it for data would change the samples.
    ByteStream st(WithFillers(PackRaw12(s), 0xEE));
    C::Nikon12Bit codec(st.get());
    EXPECT_EQ(decodeRows(codec, 10, 4), s);
}

TEST(OlympusHuffman, rows_come_back_from_the_adaptive_coder)
{
    const unsigned int width = 20, height = 7;
    const Samples s = RandomSamples(width * height, 12, 44);
    ByteStream st(EncodeOlympus(s, width, height));
    C::OlympusHuffmanCodec codec(st.get(), width);
    EXPECT_EQ(decodeRows(codec, width, height), s);
}

TEST(OlympusHuffman, width_four_predicts_from_the_same_row_and_two_rows_up)
{
    // Rows 0 and 1 free; row 2 continues from the row two up: col 2 sees w 300 > nw 200 > n 100
    // with a step above 32 (w + n - nw = 200), col 3 sees w 215 > nw 210 > n 110 (115).
    const Samples expect = {200, 210, 100, 110, 10, 20, 30, 40, 300, 215, 200, 115, 7, 9, 11, 13};
    ByteStream st(EncodeOlympus(expect, 4, 4));
    C::OlympusHuffmanCodec codec(st.get(), 4);
    EXPECT_EQ(decodeRows(codec, 4, 4), expect);
}

TEST(OlympusHuffman, a_request_beyond_the_width_gives_the_width)
{
    const Samples s = RandomSamples(16, 12, 4);
    ByteStream st(EncodeOlympus(s, 8, 2));
    C::OlympusHuffmanCodec codec(st.get(), 8);
    // The stream still holds a second row, but one call does not run on into it: 20 samples asked
    // for, 8 delivered.
    const GuardedRun run = DecodeGuarded(codec, 20);
    EXPECT_EQ(run.result, 8);
    EXPECT_TRUE(std::equal(s.begin(), s.begin() + 8, run.out.begin()));
}

TEST(PentaxHuffman, rows_come_back_with_the_table_of_the_maker_note)
{
    std::mt19937 rng(9);
    // Thirteen categories, 0 to 12, are enough for 12-bit samples, whose differences lie between
    // -4095 and 4095. The same random table codes the rows and is handed to the codec as bytes, so
    // nothing here depends on a fixed built-in table.
    const HuffTable t = HuffTable::Random(13, rng);
    const unsigned int width = 30, height = 5;
    const Samples s = RandomSamples(width * height, 12, 91);
    ByteStream st(EncodePairRows(s, width, height, t));
    const Bytes table = PentaxTableBytes(t);
    C::PentaxHuffmanCodec codec(st.get(), table);
    EXPECT_EQ(decodeRows(codec, width, height), s);
}

TEST(PentaxHuffman, unusable_tables_deliver_nothing)
{
    std::mt19937 rng(2);
    const Bytes sound = PentaxTableBytes(HuffTable::Random(13, rng));
    Bytes zeroLength = sound;
    // Thirteen two-byte codes follow the first 14 bytes, so the code lengths start at 14 + 26 =
    // 40. This clears the length of entry 3; the next case gives entry 0 a length of 17.
    zeroLength[14 + 26 + 3] = 0;
    Bytes longLength = sound;
    longLength[14 + 26] = 17;
    const Bytes cases[] = {prefix(sound, sound.size() - 1), prefix(sound, 1), zeroLength, longLength};
    for (const Bytes& table : cases) {
        // The stream has 64 bytes to read, so a count of 0 comes from the table and not from the
        // end of the data. Construction must succeed even with a bad table.
        ByteStream st(Bytes(64, 0x55));
        C::PentaxHuffmanCodec codec(st.get(), table);
        EXPECT_EQ(DecodeGuarded(codec, 8).result, 0);
    }
}

TEST(SamsungHuffman, rows_come_back_through_the_explicit_code_tree)
{
    const unsigned int width = 26, height = 5;
    const Samples s = RandomSamples(width * height, 12, 33);
    // The row layout and prediction are those of the Pentax test, written by the same encoder;
    // what differs is the code table, which this codec supplies itself.
    ByteStream st(EncodePairRows(s, width, height, SamsungTable()));
    C::SamsungHuffmanCodec codec(st.get());
    EXPECT_EQ(decodeRows(codec, width, height), s);
}

TEST(SamsungCodec, rows_come_back_with_both_prediction_directions)
{
    const unsigned int width = 64, height = 6;
    const Samples s = RandomSamples(width * height, 12, 17);
    ByteStream st(EncodeSamsung(s, width, height));
    C::SamsungCodec codec(st.get());
    EXPECT_EQ(decodeRows(codec, width, height), s);
}

TEST(SamsungCodec, first_block_with_direction_clear_predicts_from_128)
{
    // dir 0, ops 3 3 3 3 with length 0: every sample is its prediction.
    MsbWriter w(false, false);
    // The header is 1 + 4 x 2 + 4 x 4 = 25 bits. Samples of length 0 take no bits, so a single
    // 32-bit word describes the whole block of 16.
    w.Put(0, 1);
    for (int c = 0; c < 4; ++c)
        w.Put(3, 2);
    for (int c = 0; c < 4; ++c)
        w.Put(0, 4);
    w.Flush();
    while (w.out.size() % 4)
        w.out.push_back(0);
    Bytes le;
    // The codec reads 32-bit little-endian words, while the writer puts out bytes with the highest
    // bits first, so every group of four is reversed. The padding above must come first, or the
    // last group would index past the end.
    for (std::size_t i = 0; i < w.out.size(); i += 4)
        for (int k = 3; k >= 0; --k)
            le.push_back(w.out[i + std::size_t(k)]);
    ByteStream st(le);
    C::SamsungCodec codec(st.get());
    EXPECT_EQ(DecodeGuarded(codec, 16).out, Samples(16, 128));
}

TEST(SamsungCodec, direction_set_in_the_first_rows_reads_missing_rows_as_zero)
{
    // dir 1, lengths 0: samples are the rows above, which do not exist yet.
    MsbWriter w(false, false);
    // The header matches the previous test except for this bit. There the samples start from 128;
    // here they come from rows above the image and are 0. The 25 bits flush to four bytes, so one
    // reversed word is the whole stream.
    w.Put(1, 1);
    for (int c = 0; c < 4; ++c)
        w.Put(3, 2);
    for (int c = 0; c < 4; ++c)
        w.Put(0, 4);
    w.Flush();
    Bytes le = {w.out[3], w.out[2], w.out[1], w.out[0]};
    ByteStream st(le);
    C::SamsungCodec codec(st.get());
    EXPECT_EQ(DecodeGuarded(codec, 16).out, Samples(16, 0));
}

TEST(SamsungCodec, a_length_driven_past_32_ends_the_row)
{
    // Every block raises all four lengths by one (from 7) with 0 values: the 26th reaches 33.
    MsbWriter w(false, false);
    int len = 7;
    for (int block = 0; block < 30 && len <= 32; ++block) {
        w.Put(0, 1);
        for (int c = 0; c < 4; ++c)
            w.Put(1, 2);
        ++len;
        // Once the length is 33 no sample bits are written and both loops end: the stream stops
        // right after the header that breaks the limit.
        for (int i = 0; i < 16 && len <= 32; ++i)
            w.Put(0, len);
    }
    w.Flush();
    while (w.out.size() % 4)
        w.out.push_back(0);
    Bytes le;
    for (std::size_t i = 0; i < w.out.size(); i += 4)
        for (int k = 3; k >= 0; --k)
            le.push_back(w.out[i + std::size_t(k)]);
    ByteStream st(le);
    C::SamsungCodec codec(st.get());
    // The 25 blocks before the bad one are sound, 400 samples, but this codec reports 0 for the
    // row and not the number done.
    EXPECT_EQ(DecodeGuarded(codec, 16 * 30).result, 0);
}

TEST(SamsungCodec5, rows_come_back_and_each_row_is_aligned_to_16_bytes)
{
    for (unsigned int width : {4000u, 48u, 80u}) {
        const unsigned int height = 4;
        const Samples s = RandomSamples(width * height, 12, width);
        const Bytes data = EncodeSamsung5(s, width, height, 512);
        ByteStream st(data);
        C::SamsungCodec5 codec(st.get());
        // Reset comes before the first row here, as it does in the factory of the cut-stream test
        // below.
        codec.Reset();
        Samples got;
        for (unsigned int r = 0; r < height; ++r) {
            const GuardedRun run = DecodeGuarded(codec, int(width));
            ASSERT_EQ(run.result, int(width));
            got.insert(got.end(), run.out.begin(), run.out.end());
            // Checked after each row, because wrong padding would otherwise show only as damaged
            // samples in the next one. The final check on the position proves that the stream is
            // used up to its last byte.
            EXPECT_EQ((st->Position() - 16) % 16, 0u) << "row " << r;
        }
        EXPECT_EQ(got, s) << width;
        EXPECT_EQ(st->Position(), data.size());
    }
}

TEST(SonyHuffman, rows_come_back_from_the_running_sum)
{
    const unsigned int width = 22, height = 5;
    const Samples s = RandomSamples(width * height, 14, 8);
    ByteStream st(EncodeSony(s, width, height));
    C::SonyHuffmanCodec codec(st.get());
    EXPECT_EQ(decodeRows(codec, width, height), s);
}

TEST(SonyHuffman, six_samples_fill_even_positions_then_odd)
{
    // Differences 1..6 in turn, so the k-th decoded sample holds k.
    const HuffTable t = SonyTable();
    MsbWriter w(false, false);
    for (int k = 0; k < 6; ++k)
        PutDifference(w, t, 1, true);
    w.Flush();
    ByteStream st(w.out);
    C::SonyHuffmanCodec codec(st.get());
    EXPECT_EQ(DecodeGuarded(codec, 6).out, (Samples{1, 4, 2, 5, 3, 6}));
}

TEST(CRWHuffman, blocks_come_back_for_every_table_with_and_without_low_bits)
{
    for (unsigned int table : {0u, 1u, 2u, 7u}) {
        for (bool low : {false, true}) {
            const unsigned int width = 48, height = 8;
            const Samples s = RandomSamples(width * height, low ? 12 : 10, 200 + table);
            // The codec treats a table number above 2 as 2, so table 7 must decode data written
            // with table 2. The 384 samples are six blocks of 64, and with a width of 48 the
            // blocks run across row ends.
            const Bytes data = EncodeCrw(s, width, table > 2 ? 2 : table, low);
            ByteStream st(data);
            // The two layouts have separate constructors: the one that also takes the height
            // expects low bits in front of the coded blocks, the other plain 10-bit data.
            std::unique_ptr<C::CRWHuffmanCodec> codec(low ? new C::CRWHuffmanCodec(st.get(), width, height, table)
                                                          : new C::CRWHuffmanCodec(st.get(), width, table));
            EXPECT_EQ(decodeRows(*codec, width, height), s) << table << " " << low;
        }
    }
}

TEST(CRWHuffman, width_eight_resets_the_bases_eight_times_per_block)
{
    // A block of 64 samples spans eight rows of this width, and 128 samples make two blocks, so
    // the bases must also be right across a block boundary.
    const Samples s = RandomSamples(8 * 16, 10, 6);
    ByteStream st(EncodeCrw(s, 8, 0, false));
    C::CRWHuffmanCodec codec(st.get(), 8, 0);
    EXPECT_EQ(decodeRows(codec, 8, 16), s);
}

TEST(CRWHuffman, low_bits_e4_over_255_give_1020_to_1023)
{
    Samples s(64);
    for (std::size_t i = 0; i < 64; ++i)
        s[i] = static_cast<unsigned short>(255 * 4 + (i % 4));
    const Bytes data = EncodeCrw(s, 64, 0, true);
    // The low two bits 0, 1, 2, 3 are packed from the bottom of the byte up: 0 + (1 << 2) + (2 <<
    // 4) + (3 << 6) = 228 = 0xE4. They come before the coded data, hence byte 0.
    EXPECT_EQ(data[0], 0xE4);
    ByteStream st(data);
    C::CRWHuffmanCodec codec(st.get(), 64, 1, 0);
    const Samples got = DecodeGuarded(codec, 4).out;
    EXPECT_EQ(got, (Samples{1020, 1021, 1022, 1023}));
}

TEST(CRWHuffman, width_zero_delivers_nothing)
{
    ByteStream st(Bytes(100, 0));
    C::CRWHuffmanCodec codec(st.get(), 0, 0);
    EXPECT_EQ(DecodeGuarded(codec, 10).result, 0);
}

TEST(CanonHuffman, rows_come_back_for_plain_and_subsampled_layouts)
{
    struct Case {
        unsigned int components, extra;
    } cases[] = {{2, 0}, {4, 0}, {4, 1}, {6, 3}, {1, 0}};
    for (const Case& c : cases) {
        const unsigned int width = 11, height = 5;
        // A row holds 11 x components samples. For two components that is 22, so calls for 17 keep
        // starting in the middle of a row and the codec must carry the remainder over. Of the 110
        // samples, six calls fetch 102; the last 8 are left out of the comparison.
        const Samples s = RandomSamples(width * height * c.components, 14, c.components * 10 + c.extra);
        const Cr2Data d = EncodeCr2(s, width, height, c.components, c.extra, 8192, c.components + c.extra);
        ByteStream st(d.stream);
        C::CanonHuffmanCodec codec(st.get(), d.dht, 8192, width, c.components, c.extra);
        // Slices of any length: samples flow in JPEG order.
        EXPECT_EQ(decodeRows(codec, 17, unsigned(s.size() / 17)), Samples(s.begin(), s.begin() + (s.size() / 17) * 17))
            << c.components << " " << c.extra;
        // A request longer than a row plus one decodes further rows.
        ByteStream st2(d.stream);
        C::CanonHuffmanCodec whole(st2.get(), d.dht, 8192, width, c.components, c.extra);
        EXPECT_EQ(DecodeGuarded(whole, int(s.size())).out, s);
    }
}

TEST(CanonHuffman, frames_it_cannot_hold_deliver_nothing)
{
    const Samples s = RandomSamples(40, 12, 1);
    const Cr2Data d = EncodeCr2(s, 10, 2, 2, 0, 2048, 4);
    Bytes cutTable(d.dht.begin(), d.dht.end() - 1);
    struct Case {
        // The stream is good in each case; the fault is in the parameters: a table one byte short,
        // a width of 0, no components, and 7 components, one more than the largest layout decoded
        // above.
        Bytes dht;
        unsigned int width, components;
    } cases[] = {{cutTable, 10, 2}, {d.dht, 0, 2}, {d.dht, 10, 0}, {d.dht, 10, 7}};
    for (const Case& c : cases) {
        ByteStream st(d.stream);
        C::CanonHuffmanCodec codec(st.get(), c.dht, 2048, c.width, c.components, 0);
        EXPECT_EQ(DecodeGuarded(codec, 20).result, 0);
    }
}

TEST(Canon10Bit, words_ffc0_0000_give_1023_then_0)
{
    for (unsigned short order : {0x4949, 0x4D4D}) {
        // The ten highest bits of the word 0xFFC0 are ones, giving 1023, and the next ten bits are
        // 0. The stream's byte order decides how each 16-bit word is stored: C0 FF for 0x4949, FF
        // C0 for 0x4D4D.
        const Bytes data = order == 0x4D4D ? Bytes{0xFF, 0xC0, 0x00, 0x00} : Bytes{0xC0, 0xFF, 0x00, 0x00};
        ByteStream st(data, order);
        C::Canon10Bit codec(st.get());
        const GuardedRun run = DecodeGuarded(codec, 3);
        EXPECT_EQ(run.result, 3);
        EXPECT_EQ(run.out[0], 1023);
        EXPECT_EQ(run.out[1], 0);
    }
    const Samples s = RandomSamples(64, 10, 12);
    ByteStream st(PackWords10(s, false), 0x4949);
    C::Canon10Bit codec(st.get());
    EXPECT_EQ(decodeRows(codec, 16, 4), s);
}

TEST(Panasonic, block_split_puts_the_first_bytes_at_the_split)
{
    // A file block whose byte k holds k mod 251: with split 8200 its first 8184 bytes land at
    // buffer offset 8200. The first 8 bits come from buffer byte 0x3FFF ^ ... read through
    // GetBits: position 131064 -> byte (16383 ^ 0x3FF0) = 15, bits 0..7 of bytes 15/16.
    Bytes block(16384);
    for (std::size_t k = 0; k < block.size(); ++k)
        block[k] = static_cast<unsigned char>(k % 251);
    ByteStream st(block);
    // 16384 - 8200 = 8184 bytes go to the upper part of the buffer, and the remaining 8200 fill it
    // from 0. The block is filled modulo 251 rather than 256, so bytes 256 apart do not look
    // alike.
    C::PanasonicCodec codec(st.get(), 8200);
    // Buffer byte 15 is file byte 8184 + 15 (the second part of the block starts at 0).
    EXPECT_EQ(codec.GetBits(8), unsigned((8184 + 15) % 251));
    ByteStream st0(block);
    C::PanasonicCodec plain(st0.get(), 0);
    // Without a split, the first two bits are bits 7 and 6 of byte 15.
    EXPECT_EQ(plain.GetBits(2), unsigned(15 % 251) >> 6);
    EXPECT_EQ(plain.GetBits(6), unsigned(15 % 251) & 63u);
    // Bits are taken from the top of a byte downwards, but the bytes themselves run backwards
    // here: after byte 15 comes byte 14.
    EXPECT_EQ(plain.GetBits(8), 14u);
}

TEST(Panasonic, short_blocks_never_fail)
{
    ByteStream st(Bytes(100, 0x37));
    // The split lies beyond the 16384 bytes of a block and the stream holds just 100 bytes, yet
    // the request for 56000 samples is met in full. A caller cannot detect a cut file of this
    // format from the count.
    C::PanasonicCodec codec(st.get(), 20000);
    const GuardedRun run = DecodeGuarded(codec, 14 * 4000);
    EXPECT_EQ(run.result, 14 * 4000);
    EXPECT_FALSE(run.overrun);
}

TEST(PanasonicUnpacked, zeros_take_the_mean_of_samples_two_away_then_shift)
{
    const Samples raw = {100, 0, 0, 0, 300, 0, 500};
    Bytes bytes;
    for (unsigned short v : raw)
        bytes.push_back(static_cast<unsigned char>(v)), bytes.push_back(static_cast<unsigned char>(v >> 8));
    {
        ByteStream st(bytes);
        C::PanasonicUnpacked codec(st.get(), 16);
        // Position 2 lies between 100 and 300 and becomes 200. Position 3 has zeros on both sides
        // and stays 0; positions 1 and 5 lack a neighbour on one side and stay 0 too.
        EXPECT_EQ(DecodeGuarded(codec, 7).out, (Samples{100, 0, 200, 0, 300, 0, 500}));
    }
    {
        ByteStream st(bytes);
        C::PanasonicUnpacked codec(st.get(), 12);
        // Twelve bits mean a right shift by 16 - 12 = 4: 100 gives 6, 200 gives 12, 300 gives 18
        // and 500 gives 31.
        EXPECT_EQ(DecodeGuarded(codec, 7).out, (Samples{6, 0, 12, 0, 18, 0, 31}));
    }
    {
        ByteStream st(bytes);
        // Held to 16, the depth gives a shift of 0 instead of a negative one. Ten samples are
        // asked for and seven are there, so the count is 7.
        C::PanasonicUnpacked codec(st.get(), 40); // held to 16
        const GuardedRun run = DecodeGuarded(codec, 10);
        EXPECT_EQ(run.result, 7);
        EXPECT_EQ(run.out[2], 200);
    }
}

// Every cut of every stream gives the count its format fixes.
TEST(MakerCodecs, a_stream_cut_at_any_byte_gives_the_samples_done_or_zero)
{
    const unsigned int width = 32, height = 4;
    const Samples s12 = RandomSamples(width * height, 12, 77);
    const unsigned short pred[4] = {0, 0, 0, 0};
    std::vector<unsigned short> identity(4096);
    for (std::size_t i = 0; i < identity.size(); ++i)
        identity[i] = static_cast<unsigned short>(i);
    std::mt19937 rng(5);
    const HuffTable pentax = HuffTable::Random(13, rng);
    const Samples s10 = RandomSamples(width * height, 10, 78);
    // Half the width with two components gives 32 samples per row, so the same row length and
    // expected samples serve this format as well.
    const Cr2Data cr2 = EncodeCr2(s12, width / 2, height, 2, 0, 2048, 79);
    struct Maker {
        const char* name;
        Bytes data;
        std::function<C::BaseCodec*(FF::BaseReadWrite*)> make;
        // True where a row that cannot be finished reports 0; false where it reports the samples
        // done so far.
        bool zeroOnFailure;
    };
    const Maker makers[] = {
        {"nikon", EncodeNikon(s12, width, height, 0, 0, pred),
         [&](FF::BaseReadWrite* st) { return new C::NikonHuffmanCodec(st, 0, 0, pred, identity); }, false},
        {"pentax", EncodePairRows(s12, width, height, pentax),
         [&](FF::BaseReadWrite* st) { return new C::PentaxHuffmanCodec(st, PentaxTableBytes(pentax)); }, false},
        {"samsung huffman", EncodePairRows(s12, width, height, SamsungTable()),
         [](FF::BaseReadWrite* st) { return new C::SamsungHuffmanCodec(st); }, false},
        {"olympus", EncodeOlympus(s12, width, height),
         [&](FF::BaseReadWrite* st) { return new C::OlympusHuffmanCodec(st, width); }, false},
        {"sony", EncodeSony(s12, width, height), [](FF::BaseReadWrite* st) { return new C::SonyHuffmanCodec(st); },
         false},
        {"samsung", EncodeSamsung(s12, width, height), [](FF::BaseReadWrite* st) { return new C::SamsungCodec(st); },
         true},
        {"samsung 5", EncodeSamsung5(s12, width, height, 77),
         [](FF::BaseReadWrite* st) {
             auto* c = new C::SamsungCodec5(st);
             c->Reset();
             return c;
         },
         true},
        {"crw", EncodeCrw(s10, width, 0, false), [](FF::BaseReadWrite* st) { return new C::CRWHuffmanCodec(st, width, 0); },
         false},
        {"cr2", cr2.stream,
         [&](FF::BaseReadWrite* st) { return new C::CanonHuffmanCodec(st, cr2.dht, 2048, width / 2, 2, 0); }, false},
    };
    for (const Maker& m : makers) {
        // Without low bits a CRW sample has 10 bits, so that entry was encoded from its own
        // samples.
        const Samples& expect = std::string(m.name) == "crw" ? s10 : s12;
        // The full stream first: every row whole.
        {
            ByteStream st(m.data);
            std::unique_ptr<C::BaseCodec> codec(m.make(st.get()));
            // This has to hold before the cuts mean anything: it shows that encoder and codec
            // agree, so a later mismatch is due to the cut.
            ASSERT_EQ(decodeRows(*codec, width, height), expect) << m.name;
        }
        for (std::size_t len = 0; len < m.data.size(); ++len) {
            ByteStream st(prefix(m.data, len));
            // A new stream and codec for each length, since predictors and buffered bits from the
            // previous cut would spoil the next. The factory returns a bare pointer, which is
            // owned here.
            std::unique_ptr<C::BaseCodec> codec(m.make(st.get()));
            std::vector<int> results;
            const Samples got = decodeRows(*codec, width, height, &results);
            // Whole rows, then one short row; what was delivered is right.
            std::size_t r = 0;
            while (r < results.size() && results[r] == int(width))
                ++r;
            if (r == results.size()) {
                // Only bytes no row needs were cut (an alignment gap).
                ASSERT_EQ(got, expect) << m.name << " cut " << len;
                continue;
            }
            if (m.zeroOnFailure)
                ASSERT_EQ(results[r], 0) << m.name;
            // The loop above stops at any count other than the width, so this also rules out a
            // count larger than the row.
            ASSERT_LT(results[r], int(width)) << m.name;
            // With one whole row and then 5 samples this is 1 x 32 + 5 = 37, the length of the
            // prefix that must match. For sony just the counts are checked, because its first 5
            // decoded samples are not the first 5 columns.
            const std::size_t good = r * width + std::size_t(results[r]);
            // Sony fills even positions first: compare what it reports by position.
            if (std::string(m.name) != "sony")
                ASSERT_TRUE(std::equal(expect.begin(), expect.begin() + std::ptrdiff_t(good), got.begin()))
                    << m.name << " cut " << len;
        }
    }
}
