#pragma once

#include "document/Scriptable.h"

namespace Tavno::Document {

// What an adjustment layer does to the layers beneath it. Shared between states like every
// document object and copied through Clone. Only the kind is here: applying an adjustment
// comes with the compositor's support for adjustment layers.
class Adjustment : public Scriptable {
    Q_OBJECT

public:
    // Stored in documents: keep the numbers.
    enum eType : int {
        AT_Invert = 5,
    };

    Adjustment();
    Adjustment(const Adjustment& other);
    ~Adjustment() override;

    virtual int Type() const = 0;
};

// Inverts the colours beneath.
class Adjustment_Invert : public Adjustment {
    Q_OBJECT

public:
    Adjustment_Invert();
    Adjustment_Invert(const Adjustment_Invert& other);
    ~Adjustment_Invert() override;

    Scriptable* Clone() const override;
    int Type() const override { return AT_Invert; }
};

} // namespace Tavno::Document
