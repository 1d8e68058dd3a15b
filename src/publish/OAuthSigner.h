#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace Tavno {
namespace Publish {

// OAuth 1.0a (RFC 5849) signing with HMAC-SHA1 for the Tumblr and Twitter publishers. The
// caller's pairs hold percent-encoded values (text or bytes) and are signed exactly as they are;
// the protocol parameters are added, the list sorted, and the "Authorization" header value made
// of every pair whose name contains "oauth", "oauth_signature" last. The signing key is the
// percent-encoded consumer secret, "&" and the percent-encoded token secret (RFC 5849 §3.4.2).
class OAuthSigner {
public:
    struct Credentials {
        QString consumerKey;
        QString consumerSecret;
        QString callback;
        QString token;
        QString tokenSecret;
        // Tumblr's form: the consumer key, the token and the timestamp percent-encoded too.
        bool encodeKeyTokenTime = false;
    };

    template <class Value>
    static QByteArray Header(QList<QPair<QString, Value>>& params, const QString& url, const QString& method,
                             bool withCallback, bool withToken, const Credentials& credentials);
    template <class Value>
    static QString Signature(QList<QPair<QString, Value>>& params, const QString& url, const QString& method,
                             const QString& consumerSecret, const QString& tokenSecret);

    // A braced random UUID (38 characters) and the seconds since 1970 UTC, unless a test set
    // sources of its own (null restores these).
    static QString Nonce();
    static quint32 Timestamp();
    static void SetSources(std::function<QString()> nonce, std::function<quint32()> timestamp);
};

} // namespace Publish
} // namespace Tavno
