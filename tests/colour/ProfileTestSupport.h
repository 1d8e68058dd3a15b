#pragma once

// Profiles to bytes and back, an independent profile ID and one-pixel LUT runs, for the
// profile tests.

#include "colour/LUT.h"
#include "colour/Profile.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ColourTest {

inline QByteArray Saved(const Tavno::CMM::cProfile& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p.Save(buffer));
    return buffer.data();
}

inline bool LoadBytes(Tavno::CMM::cProfile& p, const QByteArray& b)
{
    return p.Load(reinterpret_cast<const unsigned char*>(b.constData()), static_cast<unsigned long>(b.size()));
}

// The version 4 ID computed independently: MD5 with flags, intent and ID taken as zeros.
inline QByteArray IndependentId(QByteArray bytes)
{
    std::memset(bytes.data() + 44, 0, 4);
    std::memset(bytes.data() + 64, 0, 4);
    std::memset(bytes.data() + 84, 0, 16);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

// One pixel of 16-bit words through a LUT; the outputs it has, outputs it leaves unwritten 0.
inline std::vector<std::uint16_t> Eval(const Tavno::CMM::cLUT& lut, std::vector<std::uint16_t> in)
{
    in.resize(16, 0);
    std::vector<std::uint16_t> out(16, 0);
    lut.Eval(in.data(), out.data());
    out.resize(std::size_t(lut.OutputChannels()));
    return out;
}

} // namespace ColourTest
