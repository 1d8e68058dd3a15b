/*
 * Gives document objects a hand-written copy, since QObject has none, and property and parameter
 * hooks that do nothing unless a subclass overrides them.
 */
#include "document/Scriptable.h"

namespace Tavno::Document {

Scriptable::Scriptable() = default;

Scriptable::Scriptable(const Scriptable& other)
    : QObject(other.parent()), Tavno::RefCounted<Tavno::MultiThreadedLocks>()
{
    setObjectName(other.objectName());
}

Scriptable::~Scriptable() = default;

QWidget* Scriptable::MakePropertyUI(const void*) const
{
    return nullptr;
}

void Scriptable::SaveParameters(Tavno::ISettings&) const {}

void Scriptable::RestoreParameters(Tavno::ISettings&) {}

} // namespace Tavno::Document
