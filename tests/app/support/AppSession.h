#pragma once

#include "ShellSandbox.h"
#include "app/shell/TavnoApplication.h"

#include <QByteArray>
#include <QResource>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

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
    int& count() { return m_Count; }
    char** vector() { return m_Pointers.data(); }

private:
    std::vector<QByteArray> m_Storage;
    std::vector<char*> m_Pointers;
    int m_Count = 0;
};

// A compiled resource file registered for a scope (test translations, a language list).
class ScopedResource {
public:
    explicit ScopedResource(const char* path) : m_Path(QString::fromUtf8(path))
    {
        m_Registered = QResource::registerResource(m_Path);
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
