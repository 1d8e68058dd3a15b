/*
 * Checks that a small sample is repeated into a buffer as one run, as rows with a stride, and as
 * pixels spaced wider than the sample. Each test starts from a buffer of guard bytes, runs the
 * fill on it and then checks the guards that had to stay along with whatever was to be written.
 */
#include "core/fill/FillBySample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using Tavno::fillBySample;
using Tavno::fillBySample2D;

namespace {
// No sample below contains this byte, so a stray write shows against it.
constexpr unsigned char kGuard = 0xEE;

std::vector<unsigned char> guarded(size_t n)
{
    return std::vector<unsigned char>(n, kGuard);
}
} // namespace

TEST(FillBySample, odd_sample_sizes_are_copied_whole)
{
    const unsigned char sample[3] = {1, 2, 3};
    auto buf = guarded(8);
    fillBySample(buf.data(), sample, 3, 2);
    EXPECT_EQ(buf, (std::vector<unsigned char>{1, 2, 3, 1, 2, 3, kGuard, kGuard}));
}

TEST(FillBySample, every_unit_width_repeats_its_sample)
{
    for (int size : {1, 2, 4, 8, 5, 16}) {
        std::vector<unsigned char> sample(static_cast<size_t>(size), 0);
        for (int k = 0; k < size; ++k)
            sample[size_t(k)] = static_cast<unsigned char>(0x10 + k);
        // Three spare bytes follow the seven samples: for size 5, bytes 0 to 34 are filled and 35
        // to 37 stay guards.
        auto buf = guarded(size_t(size) * 7 + 3);
        fillBySample(buf.data(), sample.data(), size, 7);
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(std::memcmp(buf.data() + n * size, sample.data(), size_t(size)), 0) << size << " #" << n;
        for (size_t k = size_t(size) * 7; k < buf.size(); ++k)
            EXPECT_EQ(buf[k], kGuard) << size;
    }
}

TEST(FillBySample, rows_are_filled_and_gaps_left_untouched)
{
    const std::uint16_t v = 0xA1B2;
    auto contiguous = guarded(18);
    fillBySample2D(contiguous.data(), &v, 2, 4, 2, 8);
    for (int k = 0; k < 8; ++k) {
        std::uint16_t got;
        std::memcpy(&got, contiguous.data() + 2 * k, 2);
        EXPECT_EQ(got, v);
    }
    EXPECT_EQ(contiguous[16], kGuard);

    auto strided = guarded(20);
    // Rows of 8 bytes, 10 apart: row 0 covers bytes 0 to 7, row 1 bytes 10 to 17.
    fillBySample2D(strided.data(), &v, 2, 4, 2, 10);
    EXPECT_EQ(strided[8], kGuard);
    EXPECT_EQ(strided[9], kGuard);
    std::uint16_t second;
    std::memcpy(&second, strided.data() + 10, 2);
    EXPECT_EQ(second, v);
    EXPECT_EQ(strided[18], kGuard);
}

TEST(FillBySample, pixel_stride_fills_one_component)
{
    const unsigned char v = 7;
    auto buf = guarded(12);
    fillBySample2D(buf.data(), &v, 1, 3, 1, 4, 12);
    for (size_t k = 0; k < buf.size(); ++k)
        EXPECT_EQ(buf[k], (k == 0 || k == 4 || k == 8) ? 7 : kGuard) << k;

    // Two rows of two 4-byte samples in 12-byte pixels, rows 32 bytes apart.
    const std::uint32_t w = 0x01020304;
    auto wide = guarded(64);
    fillBySample2D(wide.data(), &w, 4, 2, 2, 12, 32);
    for (size_t k = 0; k < wide.size(); ++k) {
        // The first half limits a row to its two 12-byte pixels, the second to the 4 sample bytes
        // at a pixel's start. Byte 44 is 12 into row 1 and written; byte 56 is 24 into it and
        // stays a guard, though 24 % 12 is 0.
        const bool written = k % 32 < 24 && (k % 32) % 12 < 4;
        if (written)
            EXPECT_EQ(wide[k], reinterpret_cast<const unsigned char*>(&w)[(k % 32) % 12]) << k;
        else
            EXPECT_EQ(wide[k], kGuard) << k;
    }
}

TEST(FillBySample, non_positive_counts_write_nothing)
{
    const std::uint32_t v = 0xFFFFFFFF;
    auto buf = guarded(32);
    fillBySample(buf.data(), &v, 4, 0);
    fillBySample(buf.data(), &v, 4, -3);
    fillBySample2D(buf.data(), &v, 4, 0, 3, 16);
    fillBySample2D(buf.data(), &v, 4, 3, 0, 16);
    // The overload with a pixel stride gets a negative count on one axis at a time.
    fillBySample2D(buf.data(), &v, 4, -1, 2, 8, 16);
    fillBySample2D(buf.data(), &v, 4, 2, -1, 8, 16);
    EXPECT_EQ(buf, guarded(32));
}
