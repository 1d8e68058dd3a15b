// The icon-set view: the folder model's rows and the delegate's cell painting.
#include "app/iconview/IconViewDelegate.h"
#include "app/iconview/IconViewModel.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Tavno::IconView::cDelegate;
using Tavno::IconView::cModel;

// Fixture that gives each test a temporary folder of its own, removed with the fixture, so images
// written by one test never turn up in the listing of another.
class IconView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // must outlast this function.
        static int argc = 1;
        static char name[] = "icon_view_test";
        static char* argv[] = {name, nullptr};
        // This set-up also runs for the derived IconViewMargins suite, and a process can hold only
        // one application object. QPixmap needs it to exist.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void writeImage(const QString& name, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_Dir.filePath(name), "PNG"));
    }
    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_Dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Collects the names in row order, so comparing the result with a list checks the sorting as
    // well as the content.
    QStringList toolTips(const cModel& model) const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.data(model.index(row), Qt::ToolTipRole).toString();
        return names;
    }
    QTemporaryDir m_Dir;
};

// Plain character order would put B.png before a.png, since capitals sort first. The listing goes
// by file name: notes.txt is left out, while c.jpg stays although its content is no image.
TEST_F(IconView, folder_images_are_listed_by_name_ignoring_case_with_thumbnails)
{
    writeImage(QStringLiteral("B.png"), QSize(300, 150));
    writeImage(QStringLiteral("a.png"), QSize(40, 40));
    writeBytes(QStringLiteral("c.jpg"), "not an image");
    writeBytes(QStringLiteral("notes.txt"), "text");

    cModel model;
    ASSERT_TRUE(model.openZip(m_Dir.path()));
    EXPECT_TRUE(model.isOpened());
    EXPECT_EQ(toolTips(model), (QStringList{QStringLiteral("a.png"), QStringLiteral("B.png"), QStringLiteral("c.jpg")}));

    const QPixmap small = model.data(model.index(0), Qt::DecorationRole).value<QPixmap>();
    const QPixmap wide = model.data(model.index(1), Qt::DecorationRole).value<QPixmap>();
    const QPixmap broken = model.data(model.index(2), Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(small.isNull());
    ASSERT_FALSE(wide.isNull());
    // The source is 300 x 150, beyond the bound on both sides, so an unscaled thumbnail would fail
    // here.
    EXPECT_LE(qMax(wide.width(), wide.height()), 120) << "thumbnails of at most 120 pixels";
    EXPECT_TRUE(broken.isNull()) << "an unreadable file keeps its row with a null thumbnail";
    // Row 3 is one past the last of the three rows, so the model has to answer with an invalid
    // value.
    EXPECT_FALSE(model.data(model.index(3), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());

    model.downZip();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isOpened());
}

// Both refusals, a folder holding only a text file and a path that does not exist, must leave the
// rows and the folder name of the earlier successful load in place.
TEST_F(IconView, folder_without_images_or_missing_leaves_the_loaded_list)
{
    writeImage(QStringLiteral("a.png"), QSize(10, 10));
    cModel model;
    ASSERT_TRUE(model.openZip(m_Dir.path()));

    QTemporaryDir textOnly;
    QFile text(textOnly.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    EXPECT_FALSE(model.openZip(textOnly.path()));
    EXPECT_FALSE(model.openZip(m_Dir.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(toolTips(model), QStringList{QStringLiteral("a.png")});
    EXPECT_EQ(model.folder(), m_Dir.path());
}

// The rectangle of the red thumbnail painted into a cell of the given size.
QRect paintedThumbnail(int cellSide, QSize pixmapSize)
{
    QStandardItemModel items;
    auto* item = new QStandardItem;
    QPixmap pixmap(pixmapSize);
    pixmap.fill(Qt::red);
    item->setData(pixmap, Qt::DecorationRole);
    items.appendRow(item);

    QImage canvas(cellSide, cellSide, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, cellSide, cellSide);
    cDelegate delegate;
    delegate.paint(&painter, option, items.index(0, 0));
    painter.end();

    // A null rectangle adds nothing to a union, so the result stays null when no red pixel is
    // found, and the caller can test for that.
    QRect found;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            // The red bound alone would also accept the light grey background, 230 in all three
            // channels; the green and blue bounds rule it out.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

// One case: the cell's side, the pixmap before scaling, and the first column and row where red
// must appear.
struct Margin {
    const char* name;
    int cell;
    QSize pixmap;
    int left;
    int top;
};

// Built on IconView for its application set-up. WithParamInterface adds the parameter without
// bringing in a second ::testing::Test base.
class IconViewMargins : public IconView, public ::testing::WithParamInterface<Margin> {};

TEST_P(IconViewMargins, thumbnail_sits_at_the_stated_margin)
{
    const Margin& c = GetParam();
    const QRect thumbnail = paintedThumbnail(c.cell, c.pixmap);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.left(), c.left);
    EXPECT_EQ(thumbnail.top(), c.top);
    // Centred: the far margins match the near ones (the outline may cover the last column/row).
    EXPECT_NEAR(c.cell - 1 - thumbnail.right(), c.left, 1);
    // QRect::bottom() is top + height - 1, hence the cell - 1. For nearly_square_in_81, 65 x 182 /
    // 200 gives a height of 59, so bottom is 11 + 59 - 1 = 69 and the far margin 80 - 69 = 11.
    EXPECT_NEAR(c.cell - 1 - thumbnail.bottom(), c.top, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, IconViewMargins,
    ::testing::Values(
        // 80: the 70-pixel area less nothing; 81: a square thumbnail fits 71 - 6 = 65, centred.
        Margin{"square_in_80", 80, QSize(200, 200), 5, 5}, Margin{"square_in_81", 81, QSize(200, 200), 8, 8},
        // Sides within a tenth count as square.
        Margin{"nearly_square_in_81", 81, QSize(200, 182), 8, 11},
        // 2:1 is not nearly square: 71 x 35.5 -> 71 x 35, top 5 + round(18) = 23.
        Margin{"wide_in_81", 81, QSize(200, 100), 5, 23}),
    [](const auto& info) { return std::string(info.param.name); });

// The size hint must come from the delegate's own setting, 110 x 110 until changed, as neither the
// option nor the index carries a size here.
TEST_F(IconView, delegate_reports_its_cell_size_and_paints_nothing_for_an_invalid_index)
{
    cDelegate delegate;
    const QStyleOptionViewItem option;
    EXPECT_EQ(delegate.sizeHint(option, QModelIndex()), QSize(110, 110));
    delegate.setCellSize(QSize(64, 48));
    EXPECT_EQ(delegate.sizeHint(option, QModelIndex()), QSize(64, 48));

    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    const QImage before = canvas;
    QPainter painter(&canvas);
    QStyleOptionViewItem cell;
    cell.rect = QRect(0, 0, 40, 40);
    delegate.paint(&painter, cell, QModelIndex());
    painter.end();
    EXPECT_EQ(canvas, before);
}

// The item has no decoration data, so what is painted is the cell's background and frame alone.
TEST_F(IconView, plain_cell_shows_the_gradient_and_frame_around_no_thumbnail)
{
    QStandardItemModel items;
    items.appendRow(new QStandardItem);
    QImage canvas(100, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 100);
    cDelegate().paint(&painter, option, items.index(0, 0));
    painter.end();
    EXPECT_EQ(canvas.pixelColor(0, 50), QColor(120, 120, 130)) << "frame";
    EXPECT_EQ(canvas.pixelColor(99, 50), QColor(120, 120, 130)) << "frame at the last column";
    EXPECT_EQ(canvas.pixelColor(50, 20), QColor(230, 230, 230)) << "top colour down to 30 percent";
    // Row 97 lies a little short of the gradient's end, so the colour is compared with a
    // tolerance.
    const QColor low = canvas.pixelColor(50, 97);
    EXPECT_NEAR(low.red(), 196, 3) << "bottom colour at the bottom";
}

} // namespace
