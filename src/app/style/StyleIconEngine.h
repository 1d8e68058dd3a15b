#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

namespace Tavno {
namespace Style {

// An icon from the state images of the style in force: name + ".png", "-hover.png",
// "-clicked.png", "-disabled.png", or else name + "-normal.png", "-normal-hovered.png" and the
// like with a "-checked" family for the On state. It rebuilds itself when the style's resource
// prefix changes; under a theme that lacks the images it takes the built-in ones.
class StyleIconEngine : public QIconEngine {
public:
    explicit StyleIconEngine(const QString& name);
    ~StyleIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    void virtual_hook(int id, void* data) override;

private:
    void build();
    void refresh();

    QString m_ResourcePath;
    QString m_Name;
    QIcon m_Icon;
};

// The icon of the state images at a full path prefix (prefix and icon name joined); empty for
// an empty prefix or when no image exists.
QIcon iconFromStateFiles(const QString& pathPrefix);
// An icon name below the style's prefix gives an icon that follows every later change of
// style; an absolute name gives an icon fixed to that path.
QIcon iconByPrefix(const QString& name);

} // namespace Style
} // namespace Tavno
