// HMAC-SHA1 against RFC 2202's vectors (the first as the Base64 text the services see, all
// against Qt's own HMAC), the unescaping of JSON strings, and the legacy scrambled form.
#include "publish/LegacyScramble.h"
#include "publish/RequestSigning.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QVector>

#include <gtest/gtest.h>

#include <random>

namespace {

using Tavno::Publish::hmacSha1;
using Tavno::Publish::UnescapeUtf8;

// The signing, unescaping and scrambling functions are each held against an answer reached in
// another way. The signature is compared with published vectors and with Qt's HMAC, the unescaping
// with a table, a second decoder and Qt's JSON reader, and the scrambled form with bytes computed
// in the test. The functions are called with plain values and need no set-up or order of calls.
// The generated texts come from a fixed seed, so a failure repeats on the next run.
QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The vectors are written in hex while the function returns Base64, so each digest is turned into
// raw bytes and encoded again before the comparison. The 80-byte keys are longer than SHA-1's
// 64-byte block and take the path where the key is hashed first.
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
        // A SHA-1 digest has 20 bytes: six groups of three and two bytes over make seven groups of
        // four characters, the last one padded with "=".
        EXPECT_EQ(got.size(), 28);
    }
    // A literal expectation, which doesn't depend on the hex and Base64 conversions used in the
    // loop.
    EXPECT_EQ(hmacSha1(QByteArray(20, '\x0b'), "Hi There"), QByteArray("thcxhlUFcmTii8C2+zeMjvFGvgA="));
}

// HMAC pads a key of up to 64 bytes with zeros and hashes a longer one first, so the sizes lie on
// both sides of that bound and include the empty key.
TEST(HmacSha1, keys_of_64_and_65_bytes_and_the_empty_key_agree_with_qt)
{
    for (int size : {0, 1, 63, 64, 65, 200}) {
        SCOPED_TRACE(size);
        QByteArray key;
        // The bytes run 5, 42, 79 and so on, wrapping at 256. As 37 is odd, no byte repeats within
        // 200, so a key byte that is dropped or misplaced changes the result.
        for (int i = 0; i < size; ++i)
            key.append(char(i * 37 + 5));
        const QByteArray message = "the message to sign";
        // The argument orders differ: Qt takes the message first and the key second.
        EXPECT_EQ(hmacSha1(key, message),
                  QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1).toBase64());
    }
    // A key of 65 bytes is hashed first: it signs like its digest.
    const QByteArray long65(65, 'k');
    EXPECT_EQ(hmacSha1(long65, "m"), hmacSha1(QCryptographicHash::hash(long65, QCryptographicHash::Sha1), "m"));
    // 64 bytes still fit the block, so the key is used as it is and its digest signs differently.
    // Together with the line above, this pins the bound between 64 and 65.
    EXPECT_NE(hmacSha1(QByteArray(64, 'k'), "m"),
              hmacSha1(QCryptographicHash::hash(QByteArray(64, 'k'), QCryptographicHash::Sha1), "m"));
}

