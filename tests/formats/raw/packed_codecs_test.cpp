// Packed layouts: every packing made by a packer written from its layout comes back, across
// calls that split its units, with the values the formats state; a cut gives the samples done.

#include "RawMakerEncoders.h"

#include "formats/raw/codecs/DNGPackBitsCodec.h"
#include "formats/raw/codecs/PackedRawCodecs.h"
#include "formats/raw/codecs/SonyHuffmanCodec.h"

#include <gtest/gtest.h>

using namespace RawTest;
namespace C = FF::Codecs;

namespace {

// Feeds byte streams of known content to the packed raw decoders and checks the samples and counts
// that come back. A table pairs packers with their decoders, so the round-trip and cut tests can
// loop over the layouts, while short literal byte strings pin down the bit and byte order of
// single formats. PackBits, Sony8Bit and FujiCodec get tests of their own for runs, blocks and
// summed rows. Decoders keep their place in the stream between calls, so calls on one codec must
// follow the order of the data.
struct Packing {
    const char* name;
    // Sample width handed to RandomSamples, and also used to vary the seed from layout to layout.
    unsigned int bits;
    std::function<Bytes(const Samples&)> pack;
    // Returns a new codec that the caller owns and puts in a unique_ptr. The codec reads from the
    // stream it was given, so the tests declare the ByteStream first, which makes it be destroyed
    // last.
    std::function<C::BaseCodec*(FF::BaseReadWrite*)> make;
};

std::vector<Packing> packings()
{
    return {
        {"Raw12Bit", 12, PackRaw12, [](FF::BaseReadWrite* s) { return new C::Raw12Bit(s); }},
        {"Raw12BitR", 12, PackRaw12R, [](FF::BaseReadWrite* s) { return new C::Raw12BitR(s); }},
        {"PackedRaw", 12, [](const Samples& s) { return WithFillers(PackRaw12R(s), 0x99); },
         [](FF::BaseReadWrite* s) { return new C::PackedRaw(s); }},
        {"Packed12Bit", 12, [](const Samples& s) { return PackWords12(s, false); },
         [](FF::BaseReadWrite* s) { return new C::Packed12Bit(s); }},
        {"Packed12BitR", 12, [](const Samples& s) { return PackWords12(s, true); },
         [](FF::BaseReadWrite* s) { return new C::Packed12BitR(s); }},
        {"Dng8Bit", 8, [](const Samples& s) { return PackMsb(s, 8); },
         [](FF::BaseReadWrite* s) { return new C::Dng8Bit(s); }},
        {"Dng10Bit", 10, [](const Samples& s) { return PackMsb(s, 10); },
         [](FF::BaseReadWrite* s) { return new C::Dng10Bit(s); }},
        {"DNGPackBits", 16,
         [](const Samples& s) {
             Bytes b;
             for (unsigned short v : s)
                 b.push_back(static_cast<unsigned char>(v)), b.push_back(static_cast<unsigned char>(v >> 8));
             return PackBits(b);
         },
         [](FF::BaseReadWrite* s) { return new C::DNGPackBitsCodec(s); }},
    };
}

} // namespace

// A codec must carry the unused part of a unit into the next call. Seven 12-bit samples are 84
// bits, or 10.5 bytes, so the first call ends in the middle of a byte.
TEST(PackedCodecs, every_packing_comes_back_across_calls_of_odd_lengths)
{
    for (const Packing& p : packings()) {
        if (std::string(p.name) == "DNGPackBits")
            continue; // rows of its own, below
        Samples s = RandomSamples(960, p.bits, p.bits * 3);
        for (std::size_t i = 100; i < 140; ++i)
            s[i] = s[100]; // runs for PackBits
        ByteStream st(p.pack(s));
        std::unique_ptr<C::BaseCodec> codec(p.make(st.get()));
        Samples got;
        // 7, 13 and 22 samples per call: units are split between calls.
        const int steps[] = {7, 13, 22};
        for (std::size_t k = 0; got.size() < s.size(); ++k) {
            // The last request is trimmed to what is left: 22 rounds of 7 + 13 + 22 give 924
            // samples, then 7 and 13 more leave 16 of the 960.
            const int ask = int(std::min<std::size_t>(std::size_t(steps[k % 3]), s.size() - got.size()));
            const GuardedRun run = DecodeGuarded(*codec, ask);
            ASSERT_EQ(run.result, ask) << p.name;
            // A codec that unpacks whole units must not write the surplus samples past the end of
            // the caller's buffer.
            ASSERT_FALSE(run.overrun);
            got.insert(got.end(), run.out.begin(), run.out.end());
        }
        EXPECT_EQ(got, s) << p.name;
    }
}

