#include "app/DocumentJobState.h"

#include <QtGlobal>

bool DocumentJobState::admits(Command command) const
{
    if (m_Owner != NoJob)
        return false;
    if (!m_Modal)
        return true;
    // A panel of the modal mode works on the open document until it closes: only a save of
    // what is shown, the print page (which the panels leave reachable) and the eyedropper the
    // chroma-key panel picks its colours with go ahead.
    switch (command) {
    case SaveFile:
    case FilterPage:
    case BindTool:
        return true;
    case OpenFile:
    case Run:
    case UndoRedo:
    case EditDocument:
        return false;
    }
    return false;
}

void DocumentJobState::begin(Job job)
{
    // A second job would share the worker's inputs and the document with the first.
    Q_ASSERT(m_Owner == NoJob);
    m_Owner = job;
}

void DocumentJobState::end(Job job)
{
    if (m_Owner == job)
        m_Owner = NoJob;
}
