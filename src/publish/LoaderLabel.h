#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>

class QTimer;

namespace Tavno {
namespace Publish {

// The loading indicator over the sign-in page: the skin's loader frames, stepped by a timer
// while the label is shown.
class LoaderLabel : public QLabel {
    Q_OBJECT

public:
    explicit LoaderLabel(QWidget* parent);
    int frameCount() const { return m_Frames.size(); }
    int currentFrame() const { return m_Frame; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void step();

    QList<QPixmap> m_Frames;
    QTimer* m_Timer;
    int m_Frame = 0;
};

} // namespace Publish
} // namespace Tavno
