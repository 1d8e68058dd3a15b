/*
 * Plays numbered resource images in a loop, with showEvent starting the timer and hideEvent
 * stopping it.
 */
#include "publish/LoaderLabel.h"

#include <QTimer>

namespace Tavno {
namespace Publish {

LoaderLabel::LoaderLabel(QWidget* parent) : QLabel(parent), m_Timer(new QTimer(this))
{
    for (int i = 0;; ++i) {
        // Frames are numbered from 0 without gaps; the first number that does not load ends the
        // list.
        const QPixmap frame(QStringLiteral(":/images/loader_%1.png").arg(i));
        if (frame.isNull())
            break;
        m_Frames += frame;
    }
    if (!m_Frames.isEmpty()) {
        setPixmap(m_Frames.first());
        resize(m_Frames.first().size());
    }
    m_Timer->setInterval(80);
    connect(m_Timer, &QTimer::timeout, this, &LoaderLabel::step);
}

void LoaderLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // With fewer than two frames the timer never starts, which also keeps step from taking a
    // remainder by zero.
    if (m_Frames.size() > 1)
        m_Timer->start();
}

void LoaderLabel::hideEvent(QHideEvent* event)
{
    m_Timer->stop();
    QLabel::hideEvent(event);
}

void LoaderLabel::step()
{
    m_Frame = (m_Frame + 1) % m_Frames.size();
    setPixmap(m_Frames.at(m_Frame));
}

} // namespace Publish
} // namespace Tavno
