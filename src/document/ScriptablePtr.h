#pragma once

#include <cstddef>
#include <type_traits>

namespace Tavno::Document {

class Scriptable;

// Untyped owning pointer to a document object: one raw pointer, holding one reference.
// A single pointer variable is not thread-safe; separate pointers to one object may be
// copied and released on different threads (the count is atomic).
class BaseScriptablePtr {
public:
    BaseScriptablePtr() noexcept = default;
    explicit BaseScriptablePtr(Scriptable* p) noexcept;
    BaseScriptablePtr(const BaseScriptablePtr& other) noexcept;
    BaseScriptablePtr(BaseScriptablePtr&& other) noexcept;
    BaseScriptablePtr& operator=(const BaseScriptablePtr& other) noexcept;
    BaseScriptablePtr& operator=(BaseScriptablePtr&& other) noexcept;
    ~BaseScriptablePtr();

    // Afterwards this holder is the only owner of its object (or holds null): a shared object
    // is replaced by its Clone(). Only the thread that owns this holder may call it, and the
    // document it belongs to must be written by one thread at a time.
    void ExclusiveData();

    Scriptable* data() const noexcept { return p_; }
    bool isNull() const noexcept { return p_ == nullptr; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept;
    void swap(BaseScriptablePtr& other) noexcept;

protected:
    // Takes the new reference first, stores, then lets the old one go.
    void assign(Scriptable* p) noexcept;

    Scriptable* p_ = nullptr;
};

inline bool operator==(const BaseScriptablePtr& a, const BaseScriptablePtr& b) noexcept
{
    return a.data() == b.data();
}
inline bool operator!=(const BaseScriptablePtr& a, const BaseScriptablePtr& b) noexcept
{
    return a.data() != b.data();
}

// Typed view of BaseScriptablePtr; it adds no data, so a list of them is a list of pointers.
// T must be complete where a typed pointer is built or dereferenced.
template <typename T>
class shared_ptr : public BaseScriptablePtr {
public:
    shared_ptr() noexcept = default;
    shared_ptr(std::nullptr_t) noexcept {}
    shared_ptr(T* p) noexcept : BaseScriptablePtr(toBase(p)) {} // NOLINT: adopting a new object is the normal way in
    shared_ptr(const shared_ptr& other) noexcept = default;
    shared_ptr(shared_ptr&& other) noexcept = default;
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    shared_ptr(const shared_ptr<U>& other) noexcept : BaseScriptablePtr(other) {} // NOLINT: upcast

    shared_ptr& operator=(const shared_ptr& other) noexcept = default;
    shared_ptr& operator=(shared_ptr&& other) noexcept = default;
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    shared_ptr& operator=(const shared_ptr<U>& other) noexcept
    {
        assign(other.data());
        return *this;
    }
    shared_ptr& operator=(T* p) noexcept
    {
        assign(toBase(p));
        return *this;
    }
    shared_ptr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    T* get() const noexcept { return static_cast<T*>(p_); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }

private:
    static Scriptable* toBase(T* p) noexcept { return p; }
};

// A holder viewed as a holder of a more derived kind. The caller has checked that the object
// held (if any) is a T; every shared_ptr is exactly a BaseScriptablePtr, so this is a view
// of the same slot, and writes through it go to that slot.
template <typename T>
const shared_ptr<T>& scriptable_ptr_cast(const BaseScriptablePtr& p) noexcept
{
    return static_cast<const shared_ptr<T>&>(p);
}
template <typename T>
shared_ptr<T>& scriptable_ptr_cast(BaseScriptablePtr& p) noexcept
{
    return static_cast<shared_ptr<T>&>(p);
}

} // namespace Tavno::Document
