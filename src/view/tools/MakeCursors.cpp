// Writes the pointer images of the image view's tools (resources/cursors/Resources/): the
// open and closed hand of panning and the magnifier with plus, minus or an empty lens of
// zooming. Each is a 16 x 16 pixel drawing: black outline, white inside, transparent elsewhere.
// The eyedropper adds its 32 x 32 pipette (tip at (2, 15)) and the 125 x 125 frame of its
// colour ring (outlines at radii 34, 48 and 60 around the centre). The selection tools add
// the 16 x 16 move pointer over a selection (arrow tip at (1, 1)) and the 19 x 19 sign of a
// tool that cannot work on the image (centre (9, 9)). The free transform adds its 24 x 24 move
// pointers (arrow tip at (6, 5), a four-way cross, scissors or the pivot sign at the lower right),
// the 24 x 24 curved double arrow of rotating, and the 17 x 17 double arrows of scaling and the
// opposed half arrows of skewing, each across, along the falling diagonal, upright and along the
// rising one (used with their hot spot at the centre).
// The magnifier's lens is centred on pixel (6, 6), the hot spot its users give; the hands are
// used with their hot spot at the centre.
//   mattecore_make_cursors <folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QByteArray>
#include <QString>

#include <cmath>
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

namespace {

// Outlined shapes: a black rim one pixel wide around a white body.
void Outlined(QPainter& p, const QPainterPath& path)
{
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
}

// An outlined stroke: a black line three pixels wide under a white one.
void OutlinedStroke(QPainter& p, const QPainterPath& path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(path);
}

enum MoveMark { kMarkCross, kMarkCut, kMarkPivot };

// The arrow of moving, its tip on pixel (6, 5), and the mark of what is moved.
QImage MovePointer(MoveMark mark)
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QPainterPath arrow;
    arrow.moveTo(6.5, 5.5);
    arrow.lineTo(6.5, 18.5);
    arrow.lineTo(9.5, 15.5);
    arrow.lineTo(11.5, 20.5);
    arrow.lineTo(13.5, 19.5);
    arrow.lineTo(11.5, 14.5);
    arrow.lineTo(15.5, 14.5);
    arrow.closeSubpath();
    Outlined(p, arrow);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF c(19.5, 19.5);
    QPainterPath sign;
    switch (mark) {
    case kMarkCross:
        sign.moveTo(c.x() - 4, c.y());
        sign.lineTo(c.x() + 4, c.y());
        sign.moveTo(c.x(), c.y() - 4);
        sign.lineTo(c.x(), c.y() + 4);
        OutlinedStroke(p, sign);
        break;
    case kMarkCut:
        sign.moveTo(c.x() - 4, c.y() - 5);
        sign.lineTo(c.x() + 2, c.y() + 1);
        sign.moveTo(c.x() + 4, c.y() - 5);
        sign.lineTo(c.x() - 2, c.y() + 1);
        OutlinedStroke(p, sign);
        p.setPen(QPen(Qt::black, 1.0));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(c.x() - 2.5, c.y() + 2), 1.8, 1.8);
        p.drawEllipse(QPointF(c.x() + 2.5, c.y() + 2), 1.8, 1.8);
        break;
    case kMarkPivot:
        p.setPen(QPen(Qt::black, 3.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 3.0, 3.0);
        p.setPen(QPen(Qt::white, 1.0));
        p.drawEllipse(c, 3.0, 3.0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(c, 1.0, 1.0);
        break;
    }
    return image;
}

// A double arrow bent around a point below its middle: an arc of radius 8 about (12, 20) from
// 35 to 145 degrees, with a head at each end along the arc.
QImage RotatePointer()
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre(12.0, 20.0);
    const double radius = 8.0, pi = 3.14159265358979323846;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(circle, 35.0);
    arc.arcTo(circle, 35.0, 110.0);
    OutlinedStroke(p, arc);
    for (const double degrees : {35.0, 145.0}) {
        const double a = degrees * pi / 180.0;
        const QPointF end(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
        // Along the arc, away from its middle.
        const double sign = degrees < 90.0 ? 1.0 : -1.0;
        const QPointF t(sign * std::sin(a), sign * std::cos(a));
        const QPointF n(-t.y(), t.x());
        QPainterPath head;
        head.moveTo(end + t * 3.5);
        head.lineTo(end - t * 1.0 + n * 3.5);
        head.lineTo(end - t * 1.0 - n * 3.5);
        head.closeSubpath();
        Outlined(p, head);
    }
    return image;
}

// A 17 x 17 pointer turned by the angle (degrees, clockwise on screen) about its centre.
QImage Turned(const QPainterPath& across, double angle, bool stroke)
{
    QImage image(17, 17, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(8.5, 8.5);
    p.rotate(angle);
    if (stroke)
        OutlinedStroke(p, across);
    else
        Outlined(p, across);
    return image;
}

// The double arrow of scaling, across.
QPainterPath SizeArrow()
{
    QPainterPath path;
    const double points[][2] = {{-7, 0}, {-3, -4}, {-3, -1.5}, {3, -1.5}, {3, -4}, {7, 0},
                                {3, 4},  {3, 1.5}, {-3, 1.5},  {-3, 4}};
    path.moveTo(points[0][0], points[0][1]);
    for (const auto& q : points)
        path.lineTo(q[0], q[1]);
    path.closeSubpath();
    return path;
}

// The two opposed half arrows of skewing, across: the upper one points right, the lower left.
QPainterPath SkewArrows()
{
    QPainterPath path;
    path.moveTo(-6, -2);
    path.lineTo(6, -2);
    path.lineTo(3, -5);
    path.moveTo(6, 2);
    path.lineTo(-6, 2);
    path.lineTo(-3, 5);
    return path;
}

bool SaveTransformPointers(const QString& folder)
{
    const char* const directions[4] = {"hor", "fdiag", "ver", "bdiag"};
    const double angles[4] = {0.0, 45.0, 90.0, -45.0};
    bool ok = Save(MovePointer(kMarkCross), folder, "move_cursor.png") &&
              Save(MovePointer(kMarkCut), folder, "move_cursor_cut.png") &&
              Save(MovePointer(kMarkPivot), folder, "move_pivot_cursor.png") &&
              Save(RotatePointer(), folder, "rotate_cursor.png");
    for (int i = 0; i < 4 && ok; ++i) {
        const QByteArray size = QByteArray("size_") + directions[i] + "_cursor.png";
        const QByteArray skew = QByteArray("skew_") + directions[i] + "_cursor.png";
        ok = Save(Turned(SizeArrow(), angles[i], false), folder, size.constData()) &&
             Save(Turned(SkewArrows(), angles[i], true), folder, skew.constData());
    }
    return ok;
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
                    Save(Prohibited(), folder, "disabled_tool.png") && SaveTransformPointers(folder);
    return ok ? 0 : 1;
}
