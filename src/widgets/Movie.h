#pragma once

#include <QMovie>

namespace Tavno::GUI {

// An animated image shared by several users: it runs while at least one wants it and pauses,
// keeping its frame, when the last one lets go.
class Movie : public QMovie {
    Q_OBJECT

public:
    explicit Movie(QObject* parent = nullptr);

    // The first user always starts it; later users restart a valid movie that is not running.
    void sharedStart();
    void sharedStop();
    int shareCount() const { return m_ShareCount; }

private:
    int m_ShareCount = 0;
};

} // namespace Tavno::GUI
