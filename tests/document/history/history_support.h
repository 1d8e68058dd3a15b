#pragma once

// Shared by the undo/redo tree tests: documents with identity, edits through transactions,
// and a readable summary of a group's entries.

#include "document/DocumentData.h"
#include "document/Snapshots.h"
#include "document/history/UndoRedo.h"
#include "document/history/UndoRedoTree.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace HistoryTest {

using Tavno::Document::DocumentData;
using Tavno::Document::UndoRedo;
using Tavno::Document::UndoRedoTree;
using Doc = Tavno::Document::shared_ptr<DocumentData>;

inline Doc newDoc()
{
    return Doc(new DocumentData);
}

inline Tavno::Document::snapshots_t makeList(const std::vector<std::pair<Doc, QString>>& items, int current)
{
    Tavno::Document::snapshots_t list;
    for (const auto& item : items)
        list.snapshots.emplace_back(item.first, item.second);
    list.current = current;
    return list;
}

// A tree started from one unnamed document: the root holds only the opening entry.
inline Doc initSingle(UndoRedoTree& tree)
{
    const Doc opening = newDoc();
    tree.Init(makeList({{opening, QString()}}, -1));
    return opening;
}

// One edit as the work space makes it: the transaction starts from the current document and
// commits a new state.
inline Doc commit(UndoRedoTree& tree, const QString& text)
{
    const Doc edited = newDoc();
    tree.BeginTransaction(UndoRedo::DataHolder(tree.ActualDocument(), text, QString(), UndoRedo::htStep));
    tree.Commit(edited);
    return edited;
}

inline bool undo(UndoRedoTree& tree)
{
    unsigned group = 0;
    int index = -1;
    return tree.GetUndoPosition(group, index) && tree.SetPosition(group, index, true);
}

inline bool redo(UndoRedoTree& tree)
{
    unsigned group = 0;
    int index = -1;
    return tree.GetRedoPosition(group, index) && tree.SetPosition(group, index, true);
}

inline const UndoRedo* currentRoot(const UndoRedoTree& tree)
{
    return tree.CurrentState().root.get();
}

inline const UndoRedo* activeGroup(const UndoRedoTree& tree)
{
    return tree.ActiveGroup(tree.CurrentState());
}

// "text:kind" per entry, "text:kind[...]" for an entry with a nested group.
inline QStringList describe(const UndoRedo* group)
{
    QStringList out;
    if (!group)
        return out;
    for (const UndoRedo::DataHolder& entry : group->Entries()) {
        QString item = entry.undoText + QLatin1Char(':') + QString::number(int(entry.type));
        if (entry.group)
            item += QLatin1Char('[') + describe(entry.group.get()).join(QLatin1Char(',')) + QLatin1Char(']');
        out << item;
    }
    return out;
}

inline QStringList split(const char* items)
{
    return QString::fromUtf8(items).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace HistoryTest
