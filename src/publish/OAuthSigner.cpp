#include "publish/OAuthSigner.h"

#include "publish/RequestSigning.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace Tavno {
namespace Publish {

namespace {
std::function<QString()>& nonceSource()
{
    static std::function<QString()> f;
    return f;
}
std::function<quint32()>& timeSource()
{
    static std::function<quint32()> f;
    return f;
}

QString encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString asText(const QString& v)
{
    return v;
}
QString asText(const QByteArray& v)
{
    const int zero = v.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? v : v.left(zero));
}

template <class Value>
Value fromText(const QString& text);
template <>
QString fromText<QString>(const QString& text)
{
    return text;
}
template <>
QByteArray fromText<QByteArray>(const QString& text)
{
    return text.toLatin1();
}

// Byte values compare as unsigned bytes, a prefix first; QByteArray's operator< does that.
template <class Value>
bool pairLess(const QPair<QString, Value>& a, const QPair<QString, Value>& b)
{
    if (a.first != b.first)
        return a.first < b.first;
    return a.second < b.second;
}
} // namespace

QString OAuthSigner::Nonce()
{
    if (nonceSource())
        return nonceSource()();
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

quint32 OAuthSigner::Timestamp()
{
    if (timeSource())
        return timeSource()();
    return quint32(QDateTime::currentSecsSinceEpoch());
}

void OAuthSigner::SetSources(std::function<QString()> nonce, std::function<quint32()> timestamp)
{
    nonceSource() = std::move(nonce);
    timeSource() = std::move(timestamp);
}

template <class Value>
QString OAuthSigner::Signature(QList<QPair<QString, Value>>& params, const QString& url, const QString& method,
                               const QString& consumerSecret, const QString& tokenSecret)
{
    std::sort(params.begin(), params.end(), pairLess<Value>);
    QStringList pairs;
    for (const auto& pair : params)
        pairs += pair.first + QLatin1Char('=') + asText(pair.second);
    const QString base = method + QLatin1Char('&') + encode(url) + QLatin1Char('&') + encode(pairs.join(QLatin1Char('&')));
    const QString key = encode(consumerSecret) + QLatin1Char('&') + encode(tokenSecret);
    return QString::fromLatin1(hmacSha1(key.toLocal8Bit(), base.toLocal8Bit()));
}

template <class Value>
QByteArray OAuthSigner::Header(QList<QPair<QString, Value>>& params, const QString& url, const QString& method,
                               bool withCallback, bool withToken, const Credentials& credentials)
{
    const QString nonce = Nonce();
    const QString timestamp = QString::number(Timestamp());
    const auto maybe = [&](const QString& v) { return credentials.encodeKeyTokenTime ? encode(v) : v; };
    const auto add = [&](const char* name, const QString& value) {
        params.append(qMakePair(QString::fromLatin1(name), fromText<Value>(value)));
    };
    add("oauth_consumer_key", maybe(credentials.consumerKey));
    if (withCallback)
        add("oauth_callback", encode(credentials.callback));
    add("oauth_nonce", encode(nonce));
    add("oauth_signature_method", QStringLiteral("HMAC-SHA1"));
    if (withToken)
        add("oauth_token", maybe(credentials.token));
    add("oauth_timestamp", maybe(timestamp));
    add("oauth_version", QStringLiteral("1.0"));
    const QString signature = Signature(params, url, method, credentials.consumerSecret, credentials.tokenSecret);
    add("oauth_signature", encode(signature));

    QString header = QStringLiteral("OAuth ");
    for (const auto& pair : params)
        if (pair.first.contains(QLatin1String("oauth")))
            header += pair.first + QStringLiteral("=\"") + asText(pair.second) + QStringLiteral("\", ");
    header.chop(2);
    return header.toLatin1();
}

template QByteArray OAuthSigner::Header<QString>(QList<QPair<QString, QString>>&, const QString&, const QString&, bool,
                                                 bool, const Credentials&);
template QByteArray OAuthSigner::Header<QByteArray>(QList<QPair<QString, QByteArray>>&, const QString&, const QString&,
                                                    bool, bool, const Credentials&);
template QString OAuthSigner::Signature<QString>(QList<QPair<QString, QString>>&, const QString&, const QString&,
                                                 const QString&, const QString&);
template QString OAuthSigner::Signature<QByteArray>(QList<QPair<QString, QByteArray>>&, const QString&, const QString&,
                                                    const QString&, const QString&);

} // namespace Publish
} // namespace Tavno
