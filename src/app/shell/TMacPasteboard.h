#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

class QMimeData;

// The application-wide clipboard object: Qt's clipboard of the display, with its operations
// and signals. Made by the application object on first use.
class TMacPasteboard : public QObject {
    Q_OBJECT

public:
    explicit TMacPasteboard(QObject* parent = nullptr);

    const QMimeData* mimeData(QClipboard::Mode mode = QClipboard::Clipboard) const;
    // Takes ownership of `data`.
    void setMimeData(QMimeData* data, QClipboard::Mode mode = QClipboard::Clipboard);
    QString text(QClipboard::Mode mode = QClipboard::Clipboard) const;
    void setText(const QString& text, QClipboard::Mode mode = QClipboard::Clipboard);
    void clear(QClipboard::Mode mode = QClipboard::Clipboard);

signals:
    void changed(QClipboard::Mode mode);
    void dataChanged();
    void selectionChanged();
    void findBufferChanged();

private:
    QClipboard* m_Clipboard;
};
