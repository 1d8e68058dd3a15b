// The window's forms at the font sizes users set (the screen's dots per inch, as QT_FONT_DPI
// gives them): what a fixed design size held at the default size is whole at the larger ones,
// and the default size looks as before. Qt fixes the font's dots per inch when a program's first
// application starts: each size runs in a program of its own, as ctest gives it.
#include "LanguageSwitch.h"
#include "TextRoom.h"
#include "WaitFor.h"
#include "WhenShown.h"
#include "WindowFixture.h"
#include "app/OptionsUI.h"
#include "app/PluginUI.h"
#include "app/style/StyleManager.h"
#include "filedialog/FileDialogFactory.h"
#include "filedialog/TavnoFileDialog.h"
#include "formats/FormatUiHooks.h"
#include "formats/registry/FileFormatManager.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/Navigator.h"

#include "ui_TavnoFileDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

class WindowAtFontSize : public ShellTest::WindowFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ::setenv("QT_FONT_DPI", std::to_string(GetParam()).c_str(), 1);
        startSession();
        ::unsetenv("QT_FONT_DPI");
        Tavno::Style::StyleManager::applyStyle(Tavno::Style::StyleManager::createStyle(QStringLiteral("TavnoStyle")));
        ASSERT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), GetParam())
            << "an earlier application of this program fixed the font's size; run the test on its own";
        ASSERT_TRUE(showWindow());
        ASSERT_TRUE(m_Folder.isValid());
    }
    void TearDown() override
    {
        Tavno::Document::FileFormat::SetFileDialogFactories(nullptr, nullptr);
        WindowFixture::TearDown();
    }
    TavnoApplication& app() { return m_Session->app(); }

    // Switches the language and waits until the window's Qt widgets have it too, and laid out.
    bool switchTo(const QString& code)
    {
        const bool switched = ShellTest::switchLanguageAndWait(app(), w(), code);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return switched;
    }
    void save(QWidget* widget, const QString& name)
    {
        EXPECT_TRUE(widget->grab().save(QStringLiteral(MATTECORE_WINDOW_SCREENSHOTS "/font_size_") + name +
                                        QLatin1Char('_') + QString::number(GetParam()) + QStringLiteral(".png")));
    }

    QTemporaryDir m_Folder;
};

TEST_P(WindowAtFontSize, the_zoom_field_shows_every_zoom_whole_from_top_to_bottom)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 120, 90));
    QComboBox* field = w().mainNavigator->ZoomEdit();
    QLineEdit* line = field->lineEdit();
    ASSERT_TRUE(line && line->isVisible());
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        // The widest texts of the ladder's top, a decimal and the lowest step.
        for (double zoom : {16.0, 12.0, 1.0 / 3.0, 0.05}) {
            w().mainView->SetImageZoom(zoom, true);
            ASSERT_TRUE(TestSupport::waitForQueued());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QString text = line->text();
            ASSERT_EQ(text, Tavno::DataView::Navigator::ZoomText(w().mainView->ImageZoom()));
            EXPECT_TRUE(ShellTest::showsWholeText(line))
                << text.toStdString() << " in " << ShellTest::textRoom(line).height() << " pixels";
            EXPECT_TRUE(field->rect().contains(line->geometry())) << text.toStdString();
        }
    }
    save(w().mainNavigator, QStringLiteral("zoom_field"));
}

TEST_P(WindowAtFontSize, the_preferences_hint_choices_each_keep_the_room_of_their_text)
{
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        TestSupport::WhenShown<OptionsUI> script([&](OptionsUI* options) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QRect above;
            for (const char* name : {"btnHintsOnLeft", "btnHintsOnRight", "btnHintsNone"}) {
                auto* choice = options->findChild<QRadioButton*>(QLatin1String(name));
                ASSERT_TRUE(choice && choice->isVisible()) << name;
                const int shown = std::max(choice->fontMetrics().height(),
                                           choice->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, choice));
                EXPECT_GE(choice->height(), shown) << name;
                EXPECT_FALSE(choice->geometry().intersects(above)) << name;
                EXPECT_TRUE(choice->parentWidget()->rect().contains(choice->geometry())) << name;
                above = choice->geometry();
            }
            save(options, QStringLiteral("preferences_hints_") + QLatin1String(code));
            options->reject();
        });
        w().showOption();
        EXPECT_TRUE(script.ran());
    }
}

