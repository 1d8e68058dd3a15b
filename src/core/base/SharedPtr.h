#pragma once

#include "core/base/SmartPtr.h"

namespace Tavno {

// Clone policy of SharedPtr: a heap copy through T's copy constructor.
template <typename T>
struct CloneViaCopyConstructor {
    static T* clone(const T& source) { return new T(source); }
};

// An owning pointer with copy on write: exclusiveData() gives the holder its own object
// before a change. What the copy shares (channels, tiles) is T's business.
template <typename T, typename ClonePolicy = CloneViaCopyConstructor<T>>
class SharedPtr : public SmartPtr<T> {
    using Base = SmartPtr<T>;

public:
    using Base::Base;
    SharedPtr() noexcept = default;
    SharedPtr(const Base& o) noexcept : Base(o) {} // NOLINT: same ownership

    SharedPtr& operator=(const SharedPtr& o) noexcept
    {
        Base::operator=(o);
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& o) noexcept
    {
        Base::operator=(std::move(o));
        return *this;
    }
    SharedPtr& operator=(T* p) noexcept
    {
        Base::operator=(p);
        return *this;
    }
    SharedPtr(const SharedPtr&) noexcept = default;
    SharedPtr(SharedPtr&&) noexcept = default;

    // Replaces a shared object by a private copy. The count is read without a lock: two
    // holders racing here may both copy, and each then owns its own copy, which is fine.
    T* exclusiveData()
    {
        T* cur = this->p_;
        if (cur && cur->refCount() > 1) {
            T* copy = ClonePolicy::clone(*cur);
            copy->addRef();
            this->p_ = copy;
            cur->release();
        }
        return this->p_;
    }
};

} // namespace Tavno
