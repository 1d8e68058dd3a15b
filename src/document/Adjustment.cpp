#include "document/Adjustment.h"

namespace Tavno::Document {

Adjustment::Adjustment() = default;

Adjustment::Adjustment(const Adjustment& other) : Scriptable(other) {}

Adjustment::~Adjustment() = default;

Adjustment_Invert::Adjustment_Invert()
{
    setObjectName(QStringLiteral("Adjustment_Invert"));
}

Adjustment_Invert::Adjustment_Invert(const Adjustment_Invert& other) : Adjustment(other) {}

Adjustment_Invert::~Adjustment_Invert() = default;

Scriptable* Adjustment_Invert::Clone() const
{
    return new Adjustment_Invert(*this);
}

} // namespace Tavno::Document