TEST(PackedCodecs, a_cut_returns_the_samples_completed)
{
    for (const Packing& p : packings()) {
        if (std::string(p.name) == "DNGPackBits")
            continue; // its counts follow the run structure, below
        const Samples s = RandomSamples(64, p.bits, 5);
        const Bytes full = p.pack(s);
        int last = 0;
        // Tries each length from nothing to the full stream, 96 bytes for 64 samples of 12 bits,
        // with a new stream and codec each time.
        for (std::size_t len = 0; len <= full.size(); ++len) {
            ByteStream st(Bytes(full.begin(), full.begin() + std::ptrdiff_t(len)));
            std::unique_ptr<C::BaseCodec> codec(p.make(st.get()));
            const GuardedRun run = DecodeGuarded(*codec, 64);
            ASSERT_FALSE(run.overrun);
            ASSERT_LE(run.result, 64);
            // Only the first run.result samples are compared; nothing is expected of the rest of
            // the buffer.
            ASSERT_TRUE(std::equal(s.begin(), s.begin() + run.result, run.out.begin())) << p.name;
            // A longer cut never gives fewer samples; the whole stream gives them all.
            ASSERT_GE(run.result, last) << p.name << " " << len;
            last = run.result;
        }
        // The final pass used the uncut stream, so last now holds the count for complete data.
        EXPECT_EQ(last, 64) << p.name;
    }
}

TEST(DngPackBits, rows_packed_one_by_one_come_back)
{
    const Samples s = RandomSamples(40 * 6, 16, 9);
    // The TIFF byte-order marks: 0x4949 puts the low byte first, 0x4D4D the high byte.
    for (unsigned short order : {0x4949, 0x4D4D}) {
        Bytes file;
        for (std::size_t r = 0; r < 6; ++r) {
            Bytes row;
            for (std::size_t i = r * 40; i < r * 40 + 40; ++i) {
                // The high byte is written as 0 for every fifth sample, so 0xABCD at index 5 is
                // stored as 0x00CD. The comparison below masks those samples in the same way.
                const unsigned char lo = static_cast<unsigned char>(s[i]), hi = static_cast<unsigned char>(s[i] >> 8);
                if (order == 0x4D4D)
                    row.push_back(i % 5 ? hi : 0), row.push_back(lo);
                else
                    row.push_back(lo), row.push_back(i % 5 ? hi : 0);
            }
            // Rows are packed separately, so no run crosses from one row into the next, while a
            // single codec reads all six in sequence.
            const Bytes packed = PackBits(row);
            file.insert(file.end(), packed.begin(), packed.end());
        }
        ByteStream st(file, order);
        C::DNGPackBitsCodec codec(st.get());
        for (std::size_t r = 0; r < 6; ++r) {
            const GuardedRun run = DecodeGuarded(codec, 40);
            ASSERT_EQ(run.result, 40);
            for (std::size_t i = 0; i < 40; ++i) {
                const std::size_t k = r * 40 + i;
                ASSERT_EQ(run.out[i], k % 5 ? s[k] : s[k] & 0xFF) << order;
            }
        }
    }
}

TEST(PackedCodecs, bytes_12_34_56_in_both_twelve_bit_orders)
{
    ByteStream a(Bytes{0x12, 0x34, 0x56});
    C::Raw12Bit big(a.get());
    // The middle byte is split high half first: 0x12 with the 3 gives 0x123, and the 4 with 0x56
    // gives 0x456.
    EXPECT_EQ(DecodeGuarded(big, 2).out, (Samples{0x123, 0x456}));
    ByteStream b(Bytes{0x12, 0x34, 0x56});
    C::Raw12BitR little(b.get());
    // Here the low half of the middle byte becomes the top of the first sample, 0x4 above 0x12.
    // The high half becomes the bottom of the second, 0x56 above 0x3.
    EXPECT_EQ(DecodeGuarded(little, 2).out, (Samples{0x412, 0x563}));
}

