// The LZW codec: round trips, the stream layout the rules fix (checked with a plain dictionary
// decoder and hand-made streams), and refusal of streams that do not fit or are malformed.
#include "LzwReference.h"
#include "app/presets/LzwPacking.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Packs into memory and returns the bytes that reached the buffer. The packer's own return value
// goes out through `result`, so a test can compare the two or look for the zero of a refusal.
Bytes pack(const Bytes& source, unsigned long percent, unsigned long* result = nullptr)
{
    QByteArray packed;
    QBuffer buffer(&packed);
    buffer.open(QIODevice::WriteOnly);
    xf_cFile file(&buffer);
    const unsigned long size = xf_PackLZW(source.data(), source.size(), file, percent);
    if (result)
        *result = size;
    return Bytes(packed.begin(), packed.end());
}

// Unpacks into a buffer of exactly `capacity` bytes; returns the count and the bytes produced.
std::pair<unsigned long, Bytes> unpack(const Bytes& stream, unsigned long capacity)
{
    const QByteArray bytes(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    xf_cFile file(bytes);
    // Sized to the capacity exactly, so a write beyond it leaves the vector's storage, where a
    // sanitizer can see it.
    Bytes output(capacity);
    const unsigned long produced = xf_UnpackLZW(file, output.data(), capacity);
    output.resize(produced);
    return {produced, output};
}

// Four letters repeat in long runs, which packs well yet keeps adding dictionary entries. The
// mt19937 sequence is fixed by the standard, so a seed gives the same data everywhere.
Bytes fewLetters(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& byte : data)
        byte = std::uint8_t("ACGT"[random() % 4]);
    return data;
}

// Byte pairs seldom repeat here, so nearly every byte costs a code of its own of at least 9 bits
// and the packed form grows.
Bytes noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes data(size);
    for (auto& byte : data)
        byte = std::uint8_t(random());
    return data;
}

// `percent` is the least saving asked of the packer, as a share of the source size.
struct RoundTrip {
    const char* name;
    Bytes source;
    unsigned long percent;
};

class LzwRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(LzwRoundTrip, packed_stream_unpacks_to_the_source_and_reads_the_same_with_a_plain_decoder)
{
    const RoundTrip& c = GetParam();
    unsigned long packedSize = 0;
    const Bytes packed = pack(c.source, c.percent, &packedSize);
    ASSERT_GT(packedSize, 0u);
    EXPECT_EQ(packedSize, packed.size());
    // The size allowed is the source less the percentage: 200000 bytes at 50 percent may take
    // 100000, and 1000 bytes at 0 percent may take 1000.
    EXPECT_LE(packedSize, c.source.size() - c.source.size() * c.percent / 100);

    const auto [produced, output] = unpack(packed, c.source.size());
    EXPECT_EQ(produced, c.source.size());
    EXPECT_EQ(output, c.source);

    // A mistake shared by the packer and the unpacker would survive the round trip; a decoder
    // written apart from both exposes it.
    const LzwReference::Decoded reference = LzwReference::decode(packed);
    ASSERT_TRUE(reference.ok);
    EXPECT_EQ(reference.bytes, c.source);
    ASSERT_FALSE(reference.codes.empty());
    EXPECT_EQ(reference.codes.front(), std::make_pair(256u, 9u)) << "a stream opens with a 9-bit clear code";
}

