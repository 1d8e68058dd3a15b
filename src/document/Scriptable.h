#pragma once

#include "core/base/RefCounted.h"

#include <QObject>

class QWidget;

namespace Tavno {
class ISettings;
}

namespace Tavno::Document {

// Base of every object that makes up a document: a Qt object with an atomic reference count
// in its second base, able to clone itself. Objects are shared between document states and
// copied only before a change (see BaseScriptablePtr::ExclusiveData). Nobody deletes one
// directly: the last owning pointer does.
class Scriptable : public QObject, public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    Q_OBJECT

public:
    struct sBuffer;
    template <typename T>
    struct tBufferEntry;
    template <typename T>
    class tBufferMgr;

    Scriptable();
    // The copy takes the source's Qt parent and object name; its count starts at 0.
    Scriptable(const Scriptable& other);
    Scriptable& operator=(const Scriptable&) = delete;
    ~Scriptable() override;

    // A new object of the same most-derived class, copied from this one (count 0).
    virtual Scriptable* Clone() const = 0;
    // A new property panel without parent, owned by the caller; null: no panel.
    virtual QWidget* MakePropertyUI(const void* context) const;
    virtual void SaveParameters(Tavno::ISettings& settings) const;
    virtual void RestoreParameters(Tavno::ISettings& settings);
};

} // namespace Tavno::Document
