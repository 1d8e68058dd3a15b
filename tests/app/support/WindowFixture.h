#pragma once

// The base of the main-window tests: an application in a fresh sandbox on the X display (xcb,
// Mesa) and, when asked, the main window shown at 1000 x 700.

#include "AppSession.h"
#include "WaitFor.h"
#include "WhenShown.h"
#include "app/PluginUI.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace ShellTest {

// How long a test waits at most for a picture of millions of pixels to open: the thread
// sanitizer's build takes well over half a minute for one on a loaded machine.
inline constexpr int kLargeOpenMs = 2 * TestSupport::kWaitMs;

// The application stays until the process ends, as in the view's OpenGL tests: the Mesa driver
// that the X platform plug-in loads for a shown window leaves allocations behind when it is
// unloaded with the application, which the leak checker cannot attribute to any library. The
// next application shares the kept one's event loop: a test that makes and ends an application
// of its own (the main function's) runs in another program, or its platform's timers would stay
// in that loop after their owner has gone.
inline void KeepUntilExit(std::unique_ptr<AppSession> session)
{
    static AppSession* kept = nullptr;
    kept = session.release();
    (void)kept;
}

class WindowFixture : public ::testing::Test {
protected:
    // The application with colour management and the work space's view link; `prepare` writes
    // the sandbox (stored settings) before the application starts.
    void startSession(const std::function<void(const ShellSandbox&)>& prepare = nullptr)
    {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        m_Session = std::make_unique<AppSession>(prepare);
        Tavno::CMM::initPixelColourManagement();
        Tavno::DataView::initWorkSpaceView();
    }
    // A new main window, shown and exposed.
    bool showWindow()
    {
        m_Window = std::make_unique<PluginUI>(nullptr);
        m_Window->resize(1000, 700);
        m_Window->show();
        return QTest::qWaitForWindowExposed(m_Window.get(), TestSupport::kWaitMs);
    }
    // Opens a picture whose left half is transparent and the right half an opaque blue
    // (30, 60, 200), written as "half.png" into `folder`; true once the window has opened it.
    bool openHalfPicture(const QString& folder, int width, int height)
    {
        QImage picture(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, x < width / 2 ? qRgba(0, 0, 0, 0) : qRgba(30, 60, 200, 255));
        const QString file = QDir(folder).filePath(QStringLiteral("half.png"));
        if (!picture.save(file))
            return false;
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        // A load that fails says why in a modal box: closed here, so that the test fails with
        // its text instead of waiting for a user.
        QString said;
        const TestSupport::WhenShown<QMessageBox> failure([&](QMessageBox* box) {
            said = box->text();
            box->reject();
        });
        if (!m_Window->loadImage(file, false))
            return false;
        if (!TestSupport::waitUntil([&] { return opened.count() > 0 || failure.ran(); }))
            return false;
        if (opened.count() > 0)
            return true;
        ADD_FAILURE() << "the picture did not open: " << said.toStdString();
        return false;
    }
    void SetUp() override
    {
        startSession();
        ASSERT_TRUE(showWindow());
    }
    void TearDown() override
    {
        m_Window.reset();
        if (m_Session)
            KeepUntilExit(std::move(m_Session));
    }
    PluginUI& w() { return *m_Window; }

    std::unique_ptr<AppSession> m_Session;
    std::unique_ptr<PluginUI> m_Window;
};

} // namespace ShellTest