TEST_P(WindowAtFontSize, the_top_bar_holds_its_mode_and_filter_buttons_and_their_texts)
{
    QWidget* bar = w().serviceTopPanel;
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        // At the window's narrowest, where the mode buttons would wrap first, and wider.
        for (const int width : {w().minimumWidth(), 1200}) {
            SCOPED_TRACE(width);
            w().resize(width, w().height());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            ASSERT_EQ(w().width(), width);
            for (const QToolButton* button : {w().btnRefine, w().btnAuto, w().btnManual}) {
                ASSERT_TRUE(button->isVisible());
                const QRect place(button->mapTo(bar, QPoint()), button->size());
                const std::string name = button->text().toStdString();
                EXPECT_TRUE(bar->rect().contains(place)) << name << " at " << place.y() << ", " << place.height()
                                                         << " pixels in a bar of " << bar->height();
                EXPECT_TRUE(QRectF(bar->rect()).contains(ShellTest::centredInk(button->fontMetrics(), button->text(), place)))
                    << name;
            }
            EXPECT_EQ(w().btnAuto->y(), w().btnManual->y()) << "the mode buttons in one row";
        }
        save(bar, QStringLiteral("top_bar_") + QLatin1String(code));
    }
}

TEST_P(WindowAtFontSize, the_view_tabs_show_their_titles_between_their_frame_lines)
{
    ASSERT_TRUE(openHalfPicture(m_Folder.path(), 120, 90));
    Tavno::DataView::ImageWindowLayout* layout = w().mainView->WindowLayout();
    // The tabs show in the tabbed view, the first window's; an earlier window of the same program
    // may have stored another.
    w().mainView->SetSplitMode(Tavno::DataView::SplitTabbed, w().mainView->SplitDirection());
    for (const char* code : {"en", "de"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        for (int index : {0, 1}) {
            const QPushButton* tab = layout->TabButton(index);
            ASSERT_TRUE(tab->isVisible());
            ASSERT_FALSE(tab->text().isEmpty());
            // A checked tab draws two rows of frame at its top, every tab one at its bottom.
            const QRectF between = QRectF(tab->rect()).adjusted(0, 2, 0, -1);
            EXPECT_TRUE(between.contains(ShellTest::centredInk(tab->fontMetrics(), tab->text(), tab->rect())))
                << tab->text().toStdString() << " in " << tab->height() << " pixels";
            EXPECT_TRUE(w().mainView->rect().contains(tab->geometry())) << tab->text().toStdString();
        }
        save(w().mainView, QStringLiteral("view_tabs_") + QLatin1String(code));
    }
}

// Whether each entry of a shown combo box's popup shows its whole text: the entry's text, set
// from the first of its pixels on the row's background, ends inside the list. The selected row
// (another background) is left out.
void expectEntriesWhole(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    const QImage shown = view->viewport()->grab().toImage();
    const QFontMetrics fm(box->font());
    for (int i = 0; i < box->count(); ++i) {
        const QModelIndex index = view->model()->index(i, 0);
        if (view->selectionModel()->isSelected(index))
            continue;
        const QRect row = view->visualRect(index) & shown.rect();
        ASSERT_FALSE(row.isEmpty()) << i;
        const QRgb background = shown.pixel(shown.width() - 1, row.top());
        int left = -1;
        for (int x = 0; x < shown.width() && left < 0; ++x)
            for (int y = row.top(); y <= row.bottom() && left < 0; ++y)
                if (shown.pixel(x, y) != background)
                    left = x;
        const QString text = box->itemText(i);
        ASSERT_GE(left, 0) << "nothing drawn for " << text.toStdString();
        EXPECT_LE(left + fm.horizontalAdvance(text), shown.width())
            << text.toStdString() << " from " << left << " in a list of " << shown.width() << " pixels";
    }
}

TEST_P(WindowAtFontSize, the_file_type_list_shows_every_type_whole_in_every_language)
{
    namespace FF = Tavno::Document::FileFormat;
    FF::initFileDialog();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("TAVNO"), QString())
        .setValue(QStringLiteral("SystemFileDialog"), false);
    for (const char* code : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(switchTo(QString::fromLatin1(code)));
        TestSupport::WhenShown<FF::TavnoFileDialog> script([&](FF::TavnoFileDialog* dialog) {
            QComboBox* types = dialog->form()->fileTypeCombo;
            ASSERT_GT(types->count(), 1);
            // The last, short entry chosen: the long ones have the list's background.
            types->setCurrentIndex(types->count() - 1);
            types->showPopup();
            QWidget* popup = types->view()->window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, TestSupport::kWaitMs));
            expectEntriesWhole(types);
            if (std::string(code) == "ru")
                save(popup, QStringLiteral("file_types_ru"));
            types->hidePopup();
            dialog->reject();
        });
        w().imageFormats->GetOpenFileNames(&w(), m_Folder.path() + QLatin1Char('/'), true);
        EXPECT_TRUE(script.ran());
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowAtFontSize, ::testing::Values(96, 120, 144));

} // namespace
