#pragma once

// Every service with its addresses pointed at one base (a server of the test's own) and the
// application keys that let it start: for tests that run the same case on each service.

#include <QString>
#include <QVariantMap>

#include <functional>

namespace PublishTest {

struct Service {
    const char* name;
    // The settings that point every address of the service at `base`.
    std::function<QVariantMap(const QString& base)> addresses;
    QVariantMap keys;
};

inline const Service kServices[] = {
    {"Dropbox",
     [](const QString& b) { return QVariantMap{{"web_host", b}, {"api_host", b}, {"content_host", b}}; },
     {{"app_key", "testkey12345678"}}},
    {"Facebook",
     [](const QString& b) {
         return QVariantMap{{"graph_base", b + "/v2.0/"},
                            {"oauth_page", b + "/dialog/oauth"},
                            {"redirect", b + "/connect/login_success.html"}};
     },
     {{"app_id", "123456789012345"}}},
    {"Flickr",
     [](const QString& b) {
         return QVariantMap{{"rest_endpoint", b + "/services/rest/"},
                            {"upload_endpoint", b + "/services/upload/"},
                            {"auth_page", b + "/services/auth/"}};
     },
     {{"api_key", "0123456789abcdef"}, {"shared_secret", "fedcba98"}}},
    {"Google+",
     [](const QString& b) {
         return QVariantMap{{"account_host", b}, {"api_host", b}, {"photo_feed_host", b}, {"photo_page_host", b}};
     },
     {{"client_id", "client-1.apps"}, {"client_secret", "g&secret"}}},
    {"Tumblr", [](const QString& b) { return QVariantMap{{"api_host", b}, {"oauth_host", b}}; },
     {{"consumer_key", "tumblr key"}, {"consumer_secret", "tumblr+secret"}}},
    {"Twitter", [](const QString& b) { return QVariantMap{{"api_host", b}}; },
     {{"consumer_key", "ck22lettersanddigits00"}, {"consumer_secret", "cs&with+reserved%chars"}}},
};

inline QVariantMap joined(QVariantMap a, const QVariantMap& b)
{
    for (auto it = b.constBegin(); it != b.constEnd(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

} // namespace PublishTest
