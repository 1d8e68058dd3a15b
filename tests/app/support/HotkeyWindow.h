#pragma once

// A main window on the X display in a fresh sandbox, for the hot-key tests: stored settings
// can be written before the application starts, and key presses reach the window's actions.

#include "WindowFixture.h"
#include "app/HotkeyDefinitions.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QApplication>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace HotkeyTest {

// Stored values ("Hotkeys/..." keys) written into the settings file before the start.
using Stored = std::map<QString, QString>;

class HotkeyWindow : public ShellTest::WindowFixture {
protected:
    void SetUp() override {}
    void start(const Stored& stored = {})
    {
        startSession([&stored](const ShellTest::ShellSandbox& sandbox) {
            if (stored.empty())
                return;
            QSettings file(sandbox.settingsFile(), QSettings::IniFormat);
            for (const auto& [key, value] : stored)
                file.setValue(key, value);
            file.sync();
        });
        ASSERT_TRUE(showWindow());
    }
    QSettings& store() { return m_Session->app().settings(); }

    // Shortcuts act in the active window. Other programs on the same display may take the
    // focus at any time, so the window is made Qt's active one right before every key.
    bool activate()
    {
        QApplication::setActiveWindow(&w());
        return QApplication::activeWindow() == &w();
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        QTest::keyClick(&w(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // The type of the current list's active entry, 0 when none.
    int activeType()
    {
        const sToolList& list = w().toolLists[w().isExpress ? 0 : 1];
        for (int j = 0; j < list.count; ++j)
            if (list.entries[j].active)
                return list.entries[j].type;
        return 0;
    }
    static QList<QKeySequence> keysOf(const char* name)
    {
        const s_actionDef* d = findHotkeyDef(name);
        return d ? d->shortcuts : QList<QKeySequence>{QKeySequence(QStringLiteral("F35"))};
    }

};

inline QList<QKeySequence> Keys(std::initializer_list<const char*> portable)
{
    QList<QKeySequence> keys;
    for (const char* k : portable)
        keys.append(QKeySequence::fromString(QString::fromLatin1(k), QKeySequence::PortableText));
    return keys;
}

} // namespace HotkeyTest
