// The main window's Open and Save through the system's own file dialog (and, under the
// preference "SystemFileDialog", through the platform's), with the dialog's settings taken from
// the application's store.

#include "WhenShown.h"
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "filedialog/TavnoFileSystemModel.h"
#include "formats/FormatUiHooks.h"

#include "ui_TavnoFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace FF = Tavno::Document::FileFormat;

using TestSupport::WhenShown;

void setSystemDialog(bool on)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QString());
    store.setValue(QStringLiteral("SystemFileDialog"), on);
    store.sync();
}

class WindowFileDialog : public ShellTest::WindowFixture {
protected:
    void SetUp() override {}
    void start(const std::function<void(const ShellTest::ShellSandbox&)>& prepare = nullptr)
    {
        startSession(prepare);
        ASSERT_TRUE(showWindow());
        FF::initFileDialog();
        setSystemDialog(false);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(30, 60, 200));
        ASSERT_TRUE(picture.save(path(QStringLiteral("pic.png"))));
    }
    void TearDown() override
    {
        FF::SetFileDialogFactories(nullptr, nullptr);
        setSystemDialog(false);
        WindowFixture::TearDown();
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    // The test's picture, opened in the window.
    bool openPicture()
    {
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(path(QStringLiteral("pic.png")), false) && opened.wait(TestSupport::kWaitMs);
    }
    // The type whose filter holds the pattern, chosen in the list as a user does.
    static void chooseType(FF::TavnoFileDialog* dialog, const char* pattern)
    {
        QComboBox* types = dialog->form()->fileTypeCombo;
        const int index = types->findText(QLatin1String(pattern), Qt::MatchContains);
        ASSERT_GE(index, 0);
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(types->itemText(index));
        ASSERT_TRUE(TestSupport::waitForQueued());
    }
    // Typed as a user types: in the focused edit, which deselects the rows it no longer names.
    static void typeName(FF::TavnoFileDialog* dialog, const QString& name)
    {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, TestSupport::kWaitMs));
        dialog->lineEdit()->setFocus();
        dialog->lineEdit()->selectAll();
        QTest::keyClicks(dialog->lineEdit(), name);
    }

    QTemporaryDir m_Dir;
};

TEST_F(WindowFileDialog, open_shows_the_own_window_and_loads_the_chosen_file)
{
    start();
    QString title;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        title = dialog->windowTitle();
        dialog->setDirectory(m_Dir.path());
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, TestSupport::kWaitMs));
        dialog->lineEdit()->setFocus();
        QTest::keyClicks(dialog->lineEdit(), QStringLiteral("pic.png"));
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(QString(), false));
    ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(title, QStringLiteral("Select File To Open"));
    EXPECT_EQ(w().currentFileName, QStringLiteral("pic.png"));
}

TEST_F(WindowFileDialog, save_takes_name_type_and_options_from_the_own_window)
{
    start();
    ASSERT_TRUE(openPicture());
    bool panelShown = false;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        dialog->setDirectory(m_Dir.path());
        chooseType(dialog, "*.jpg");
        dialog->buttonOptions()->click();
        panelShown = TestSupport::waitUntil([&] { return dialog->buttonOptions()->text() == QLatin1String("Hide Options"); });
        typeName(dialog, QStringLiteral("result.jpg"));
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    ASSERT_TRUE(w().saveImageAndWait());
    EXPECT_TRUE(script.ran());
    EXPECT_TRUE(panelShown);
    QFile written(path(QStringLiteral("result.jpg")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(2), QByteArray("\xFF\xD8", 2));
    EXPECT_EQ(QImage(path(QStringLiteral("result.jpg"))).size(), QSize(64, 48));
}

TEST_F(WindowFileDialog, a_typed_png_name_writes_a_png_whatever_type_was_chosen_before)
{
    start();
    ASSERT_TRUE(openPicture());
    QString typeShown;
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        dialog->setDirectory(m_Dir.path());
        chooseType(dialog, "*.jpg");
        typeName(dialog, QStringLiteral("cut.png"));
        EXPECT_TRUE(TestSupport::waitForQueued());
        typeShown = dialog->form()->fileTypeCombo->currentText();
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    ASSERT_TRUE(w().saveImageAndWait());
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(typeShown, QStringLiteral("Portable Network Graphics (*.png)"));
    QFile written(path(QStringLiteral("cut.png")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(QImage(path(QStringLiteral("cut.png")), "PNG").size(), QSize(64, 48));
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("cut.png"), QStringLiteral("pic.png")}));
}

TEST_F(WindowFileDialog, a_project_named_as_a_picture_becomes_a_tavno_file)
{
    start();
    ASSERT_TRUE(openPicture());
    WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
        dialog->setDirectory(m_Dir.path());
        dialog->lineEdit()->setText(QStringLiteral("ref24.png"));
        QTest::keyClick(dialog->lineEdit(), Qt::Key_Return);
    });
    w().saveImage(true);
    ASSERT_TRUE(script.ran());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path(QStringLiteral("ref24.png.tavno"))); }, TestSupport::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().serviceTopPanel->isEnabled(); }, TestSupport::kWaitMs));
    // No file named as a picture holds the project; the project opens as one.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ref24.png"))));
    QSignalSpy reopened(m_Window.get(), &PluginUI::fileOpened);
    ASSERT_TRUE(w().loadImage(path(QStringLiteral("ref24.png.tavno")), false));
    ASSERT_TRUE(reopened.wait(TestSupport::kWaitMs));
    EXPECT_EQ(w().currentFileName, QStringLiteral("ref24.png.tavno"));
}

