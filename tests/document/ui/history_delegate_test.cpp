#include "../jobs/test_support.h"

#include "document/ui/HistoryDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <vector>

using Tavno::GUI::HistoryDelegate;

namespace {

const QColor kText(0, 0, 255);
const QColor kDisabledText(255, 0, 0);
const QColor kHighlightedText(0, 160, 0);
const QColor kHighlight(255, 0, 255);
const QColor kPaper(255, 255, 255);

QFont plainFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    // Whole pixels only, so every text pixel has exactly the pen's colour.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A tree widget selects whole rows, so its rows ask for the decoration shown as selected and
// the text gets the whole width; the selected case below asks for the other form.
QStyleOptionViewItem optionFor(const QRect& rect, QStyle::State state, bool decorationSelected = true)
{
    QStyleOptionViewItem opt;
    opt.rect = rect;
    opt.state = state;
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        opt.palette.setColor(g, QPalette::Text, kText);
        opt.palette.setColor(g, QPalette::HighlightedText, kHighlightedText);
        opt.palette.setColor(g, QPalette::Highlight, kHighlight);
    }
    opt.palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    opt.palette.setColor(QPalette::Disabled, QPalette::HighlightedText, kDisabledText);
    opt.palette.setColor(QPalette::Disabled, QPalette::Highlight, kHighlight);
    opt.font = plainFont();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.decorationSize = QSize(16, 16);
    opt.textElideMode = Qt::ElideRight;
    opt.direction = Qt::LeftToRight;
    opt.showDecorationSelected = decorationSelected;
    return opt;
}

struct Item {
    QString text;
    QVariant flat;  // role 33
    QVariant step;  // role 36
    QVariant count; // role 35
};

QImage paintItem(HistoryDelegate& delegate, const Item& item, const QSize& size,
                 QStyle::State state = QStyle::State_Enabled | QStyle::State_Active, bool decorationSelected = true)
{
    QStandardItemModel model(1, 1);
    QStandardItem* cell = new QStandardItem(item.text);
    cell->setData(item.flat, 33);
    cell->setData(item.count, 35);
    cell->setData(item.step, 36);
    model.setItem(0, 0, cell);
    QImage image(size, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter painter(&image);
    delegate.paint(&painter, optionFor(QRect(QPoint(0, 0), size), state, decorationSelected), model.index(0, 0));
    return image;
}

int countColour(const QImage& image, const QColor& colour, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

int textMargin()
{
    return QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, nullptr) + 1;
}

struct RedoCase {
    int active;
    QVariant flat;
    QVariant step;
    QStyle::State state;
    bool disabledColours;
};

class HistoryDelegateRedo : public ::testing::TestWithParam<RedoCase> {};

} // namespace

