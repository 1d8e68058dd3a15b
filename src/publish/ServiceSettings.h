#pragma once

#include <QString>

namespace Tavno {
namespace Publish {

// The settings of the implementation: each service's hosts, addresses, application keys and
// secrets, cookie domains, and the key of the legacy scrambled form. They live in the store
// "Publish" under "Services/<service>/<key>" (the scramble key under "Services/scramble_key"),
// outside the service's own group, which a sign-out removes. Nothing of them is built in but
// the services' public addresses; keys and secrets come only from the store.
class ServiceSettings {
public:
    // The plain value, or the fallback when the store holds none.
    static QString Value(const QString& service, const QString& key, const QString& fallback = QString());
    // A secret: stored protected (a marker) or plain; empty when there is none.
    static QString Secret(const QString& service, const QString& key);
    // The scramble key byte; false when none is set.
    static bool ScrambleKey(unsigned char& key);
    // The group of a service's implementation settings.
    static QString Group(const QString& service);
};

} // namespace Publish
} // namespace Tavno
