// Writes the pointer images of the image view's tools (resources/cursors/Resources/): the
// open and closed hand of panning and the magnifier with plus, minus or an empty lens of
// zooming. Each is a 16 x 16 pixel drawing: black outline, white inside, transparent elsewhere.
// The eyedropper adds its 32 x 32 pipette (tip at (2, 15)) and the 125 x 125 frame of its
// colour ring (outlines at radii 34, 48 and 60 around the centre). The selection tools add
// the 16 x 16 move pointer over a selection (arrow tip at (1, 1)) and the 19 x 19 sign of a
// tool that cannot work on the image (centre (9, 9)).
// The magnifier's lens is centred on pixel (6, 6), the hot spot its users give; the hands are
// used with their hot spot at the centre.
//   mattecore_make_cursors <folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <utility>

namespace {

// '.' transparent, 'X' black, 'o' white.
const char* const kHandOpen[16] = {
    ".......XX.......",
    "...XX.XooXXX....",
    "..XooXXooXooX...",
    "..XooXXooXooX.X.",
    "...XooXooXooXXoX",
    "...XooXooXooXooX",
    ".XX.XooooooXooX.",
    "XooXXoooooooooX.",
    "XoooXooooooooX..",
    ".XoooooooooooX..",
    "..XooooooooooX..",
    "..XoooooooooX...",
    "...XooooooooX...",
    "....XoooooooX...",
    ".....XooooooX...",
    ".....XooooooX...",
};

const char* const kHandClose[16] = {
    "................",
    "................",
    "................",
    "....XX.XX.XX....",
    "...XooXooXooXX..",
    "...XooooooooXoX.",
    "....XoooooooooX.",
    "...XXoooooooooX.",
    "..XooooooooooX..",
    "..XoooooooooX...",
    "...XooooooooX...",
    "....XoooooooX...",
    ".....XooooooX...",
    ".....XooooooX...",
    "................",
    "................",
};

const char* const kZoomNone[16] = {
    "................",
    "....XXXXX.......",
    "...XoooooX......",
    "..XoooooooX.....",
    ".XoooooooooX....",
    ".XoooooooooX....",
    ".XoooooooooX....",
    ".XoooooooooX....",
    ".XoooooooooX....",
    "..XoooooooX.....",
    "...XoooooXXX....",
    "....XXXXX.XXX...",
    "...........XXX..",
    "............XXX.",
    ".............XX.",
    "................",
};

QImage Draw(const char* const rows[16])
{
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = rows[y][x];
            image.setPixel(x, y, c == 'X' ? qRgba(0, 0, 0, 255) : c == 'o' ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0));
        }
    return image;
}

// The empty magnifier with a sign in its lens: a bar through the centre, and a second one
// across it for the plus.
QImage Magnifier(bool horizontalBar, bool verticalBar)
{
    QImage image = Draw(kZoomNone);
    for (int k = 4; k <= 8; ++k) {
        if (horizontalBar)
            image.setPixel(k, 6, qRgba(0, 0, 0, 255));
        if (verticalBar)
            image.setPixel(6, k, qRgba(0, 0, 0, 255));
    }
    return image;
}

bool Save(const QImage& image, const QString& folder, const char* name)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

namespace {

// A pipette lying from the tip at (2, 15) up and right: black outline, white glass.
QImage Pipette()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(2.5, 15.5);
    p.rotate(-30.0);
    QPainterPath body;
    body.moveTo(0, 0);
    body.lineTo(6, -2);
    body.lineTo(20, -2);
    body.lineTo(20, 2);
    body.lineTo(6, 2);
    body.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(body);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(20, -4, 8, 8), 2, 2);
    return image;
}

// The ring's frame: dark outlines where the ring's parts meet.
QImage RingFrame()
{
    QImage image(125, 125, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 40, 220), 1.0));
    for (double r : {34.0, 48.0, 60.0})
        p.drawEllipse(QPointF(62.5, 62.5), r, r);
    return image;
}

// An arrow with a small four-way cross at its lower right.
const char* const kMoveSelect[16] = {
    "................",
    ".X..............",
    ".XX.............",
    ".XoX............",
    ".XooX...........",
    ".XoooX..........",
    ".XooooX.........",
    ".XoooooX........",
    ".XooooooX.......",
    ".XoooXXXXX..X...",
    ".XooX......XoX..",
    ".XoX.....XXXoXXX",
    ".XX......XoooooX",
    ".X.......XXXoXXX",
    "...........XoX..",
    "............X...",
};

// A ring with a diagonal bar: white body with a black outline.
QImage Prohibited()
{
    QImage image(19, 19, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::black), 4.0}, std::pair{QColor(Qt::white), 2.0}}) {
        p.setPen(QPen(colour, width));
        p.drawEllipse(QPointF(9.5, 9.5), 6.5, 6.5);
        p.drawLine(QPointF(5.0, 5.0), QPointF(14.0, 14.0));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mattecore_make_cursors <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = Save(Draw(kHandOpen), folder, "HandOpen.png") && Save(Draw(kHandClose), folder, "HandClose.png") &&
                    Save(Draw(kZoomNone), folder, "ZoomNone.png") &&
                    Save(Magnifier(true, true), folder, "ZoomIn.png") &&
                    Save(Magnifier(true, false), folder, "ZoomOut.png") &&
                    Save(Pipette(), folder, "EyeDrop_32x32.png") && Save(RingFrame(), folder, "EyeDrop_frame.png") &&
                    Save(Draw(kMoveSelect), folder, "move_select_16x16.png") &&
                    Save(Prohibited(), folder, "disabled_tool.png");
    return ok ? 0 : 1;
}
