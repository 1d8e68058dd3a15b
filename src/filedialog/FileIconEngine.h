#pragma once

#include "filedialog/IconPropertyes.h"

#include <QIconEngine>

namespace Tavno::Document::FileFormat {

// The engine of the icons the thumbnail provider hands out. Below 96 pixels it paints the
// platform's icon; from 96 pixels the best thumbnail that has arrived (the smallest of at
// least the painted size, reduced to it, else the largest smaller one), centred over a
// checkerboard, inside a light grey frame. The thumbnail is chosen by the pixels of the
// painter's device: on a scaled screen it is shown at the screen's own resolution. GUI thread
// only.
class FileIconEngine : public QIconEngine {
public:
    explicit FileIconEngine(PIconPropertyes record);
    ~FileIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // The platform icon's pixmap: thumbnails appear only through paint.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    PIconPropertyes record_;
};

} // namespace Tavno::Document::FileFormat
