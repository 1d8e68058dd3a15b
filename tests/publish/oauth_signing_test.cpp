// OAuth 1.0a signing: RFC 5849's own example, the order of the header's items, and whole headers
// against python3-oauthlib (Debian's interpreter) with the same nonce and timestamp, secrets
// with reserved characters included.
#include "PublishFixture.h"

#include "publish/OAuthSigner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

using Tavno::Publish::OAuthSigner;
using TextParams = QList<QPair<QString, QString>>;
using ByteParams = QList<QPair<QString, QByteArray>>;

// name -> value (percent-decoded) of an "OAuth a="x", b="y"" header, and the names in order.
QMap<QString, QString> items(const QByteArray& header, QStringList* order = nullptr)
{
    QMap<QString, QString> out;
    // The scheme word OAuth is not followed by =" and so is passed over. A value runs to the next
    // quote, which works because a quote inside a value would be sent as %22.
    static const QRegularExpression item(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    auto it = item.globalMatch(QString::fromLatin1(header));
    while (it.hasNext()) {
        const auto m = it.next();
        // A name that occurs twice keeps its last value in the map, while order records both, so a
        // repeated item shows up there.
        out.insert(m.captured(1), QUrl::fromPercentEncoding(m.captured(2).toLatin1()));
        if (order)
            *order += m.captured(1);
    }
    return out;
}

// The request travels as one JSON argument straight to the interpreter, with no shell between, so
// secrets with & or % need no quoting. The script writes its result as its last step; a run that
// fails leaves it empty, and the caller must reject that before comparing.
QByteArray oauthlibHeader(const QJsonObject& args)
{
    // A key left out of args becomes None through get, and oauthlib then leaves that item out of
    // the header. The form content type is needed with a body, since oauthlib signs body fields
    // only under that type.
    const char* script = R"(
import json, sys
from oauthlib.oauth1 import Client
a = json.loads(sys.argv[1])
c = Client(a['key'], client_secret=a['secret'], resource_owner_key=a.get('token'),
           resource_owner_secret=a.get('token_secret'), callback_uri=a.get('callback'),
           nonce=a['nonce'], timestamp=a['timestamp'])
body = a.get('body')
headers = {'Content-Type': 'application/x-www-form-urlencoded'} if body else None
uri, h, b = c.sign(a['url'], http_method=a['method'], body=body, headers=headers)
sys.stdout.write(h['Authorization'])
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(script),
             QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return p.readAllStandardOutput();
}

// The signer's nonce and timestamp sources are shared by the whole process. The fixture pins both
// so that a second signer can be given the same values; without the reset in TearDown later tests
// would run with the pinned ones.
class OAuth : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The nonce is a UUID with its braces: 38 characters, or 42 once { and } become %7B and
        // %7D.
        OAuthSigner::SetSources([] { return QStringLiteral("{2f1c7d1e-5a7b-4a0e-9f0a-3c2b1a000001}"); },
                                [] { return quint32(1700000000); });
    }
    void TearDown() override { OAuthSigner::SetSources({}, {}); }
};