// What a user types into the dialog is the name, also when the list had the focus in the
// dialog's last run (the window is shared) and its row is the open document's file: Enter opens
// or writes what was typed, never the row the list would have taken the keys for.
struct TypedCase {
    const char* what;
    bool documentOpen; // the document's own file is then the dialog's proposal, in its folder
    bool save;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.what;
}

class TypedName : public WindowFileDialog, public ::testing::WithParamInterface<TypedCase> {
protected:
    // The row of the file in the view shown, clicked as a user clicks it.
    static void clickRow(FF::TavnoFileDialog* dialog, const QString& file)
    {
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, TestSupport::kWaitMs));
        QAbstractItemView* view = dialog->currentView();
        QModelIndex index;
        QRect rect;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            index = dialog->model()->index(file);
            rect = index.isValid() ? view->visualRect(index) : QRect();
            return !rect.isEmpty();
        }));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // Keys as a user presses them: to the widget that has the dialog's focus, which is where
    // the window's keys go while it is active.
    static QWidget* typeIntoFocus(FF::TavnoFileDialog* dialog, const QString& text)
    {
        QWidget* focus = dialog->focusWidget();
        EXPECT_NE(focus, nullptr);
        if (!focus) {
            dialog->reject();
            return nullptr;
        }
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
        return focus;
    }
    bool runDialog(bool save)
    {
        return save ? w().saveImageAndWait() : w().loadImage(QString(), false);
    }
};

TEST_P(TypedName, the_typed_name_is_what_enter_opens_or_writes)
{
    const TypedCase c = GetParam();
    start();
    QImage other(40, 30, QImage::Format_RGB32);
    other.fill(QColor(200, 120, 10));
    ASSERT_TRUE(other.save(path(QStringLiteral("other.png"))));
    if (c.documentOpen)
        ASSERT_TRUE(openPicture());

    // The first run: a click on the picture's row gives the list the focus; then the user goes.
    bool clicked = false;
    {
        WhenShown<FF::TavnoFileDialog> first([&](FF::TavnoFileDialog* dialog) {
            if (!c.documentOpen)
                dialog->setDirectory(m_Dir.path());
            clickRow(dialog, path(QStringLiteral("pic.png")));
            clicked = dialog->currentView()->hasFocus();
            dialog->reject();
        });
        EXPECT_FALSE(runDialog(c.save));
        ASSERT_TRUE(first.ran());
    }
    ASSERT_TRUE(clicked) << "the list did not take the focus";
    // The window the user goes back to is active again before the next command.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_Window.get(), TestSupport::kWaitMs));

    // The second run: the user types a name and presses Enter.
    const QString typed = c.save ? QStringLiteral("typed.png") : QStringLiteral("other.png");
    QString proposed;
    QWidget* typedInto = nullptr;
    WhenShown<FF::TavnoFileDialog> second([&](FF::TavnoFileDialog* dialog) {
        if (!c.documentOpen)
            dialog->setDirectory(m_Dir.path());
        proposed = dialog->lineEdit()->text();
        // The proposal stands in the field selected whole; the list holds no row of its own.
        EXPECT_EQ(dialog->lineEdit()->selectedText(), proposed);
        EXPECT_TRUE(dialog->currentView()->selectionModel()->selectedRows().isEmpty());
        typedInto = typeIntoFocus(dialog, typed);
        EXPECT_EQ(typedInto, dialog->lineEdit());
    });
    const QByteArray picture = [&] {
        QFile file(path(QStringLiteral("pic.png")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A name the dialog refuses brings up its message over it: said and closed with the dialog,
    // so that the run fails instead of waiting on a box nobody answers.
    QString refusal;
    WhenShown<QMessageBox> refused([&](QMessageBox* box) {
        refusal = box->text();
        QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        box->done(QMessageBox::Cancel);
        if (auto* dialog = qobject_cast<QDialog*>(owner))
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
    const bool ran = runDialog(c.save);
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(second.ran());
    if (c.documentOpen)
        EXPECT_EQ(proposed, QStringLiteral("pic.png"));
    if (c.save) {
        EXPECT_EQ(QImage(path(typed), "PNG").size(), QSize(64, 48));
        QFile file(path(QStringLiteral("pic.png")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), picture) << "the document's own file was written";
    } else {
        ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
        EXPECT_EQ(w().currentFileName, typed);
        ASSERT_TRUE(w().workSpace.GetDocument());
        EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedName,
                         ::testing::Values(TypedCase{"open, the document's file in the folder", true, false},
                                           TypedCase{"open, no document", false, false},
                                           TypedCase{"save, the document's file in the folder", true, true}));

TEST_F(WindowFileDialog, the_preference_gives_the_platform_dialog)
{
    start();
    setSystemDialog(true);
    bool platform = false;
    WhenShown<QFileDialog> script([&](QFileDialog* dialog) {
        platform = true;
        dialog->reject();
    });
    EXPECT_FALSE(w().loadImage(QString(), false));
    EXPECT_TRUE(platform);
}

TEST_F(WindowFileDialog, the_dialog_reads_its_switches_from_the_application_store)
{
    start([](const ShellTest::ShellSandbox& sandbox) {
        QSettings store(sandbox.settingsFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("SaveExtendedLog"), true);
        store.setValue(QStringLiteral("DisableThumbnails"), true);
    });
    FF::TavnoFileDialog* dialog = FF::GetFileDialog(m_Window.get(), nullptr);
    EXPECT_NE(dialog->model()->iconProvider(), dialog->iconProvider());
    dialog->SaveExtendedLog(QStringLiteral("/some/picture.jpg"));
    QFile log(m_Session->sandbox().home() + QStringLiteral("/FILEDIALOG.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("/some/picture.jpg\n"));
}

} // namespace
