// HMAC-SHA1 against RFC 2202's vectors (the first as the Base64 text the services see, all
// against Qt's own HMAC), the \u unescaping, and the legacy scrambled form.
#include "publish/LegacyScramble.h"
#include "publish/RequestSigning.h"

#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QVector>

#include <gtest/gtest.h>

#include <random>

namespace {

using Tavno::Publish::hmacSha1;
using Tavno::Publish::UnescapeUtf8;

QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST(HmacSha1, reproduces_the_rfc_2202_vectors_in_base64)
{
    struct Case {
        QByteArray key, message, digestHex;
    };
    const Case cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {QByteArray(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {QByteArray(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QByteArray got = hmacSha1(c.key, c.message);
        EXPECT_EQ(got, fromHex(c.digestHex).toBase64());
        EXPECT_EQ(got.size(), 28);
    }
    EXPECT_EQ(hmacSha1(QByteArray(20, '\x0b'), "Hi There"), QByteArray("thcxhlUFcmTii8C2+zeMjvFGvgA="));
}

TEST(HmacSha1, keys_of_64_and_65_bytes_and_the_empty_key_agree_with_qt)
{
    for (int size : {0, 1, 63, 64, 65, 200}) {
        SCOPED_TRACE(size);
        QByteArray key;
        for (int i = 0; i < size; ++i)
            key.append(char(i * 37 + 5));
        const QByteArray message = "the message to sign";
        EXPECT_EQ(hmacSha1(key, message),
                  QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toBase64());
    }
    // A key of 65 bytes is hashed first: it signs like its digest.
    const QByteArray long65(65, 'k');
    EXPECT_EQ(hmacSha1(long65, "m"), hmacSha1(QCryptographicHash::hash(long65, QCryptographicHash::Sha1), "m"));
    EXPECT_NE(hmacSha1(QByteArray(64, 'k'), "m"),
              hmacSha1(QCryptographicHash::hash(QByteArray(64, 'k'), QCryptographicHash::Sha1), "m"));
}

TEST(UnescapeUtf8, decodes_only_backslash_u_and_four_hex_digits)
{
    struct Case {
        const char* what;
        QString in, out;
    };
    const QString bs = QStringLiteral("\\");
    const Case cases[] = {
        {"no backslash", QStringLiteral("plain text"), QStringLiteral("plain text")},
        {"lower-case digits", bs + QStringLiteral("u00e9t") + bs + QStringLiteral("u00e9"), QStringLiteral("\u00e9t\u00e9")},
        {"upper-case digits", bs + QStringLiteral("u00C9"), QStringLiteral("\u00c9")},
        {"upper-case U stays", bs + QStringLiteral("U00e9"), bs + QStringLiteral("U00e9")},
        {"three digits stay", bs + QStringLiteral("u00e"), bs + QStringLiteral("u00e")},
        {"five digits: four decoded", bs + QStringLiteral("u00e91"), QStringLiteral("\u00e91")},
        {"a decoded backslash starts nothing", bs + QStringLiteral("u005Cu0041"), bs + QStringLiteral("u0041")},
        {"doubled backslash", bs + bs + QStringLiteral("u0041"), bs + QStringLiteral("A")},
        {"other escapes stay", bs + QStringLiteral("n") + bs + QStringLiteral("/"), bs + QStringLiteral("n") + bs + QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnescapeUtf8(c.in), c.out);
    }
    // A surrogate pair in two escapes is one character above U+FFFF.
    const QString pair = UnescapeUtf8(bs + QStringLiteral("ud83d") + bs + QStringLiteral("ude00"));
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair.toUcs4().value(0), 0x1F600u);
    const QString nul = UnescapeUtf8(QStringLiteral("a") + bs + QStringLiteral("u0000b"));
    ASSERT_EQ(nul.size(), 3);
    EXPECT_EQ(nul.at(1).unicode(), 0);
}

// The search-and-replace form the decoder was first written as: the leftmost escape from the
// search point, replaced, and the search goes on after the inserted character.
QString unescapeBySearch(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("(\\\\u[0-9a-fA-F]{4})"));
    QString out = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch match = escape.match(out, from);
        if (!match.hasMatch())
            return out;
        const int at = match.capturedStart(1);
        out.replace(at, 6, QChar(ushort(out.midRef(at + 2, 4).toUInt(nullptr, 16))));
        from = at + 1;
    }
}

TEST(UnescapeUtf8, agrees_with_search_and_replace_on_generated_texts)
{
    // Texts built from the characters that make or break an escape, so that runs of
    // backslashes, short digit runs and escapes that end the text all occur.
    const QString alphabet = QStringLiteral("\\\\uuU0aF9gx");
    std::mt19937 random(125);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(int(random() % unsigned(alphabet.size()))));
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(UnescapeUtf8(text), unescapeBySearch(text));
    }
}

TEST(LegacyScramble, reads_back_what_the_old_form_holds_including_non_ascii)
{
    const unsigned char key = 0x5A;
    for (const QString& text : {QStringLiteral("token-123"), QStringLiteral("\u00e9t\u00e9 \u65e5\u672c"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        // The old form, written here from its description: UTF-8 XOR key, Base64.
        QByteArray bytes = text.toUtf8();
        for (char& b : bytes)
            b = char((unsigned char)b ^ key);
        const QString stored = QString::fromLatin1(bytes.toBase64());
        EXPECT_EQ(Tavno::Publish::EncryptXOR(text, key), stored);
        EXPECT_EQ(Tavno::Publish::DecryptXOR(stored, key), text);
        // Characters outside the alphabet, line breaks included, are skipped.
        EXPECT_EQ(Tavno::Publish::DecryptXOR(stored.left(4) + QStringLiteral("\n*") + stored.mid(4), key), text);
    }
}

} // namespace
