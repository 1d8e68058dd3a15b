#pragma once

// Profiles to bytes and back, and an independent profile ID, for the profile tests.

#include "colour/Profile.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace ColourTest
