/*
 * Passes each call on to the QClipboard that Qt owns and relays its signals under the same names.
 * The application object must exist before one is constructed.
 */
#include "app/shell/TMacPasteboard.h"

#include <QGuiApplication>

TMacPasteboard::TMacPasteboard(QObject* parent) : QObject(parent), m_Clipboard(QGuiApplication::clipboard())
{
    // Signal-to-signal connections: a change made through this object and one made elsewhere both
    // arrive this way, so the setters emit nothing themselves.
    connect(m_Clipboard, &QClipboard::changed, this, &TMacPasteboard::changed);
    connect(m_Clipboard, &QClipboard::dataChanged, this, &TMacPasteboard::dataChanged);
    connect(m_Clipboard, &QClipboard::selectionChanged, this, &TMacPasteboard::selectionChanged);
    connect(m_Clipboard, &QClipboard::findBufferChanged, this, &TMacPasteboard::findBufferChanged);
}

// The data belongs to the clipboard, and the pointer may become invalid when the contents change.
const QMimeData* TMacPasteboard::mimeData(QClipboard::Mode mode) const { return m_Clipboard->mimeData(mode); }

void TMacPasteboard::setMimeData(QMimeData* data, QClipboard::Mode mode) { m_Clipboard->setMimeData(data, mode); }

QString TMacPasteboard::text(QClipboard::Mode mode) const { return m_Clipboard->text(mode); }

void TMacPasteboard::setText(const QString& text, QClipboard::Mode mode) { m_Clipboard->setText(text, mode); }

void TMacPasteboard::clear(QClipboard::Mode mode) { m_Clipboard->clear(mode); }
