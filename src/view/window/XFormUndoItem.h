#pragma once

// The undo record of one free-transform step: what it changed and the values before it. Its
// undo and redo both hand it to the owner's ApplyUndoItem. GUI thread only.

#include "core/geometry/Point.h"

#include <QAbstractUndoItem>

namespace Tavno::Document::XFormUtils {

class Transform;

class XFormUndoItem : public QAbstractUndoItem {
public:
    explicit XFormUndoItem(Transform* owner = nullptr) : owner(owner) {}
    XFormUndoItem(const XFormUndoItem& other) = default;
    XFormUndoItem& operator=(const XFormUndoItem& other) = default;
    ~XFormUndoItem() override;

    void undo() override;
    void redo() override;

    // The changed bit of the pivot (set by the base); the other bits are the concrete
    // transform's.
    static constexpr int kPivotChanged = 4;

    Transform* owner;
    int changed = 0;
    float angle = 0.0f;
    Tavno::Detail::PointT<double> scale{1.0, 1.0};
    Tavno::Detail::PointT<double> shear{0.0, 0.0};
    Tavno::Detail::PointT<double> translation{0.0, 0.0};
    // The pivot's displacement from the centre of the content rectangle.
    Tavno::Detail::PointT<double> pivotOffset{0.0, 0.0};
    // Kept for the concrete transform.
    bool flag = false;
    int value1 = 0;
    int value2 = 0;
};

} // namespace Tavno::Document::XFormUtils