// Only a step numbered above the active flat index is drawn in the disabled colours (or any
// item of a disabled view).
TEST_P(HistoryDelegateRedo, only_later_steps_take_the_disabled_colours)
{
    JobsTest::application();
    const RedoCase c = GetParam();
    HistoryDelegate delegate;
    delegate.SetActiveFlatIndex(std::uint32_t(c.active));
    const QImage image = paintItem(delegate, {QStringLiteral("Brush"), c.flat, c.step, {}}, QSize(160, 20), c.state);
    const QColor want = c.disabledColours ? kDisabledText : kText;
    const QColor other = c.disabledColours ? kText : kDisabledText;
    EXPECT_GT(countColour(image, want), 0);
    EXPECT_EQ(countColour(image, other), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Items, HistoryDelegateRedo,
    ::testing::Values(RedoCase{4, 6, 1, QStyle::State_Enabled | QStyle::State_Active, true},   // a later step
                      RedoCase{4, 6, 0, QStyle::State_Enabled | QStyle::State_Active, false},  // a later snapshot
                      RedoCase{4, 4, 1, QStyle::State_Enabled | QStyle::State_Active, false},  // the current one
                      RedoCase{4, 3, 1, QStyle::State_Enabled | QStyle::State_Active, false},  // an earlier step
                      RedoCase{4, QVariant(), 1, QStyle::State_Enabled, false},               // not numbered
                      RedoCase{9, 3, 0, QStyle::State_Active, true}));                        // view disabled

// A selected item's text takes the highlighted-text colour and the text area no fill (with
// the decoration not shown as selected, the standard background paints none either).
TEST(HistoryDelegate, a_selected_item_gets_the_highlighted_text_colour_and_no_fill)
{
    JobsTest::application();
    HistoryDelegate delegate;
    delegate.SetActiveFlatIndex(10);
    const QImage image = paintItem(delegate, {QStringLiteral("Brush"), 2, 1, {}}, QSize(160, 20),
                                   QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected, false);
    EXPECT_GT(countColour(image, kHighlightedText), 0);
    EXPECT_EQ(countColour(image, kHighlight), 0);
    EXPECT_EQ(countColour(image, kText), 0);
}

// The count stands right-aligned in the text rectangle, drawn as a plain single line; the
// text gives way to it. Oracle: the count drawn alone by QPainter at that place.
TEST(HistoryDelegate, the_child_count_keeps_its_place_at_the_right)
{
    JobsTest::application();
    const QFont font = plainFont();
    const QFontMetrics fm(font);
    const int countWidth = fm.horizontalAdvance(QStringLiteral("12"));
    for (const QString& text : {QStringLiteral("A"), QStringLiteral("A rather long history text that will not fit")}) {
        SCOPED_TRACE(text.toStdString());
        HistoryDelegate delegate;
        const QSize size(140, 20);
        const QImage image = paintItem(delegate, {text, 1, 0, 12}, size);
        const QRect t = QRect(QPoint(0, 0), size).adjusted(textMargin(), 0, -textMargin(), 0);
        QImage reference(size, QImage::Format_RGB32);
        reference.fill(kPaper);
        {
            QPainter p(&reference);
            p.setFont(font);
            p.setPen(kText);
            p.drawText(t, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("12"));
        }
        const QRect countArea(t.right() - countWidth + 1, 0, countWidth, size.height());
        EXPECT_GT(countColour(reference, kText, countArea), 0);
        EXPECT_EQ(image.copy(countArea), reference.copy(countArea));
        // The text itself is drawn left of the count.
        EXPECT_GT(countColour(image, kText, QRect(0, 0, countArea.left(), size.height())), 0);
    }
}

// When the count alone is wider than the row, it is dropped: the row looks exactly like the
// same item without a count.
TEST(HistoryDelegate, a_count_wider_than_the_row_is_dropped)
{
    JobsTest::application();
    HistoryDelegate delegate;
    const QFontMetrics fm(plainFont());
    const QSize narrow(fm.horizontalAdvance(QStringLiteral("1234")) + 2 * textMargin() - 1, 20);
    const QImage withCount = paintItem(delegate, {QStringLiteral("Brush"), 1, 0, 1234}, narrow);
    const QImage without = paintItem(delegate, {QStringLiteral("Brush"), 1, 0, {}}, narrow);
    EXPECT_GT(countColour(without, kText), 0);
    EXPECT_EQ(withCount, without);
    // Wide enough, the count is drawn and the rows differ.
    const QSize wide(200, 20);
    EXPECT_NE(paintItem(delegate, {QStringLiteral("Brush"), 1, 0, 1234}, wide),
              paintItem(delegate, {QStringLiteral("Brush"), 1, 0, {}}, wide));
}

// Line feeds give separate lines, each elided on its own. Oracle: the same delegate given the
// lines already elided by QFontMetrics at the text width.
TEST(HistoryDelegate, each_line_of_a_multi_line_text_is_elided_on_its_own)
{
    JobsTest::application();
    HistoryDelegate delegate;
    const QFont font = plainFont();
    const QFontMetrics fm(font);
    const QSize size(90, 2 * fm.height() + 6);
    const int width = size.width() - 2 * textMargin();
    const QString first = QStringLiteral("The first line is far too long");
    const QString second = QStringLiteral("And so is the second one here");
    const QImage long_ = paintItem(delegate, {first + QLatin1Char('\n') + second, 1, 0, {}}, size);
    const QString elided = fm.elidedText(first, Qt::ElideRight, width) + QLatin1Char('\n') +
                           fm.elidedText(second, Qt::ElideRight, width);
    ASSERT_NE(elided, first + QLatin1Char('\n') + second);
    const QImage pre = paintItem(delegate, {elided, 1, 0, {}}, size);
    EXPECT_EQ(long_, pre);
    // Two lines: text in the upper and in the lower half.
    EXPECT_GT(countColour(long_, kText, QRect(0, 0, size.width(), size.height() / 2)), 0);
    EXPECT_GT(countColour(long_, kText, QRect(0, size.height() / 2, size.width(), size.height() / 2)), 0);
}

// The editor covers the text, not the icon.
TEST(HistoryDelegate, the_editor_covers_the_text_and_not_the_icon)
{
    JobsTest::application();
    HistoryDelegate delegate;
    QStandardItemModel model(1, 1);
    QPixmap icon(16, 16);
    icon.fill(Qt::black);
    auto* cell = new QStandardItem(QIcon(icon), QStringLiteral("Checkpoint 1"));
    model.setItem(0, 0, cell);
    QLineEdit editor;
    delegate.updateEditorGeometry(&editor, optionFor(QRect(0, 0, 200, 20), QStyle::State_Enabled),
                                  model.index(0, 0));
    EXPECT_GE(editor.geometry().left(), 16);
    EXPECT_LE(editor.geometry().right(), 199);
    EXPECT_GT(editor.geometry().width(), 0);
}

// Stored first, then reported; a model that is not a tree widget's reports no item.
TEST(HistoryDelegate, ending_an_edit_stores_the_text_then_reports)
{
    JobsTest::application();
    HistoryDelegate delegate;
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("Checkpoint 1")));
    QLineEdit editor;
    editor.setText(QStringLiteral("Mine"));
    std::vector<QString> seen;
    int nulls = 0;
    QObject::connect(&delegate, &HistoryDelegate::EndEditor, [&](QTreeWidgetItem* item) {
        seen.push_back(model.index(0, 0).data().toString());
        nulls += item == nullptr;
    });
    delegate.setModelData(&editor, &model, model.index(0, 0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QStringLiteral("Mine"));
    EXPECT_EQ(nulls, 1);
}
