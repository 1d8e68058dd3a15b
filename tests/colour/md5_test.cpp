#include "colour/MD5.h"

#include "TestSupport.h"

#include <QCryptographicHash>

#include <cstring>
#include <string>

using namespace Tavno::CMM;

namespace {

QByteArray Digest(const std::string& message, std::size_t piece)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    std::string copy = message;
    for (std::size_t at = 0; at < copy.size(); at += piece) {
        const std::size_t n = std::min(piece, copy.size() - at);
        MD5Update(&ctx, reinterpret_cast<unsigned char*>(&copy[at]), unsigned(n));
        MD5Update(&ctx, nullptr, 0); // empty pieces change nothing
    }
    unsigned char out[16];
    MD5Final(out, &ctx);
    return QByteArray(reinterpret_cast<const char*>(out), 16).toHex();
}

} // namespace

TEST(MD5, rfc1321_test_suite_in_pieces_of_any_size)
{
    const struct {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite)
        for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 1000u})
            EXPECT_EQ(Digest(c.message, piece), QByteArray(c.digest)) << c.message << " in pieces of " << piece;
}

TEST(MD5, long_messages_agree_with_qt)
{
    ColourTest::Random rnd(50);
    for (std::size_t length : {55u, 56u, 57u, 119u, 120u, 4096u, 100001u}) {
        std::string m(length, '\0');
        for (char& ch : m)
            ch = char(rnd.Next() & 0xFF);
        const QByteArray expected = QCryptographicHash::hash(QByteArray(m.data(), int(m.size())), QCryptographicHash::Md5).toHex();
        EXPECT_EQ(Digest(m, 1024), expected) << length;
        EXPECT_EQ(Digest(m, 7), expected) << length;
    }
}

TEST(MD5, final_clears_the_context)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    unsigned char data[3] = {'a', 'b', 'c'};
    MD5Update(&ctx, data, 3);
    unsigned char out[16];
    MD5Final(out, &ctx);
    MD5_CTX zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0);
}