TEST(UnescapeUtf8, decodes_each_escape_of_a_json_string_once_left_to_right)
{
    struct Case {
        const char* what;
        QString in, out;
    };
    const QString bs = QStringLiteral("\\");
    // Stands for an escaped surrogate half that has no partner.
    const QString fffd = QString(QChar(QChar::ReplacementCharacter));
    const Case cases[] = {
        {"no backslash", QStringLiteral("plain text"), QStringLiteral("plain text")},
        {"lower-case digits", bs + QStringLiteral("u00e9t") + bs + QStringLiteral("u00e9"), QStringLiteral("\u00e9t\u00e9")},
        {"upper-case digits", bs + QStringLiteral("u00C9"), QStringLiteral("\u00c9")},
        {"upper-case U stays", bs + QStringLiteral("U00e9"), bs + QStringLiteral("U00e9")},
        {"three digits stay", bs + QStringLiteral("u00ex"), bs + QStringLiteral("u00ex")},
        {"cut short by the end", QStringLiteral("a") + bs + QStringLiteral("u12"), QStringLiteral("a") + bs + QStringLiteral("u12")},
        {"five digits: four decoded", bs + QStringLiteral("u00e91"), QStringLiteral("\u00e91")},
        {"a decoded backslash starts nothing", bs + QStringLiteral("u005Cu0041"), bs + QStringLiteral("u0041")},
        // The character after an escaped backslash is text, whatever follows.
        {"escaped backslash, then u", QStringLiteral("a") + bs + bs + QStringLiteral("u0041"), QStringLiteral("a") + bs + QStringLiteral("u0041")},
        {"escaped backslash, then n", bs + bs + QStringLiteral("n"), bs + QStringLiteral("n")},
        {"escaped backslash, then a quote", bs + bs + QStringLiteral("\""), bs + QStringLiteral("\"")},
        {"escaped backslash, then an escaped quote", bs + bs + bs + QStringLiteral("\"x"), bs + QStringLiteral("\"x")},
        {"three backslashes and an escape", bs + bs + bs + QStringLiteral("u0041"), bs + QStringLiteral("A")},
        {"one-letter escapes",
         bs + "\"" + bs + bs + bs + "/" + bs + "b" + bs + "f" + bs + "n" + bs + "r" + bs + "t",
         QStringLiteral("\"\\/\b\f\n\r\t")},
        {"an unknown letter stays", bs + QStringLiteral("x") + bs + QStringLiteral("0"), bs + QStringLiteral("x") + bs + QStringLiteral("0")},
        {"a backslash ending the text stays", QStringLiteral("a") + bs, QStringLiteral("a") + bs},
        {"a surrogate pair is one character", bs + QStringLiteral("ud83d") + bs + QStringLiteral("ude00"), QString::fromUcs4(U"\U0001F600")},
        {"a high half alone", bs + QStringLiteral("ud83dx"), fffd + QStringLiteral("x")},
        {"a high half at the end", QStringLiteral("a") + bs + QStringLiteral("uD83D"), QStringLiteral("a") + fffd},
        {"a high half before another escape", bs + QStringLiteral("ud83d") + bs + QStringLiteral("u0041"), fffd + QStringLiteral("A")},
        {"two high halves", bs + QStringLiteral("ud83d") + bs + QStringLiteral("ud83d") + bs + QStringLiteral("ude00"),
         fffd + QString::fromUcs4(U"\U0001F600")},
        {"a low half alone", bs + QStringLiteral("ude00") + bs + QStringLiteral("ud83d"), fffd + fffd},
        {"a high half and an escaped backslash", bs + QStringLiteral("ud83d") + bs + bs + QStringLiteral("ude00"),
         fffd + bs + QStringLiteral("ude00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnescapeUtf8(c.in), c.out);
    }
    // Four digits make the escape, so the "b" after them is text although it is a hex digit too.
    // QString carries its length, so the zero character doesn't end the string: the result is "a",
    // zero, "b".
    const QString nul = UnescapeUtf8(QStringLiteral("a") + bs + QStringLiteral("u0000b"));
    ASSERT_EQ(nul.size(), 3);
    EXPECT_EQ(nul.at(1).unicode(), 0);
}

// The same decoding written another way: the text cut into tokens by one regular expression
// anchored at each position (an escape or one character), the tokens decoded, and surrogate
// halves paired afterwards.
QString unescapeByTokens(const QString& text)
{
    // Group 1 is what follows the backslash, and it is empty for a plain character. A backslash
    // that starts no valid escape falls to the dot and stands for itself. The dot has to match
    // line breaks too, or the match there would be empty and the position would not move on.
    static const QRegularExpression token(QStringLiteral("\\\\([\"\\\\/bfnrt]|u[0-9a-fA-F]{4})|."),
                                          QRegularExpression::DotMatchesEverythingOption);
    // The two lists run in step, one entry per token. The second remembers which units came from
    // escapes, since only those are paired or replaced below.
    QVector<uint> units;
    QVector<bool> escaped;
    for (int at = 0; at < text.size();) {
        // Anchored, so that the token starts exactly at this position; an ordinary search could
        // skip over characters and lose them.
        const QRegularExpressionMatch m = token.match(text, at, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchoredMatchOption);
        const QString t = m.captured(0);
        at += t.size();
        const QString e = m.captured(1);
        // The length of e tells the kinds apart: 0 is a plain character, 5 is "u" with four
        // digits, 1 is a short escape. The last kind uses a string of pairs, each letter followed
        // by its result: "n" has index 5, and 5 * 2 + 1 = 11 is the line feed.
        escaped << !e.isEmpty();
        if (e.isEmpty())
            units << t.at(0).unicode();
        else if (e.size() == 5)
            units << e.midRef(1).toUInt(nullptr, 16);
        else
            units << QStringLiteral("\"\"\\\\//b\bf\fn\nr\rt\t").at(QStringLiteral("\"\\/bfnrt").indexOf(e) * 2 + 1).unicode();
    }
    QString out;
    for (int i = 0; i < units.size(); ++i) {
        const uint u = units[i];
        // The pair has to be tried first, because the next branch would also accept its high half
        // and replace it.
        if (escaped[i] && QChar::isHighSurrogate(u) && i + 1 < units.size() && escaped[i + 1] &&
            QChar::isLowSurrogate(units[i + 1])) {
            out += QChar(ushort(u));
            // The increment uses up the low half, so the loop doesn't meet it again as a lone one.
            out += QChar(ushort(units[++i]));
        } else if (escaped[i] && QChar::isSurrogate(u)) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += QChar(ushort(u));
        }
    }
    return out;
}

TEST(UnescapeUtf8, agrees_with_a_token_reader_and_with_qt_json_on_generated_texts)
{
    // Texts built from the characters that make or break an escape, so that runs of
    // backslashes, short digit runs, escapes that end the text and surrogate halves all occur.
    const QString alphabet = QStringLiteral("\\\\\\uuUd8e0aF9gxn\"/");
    // Accepts texts in which each backslash belongs to a valid escape and no quote stands bare.
    // Control characters, which JSON forbids too, need no test as the alphabet has none.
    const QRegularExpression wellFormedString(QStringLiteral("^(?:[^\\\\\"]|\\\\([\"\\\\/bfnrt]|u[0-9a-fA-F]{4}))*$"));
    // The standard fixes this generator's sequence, and plain remainders are taken instead of a
    // library distribution, whose results may differ between implementations. The same texts
    // therefore come up everywhere.
    std::mt19937 random(125);
    int wellFormed = 0;
    for (int round = 0; round < 6000; ++round) {
        QString text;
        // 0 to 23 characters, so the empty text can occur.
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(int(random() % unsigned(alphabet.size()))));
        SCOPED_TRACE(text.toStdString());
        const QString decoded = UnescapeUtf8(text);
        ASSERT_EQ(decoded, unescapeByTokens(text));
        // Where the text is a well-formed JSON string without lone halves, Qt's reader reads it
        // alike (Qt takes malformed escapes too, in a way of its own).
        if (!wellFormedString.match(text).hasMatch() || decoded.contains(QChar(QChar::ReplacementCharacter)))
            continue;
        QJsonParseError error{};
        // The text is wrapped as the single string of an array, so that the document is an array
        // and the decoded text is its first element.
        const QJsonDocument qt = QJsonDocument::fromJson(("[\"" + text + "\"]").toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        ++wellFormed;
        ASSERT_EQ(decoded, qt.array().at(0).toString());
    }
    // Most random texts may be malformed and skip the comparison with Qt. This makes sure that
    // more than 500 of the 6000 did reach it.
    EXPECT_GT(wellFormed, 500);
}

TEST(LegacyScramble, reads_back_what_the_old_form_holds_including_non_ascii)
{
    const unsigned char key = 0x5A;
    for (const QString& text : {QStringLiteral("token-123"), QStringLiteral("\u00e9t\u00e9 \u65e5\u672c"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        // The old form, written here from its description: UTF-8 XOR key, Base64.
        QByteArray bytes = text.toUtf8();
        // The conversion to unsigned char keeps bytes above 0x7F from being sign-extended before
        // the XOR. For example, "t" is 0x74, and 0x74 ^ 0x5A gives 0x2E.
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
