#pragma once

namespace Tavno {

// Base of classes whose objects are passed by reference only: neither copied nor assigned.
class NotCopyable {
protected:
    NotCopyable() = default;
    ~NotCopyable() = default;

public:
    NotCopyable(const NotCopyable&) = delete;
    NotCopyable& operator=(const NotCopyable&) = delete;
};

} // namespace Tavno
