// The history panel on a screen Qt scales by two (a 4K laptop at 200 %): the document's
// thumbnail is made at the screen's own pixels. Qt reads the factor only before the application
// exists, so this program sets it first.
#include "../workspace/workspace_support.h"

#include "document/ui/HistoryComponent.h"

#include "ui_HistoryComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace WSTest;
using namespace Tavno::Document;
using Tavno::GUI::HistoryComponent;

namespace {

class ScaledScreen : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("QT_SCALE_FACTOR", "2", 1);
        ::unsetenv("QT_SCREEN_SCALE_FACTORS");
        ::unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
        JobsTest::application();
    }
};

[[maybe_unused]] ::testing::Environment* const g_Scaled = ::testing::AddGlobalTestEnvironment(new ScaledScreen);

} // namespace

// Columns of one device pixel each stay apart; a thumbnail of the label's 64 pixels, enlarged by
// the screen, blends them and doubles every pixel.
TEST(ScaledHistoryPanel, the_document_thumbnail_has_the_screens_pixels)
{
    WorkSpace ws;
    open(ws, documentOf({solid(1, "Back", {20, 40, 60, 255})}));
    HistoryComponent panel;
    panel.ConnectToWS(&ws);
    panel.show();
    ASSERT_DOUBLE_EQ(panel.form()->imgThumbnail->devicePixelRatioF(), 2.0);
    QImage stripes(128, 96, QImage::Format_ARGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixelColor(x, y, x % 2 ? QColor(0, 0, 200) : QColor(200, 0, 0));
    ws.UpdateThumbnail(0, 0, stripes, QStringLiteral("stripes"));
    emit ws.ThumbnailReady(0, 0);

    const QPixmap shown = panel.form()->imgThumbnail->pixmap(Qt::ReturnByValue);
    EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), 2.0);
    ASSERT_EQ(shown.size(), QSize(128, 128));
    const QImage im = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    // 128 x 96 at (0, 16); the frame is one pixel of the panel, two of the screen.
    for (int x = 2; x < 126; ++x)
        EXPECT_EQ(im.pixelColor(x, 64), stripes.pixelColor(x, 0)) << x;
    for (const QPoint p : {QPoint(0, 64), QPoint(1, 64), QPoint(64, 16), QPoint(64, 17), QPoint(127, 64),
                           QPoint(64, 111)})
        EXPECT_EQ(im.pixelColor(p), QColor(Qt::darkGray)) << p.x() << "," << p.y();
    EXPECT_EQ(qAlpha(im.pixel(64, 15)), 0);
}
