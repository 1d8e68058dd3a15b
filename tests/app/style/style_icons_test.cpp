// Style icons from state images, and the helpers that mark widgets for the skinned style.
#include "StyleTestSupport.h"
#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"
#include "app/style/StyleIconEngine.h"
#include "app/style/StyleManager.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace Tavno::Style;

// Checks icons and widget helpers by comparing whole images and properties. The fixture's icon()
// writes one-coloured files, iconFromStateFiles() turns their common prefix into a QIcon, and
// shown() renders it for a mode and state, so the colour that comes out tells which file was
// chosen. Icons from iconByPrefix() are compared with the program's resources in the same way. The
// style belongs to the whole application, so the fixture applies TavnoStyle before and after each
// test, and tests switch to DarkStyle in between.
const QSize kSize(16, 16);

// Uses the pixel format that shown() and resource() convert to. QImage's == also compares formats,
// so another one here would make equal colours differ.
QImage solid(const QColor& color)
{
    QImage image(kSize, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The icon's image at its own size (icons never scale up).
QImage shown(const QIcon& icon, QIcon::Mode mode, QIcon::State state)
{
    // Asking for 64 by 64 gives a 16 by 16 image back unscaled, so it can be compared pixel by
    // pixel with solid().
    return icon.pixmap(QSize(64, 64), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resource(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

class StyleIcons : public ::testing::Test {
protected:
    // GoogleTest skips the test body when an ASSERT fails here, so the tests may rely on the
    // folder being there.
    void SetUp() override
    {
        StyleTest::application();
        ASSERT_TRUE(m_Dir.isValid());
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle")));
    }
    // Runs even when a test stops at an ASSERT, so a DarkStyle set there does not reach the next
    // test.
    void TearDown() override { StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("TavnoStyle"))); }

    // Writes the state images `suffixes` of icon `name`, each in its own colour; returns the prefix.
    QString icon(const QString& name, const QMap<QString, QColor>& suffixes)
    {
        // The keys carry the rest of the file name: "lone" and "-normal.png" make lone-normal.png.
        // PNG is lossless, so the colours read back unchanged. EXPECT is used since ASSERT cannot
        // stand in a function that returns a value.
        for (auto it = suffixes.begin(); it != suffixes.end(); ++it)
            EXPECT_TRUE(solid(it.value()).save(m_Dir.filePath(name + it.key())));
        return m_Dir.filePath(name);
    }

    // GoogleTest makes a new fixture object for each test, so each has its own empty folder,
    // removed with its files when the object is destroyed.
    QTemporaryDir m_Dir;
};

TEST_F(StyleIcons, a_lone_normal_image_serves_normal_active_selected_and_active_on)
{
    // this-> is needed: the local icon already hides the method of that name in its own
    // initialiser.
    const QIcon icon = iconFromStateFiles(this->icon(QStringLiteral("lone"), {{QStringLiteral("-normal.png"), Qt::red}}));
    ASSERT_FALSE(icon.isNull());
    const QImage red = solid(Qt::red);
    EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::Off), red);
    EXPECT_EQ(shown(icon, QIcon::Active, QIcon::Off), red);
    EXPECT_EQ(shown(icon, QIcon::Selected, QIcon::Off), red);
    EXPECT_EQ(shown(icon, QIcon::Active, QIcon::On), red);
    // Qt derives the disabled look: not the plain image.
    EXPECT_NE(shown(icon, QIcon::Disabled, QIcon::Off), red);
}

TEST_F(StyleIcons, the_stateful_family_falls_back_step_by_step)
{
    const QIcon icon = iconFromStateFiles(this->icon(QStringLiteral("full"), {{QStringLiteral("-normal.png"), Qt::red},
                                                                             {QStringLiteral("-normal-hovered.png"), Qt::green},
                                                                             {QStringLiteral("-normal-disabled.png"), Qt::gray},
                                                                             {QStringLiteral("-checked.png"), Qt::blue},
                                                                             {QStringLiteral("-checked-clicked.png"), Qt::cyan},
                                                                             {QStringLiteral("-checked-disabled.png"), Qt::black}}));
    EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::Off), solid(Qt::red));
    EXPECT_EQ(shown(icon, QIcon::Active, QIcon::Off), solid(Qt::green));
    // No unchecked clicked image was written, so Selected falls back to the hovered one.
    EXPECT_EQ(shown(icon, QIcon::Selected, QIcon::Off), solid(Qt::green));
    EXPECT_EQ(shown(icon, QIcon::Disabled, QIcon::Off), solid(Qt::gray));
    EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::On), solid(Qt::blue));
    // No checked hovered image was written either. The fallback stays with the checked state and
    // gives blue, not the unchecked hovered green.
    EXPECT_EQ(shown(icon, QIcon::Active, QIcon::On), solid(Qt::blue));
    EXPECT_EQ(shown(icon, QIcon::Selected, QIcon::On), solid(Qt::cyan));
    EXPECT_EQ(shown(icon, QIcon::Disabled, QIcon::On), solid(Qt::black));
}

