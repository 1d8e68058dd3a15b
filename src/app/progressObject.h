#pragma once

#include "core/progress/ProgressData.h"

#include <QObject>

// The progress that the load and save threads share with the window's progress bar: a
// QObject (so that the bar's cancel button can reach it by a connection) over a plain
// ProgressData, which the workers update and poll.
class progressObject : public QObject, public Tavno::DataStorage::ProgressData {
    Q_OBJECT

public:
    explicit progressObject(QObject* parent);
    ~progressObject() override;

public slots:
    // Sets the cancel flag; the running worker stops at its next check.
    void setCanceled();
};
