#include "widgets/Movie.h"

namespace Tavno::GUI {

Movie::Movie(QObject* parent) : QMovie(parent) {}

void Movie::sharedStart()
{
    if (m_ShareCount++ == 0)
        start();
    else if (state() != Running && isValid())
        start();
}

void Movie::sharedStop()
{
    if (--m_ShareCount < 1) {
        m_ShareCount = 0;
        setPaused(true);
    }
}

} // namespace Tavno::GUI
