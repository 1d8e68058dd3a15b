/*
 * Undo and redo make the identical owner call, passing no direction of their own; without an owner
 * both do nothing.
 */
#include "view/window/XFormUndoItem.h"

#include "view/window/XFormTransform.h"

namespace Tavno::Document::XFormUtils {

XFormUndoItem::~XFormUndoItem() = default;

void XFormUndoItem::undo()
{
    if (owner)
        owner->ApplyUndoItem(this, true);
}

void XFormUndoItem::redo()
{
    if (owner)
        owner->ApplyUndoItem(this, true);
}

} // namespace Tavno::Document::XFormUtils
