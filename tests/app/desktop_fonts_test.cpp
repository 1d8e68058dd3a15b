// The program through its main function on a desktop that offers fonts of its own.
#include "AppSession.h"
#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A Plasma desktop's fonts (found through the desktop's name, as Qt finds them; qt5ct's alike)
// reached every widget the style sizes no font for: the file window's thumbnail names, drawn in
// the room its cells keep below each icon, lost their lower half, and the menu bar and the
// view's tabs took the desktop's letters.
TEST(DesktopFonts, the_desktops_fonts_do_not_reach_the_programs_windows)
{
    // Qt asks the desktop at the first application of a process only.
    if (!QApplication::desktopSettingsAware())
        GTEST_SKIP() << "an earlier start in this process settled the desktop's part";
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ShellTest::ShellSandbox sandbox;
    {
        QFile globals(sandbox.configHome() + QStringLiteral("/kdeglobals"));
        ASSERT_TRUE(globals.open(QIODevice::WriteOnly));
        globals.write("[General]\n"
                      "font=DejaVu Serif,30,-1,5,50,0,0,0,0,0\n"
                      "menuFont=DejaVu Serif,30,-1,5,50,0,0,0,0,0\n"
                      "toolBarFont=DejaVu Serif,30,-1,5,50,0,0,0,0,0\n");
    }
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    ::setenv("KDE_SESSION_VERSION", "5", 1);
    ShellTest::Arguments arguments;
    QStringList reached;
    int nameHeight = 0;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        QWidget* dialog = Tavno::Document::FileFormat::GetFileDialog(&window, nullptr);
        auto* thumbs = dialog ? dialog->findChild<QAbstractItemView*>(QStringLiteral("thumbView")) : nullptr;
        if (thumbs)
            nameHeight = thumbs->fontMetrics().height();
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->font().family() == QLatin1String("DejaVu Serif"))
                reached << QString::fromLatin1(widget->metaObject()->className());
        QTimer::singleShot(0, &window, [&] { window.close(); });
    });
    if (desktop.isNull())
        ::unsetenv("XDG_CURRENT_DESKTOP");
    else
        ::setenv("XDG_CURRENT_DESKTOP", desktop.constData(), 1);
    ::unsetenv("KDE_SESSION_VERSION");
    EXPECT_EQ(code, 0);
    reached.removeDuplicates();
    EXPECT_TRUE(reached.isEmpty()) << reached.join(QLatin1Char(' ')).toStdString();
    // A thumbnail cell is its icon and 20 pixels for the name.
    EXPECT_GT(nameHeight, 0);
    EXPECT_LE(nameHeight, 20);
}

} // namespace