TEST(PackedCodecs, packed_raw_drops_bytes_16_and_32)
{
    // 22 samples take 33 data bytes and the two dropped ones, 35 in all, so 40 bytes are enough.
    Bytes data(40);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i + 1); // byte number k holds k
    ByteStream st(data);
    C::PackedRaw codec(st.get());
    const Samples got = DecodeGuarded(codec, 22).out;
    // Sample 20 (the 21st) starts at byte 33 and takes 34: 33 + (34 mod 16) x 256.
    EXPECT_EQ(got[20], 33 + (34 % 16) * 256);
    // Samples 10 and 11 come from bytes 17, 18, 19 (16 dropped).
    EXPECT_EQ(got[9], (14 >> 4) + 15 * 16);
    // Ten samples fill bytes 1 to 15, so the dropped byte 16 falls between two pairs. This sample
    // is 17 + 2 x 256 = 529; without the drop it would start at 16.
    EXPECT_EQ(got[10], 17 + (18 % 16) * 256);
    EXPECT_EQ(got[11], (18 >> 4) + 19 * 16);
}

TEST(PackedCodecs, words_89abcdef_and_12_in_both_word_orders)
{
    const Bytes words = {0xEF, 0xCD, 0xAB, 0x89, 0x12, 0x00, 0x00, 0x00};
    ByteStream a(words);
    C::Packed12Bit low(a.get());
    // Words are read low byte first, giving 0x89ABCDEF and 0x00000012, and samples are taken from
    // the low end. The third joins the 0x89 left over with the lowest digit of the next word, 2,
    // as its top: 0x289.
    EXPECT_EQ(DecodeGuarded(low, 3).out, (Samples{0xDEF, 0xABC, 0x289}));
    ByteStream b(words);
    C::Packed12BitR high(b.get());
    // Taken from the high end, the first word leaves 0xEF, and the top digit of the second word,
    // 0, completes it to 0xEF0.
    EXPECT_EQ(DecodeGuarded(high, 3).out, (Samples{0x89A, 0xBCD, 0xEF0}));
}

TEST(PackedCodecs, dng10_ffc0_gives_1023_then_0_and_rows_never_realign)
{
    ByteStream a(Bytes{0xFF, 0xC0, 0x00, 0x00});
    C::Dng10Bit codec(a.get());
    // The first ten bits are all ones, 1023. The next ten are the six zero bits left in 0xC0 and
    // four from the following byte.
    EXPECT_EQ(DecodeGuarded(codec, 2).out, (Samples{1023, 0}));
    // Rows of 3 samples (30 bits): the second row starts inside a byte.
    const Samples s = RandomSamples(12, 10, 3);
    ByteStream b(PackMsb(s, 10));
    C::Dng10Bit rows(b.get());
    Samples got;
    for (int r = 0; r < 4; ++r) {
        // The second row starts at bit 30, which is bit 6 of the fourth byte. Skipping to a byte
        // boundary would lose two bits and shift all later samples.
        const Samples part = DecodeGuarded(rows, 3).out;
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, s);
}

TEST(DngPackBits, runs_literals_and_the_empty_header)
{
    // A header above 0x80 repeats the next byte 257 - header times, so 0xFE gives three of 0x41. A
    // header below 0x80 copies header + 1 bytes, so 0x02 takes the three that follow.
    ByteStream a(Bytes{0xFE, 0x41, 0x02, 0x42, 0x43, 0x44});
    C::DNGPackBitsCodec codec(a.get());
    std::vector<unsigned char> out(6);
    EXPECT_EQ(codec.DecodeRow(out.data(), 6), 6);
    EXPECT_EQ(out, (std::vector<unsigned char>{0x41, 0x41, 0x41, 0x42, 0x43, 0x44}));
    // The header 0x80 yields nothing and has no data byte; the next byte, 0x01, is already a new
    // header for two literals.
    ByteStream b(Bytes{0x80, 0x01, 0x41, 0x42});
    C::DNGPackBitsCodec skip(b.get());
    std::vector<unsigned char> two(2);
    EXPECT_EQ(skip.DecodeRow(two.data(), 2), 2);
    EXPECT_EQ(two, (std::vector<unsigned char>{0x41, 0x42}));
    // 16-bit samples in the stream's byte order.
    ByteStream c(Bytes{0x01, 0x01, 0x02}, 0x4D4D);
    C::DNGPackBitsCodec big(c.get());
    unsigned short sample = 0;
    // For 16-bit output the count is in samples, so two literal bytes return 1.
    EXPECT_EQ(big.DecodeRow(&sample, 1), 1);
    EXPECT_EQ(sample, 0x0102);
}

