#pragma once

// A main window on the X display in a fresh sandbox, for the preferences and language tests:
// stored settings (the application's and the organisation's) are written before the
// application starts, and the preferences dialog can be driven while it runs modally.

#include "WindowFixture.h"
#include "app/OptionsUI.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"

#include "widgets/RollupBox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QSettings>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

namespace OptionsTest {

using Stored = std::map<QString, QVariant>;

// The four hint widgets' visibility: settings-panel text and line, image-window text and line.
struct HintPlaces {
    bool underSettings, line17, underImage, line12;
    bool operator==(const HintPlaces& o) const
    {
        return underSettings == o.underSettings && line17 == o.line17 && underImage == o.underImage &&
               line12 == o.line12;
    }
};

inline std::ostream& operator<<(std::ostream& out, const HintPlaces& p)
{
    return out << "{settings " << p.underSettings << ", line_17 " << p.line17 << ", image " << p.underImage
               << ", line_12 " << p.line12 << "}";
}

// Sees the application's events after every filter installed later; counts double clicks on
// the hand tool's button, which the main window's own filter takes for itself.
class HandDoubleClicks : public QObject {
public:
    int seen = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("btnHandTool"))
            ++seen;
        return false;
    }
};

class OptionsWindow : public ShellTest::WindowFixture {
protected:
    // `stored` goes into the application's store, `organisation` into the organisation's.
    void SetUp() override {}
    void start(const Stored& stored = {}, const Stored& organisation = {})
    {
        startSession([&](const ShellTest::ShellSandbox& sandbox) {
            QSettings file(sandbox.settingsFile(), QSettings::IniFormat);
            for (const auto& [key, value] : stored)
                file.setValue(key, value);
            QSettings shared(organisationFile(sandbox), QSettings::IniFormat);
            for (const auto& [key, value] : organisation)
                shared.setValue(key, value);
        });
        qApp->installEventFilter(&m_Probe);
        makeWindow();
    }
    void makeWindow()
    {
        m_Window.reset();
        ASSERT_TRUE(showWindow());
    }
    void TearDown() override
    {
        if (m_Session)
            qApp->removeEventFilter(&m_Probe);
        WindowFixture::TearDown();
    }
    TavnoApplication& app() { return m_Session->app(); }
    QSettings& store() { return app().settings(); }

    // Where the organisation's own store must lie: $XDG_CONFIG_HOME/TAVNO.conf.
    static QString organisationFile(const ShellTest::ShellSandbox& sandbox)
    {
        return sandbox.configHome() + QStringLiteral("/TAVNO.conf");
    }
    QVariant organisationValue(const QString& key) const
    {
        QSettings shared(organisationFile(m_Session->sandbox()), QSettings::IniFormat);
        return shared.value(key);
    }
    // Every key of both stores with its value.
    Stored snapshot()
    {
        Stored all;
        store().sync();
        for (const QString& key : store().allKeys())
            all[key] = store().value(key);
        QSettings shared(organisationFile(m_Session->sandbox()), QSettings::IniFormat);
        for (const QString& key : shared.allKeys())
            all[QStringLiteral("organisation/") + key] = shared.value(key);
        return all;
    }

    // Runs the preferences dialog from the window; `act` gets the dialog while it runs and
    // should end it. False when no dialog came up.
    bool runOptions(const std::function<void(OptionsUI&)>& act)
    {
        bool reached = false;
        int tries = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            OptionsUI* dialog = w().findChild<OptionsUI*>();
            if (!dialog || !dialog->isVisible()) {
                if (++tries > 1000)
                    poll.stop();
                return;
            }
            poll.stop();
            reached = true;
            act(*dialog);
            // A dialog left open would hold the test forever.
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start();
        w().showOption();
        return reached;
    }

    HintPlaces hintPlaces()
    {
        return {!w().PLtextInfo->isHidden(), !w().line_17->isHidden(), !w().PLtextInfo2->isHidden(),
                !w().line_12->isHidden()};
    }

    HandDoubleClicks m_Probe;
};

} // namespace OptionsTest
