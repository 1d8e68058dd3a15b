#pragma once

#include <QCoreApplication>
#include <QSettings>

#include <memory>

#include "app/shell/TavnoApplication.h"

// The application's settings store, or Qt's default store when the application object is not
// the program's own (command-line tools). Opened where it is read or written.
class SettingsStore {
public:
    SettingsStore()
    {
        if (auto* application = qobject_cast<TavnoApplication*>(QCoreApplication::instance())) {
            m_Store = &application->settings();
        } else {
            m_Own = std::make_unique<QSettings>();
            m_Store = m_Own.get();
        }
    }
    QSettings* operator->() const { return m_Store; }
    QSettings& operator*() const { return *m_Store; }

private:
    std::unique_ptr<QSettings> m_Own;
    QSettings* m_Store = nullptr;
};
