#pragma once

// Shared by the file dialog's window tests: an application on the X display in a sandbox of
// its own (home, configuration and data folders, so that the stores land there), the format
// panels registered, dialogs driven by timers, boxes answered by timers, screenshots.

#include "WhenShown.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "app/style/StyleManager.h"
#include "formats/ui/FormatUi.h"

#include "FileDialogTestSupport.h"

#include "ui_TavnoFileDialog.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace WindowTest {

using namespace FileDialogTest;
namespace FF = Tavno::Document::FileFormat;

// The sandbox's root, made before the application reads its environment.
inline const QString& sandbox()
{
    static const QString root = [] {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/mattecore-filedialog-XXXXXX"));
        for (const char* sub : {"home", "config", "data", "home/Documents", "home/Pictures", "home/Desktop"})
            QDir().mkpath(dir.path() + QLatin1Char('/') + QLatin1String(sub));
        ::setenv("HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")).constData(), 1);
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")).constData(), 1);
        ::setenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + QStringLiteral("/data")).constData(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        return dir.path();
    }();
    return root;
}

inline QString home()
{
    return sandbox() + QStringLiteral("/home");
}

inline QApplication& displayApplication()
{
    static QApplication* app = [] {
        sandbox();
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "filedialog_window_tests";
        static char* argv[] = {name, nullptr};
        auto* created = new QApplication(argc, argv);
        FF::initFormatUi();
        FF::initFileDialog();
        // The program's look and its English texts.
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
        static QTranslator catalogue;
        if (catalogue.load(QStringLiteral(MATTECORE_LIB_CATALOGUE)))
            QCoreApplication::installTranslator(&catalogue);
        return created;
    }();
    return *app;
}

// A first base of fixtures whose members are widgets.
struct DisplayFirst {
    DisplayFirst() { displayApplication(); }
};

// Removes the stored state, so that a new window starts from the form's defaults.
inline void forgetState()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TavnoShared"), QString());
    store.remove(QStringLiteral("FileDialog"));
    store.sync();
}

using TestSupport::WhenShown;

// Answers every message box that comes up with `button`, noting its texts.
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button) : button_(button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            defaults << (box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton);
            if (QAbstractButton* b = box->button(button_))
                b->click();
            else
                box->reject();
        });
        timer_.start(20);
    }
    QStringList texts;
    QList<QMessageBox::StandardButton> defaults;

private:
    QMessageBox::StandardButton button_;
    QTimer timer_;
};

inline QString screenshotPath(const QString& name)
{
    return QStringLiteral(MATTECORE_FILEDIALOG_SCREENSHOTS) + QLatin1Char('/') + name + QStringLiteral(".png");
}

// The shown folder's row names in the list view's order.
inline QStringList rowNames(FF::TavnoFileDialog& dialog)
{
    QStringList names;
    const QModelIndex root = dialog.model()->index(dialog.model()->rootPath());
    for (int r = 0; r < dialog.model()->rowCount(root); ++r)
        names << dialog.model()->index(r, 0, root).data().toString();
    return names;
}

} // namespace WindowTest
