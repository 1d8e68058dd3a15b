#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Tavno {

// Intrusive owning pointer. T provides addRef() and release(); release() destroys the
// object when its count reaches 0. A single SmartPtr variable is not thread-safe; separate
// pointers to one object may be copied and released on different threads.
template <typename T>
class SmartPtr {
public:
    using element_type = T;

    SmartPtr() noexcept = default;
    SmartPtr(std::nullptr_t) noexcept {}
    SmartPtr(T* p) noexcept : p_(p) // NOLINT: adopting a raw pointer is the normal way in
    {
        if (p_)
            p_->addRef();
    }
    SmartPtr(const SmartPtr& o) noexcept : SmartPtr(o.p_) {}
    SmartPtr(SmartPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SmartPtr(const SmartPtr<U>& o) noexcept : SmartPtr(static_cast<T*>(o.get())) {}
    ~SmartPtr() { reset(); }

    SmartPtr& operator=(const SmartPtr& o) noexcept { return assign(o.p_); }
    SmartPtr& operator=(SmartPtr&& o) noexcept
    {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }
    SmartPtr& operator=(T* p) noexcept { return assign(p); }
    SmartPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    void reset() noexcept
    {
        T* old = p_;
        p_ = nullptr;
        if (old)
            old->release();
    }

    // Gives up the pointer without releasing its reference (the caller takes it over).
    T* detach() noexcept
    {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    // A pointer that takes over a reference the caller already holds.
    static SmartPtr adopt(T* p) noexcept
    {
        SmartPtr s;
        s.p_ = p;
        return s;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    bool isNull() const noexcept { return p_ == nullptr; }

    void swap(SmartPtr& o) noexcept { std::swap(p_, o.p_); }

protected:
    // Takes the new reference before releasing the old one, so assigning a pointer to
    // (another pointer of) the same object never deletes it.
    SmartPtr& assign(T* p) noexcept
    {
        if (p == p_)
            return *this;
        if (p)
            p->addRef();
        T* old = p_;
        p_ = p;
        if (old)
            old->release();
        return *this;
    }

    T* p_ = nullptr;
};

template <typename T, typename U>
bool operator==(const SmartPtr<T>& a, const SmartPtr<U>& b) noexcept { return a.get() == b.get(); }
template <typename T, typename U>
bool operator!=(const SmartPtr<T>& a, const SmartPtr<U>& b) noexcept { return a.get() != b.get(); }
template <typename T>
bool operator==(const SmartPtr<T>& a, std::nullptr_t) noexcept { return !a; }
template <typename T>
bool operator!=(const SmartPtr<T>& a, std::nullptr_t) noexcept { return static_cast<bool>(a); }
template <typename T>
bool operator==(const SmartPtr<T>& a, const T* b) noexcept { return a.get() == b; }
template <typename T>
bool operator!=(const SmartPtr<T>& a, const T* b) noexcept { return a.get() != b; }

} // namespace Tavno
