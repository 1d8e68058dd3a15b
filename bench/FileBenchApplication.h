#pragma once

#include "colour/ProcessingCMM.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace BenchSupport {

// The application a benchmark of loads and saves needs, made on the first call: the settings in
// a folder of its own (nothing of the user's is read or changed) and the colour management set
// up. `name` must outlive the application (a string literal).
inline void fileApplication(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        static QTemporaryDir store;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    (void)app;
}

} // namespace BenchSupport
