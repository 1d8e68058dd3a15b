#include "document/ScriptablePtr.h"

#include "document/Scriptable.h"

#include <utility>

// GCC speculatively devirtualises RefCounted::release() and then warns about the inlined
// delete of a bare RefCounted at the base's offset; that path never runs (every document
// object is a most-derived Scriptable subclass with a virtual destructor).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif

namespace Tavno::Document {

BaseScriptablePtr::BaseScriptablePtr(Scriptable* p) noexcept : p_(p)
{
    if (p_)
        p_->addRef();
}

BaseScriptablePtr::BaseScriptablePtr(const BaseScriptablePtr& other) noexcept : BaseScriptablePtr(other.p_) {}

BaseScriptablePtr::BaseScriptablePtr(BaseScriptablePtr&& other) noexcept : p_(other.p_)
{
    other.p_ = nullptr;
}

BaseScriptablePtr& BaseScriptablePtr::operator=(const BaseScriptablePtr& other) noexcept
{
    assign(other.p_);
    return *this;
}

BaseScriptablePtr& BaseScriptablePtr::operator=(BaseScriptablePtr&& other) noexcept
{
    if (this != &other) {
        Scriptable* old = p_;
        p_ = other.p_;
        other.p_ = nullptr;
        if (old)
            old->release();
    }
    return *this;
}

BaseScriptablePtr::~BaseScriptablePtr()
{
    reset();
}

void BaseScriptablePtr::assign(Scriptable* p) noexcept
{
    if (p)
        p->addRef();
    Scriptable* old = p_;
    p_ = p;
    if (old)
        old->release();
}

void BaseScriptablePtr::reset() noexcept
{
    Scriptable* old = p_;
    p_ = nullptr;
    if (old)
        old->release();
}

void BaseScriptablePtr::swap(BaseScriptablePtr& other) noexcept
{
    std::swap(p_, other.p_);
}

void BaseScriptablePtr::ExclusiveData()
{
    Scriptable* p = p_;
    if (!p || p->refCount() <= 1)
        return;
    // Clone first: if it throws, the holder is unchanged.
    Scriptable* q = p->Clone();
    q->addRef();
    p_ = q;
    // Deletes p when every other owner let go meanwhile.
    p->release();
}

} // namespace Tavno::Document