// The example brings its own nonce and timestamp among the parameters, so the pinned sources play
// no part. The parameters are given unsorted, oauth_token ahead of oauth_nonce for one, so the
// signature comes out right only if Signature sorts them. The result is plain Base64, its closing
// = not yet percent-encoded.
TEST_F(OAuth, reproduces_the_photos_request_of_rfc_5849)
{
    TextParams params{{QStringLiteral("file"), QStringLiteral("vacation.jpg")},
                      {QStringLiteral("size"), QStringLiteral("original")},
                      {QStringLiteral("oauth_consumer_key"), QStringLiteral("dpx95u4j0o4d8s18")},
                      {QStringLiteral("oauth_token"), QStringLiteral("nnpp935s01sl7vtp")},
                      {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                      {QStringLiteral("oauth_timestamp"), QStringLiteral("137131202")},
                      {QStringLiteral("oauth_nonce"), QStringLiteral("chapoH")}};
    EXPECT_EQ(OAuthSigner::Signature(params, QStringLiteral("http://photos.example.net/photos"), QStringLiteral("GET"),
                                     QStringLiteral("kd94hf93k423kf44"), QStringLiteral("pfkkdhi9sl3r4s00")),
              QStringLiteral("MdpQcU8iPSUjWoN/UDMsK2sui9I="));
    // The byte overload must give the same signature. None of these values has a character that
    // percent-encoding changes, so text and bytes stand for the same request. A fresh list keeps
    // this check independent of anything the first call did to params.
    ByteParams bytes;
    for (const auto& p : TextParams{{QStringLiteral("file"), QStringLiteral("vacation.jpg")},
                                    {QStringLiteral("size"), QStringLiteral("original")},
                                    {QStringLiteral("oauth_consumer_key"), QStringLiteral("dpx95u4j0o4d8s18")},
                                    {QStringLiteral("oauth_token"), QStringLiteral("nnpp935s01sl7vtp")},
                                    {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                                    {QStringLiteral("oauth_timestamp"), QStringLiteral("137131202")},
                                    {QStringLiteral("oauth_nonce"), QStringLiteral("chapoH")}})
        bytes.append(qMakePair(p.first, p.second.toLatin1()));
    EXPECT_EQ(OAuthSigner::Signature(bytes, QStringLiteral("http://photos.example.net/photos"), QStringLiteral("GET"),
                                     QStringLiteral("kd94hf93k423kf44"), QStringLiteral("pfkkdhi9sl3r4s00")),
              QStringLiteral("MdpQcU8iPSUjWoN/UDMsK2sui9I="));
}

// A signature cannot cover itself, so it is added after the sorting. Sorted in, oauth_signature
// would stand ahead of oauth_signature_method.
TEST_F(OAuth, header_items_follow_the_sorted_order_with_the_signature_last)
{
    struct Case {
        bool callback, token;
        QStringList order;
    };
    const Case cases[] = {
        {true, false, {"oauth_callback", "oauth_consumer_key", "oauth_nonce", "oauth_signature_method",
                       "oauth_timestamp", "oauth_version", "oauth_signature"}},
        {false, true, {"oauth_consumer_key", "oauth_nonce", "oauth_signature_method", "oauth_timestamp", "oauth_token",
                       "oauth_version", "oauth_signature"}},
        {true, true, {"oauth_callback", "oauth_consumer_key", "oauth_nonce", "oauth_signature_method",
                      "oauth_timestamp", "oauth_token", "oauth_version", "oauth_signature"}},
    };
    OAuthSigner::Credentials c{QStringLiteral("key"), QStringLiteral("secret"),
                               QStringLiteral("http://localhost/sign-in-with-twitter/"), QStringLiteral("tok"),
                               QStringLiteral("tsec"), false};
    for (const Case& k : cases) {
        TextParams params;
        QStringList order;
        // Header fills the list it is given: params goes in empty and comes out with the signed
        // items and the signature at its end.
        const QByteArray header = OAuthSigner::Header(params, QStringLiteral("https://api.example.test/x"),
                                                      QStringLiteral("POST"), k.callback, k.token, c);
        EXPECT_TRUE(header.startsWith("OAuth "));
        items(header, &order);
        EXPECT_EQ(order, k.order);
        if (k.callback)
            EXPECT_TRUE(header.contains("oauth_callback=\"http%3A%2F%2Flocalhost%2Fsign-in-with-twitter%2F\""));
        EXPECT_EQ(params.last().first, QStringLiteral("oauth_signature"));
    }
    // A real nonce: 38 characters, 42 encoded.
    OAuthSigner::SetSources({}, {});
    EXPECT_EQ(OAuthSigner::Nonce().size(), 38);
    EXPECT_EQ(QUrl::toPercentEncoding(OAuthSigner::Nonce()).size(), 42);
}

TEST_F(OAuth, a_tumblr_upload_signs_its_fields_and_keeps_them_out_of_the_header)
{
    ByteParams params{{QStringLiteral("type"), "photo"}, {QStringLiteral("caption"), "Made%20with"},
                      {QStringLiteral("data"), "%FF%D8"}};
    OAuthSigner::Credentials c{QStringLiteral("key"), QStringLiteral("secret"), QString(), QStringLiteral("tok"),
                               QStringLiteral("tsec"), true};
    QStringList order;
    const QByteArray header = OAuthSigner::Header(params, QStringLiteral("https://api.example.test/v2/blog/b/post"),
                                                  QStringLiteral("POST"), false, true, c);
    QStringList names;
    for (const auto& p : params)
        names += p.first;
    // The caller's list itself has been sorted: type was given first and now stands after
    // oauth_version. Of these ten names the three upload fields stay out of the header, which
    // leaves seven.
    EXPECT_EQ(names, QStringList({"caption", "data", "oauth_consumer_key", "oauth_nonce", "oauth_signature_method",
                                  "oauth_timestamp", "oauth_token", "oauth_version", "type", "oauth_signature"}));
    items(header, &order);
    EXPECT_EQ(order.size(), 7);
    EXPECT_FALSE(order.contains(QStringLiteral("type")));
}

// The decoded items are compared by name. The signature is among them and depends on every signed
// value, so a difference in sorting, encoding or key building shows there even when the other
// items agree.
TEST_F(OAuth, whole_headers_match_python_oauthlib_also_for_reserved_characters_in_secrets)
{
    struct Case {
        const char* what;
        QString secret, tokenSecret, token;
        bool callback, withToken;
        QString body; // form fields, signed by both
    };
    // The secrets are encoded and joined by & to form the HMAC key: a&b+c%d and x&y+z%w give
    // a%26b%2Bc%25d&x%26y%2Bz%25w. Joined raw, an & inside a secret would look like the separator.
    // Without a token secret the & stays, so the first case signs with kd94hf93k423kf44&.
    const Case cases[] = {
        {"request token", QStringLiteral("kd94hf93k423kf44"), QString(), QString(), true, false, QString()},
        {"with token", QStringLiteral("kd94hf93k423kf44"), QStringLiteral("pfkkdhi9sl3r4s00"), QStringLiteral("nnch734d"), false, true, QString()},
        {"reserved secrets", QStringLiteral("a&b+c%d"), QStringLiteral("x&y+z%w"), QStringLiteral("tok"), false, true, QString()},
        {"both flags", QStringLiteral("s3cr3t"), QStringLiteral("t+s"), QStringLiteral("req"), true, true, QString()},
        {"form fields", QStringLiteral("s3cr3t"), QStringLiteral("ts"), QStringLiteral("tok"), false, true,
         QStringLiteral("type=photo&caption=Made%20with%20%C3%A9")},
    };
    const QString url = QStringLiteral("https://api.example.test/1.1/statuses/update.json");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OAuthSigner::Credentials c{QStringLiteral("dpx95u4j0o4d8s18"), k.secret,
                                   QStringLiteral("http://localhost/sign-in-with-tumblr/"), k.token, k.tokenSecret, false};
        TextParams params;
        // A plain split of an empty body would yield one nameless field, hence SkipEmptyParts. The
        // values stay encoded as in the body: oauthlib decodes them and encodes them again, so the
        // signatures agree only if Header signs Made%20with%20%C3%A9 as given.
        for (const QString& field : k.body.split(QLatin1Char('&'), Qt::SkipEmptyParts))
            params.append(qMakePair(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1)));
        const QByteArray ours = OAuthSigner::Header(params, url, QStringLiteral("POST"), k.callback, k.withToken, c);
        // Nonce and timestamp are asked for again after Header has used them, which works only
        // with pinned sources: a generated nonce would differ between the two calls.
        QJsonObject args{{"key", c.consumerKey}, {"secret", k.secret}, {"nonce", OAuthSigner::Nonce()},
                         {"timestamp", QString::number(OAuthSigner::Timestamp())}, {"url", url}, {"method", "POST"}};
        if (k.withToken) {
            args.insert(QStringLiteral("token"), k.token);
            args.insert(QStringLiteral("token_secret"), k.tokenSecret);
        }
        if (k.callback)
            args.insert(QStringLiteral("callback"), c.callback);
        if (!k.body.isEmpty())
            args.insert(QStringLiteral("body"), k.body);
        const QMap<QString, QString> peer = items(oauthlibHeader(args));
        const QMap<QString, QString> mine = items(ours);
        // Two empty maps would compare equal, so a script that wrote nothing has to stop the test
        // here.
        ASSERT_FALSE(peer.isEmpty());
        EXPECT_EQ(mine, peer);
    }
}

} // namespace