// The source of two_bytes is twelve sevens. Taking the longest known string each time gives 7,
// 258, 259, 260, 258; with the clear and end codes that is 7 x 9 = 63 bits, or 8 bytes against the
// 12 allowed.
INSTANTIATE_TEST_SUITE_P(Sources, LzwRoundTrip,
                         ::testing::Values(RoundTrip{"thousand_equal_bytes", Bytes(1000, 0x5A), 0},
                                           RoundTrip{"two_bytes", Bytes{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 0},
                                           RoundTrip{"few_letters_over_many_clears", fewLetters(200000, 1), 50},
                                           RoundTrip{"byte_ramp_repeated", [] {
                                                         Bytes ramp;
                                                         // The first pass holds no pair twice, so matches
                                                         // begin only with the second; the repeats have to
                                                         // win back what the first pass cost.
                                                         for (int k = 0; k < 40; ++k)
                                                             for (int b = 0; b < 256; ++b)
                                                                 ramp.push_back(std::uint8_t(b));
                                                         return ramp;
                                                     }(),
                                                     10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzwPacking, width_grows_at_code_512_and_a_full_dictionary_clears_at_12_bits)
{
    const Bytes source = fewLetters(60000, 2);
    const Bytes packed = pack(source, 0);
    const LzwReference::Decoded reference = LzwReference::decode(packed);
    ASSERT_TRUE(reference.ok);
    ASSERT_EQ(reference.bytes, source);

    // The reader assigns one entry per code after the first: code i (0 the opening clear) is
    // read once the reader's next code is 258 + i - 2, so the first 10-bit code is number 256.
    ASSERT_GT(reference.codes.size(), 300u);
    // Code 255 is read with the next code at 258 + 255 - 2 = 511, still 9 bits; one code later it
    // is 512 and the width steps up.
    EXPECT_EQ(reference.codes[255].second, 9u);
    EXPECT_EQ(reference.codes[256].second, 10u);

    std::size_t clears = 0;
    // Starts after the opening clear, which is 9 bits wide, and stops one short of the end because
    // the body looks at the code that follows.
    for (std::size_t i = 1; i + 1 < reference.codes.size(); ++i)
        if (reference.codes[i].first == 256) {
            ++clears;
            EXPECT_EQ(reference.codes[i].second, 12u) << "a full dictionary clears at 12 bits";
            EXPECT_EQ(reference.codes[i + 1].second, 9u) << "codes after a clear are 9 bits again";
        }
    // Without this, a stream that never filled the dictionary would pass the loop unchecked.
    EXPECT_GE(clears, 1u);
}

struct Refusal {
    const char* name;
    Bytes source;
    unsigned long percent;
};

class LzwPackRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LzwPackRefusal, packer_returns_zero)
{
    // Starts at 1 so that the zero expected below can only come from the packer.
    unsigned long size = 1;
    pack(GetParam().source, GetParam().percent, &size);
    EXPECT_EQ(size, 0u);
}

// The noise may take 4500 bytes, but 5000 bytes at 9 bits or more each need at least 5625. At 100
// percent nothing is allowed, and at 150 the unsigned allowance would wrap round to a huge number
// if merely subtracted.
INSTANTIATE_TEST_SUITE_P(Sources, LzwPackRefusal,
                         ::testing::Values(
                             // 27 bits (4 bytes) against an allowance of 1 byte.
                             Refusal{"one_byte", Bytes{42}, 0}, Refusal{"empty", Bytes{}, 0},
                             Refusal{"hundred_percent", Bytes(1000, 1), 100},
                             Refusal{"noise_that_does_not_shrink", noise(5000, 3), 10},
                             Refusal{"more_than_hundred_percent", Bytes(1000, 1), 150}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LzwUnpacking, hand_made_literal_streams_follow_the_width_rule_on_both_sides_of_each_step)
{
    // 3000 literals walk the reader through 9, 10, 11 and 12 bits; 9000 through three clears.
    for (const std::size_t size : {300u, 3000u, 9000u}) {
        // literalStream never uses string codes, so the content has no effect on the widths, only
        // the count does: 300 literals bring the next code to 258 + 299 = 557, just past the first
        // step.
        const Bytes data = noise(size, unsigned(size));
        const Bytes stream = LzwReference::literalStream(data);
        const auto [produced, output] = unpack(stream, data.size());
        EXPECT_EQ(produced, data.size()) << size;
        EXPECT_EQ(output, data) << size;
    }
}

struct Malformed {
    const char* name;
    Bytes stream;
    unsigned long capacity;
};

class LzwUnpackRefusal : public ::testing::TestWithParam<Malformed> {};

TEST_P(LzwUnpackRefusal, unpacker_returns_zero)
{
    // Zero is expected even where some bytes could be decoded before the fault, so a caller never
    // gets a partial result from these streams.
    EXPECT_EQ(unpack(GetParam().stream, GetParam().capacity).first, 0u);
}

// Each code carries its own width, so streams can be spelled that a correct packer would not
// write. Unused bits of the last byte stay zero.
Bytes codes(std::initializer_list<std::pair<unsigned, unsigned>> list)
{
    LzwReference::BitWriter writer;
    for (const auto& [code, width] : list)
        writer.put(code, width);
    return writer.bytes;
}

// In clear_with_the_output_full, code 65 fills the single byte and 66 finds no room after the
// clear. In codes_past_the_table, 4000 literals would bring the next code to 258 + 3999 = 4257.
// Code 300 is undefined in both last cases, as no entry past 257 exists yet.
INSTANTIATE_TEST_SUITE_P(
    Streams, LzwUnpackRefusal,
    ::testing::Values(
        Malformed{"capacity_one_short", pack(Bytes(1000, 0x5A), 0), 999},
        Malformed{"literals_one_short", LzwReference::literalStream(noise(50, 4)), 49},
        Malformed{"end_right_after_the_clear", codes({{256, 9}, {257, 9}}), 100},
        Malformed{"empty_input", Bytes{}, 100},
        Malformed{"clear_with_the_output_full", codes({{256, 9}, {65, 9}, {256, 9}, {66, 9}, {257, 9}}), 1},
        // Past code 4096 without a clear: the table has no room for the entries.
        Malformed{"codes_past_the_table", LzwReference::literalStream(noise(4000, 5), false), 4000},
        Malformed{"string_code_with_no_string_yet", codes({{300, 9}, {257, 9}}), 100},
        Malformed{"undefined_code_after_clear", codes({{256, 9}, {300, 9}, {257, 9}}), 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LzwUnpacking, stream_just_inside_the_table_without_a_clear_still_unpacks)
{
    // The reader's next code ends at 258 + 3838 - 1 = 4095: every entry has room.
    const Bytes data = noise(3838, 6);
    const Bytes stream = LzwReference::literalStream(data, false);
    const auto [produced, output] = unpack(stream, data.size());
    EXPECT_EQ(produced, data.size());
    EXPECT_EQ(output, data);
}

TEST(LzwUnpacking, input_ending_without_an_end_code_returns_what_was_produced)
{
    // No end code: running out of input counts as one.
    const Bytes stream = codes({{256, 9}, {'a', 9}, {'b', 9}, {'c', 9}});
    // Four codes are 36 bits, padded to 5 bytes; the 4 bits left over cannot make another 9-bit
    // code.
    const auto [produced, output] = unpack(stream, 10);
    EXPECT_EQ(produced, 3u);
    EXPECT_EQ(output, (Bytes{'a', 'b', 'c'}));
}

TEST(LzwUnpacking, code_that_names_the_string_being_defined_repeats_the_previous_first_byte)
{
    // a, then 258 before it exists: "a" + "a".
    const Bytes stream = codes({{256, 9}, {'a', 9}, {258, 9}, {257, 9}});
    // The first literal after a clear defines nothing, so 258 is exactly the next free code when
    // it is read. It is the highest code a reader can accept at that point.
    const auto [produced, output] = unpack(stream, 10);
    EXPECT_EQ(produced, 3u);
    EXPECT_EQ(output, (Bytes{'a', 'a', 'a'}));
}

// The template argument picks the direction: 1 keeps the order, 0 writes the source back to front.
TEST(ByteCopies, forward_and_reverse_copies)
{
    const unsigned char source[] = {1, 2, 3, 4, 5};
    unsigned char forward[5] = {};
    unsigned char reverse[5] = {};
    s_memcpy<1>::run(forward, source, 5);
    s_memcpy<0>::run(reverse, source, 5);
    EXPECT_EQ(Bytes(forward, forward + 5), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(Bytes(reverse, reverse + 5), (Bytes{5, 4, 3, 2, 1}));
}

} // namespace

namespace {

TEST(LzwUnpacking, damaged_streams_never_write_past_the_capacity)
{
    // Packed streams with bytes flipped, cut short or replaced by noise: whatever the unpacker
    // returns stays within the buffer (the sanitizer builds check every write).
    std::mt19937 random(11);
    const Bytes good = pack(fewLetters(20000, 12), 0);
    for (int round = 0; round < 400; ++round) {
        // Of every four rounds one is noise, one is cut short, and two keep the full length. Up to
        // seven bit flips follow, possibly none, so intact streams also pass through.
        Bytes stream = round % 4 == 0 ? noise(std::size_t(random() % 3000), unsigned(round)) : good;
        if (round % 4 == 1)
            stream.resize(std::size_t(random() % stream.size()));
        // The cut above can leave nothing, and a remainder by a size of zero would be undefined.
        for (int flips = int(random() % 8); flips > 0 && !stream.empty(); --flips)
            stream[random() % stream.size()] ^= std::uint8_t(1u << (random() % 8));
        // From 1 to 30000 around a true size of 20000, so the buffer is sometimes too small and
        // sometimes has room to spare.
        const unsigned long capacity = 1 + random() % 30000;
        const auto [produced, output] = unpack(stream, capacity);
        EXPECT_LE(produced, capacity) << "round " << round;
    }
}

} // namespace