TEST_F(StyleIcons, a_plain_image_wins_over_the_stateful_family)
{
    // The plain and the -normal image have different colours, so yellow in the normal state shows
    // which one won. The hover image is still taken beside the plain one.
    const QIcon icon = iconFromStateFiles(this->icon(QStringLiteral("both"), {{QStringLiteral(".png"), Qt::yellow},
                                                                             {QStringLiteral("-normal.png"), Qt::red},
                                                                             {QStringLiteral("-hover.png"), Qt::green}}));
    EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::Off), solid(Qt::yellow));
    EXPECT_EQ(shown(icon, QIcon::Active, QIcon::Off), solid(Qt::green));
    // No clicked image: the hover image is the pressed one.
    EXPECT_EQ(shown(icon, QIcon::Active, QIcon::On), solid(Qt::green));
    EXPECT_TRUE(iconFromStateFiles(QString()).isNull());
    EXPECT_TRUE(iconFromStateFiles(m_Dir.filePath(QStringLiteral("none"))).isNull());
}

TEST_F(StyleIcons, a_style_icon_follows_the_style_and_falls_back_to_the_built_in_skin)
{
    // Made under TavnoStyle and kept across the switch below, to show that an existing icon
    // changes its picture with the style.
    const QIcon parent = iconByPrefix(QStringLiteral("std/to_parent"));
    EXPECT_EQ(shown(parent, QIcon::Normal, QIcon::Off), resource(QStringLiteral(":/style/std/to_parent-normal.png")));
    const QIcon thumb = iconByPrefix(QStringLiteral("std/tabs_thumb"));

    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    const QString dark = QStringLiteral(":/ExtraStyles/Styles/DarkStyle/");
    // If the two looks had the same picture here, the next check would pass without the icon
    // following the style.
    ASSERT_NE(resource(dark + QStringLiteral("std/to_parent-normal.png")), resource(QStringLiteral(":/style/std/to_parent-normal.png")));
    EXPECT_EQ(shown(parent, QIcon::Normal, QIcon::Off), resource(dark + QStringLiteral("std/to_parent-normal.png")));

    // A name the dark folder lacks comes from the built-in skin.
    ASSERT_FALSE(QFile::exists(dark + QStringLiteral("std/tabs_thumb-normal.png")));
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/style/std/tabs_thumb-normal.png")));
    EXPECT_FALSE(thumb.isNull());
    // thumb was made before the switch, while the next check makes the icon anew under DarkStyle;
    // both ways reach the built-in skin.
    EXPECT_EQ(shown(thumb, QIcon::Normal, QIcon::Off), resource(QStringLiteral(":/style/std/tabs_thumb-normal.png")));
    EXPECT_EQ(shown(iconByPrefix(QStringLiteral("std/tabs_thumb")), QIcon::Active, QIcon::Off),
              resource(QStringLiteral(":/style/std/tabs_thumb-normal-hovered.png")));
}

TEST_F(StyleIcons, missing_names_give_null_icons_and_absolute_names_stay_fixed)
{
    EXPECT_TRUE(iconByPrefix(QStringLiteral("std/no_such_icon")).isNull());
    // A name that is already a full resource path does not follow the applied style, so the
    // picture is the same after the switch to DarkStyle.
    const QIcon fixed = iconByPrefix(QStringLiteral(":/style/std/view_list"));
    EXPECT_EQ(shown(fixed, QIcon::Normal, QIcon::Off), resource(QStringLiteral(":/style/std/view_list-normal.png")));
    EXPECT_EQ(shown(fixed, QIcon::Normal, QIcon::On), resource(QStringLiteral(":/style/std/view_list-checked.png")));
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    EXPECT_EQ(shown(fixed, QIcon::Normal, QIcon::Off), resource(QStringLiteral(":/style/std/view_list-normal.png")));
}

