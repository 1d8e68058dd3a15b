#pragma once

// Shared by the job, progress-bar and history-text tests (and the compositor's): the
// application object, a translator with a fixed dictionary, a watchdog that turns a deadlock
// into a failure, and a gate for holding a worker.

#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include "Gate.h"
#include "Watchdog.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

namespace JobsTest {

// The widgets need a QApplication, the jobs its event loop. Created once, on the main
// thread, and kept until the process ends.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "document_jobs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Translates exactly the entries it was given (context, source, disambiguation).
class DictionaryTranslator : public QTranslator {
public:
    void add(const char* context, const char* source, const char* disambiguation, const QString& translation)
    {
        entries_[{context, source, disambiguation ? disambiguation : ""}] = translation;
    }

    QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        (void)n;
        const auto it = entries_.find({context ? context : "", source ? source : "",
                                       disambiguation ? disambiguation : ""});
        return it == entries_.end() ? QString() : it->second;
    }

    bool isEmpty() const override { return entries_.empty(); }

private:
    std::map<std::tuple<std::string, std::string, std::string>, QString> entries_;
};

// Installs a translator for the lifetime of the scope.
class ScopedTranslator {
public:
    explicit ScopedTranslator(QTranslator* translator) : translator_(translator)
    {
        application();
        QCoreApplication::installTranslator(translator_);
    }
    ~ScopedTranslator() { QCoreApplication::removeTranslator(translator_); }
    ScopedTranslator(const ScopedTranslator&) = delete;
    ScopedTranslator& operator=(const ScopedTranslator&) = delete;

private:
    QTranslator* translator_;
};

using TestSupport::Watchdog;

using TestSupport::Gate;

} // namespace JobsTest
