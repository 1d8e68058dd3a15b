#pragma once

// A display profile provider that always answers the same: a profile file, the profile's
// bytes, or nothing (sRGB). Tests install it with SetScreenProfileProvider.

#include "colour/ScreenProfileProvider.h"

#include <utility>

namespace TestSupport {

class FixedScreenProfile : public Tavno::DataStorage::cScreenProfileProvider {
public:
    explicit FixedScreenProfile(Tavno::DataStorage::sScreenProfileSource source) : m_Source(std::move(source)) {}
    explicit FixedScreenProfile(QString path) : m_Source{std::move(path), {}} {}
    Tavno::DataStorage::sScreenProfileSource Locate() const override { return m_Source; }

private:
    Tavno::DataStorage::sScreenProfileSource m_Source;
};

} // namespace TestSupport
