#pragma once

#include "document/Scriptable.h"

class QMenu;

namespace Tavno::DataStorage {
class ChannelsDirty;
class PixelPlane;
class ProgressData;
} // namespace Tavno::DataStorage

namespace Tavno::Document {

// What an adjustment layer does to the layers beneath it. Shared between states like every
// document object and copied through Clone; immutable once made, so one object may be applied
// from several states at once.
class Adjustment : public Scriptable {
    Q_OBJECT

public:
    // Stored in documents: keep the numbers.
    enum eType : int {
        AT_Levels = 0,
        AT_Curves = 1,
        AT_ColorBalance = 2,
        AT_BrightnessContrast = 3,
        AT_HueSaturation = 4,
        AT_Invert = 5,
        AT_Threshold = 6,
        AT_Posterize = 7,
        AT_Count = 8,
    };

    Adjustment();
    Adjustment(const Adjustment& other);
    ~Adjustment() override;

    virtual int Type() const = 0;
    // The base has no parameters: any other adjustment counts as equal.
    virtual bool IsEqualParameters(const Adjustment* other) const;
    // Applies the adjustment in place within the dirty regions. buffers: scratch planes for
    // kinds that need them.
    virtual void Apply(const Tavno::DataStorage::ChannelsDirty& dirty, Tavno::DataStorage::PixelPlane& plane,
                       Scriptable::tBufferMgr<Tavno::DataStorage::PixelPlane>& buffers,
                       Tavno::DataStorage::ProgressData* progress) const = 0;

    // The class info "AdjustmentName" translated in the context "Adjustments"; empty without it.
    QString Name() const;
    // The class info "AdjustmentIcon"; empty without it.
    QString IconName() const;
    void swap(Adjustment& other);

    // The adjustments menu: every kind, only the implemented ones enabled; data = the type.
    static void Fill(QMenu* menu);
    static void Retranslate(QMenu* menu);
    // The translated menu text of a kind ("..." after every kind that opens a dialog).
    static QString MenuText(int type);
};

// Inverts the colour channels beneath.
class Adjustment_Invert : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Invert")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Invert")

public:
    Adjustment_Invert();
    Adjustment_Invert(const Adjustment_Invert& other);
    ~Adjustment_Invert() override;

    Scriptable* Clone() const override;
    int Type() const override { return AT_Invert; }
    void Apply(const Tavno::DataStorage::ChannelsDirty& dirty, Tavno::DataStorage::PixelPlane& plane,
               Scriptable::tBufferMgr<Tavno::DataStorage::PixelPlane>& buffers,
               Tavno::DataStorage::ProgressData* progress) const override;
    void swap(Adjustment_Invert& other);
};

} // namespace Tavno::Document