TEST_F(StyleIcons, the_styles_standard_icons_come_from_the_skin_and_name_the_button)
{
    QToolButton button;
    // The button is passed so that the style can record the icon's name in its property, which is
    // checked below.
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogListView, nullptr, &button);
    EXPECT_EQ(shown(icon, QIcon::Normal, QIcon::Off), resource(QStringLiteral(":/style/std/view_list-normal.png")));
    EXPECT_EQ(button.property(tavnoIconProperty).toString(), QStringLiteral("std/view_list"));
    // Others are the base style's.
    EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_TrashIcon).isNull());
}

// The largest grey-level step between the icon, laid on `ground`, and the bare ground.
int contrastOn(const QIcon& icon, QIcon::Mode mode, QIcon::State state, const QColor& ground)
{
    const QImage glyph = shown(icon, mode, state);
    QImage laid(glyph.size(), QImage::Format_ARGB32);
    laid.fill(ground);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&laid);
        painter.drawImage(0, 0, glyph);
    }
    int most = 0;
    // The one strongest pixel decides. On a grey ground of 224 a pixel of 144 gives 80; an icon
    // that draws nothing gives 0.
    for (int y = 0; y < laid.height(); ++y)
        for (int x = 0; x < laid.width(); ++x)
            most = std::max(most, std::abs(qGray(laid.pixel(x, y)) - qGray(ground.rgb())));
    return most;
}

// Draws seven standard icons, unchecked and checked, on the window colour of both looks. A glyph
// passes when at least one pixel is 80 or more grey levels away from the window, lighter or
// darker.
TEST_F(StyleIcons, the_file_windows_tool_icons_stand_out_from_the_window_in_every_built_in_look)
{
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ArrowBack,           QStyle::SP_ArrowForward,
                                            QStyle::SP_FileDialogToParent,  QStyle::SP_FileDialogNewFolder,
                                            QStyle::SP_FileDialogListView,  QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_FileDialogContentsView};
    for (const char* look : {"TavnoStyle", "DarkStyle"}) {
        StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(look)));
        const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Window);
        for (const QStyle::StandardPixmap id : icons) {
            // A new button for each icon, so the name in the failure message cannot be left over
            // from the icon before.
            QToolButton button;
            const QIcon icon = QApplication::style()->standardIcon(id, nullptr, &button);
            ASSERT_FALSE(icon.isNull()) << look << " " << id;
            // The view buttons are checkable: the shown view is the checked one.
            for (const QIcon::State state : {QIcon::Off, QIcon::On})
                EXPECT_GE(contrastOn(icon, QIcon::Normal, state, window), 80)
                    << look << " icon " << id << " state " << state << " "
                    << button.property(tavnoIconProperty).toString().toStdString();
        }
    }
}

TEST_F(StyleIcons, shape_and_icon_helpers_set_properties_and_sizes)
{
    QWidget plain;
    setTavnoShape(&plain, tavnoShapeTool);
    EXPECT_EQ(plain.property("tavnoShape").toString(), QStringLiteral("ToolType"));

    QPushButton noIcon;
    noIcon.setIconSize(QSize(5, 6));
    setTavnoShape(&noIcon, tavnoShapeNone);
    EXPECT_EQ(noIcon.iconSize(), QSize(5, 6));

    QPushButton withIcon;
    // Just the image's size matters here, so its pixels are left unfilled. The shape call takes 23
    // by 17 over as the icon size.
    withIcon.setIcon(QIcon(QPixmap::fromImage(QImage(23, 17, QImage::Format_ARGB32))));
    setTavnoShape(&withIcon, tavnoShapeToolBtn);
    EXPECT_EQ(withIcon.iconSize(), QSize(23, 17));

    QToolButton kept;
    const QIcon before(QPixmap::fromImage(solid(Qt::red)));
    kept.setIcon(before);
    // The name is recorded although it leads to no image, and the button keeps its icon. Equal
    // cache keys show that it is the same icon and not a lookalike.
    setTavnoIcon(&kept, ":/nowhere/icon");
    EXPECT_EQ(kept.property("tavnoIcon").toString(), QStringLiteral(":/nowhere/icon"));
    EXPECT_EQ(kept.icon().cacheKey(), before.cacheKey());

    QToolButton shaped;
    shaped.setIconSize(QSize(40, 40));
    // The shape is set before the icon. The 40 by 40 size then gives way to the image's own,
    // unlike the None shape further down, which keeps it.
    shaped.setProperty("tavnoShape", QStringLiteral("ToolType"));
    setTavnoIcon(&shaped, "texttab/bold");
    EXPECT_EQ(shaped.iconSize(), QImage(QStringLiteral(":/style/texttab/bold-normal.png")).size());
    EXPECT_EQ(shown(shaped.icon(), QIcon::Normal, QIcon::On), resource(QStringLiteral(":/style/texttab/bold-checked.png")));

    QToolButton styled;
    styled.setIconSize(QSize(40, 40));
    setStyleIcon(&styled, "Docking/close", "None");
    EXPECT_EQ(styled.property("tavnoShape").toString(), QStringLiteral("None"));
    EXPECT_EQ(styled.property("tavnoIcon").toString(), QStringLiteral("Docking/close"));
    EXPECT_EQ(styled.iconSize(), QSize(40, 40));
    EXPECT_EQ(shown(styled.icon(), QIcon::Active, QIcon::Off),
              resource(QStringLiteral(":/style/Docking/close-normal-hovered.png")));
}

