#pragma once

#include <utility>

namespace Tavno::Document::FileFormat {

// Runs its action on every way out of a scope (readers put back a stream's position and byte
// order this way).
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) { }
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

} // namespace Tavno::Document::FileFormat