TEST(DngPackBits, stops_at_the_count_inside_a_run_and_counts_cuts_by_their_group)
{
    // A run of 100 asked in pieces of 30: the rest of the run is not read again.
    ByteStream a(Bytes{static_cast<unsigned char>(1 - 100), 0x33, 0x00, 0x44});
    C::DNGPackBitsCodec codec(a.get());
    std::vector<unsigned char> out(30);
    EXPECT_EQ(codec.DecodeRow(out.data(), 30), 30);
    // The header was 1 - 100 = -99, a repeat of 100. The 70 copies not asked for are dropped, so
    // this call starts at the header 0x00 and its single literal 0x44.
    EXPECT_EQ(codec.DecodeRow(out.data(), 1), 1);
    EXPECT_EQ(out[0], 0x44);
    // Cut inside a literal group: the bytes copied; cut in a repeat: the count before it.
    ByteStream b(Bytes{0x04, 1, 2, 3});
    C::DNGPackBitsCodec literal(b.get());
    // Header 4 promises five literals but three are there, and those three count.
    EXPECT_EQ(literal.DecodeRow(out.data(), 10), 3);
    ByteStream c(Bytes{0x01, 7, 8, 0xFD});
    C::DNGPackBitsCodec repeat(c.get());
    // The two literals count; 0xFD promises four copies, but the byte to repeat is missing, so it
    // adds nothing.
    EXPECT_EQ(repeat.DecodeRow(out.data(), 10), 2);
}

TEST(Sony8Bit, shift_from_the_spread_and_curve_rising_by_segment)
{
    // The curve is built from the points alone, so no stream is needed. Its slope doubles at each
    // point, 1, 2, 4, 8, 16: 1000 steps of 2 lift 1000 to 3000, and 1000 steps of 4 lift that to
    // 7000.
    C::Sony8Bit curved(nullptr, {0, 1000, 2000, 3000, 3500, 4095});
    const auto& curve = curved.Curve();
    ASSERT_EQ(curve.size(), 4096u);
    EXPECT_EQ(curve[1000], 1000);
    EXPECT_EQ(curve[2000], 3000);
    EXPECT_EQ(curve[3000], 7000);
    EXPECT_EQ(curve[3500], 11000);
    EXPECT_EQ(curve[4095], 11000 + 595 * 16);
    EXPECT_EQ(curve[3001] - curve[3000], 8);
    // One block: max, min and their positions, then 14 seven-bit steps of 1.
    for (const auto& [spread, shift] : std::vector<std::pair<int, int>>{{127, 0}, {128, 1}, {1024, 4}, {2000, 4}}) {
        LsbWriter w;
        // The expected shift is the smallest for which 128 << shift exceeds the spread: 127 needs
        // 0 and 128 needs 1. A spread of 1024 equals 128 << 3, so it already needs 4.
        const int min = 10, max = min + spread;
        w.Put(unsigned(max), 11);
        w.Put(unsigned(min), 11);
        w.Put(0, 4); // imax 0
        w.Put(1, 4); // imin 1
        for (int i = 0; i < 14; ++i)
            w.Put(1, 7);
        // The block is 11 + 11 + 4 + 4 + 14 x 7 = 128 bits, exactly 16 bytes for 16 samples.
        w.Flush();
        // The same block again for the odd columns.
        const Bytes one = w.out;
        w.out.insert(w.out.end(), one.begin(), one.end());
        ByteStream st(w.out);
        C::Sony8Bit codec(st.get(), {});
        const GuardedRun run = DecodeGuarded(codec, 32);
        EXPECT_EQ(run.result, 32);
        EXPECT_EQ(run.out[0], std::min(2 * max, 4095) >> 1);
        // The blocks alternate by column, so entry 1 of the first block lands in column 2 and its
        // first step in column 4. With spread 128 that step is (1 << 1) + 10 = 12.
        EXPECT_EQ(run.out[2], min);
        EXPECT_EQ(run.out[4], std::min(((1 << shift) + min) * 2, 4095) >> 1) << spread;
    }
    // Fewer than 31 samples hold no block.
    ByteStream empty(Bytes{});
    C::Sony8Bit small(empty.get(), {});
    // The full count comes back although the stream is empty, so a short row is not reported as a
    // cut.
    EXPECT_EQ(DecodeGuarded(small, 30).result, 30);
}

TEST(Fuji, each_row_is_the_sum_of_two_runs)
{
    // Little-endian words 1, 2, 10, 20, 5. A row of two reads two runs of two words, 1 + 10 and 2
    // + 20, which leaves one word for the next call.
    ByteStream st(Bytes{1, 0, 2, 0, 10, 0, 20, 0, 5, 0}, 0x4949);
    C::FujiCodec codec(st.get());
    EXPECT_EQ(DecodeGuarded(codec, 2).out, (Samples{11, 22}));
    // A short first run returns what it read.
    EXPECT_EQ(DecodeGuarded(codec, 2).result, 1);
}