// Base is compared with the style's Window colour, Highlight with Mid, and both text roles with
// WindowText, while Light and Dark are fixed values for the look. The check runs per colour group,
// since a palette can differ between active, inactive and disabled.
TEST_F(StyleIcons, component_palette_takes_the_program_colours_and_the_styles_window_roles)
{
    QFrame frame;
    setComponentPalette(&frame);
    EXPECT_EQ(frame.frameStyle(), QFrame::Panel | QFrame::Sunken);
    EXPECT_EQ(frame.lineWidth(), 1);
    const QPalette standard = QApplication::style()->standardPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(frame.palette().color(group, QPalette::Light), QColor(255, 255, 255));
        EXPECT_EQ(frame.palette().color(group, QPalette::Dark), QColor(162, 162, 162));
        EXPECT_EQ(frame.palette().color(group, QPalette::Base), standard.color(group, QPalette::Window));
        EXPECT_EQ(frame.palette().color(group, QPalette::Text), standard.color(group, QPalette::WindowText));
        EXPECT_EQ(frame.palette().color(group, QPalette::Highlight), standard.color(group, QPalette::Mid));
        EXPECT_EQ(frame.palette().color(group, QPalette::HighlightedText), standard.color(group, QPalette::WindowText));
    }
    StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("DarkStyle")));
    // A second frame, given its palette after the switch. Dark is now 37 instead of 162, so the
    // helper's own colours change with the look too.
    QFrame dark;
    setComponentPalette(&dark);
    EXPECT_EQ(dark.palette().color(QPalette::Active, QPalette::Dark), QColor(37, 37, 37));
    EXPECT_EQ(dark.palette().color(QPalette::Active, QPalette::Base), QColor(54, 58, 64));
}

TEST_F(StyleIcons, an_editable_combo_box_keeps_its_own_edit_reaction_off)
{
    // Gives the later check its meaning: disconnect() with these names returns true just when it
    // removed a connection. If Qt had no slot of this name, the false expected below would prove
    // nothing.
    QComboBox reference;
    reference.setEditable(true);
    // Qt's own editable box reacts to a finished edit.
    EXPECT_TRUE(QObject::disconnect(reference.lineEdit(), SIGNAL(editingFinished()), &reference, SLOT(_q_editingFinished())));

    QComboBox box;
    box.addItems({QStringLiteral("one"), QStringLiteral("two")});
    setEditable(&box, true, false);
    ASSERT_TRUE(box.isEditable());
    QLineEdit* edit = box.lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(QObject::disconnect(edit, SIGNAL(editingFinished()), &box, SLOT(_q_editingFinished())));
    // A second call on a box that is already editable must not replace its line edit, or the typed
    // text and outside connections to it would be lost.
    setEditable(&box, true, true);
    EXPECT_EQ(box.lineEdit(), edit);

    setEditable(&box, false, false);
    EXPECT_FALSE(box.isEditable());
    EXPECT_EQ(box.lineEdit(), nullptr);
    EXPECT_FALSE(box.testAttribute(Qt::WA_InputMethodEnabled));

    // With the popup made already, its scroll bar follows the style's popup hint.
    QComboBox popped;
    popped.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // view() creates the popup if there is none, so it is called before setEditable() to have the
    // popup there already.
    QAbstractItemView* view = popped.view();
    setEditable(&popped, true, false);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    setEditable(&popped, false, false);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(popped.count(), 2);
}

} // namespace
