#pragma once

#include "ShellSandbox.h"
#include "app/shell/TavnoApplication.h"

#include <QByteArray>
#include <QResource>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The program's compiled-in bundles that hold catalogues and learning pages.
int qInitResources_Mattecore();
int qCleanupResources_Mattecore();
int qInitResources_TavnoLib();
int qCleanupResources_TavnoLib();
int qInitResources_Qt4Lib();
int qCleanupResources_Qt4Lib();

namespace ShellTest {

// Command-line arguments that live as long as the application that reads them.
class Arguments {
public:
    explicit Arguments(const QStringList& arguments = {})
    {
        m_Storage.push_back(QByteArray("mattecore_test"));
        for (const QString& argument : arguments)
            m_Storage.push_back(argument.toUtf8());
        for (QByteArray& text : m_Storage)
            m_Pointers.push_back(text.data());
        m_Pointers.push_back(nullptr);
        m_Count = int(m_Storage.size());
    }
    // Arguments as the system's bytes, which a QString may not hold.
    explicit Arguments(const std::vector<QByteArray>& arguments)
    {
        m_Storage.push_back(QByteArray("mattecore_test"));
        m_Storage.insert(m_Storage.end(), arguments.begin(), arguments.end());
        for (QByteArray& text : m_Storage)
            m_Pointers.push_back(text.data());
        m_Pointers.push_back(nullptr);
        m_Count = int(m_Storage.size());
    }
    int& count() { return m_Count; }
    char** vector() { return m_Pointers.data(); }

private:
    std::vector<QByteArray> m_Storage;
    std::vector<char*> m_Pointers;
    int m_Count = 0;
};

// A compiled resource file registered for a scope (test translations, a language list). Its
// files take the place of the program's own catalogues and pages of the same names: Qt finds a
// resource in the first registered tree that has it, so the program's bundles are registered
// again behind it.
class ScopedResource {
public:
    explicit ScopedResource(const char* path) : m_Path(QString::fromUtf8(path))
    {
        qCleanupResources_Mattecore();
        qCleanupResources_TavnoLib();
        qCleanupResources_Qt4Lib();
        m_Registered = QResource::registerResource(m_Path);
        qInitResources_Mattecore();
        qInitResources_TavnoLib();
        qInitResources_Qt4Lib();
    }
    ~ScopedResource()
    {
        if (m_Registered)
            QResource::unregisterResource(m_Path);
    }
    bool registered() const { return m_Registered; }

private:
    QString m_Path;
    bool m_Registered = false;
};

// An application object started in a fresh sandbox.
class AppSession {
public:
    explicit AppSession(const QStringList& arguments = {}) : AppSession(nullptr, arguments) {}
    // `prepare` sets the sandbox up (stored settings, folders) before the application starts.
    AppSession(const std::function<void(const ShellSandbox&)>& prepare, const QStringList& arguments = {})
        : m_Arguments(arguments)
    {
        if (prepare)
            prepare(m_Sandbox);
        m_App = std::make_unique<TavnoApplication>(m_Arguments.count(), m_Arguments.vector());
    }
    TavnoApplication& app() { return *m_App; }
    const ShellSandbox& sandbox() const { return m_Sandbox; }
    // Destroys the application (the store is written back).
    void end() { m_App.reset(); }

private:
    ShellSandbox m_Sandbox;
    Arguments m_Arguments;
    std::unique_ptr<TavnoApplication> m_App;
};

} // namespace ShellTest
