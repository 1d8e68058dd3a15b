// Draws the built-in skin at build time: every image a manifest names, as a flat shape tinted
// by the state its file name carries (hover, clicked, disabled, checked, ...), in the light
// look for the built-in prefixes and the dark look for the dark style's folder. Writes the
// images, the copied files and the bundle's .qrc into the output folder.
//
//   mattecore_skin_generator <manifest> <output folder>
//
// Manifest lines (a "#" starts a comment):
//   <roots> <path> <W>x<H> <shape> [key=value ...]
//   <roots> copy <path> <source file, relative to the manifest>
// roots: any of S (":/style/"), D (":/ExtraStyles/Styles/DarkStyle/"), O (":/OldStyle/"),
//   P (":/png/"), R (":/png/Resources/") and I (":/images/"), the program's own images of other
//   bundles.
// path: may hold brace groups, "a{,-b,-c}.png" gives a.png, a-b.png and a-c.png.
// shape: part:<closed edges, of l r t b> (a rounded body whose open sides run past the image),
//   icon (a glyph on a transparent ground), fill (one flat colour), indexed (rows= of colour
//   indexes, colors= hexadecimal RGB of the entries from 1), help (the anti-aliased question-mark glyph).
// keys: tone= face|field|groove|track|thumb|bar|plate|status|highlight, glyph=<name>,
//   inset=<pixels> (the body stands off the closed edges), on=<tone> (ground behind the body),
//   round=1 (fully rounded body), radius=<pixels>, dir=left|right|up|down (of an arrow glyph,
//   which otherwise takes the direction its file name spells), color=<RRGGBB> (of an icon's glyph),
//   ground=plate (an icon that sits on the plate of a top bar: its hover, pressed and checked
//   grounds are shades of the plate, so a light glyph stays visible on them).
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// The colours of one look, which fillOf(), borderOf() and glyphOf() choose from by tone and state.
// kLight and kDark fill it by position, so a member added, removed or moved here must change in
// both tables at the same place, or each colour after it lands in the wrong member.
struct Theme {
    // faceDisabled also serves the disabled field, bar, highlight and thumb tones.
    QColor face, faceHover, facePressed, faceDisabled;
    QColor border, borderDisabled;
    // focus is a border colour: borderOf() puts it in place of any tone's own border.
    QColor field, fieldBorder, focus;
    QColor groove, grooveBorder;
    QColor track, trackBorder;
    // There is no border colour for the thumb; borderOf() derives one from thumbPressed.
    QColor thumb, thumbHover, thumbPressed;
    // bar is also the ground of a checked face and of a checked icon, with barBorder around it.
    QColor bar, barBorder;
    QColor plate, plateBorder;
    QColor status, statusBorder;
    // glyphOnBar is the ink for dark or coloured grounds: bar, plate, highlight and checked items.
    QColor glyph, glyphDisabled, glyphOnBar;
    QColor fieldGlyph; // check marks and arrows on a field
};

// One row here for each declaration line of Theme, in the same order. A face gets lighter under
// the mouse and darker when pressed (238, 248, 203 in red), while the thumb gets darker in both
// steps (160, 140, 112).
const Theme kLight = {
    QColor(238, 239, 242), QColor(248, 249, 251), QColor(203, 207, 214), QColor(230, 230, 230),
    QColor(138, 141, 148), QColor(188, 188, 188),
    QColor(255, 255, 255), QColor(150, 152, 156), QColor(103, 141, 178),
    QColor(172, 174, 180), QColor(118, 120, 126),
    QColor(214, 214, 216), QColor(192, 192, 194),
    QColor(160, 163, 170), QColor(140, 143, 150), QColor(112, 116, 124),
    QColor(103, 141, 178), QColor(76, 106, 136),
    QColor(92, 94, 100), QColor(64, 66, 70),
    QColor(208, 208, 210), QColor(176, 176, 178),
    QColor(48, 48, 48), QColor(160, 160, 160), QColor(255, 255, 255),
    QColor(79, 108, 137),
};

// Same row order as kLight. The bar and focus colours are equal in both looks; only the bar's
// border differs. Here the thumb gets lighter under the mouse (96 to 112) and darker when pressed
// (80).
const Theme kDark = {
    QColor(72, 77, 86), QColor(86, 92, 102), QColor(44, 47, 53), QColor(58, 62, 68),
    QColor(27, 29, 32), QColor(44, 47, 52),
    QColor(104, 111, 123), QColor(30, 32, 36), QColor(103, 141, 178),
    QColor(36, 38, 42), QColor(24, 26, 29),
    QColor(47, 51, 56), QColor(36, 38, 42),
    QColor(96, 103, 114), QColor(112, 120, 132), QColor(80, 86, 96),
    QColor(103, 141, 178), QColor(70, 98, 126),
    QColor(40, 43, 48), QColor(24, 26, 29),
    QColor(47, 51, 56), QColor(32, 34, 38),
    QColor(230, 230, 230), QColor(107, 115, 127), QColor(255, 255, 255),
    QColor(196, 222, 248),
};

// What a file name says about the picture. The flags are independent, so "x-checked-hover.png"
// sets two of them; which one wins is decided by the order of tests in fillOf(), borderOf() and
// glyphOf().
struct State {
    bool hover = false, pressed = false, disabled = false, checked = false, partial = false, focused = false;
    bool active = false, open = false, bw = false, broken = false, filled = false;
    // Kept as spelt in the name, the last such token winning. render() replaces it when the
    // manifest gives dir=, which is how the compass directions of the anchor glyph arrive, since
    // stateOf() does not know them.
    QString direction;
    // A five-digit token of the file name: the frame of an animation ("Print_00007").
    int frame = -1;
};

// Reads the base name only, so words in folder names have no effect. The name is cut at "-" and
// "_" and compared with regard to case: "Arrow_left-hover.png" gives the direction "left" and
// hover, and the unknown "Arrow" is skipped.
State stateOf(const QString& path)
{
    State state;
    QString base = QFileInfo(path).fileName();
    // Counts on a suffix of four characters; with a longer or shorter one the last token would not
    // match its word.
    base.chop(4); // ".png"
    for (const QString& token : base.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts)) {
        // The frame test at the end of this chain pads the parsed number back to five digits and
        // compares it with the token. "00007" is frame 7, while "+0007" and "abcde" parse to 7 and
        // 0 but come back as "00007" and "00000" and are refused.
        if (token == QLatin1String("hover") || token == QLatin1String("hovered") || token == QLatin1String("hot"))
            state.hover = true;
        else if (token == QLatin1String("clicked") || token == QLatin1String("pressed"))
            state.pressed = true;
        else if (token == QLatin1String("disabled"))
            state.disabled = true;
        else if (token == QLatin1String("checked") || token == QLatin1String("aktiv"))
            state.checked = true;
        else if (token == QLatin1String("partial"))
            state.partial = true;
        else if (token == QLatin1String("focused"))
            state.focused = true;
        else if (token == QLatin1String("a"))
            state.active = true;
        else if (token == QLatin1String("open"))
            state.open = true;
        else if (token == QLatin1String("bw"))
            state.bw = true;
        else if (token == QLatin1String("broken"))
            state.broken = true;
        else if (token == QLatin1String("filled"))
            state.filled = true;
        else if (token == QLatin1String("left") || token == QLatin1String("right") || token == QLatin1String("up") ||
                 token == QLatin1String("down") || token == QLatin1String("dn") || token == QLatin1String("back") ||
                 token == QLatin1String("forward"))
            state.direction = token;
        else if (token.size() == 5 && token.toInt() >= 0 && token == QStringLiteral("%1").arg(token.toInt(), 5, 10, QLatin1Char('0')))
            state.frame = token.toInt();
    }
    return state;
}

// One image line of the manifest. run() fills size, shape and keys once and then changes only path
// for each name the brace groups give, so all pictures of a line share these and differ by their
// state.
struct Item {
    QString path;
    QSize size;
    QString shape;
    // A key given twice keeps its last value. The drawing code asks for keys by name, with a
    // default where one makes sense, so a key that nothing asks for has no effect.
    QMap<QString, QString> keys;
};

// The order of the tests is the priority of the states. For a face, disabled beats checked,
// checked beats pressed, and pressed beats hover; a checked face that is pressed becomes a darker
// bar colour, not facePressed. A tone not named here is drawn as a face.
QColor fillOf(const Theme& t, const QString& tone, const State& s)
{
    if (tone == QLatin1String("field"))
        return s.disabled ? t.faceDisabled : t.field;
    // Groove, track and status look the same in every state.
    if (tone == QLatin1String("groove"))
        return t.groove;
    if (tone == QLatin1String("track"))
        return t.track;
    // lighter(110) scales the HSV value by 1.1: the bar's 178 becomes about 196 with its hue kept.
    if (tone == QLatin1String("bar") || tone == QLatin1String("highlight"))
        return s.disabled ? t.faceDisabled : (s.hover ? t.bar.lighter(110) : t.bar);
    // An active plate (token "a") is brighter than one under the mouse, and stays so when both are
    // set.
    if (tone == QLatin1String("plate"))
        return s.active ? t.plate.lighter(125) : (s.hover ? t.plate.lighter(112) : t.plate);
    if (tone == QLatin1String("status"))
        return t.status;
    if (tone == QLatin1String("thumb")) {
        if (s.disabled)
            return t.faceDisabled;
        return s.pressed ? t.thumbPressed : (s.hover ? t.thumbHover : t.thumb);
    }
    // face
    if (s.disabled)
        return t.faceDisabled;
    // A checked face takes over the bar colours; borderOf() and glyphOf() follow with barBorder
    // and glyphOnBar, and the three must stay in step.
    if (s.checked)
        return s.pressed ? t.bar.darker(115) : (s.hover ? t.bar.lighter(110) : t.bar);
    if (s.pressed)
        return t.facePressed;
    if (s.hover || s.active)
        return t.faceHover;
    return t.face;
}

// Focus is tested first, so it shows on every tone and even on a disabled item; disabled comes
// next, and after that the tone alone decides, apart from the checked face at the end.
QColor borderOf(const Theme& t, const QString& tone, const State& s)
{
    if (s.focused)
        return t.focus;
    if (s.disabled)
        return t.borderDisabled;
    if (tone == QLatin1String("field"))
        return t.fieldBorder;
    if (tone == QLatin1String("groove"))
        return t.grooveBorder;
    if (tone == QLatin1String("track"))
        return t.trackBorder;
    if (tone == QLatin1String("bar") || tone == QLatin1String("highlight"))
        return t.barBorder;
    if (tone == QLatin1String("plate"))
        return t.plateBorder;
    if (tone == QLatin1String("status"))
        return t.statusBorder;
    // darker(120) divides the HSV value by 1.2: the light look's 124 becomes about 103, dark
    // enough to outline a thumb in any of its fills.
    if (tone == QLatin1String("thumb"))
        return t.thumbPressed.darker(120);
    return s.checked ? t.barBorder : t.border;
}

// Picks the ink to suit the ground that fillOf() gives for the same tone and state.
QColor glyphOf(const Theme& t, const QString& tone, const State& s)
{
    if (s.disabled)
        return t.glyphDisabled;
    // Tested before checked on purpose: a check mark sits on the field itself, and the white
    // glyphOnBar would vanish on the light look's white field.
    if (tone == QLatin1String("field"))
        return t.fieldGlyph;
    if (s.checked || tone == QLatin1String("bar") || tone == QLatin1String("plate") ||
        tone == QLatin1String("highlight"))
        return t.glyphOnBar;
    return t.glyph;
}

// Maps fractions of a box to a point, which lets the glyphs below scale with any size. In a box at
// (2, 2) of 12 by 12, (0.5, 0.25) is (8, 5). Fractions outside 0 to 1 are allowed and give points
// outside the box.
QPointF at(const QRectF& r, qreal x, qreal y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); }

// Draws lines given in fractions of r, with a width in pixels. It leaves its own pen and an empty
// brush on the painter, so a caller that goes on to draw filled shapes must set both again. The
// round caps reach half the width past each end.
void strokeLines(QPainter& p, const QRectF& r, const QColor& c, qreal width, std::initializer_list<QLineF> lines)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const QLineF& l : lines)
        p.drawLine(QLineF(at(r, l.x1(), l.y1()), at(r, l.x2(), l.y2())));
}

// Fills a polygon given in fractions of r. It leaves the painter without a pen and with c as
// brush; callers that want an outline afterwards set a pen first.
void fillPolygon(QPainter& p, const QRectF& r, const QColor& c, std::initializer_list<QPointF> points)
{
    QPolygonF polygon;
    for (const QPointF& point : points)
        polygon << at(r, point.x(), point.y());
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(polygon);
}

// The last branch is the default: "down", "dn" and an empty direction all point down. The tip is
// 0.2 of the box from the centre and the base 0.18 on the other side, so the triangle looks
// centred.
void drawArrow(QPainter& p, const QRectF& r, const QColor& c, const QString& direction)
{
    if (direction == QLatin1String("left") || direction == QLatin1String("back"))
        fillPolygon(p, r, c, {{0.3, 0.5}, {0.68, 0.18}, {0.68, 0.82}});
    else if (direction == QLatin1String("right") || direction == QLatin1String("forward"))
        fillPolygon(p, r, c, {{0.7, 0.5}, {0.32, 0.18}, {0.32, 0.82}});
    else if (direction == QLatin1String("up"))
        fillPolygon(p, r, c, {{0.5, 0.3}, {0.18, 0.68}, {0.82, 0.68}});
    else
        fillPolygon(p, r, c, {{0.5, 0.7}, {0.18, 0.32}, {0.82, 0.32}});
}

// The closed folder is a translucent shape with a tab; the open one adds a slanted front flap over
// it. The flap has a higher alpha (160 against 90), which sets it off from the back in a single
// colour.
void drawFolder(QPainter& p, const QRectF& r, const QColor& c, bool open)
{
    p.setPen(QPen(c, 1.0));
    p.setBrush(QColor(c.red(), c.green(), c.blue(), 90));
    QPolygonF back;
    back << at(r, 0.05, 0.2) << at(r, 0.4, 0.2) << at(r, 0.5, 0.32) << at(r, 0.95, 0.32) << at(r, 0.95, 0.85)
         << at(r, 0.05, 0.85);
    p.drawPolygon(back);
    if (open) {
        QPolygonF front;
        front << at(r, 0.2, 0.45) << at(r, 1.0, 0.45) << at(r, 0.85, 0.85) << at(r, 0.05, 0.85);
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 160));
        p.drawPolygon(front);
    }
}

// The publishing pictures: one plain picture per kind of service (never a service's logo) and
// the frames of the loading indicator ("loader-N": eight dots, dot N brightest). False for a
// name it does not know.
bool drawPublishGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& c, qreal stroke)
{
    // A translucent version of the ink: shapes get a body while the ground, light or dark, still
    // shows through.
    const QColor soft(c.red(), c.green(), c.blue(), 80);
    // Keeps outlines from fading in small pictures: a stroke of 3 gives 1.8, but 1.3 would give
    // 0.78 and is raised to 1.
    const qreal thin = std::max<qreal>(1.0, stroke * 0.6);
    // Sets pen and brush for what follows; they hold until the next outline(), strokeLines() or
    // fillPolygon().
    auto outline = [&](qreal width, const QBrush& brush) {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(brush);
    };
    // The radius is a fraction of width and height separately, so a box that is not square gives
    // an ellipse. Uses the pen and brush that are set.
    auto circle = [&](qreal x, qreal y, qreal radius) {
        p.drawEllipse(at(r, x, y), radius * r.width(), radius * r.height());
    };
    if (glyph.startsWith(QLatin1String("loader-"))) {
        const int lit = glyph.mid(7).toInt();
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            // How many steps dot i lies behind the lit one. With dot 2 lit, dot 2 has age 0 and
            // alpha 255, dot 1 has age 1 and 227, and dot 3 has age 7 and 59, which makes a tail.
            // Adding 8 keeps the remainder from going negative when i is greater than lit.
            const int age = (lit - i + 8) % 8;
            p.setBrush(QColor(c.red(), c.green(), c.blue(), 255 - age * 28));
            // Sine for x and minus cosine for y put dot 0 at the top and count clockwise: dot 2 is
            // at (0.86, 0.5), on the right.
            const qreal angle = i * M_PI / 4.0;
            circle(0.5 + 0.36 * std::sin(angle), 0.5 - 0.36 * std::cos(angle), 0.09);
        }
    } else if (glyph == QLatin1String("svc-people")) {
        outline(thin, soft);
        circle(0.36, 0.32, 0.15);
        circle(0.68, 0.38, 0.12);
        // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse.
        // Its box runs to 1.12, below the picture, but the half that is drawn ends at its middle,
        // 0.82.
        p.drawChord(QRectF(at(r, 0.08, 0.52), at(r, 0.64, 1.12)), 0, 180 * 16);
        p.drawChord(QRectF(at(r, 0.48, 0.56), at(r, 0.94, 1.06)), 0, 180 * 16);
    } else if (glyph == QLatin1String("svc-message")) {
        outline(thin, soft);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(at(r, 0.05, 0.12), at(r, 0.95, 0.72)), 3, 3);
        p.drawPath(bubble);
        // The bubble's tail. It changes pen and brush, which is why they are set again before the
        // dots.
        fillPolygon(p, r, c, {{0.25, 0.7}, {0.42, 0.7}, {0.22, 0.92}});
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (qreal x : {0.3, 0.5, 0.7})
            circle(x, 0.42, 0.06);
    } else if (glyph == QLatin1String("svc-camera")) {
        outline(thin, soft);
        p.drawRoundedRect(QRectF(at(r, 0.05, 0.28), at(r, 0.95, 0.85)), 2, 2);
        p.drawRect(QRectF(at(r, 0.3, 0.15), at(r, 0.55, 0.28)));
        // The lens is a ring only; a second translucent fill would darken the camera's body inside
        // it.
        p.setBrush(Qt::NoBrush);
        circle(0.5, 0.56, 0.18);
    } else if (glyph == QLatin1String("svc-blog")) {
        outline(thin, soft);
        p.drawRect(QRectF(at(r, 0.15, 0.05), at(r, 0.85, 0.95)));
        strokeLines(p, r, c, thin, {{0.28, 0.25, 0.72, 0.25}, {0.28, 0.42, 0.72, 0.42}, {0.28, 0.59, 0.72, 0.59},
                                    {0.28, 0.76, 0.55, 0.76}});
    } else if (glyph == QLatin1String("svc-photos")) {
        outline(thin, soft);
        p.drawRect(QRectF(at(r, 0.22, 0.08), at(r, 0.95, 0.68)));
        // The front photo is more opaque than the one behind it, so their order can be seen where
        // they overlap.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 140));
        p.drawRect(QRectF(at(r, 0.05, 0.3), at(r, 0.78, 0.92)));
        fillPolygon(p, r, c, {{0.1, 0.88}, {0.32, 0.58}, {0.48, 0.76}, {0.58, 0.66}, {0.74, 0.88}});
    } else if (glyph == QLatin1String("svc-box")) {
        outline(thin, soft);
        QPolygonF box;
        box << at(r, 0.1, 0.45) << at(r, 0.9, 0.45) << at(r, 0.82, 0.95) << at(r, 0.18, 0.95);
        p.drawPolygon(box);
        strokeLines(p, r, c, stroke * 0.8, {{0.5, 0.78, 0.5, 0.22}});
        fillPolygon(p, r, c, {{0.5, 0.05}, {0.3, 0.3}, {0.7, 0.3}});
    } else {
        // Nothing is drawn for an unknown name; drawGlyph() then reports it as an error.
        return false;
    }
    return true;
}

// The print page's pictures. False for a name it does not know.
//   anchor (dir= nw n ne w c e sw s se): an arrow to that side or corner, a dot in the centre;
//   printing: one frame of the print animation (a sheet coming out of a printer, by frame);
//   page-portrait, page-album: an upright or a lying sheet with text lines.
bool drawPrintGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& c, const State& s, qreal stroke)
{
    if (glyph == QLatin1String("anchor")) {
        static const QHash<QString, QPointF> directions{
            {QStringLiteral("nw"), {-1, -1}}, {QStringLiteral("n"), {0, -1}}, {QStringLiteral("ne"), {1, -1}},
            {QStringLiteral("w"), {-1, 0}},   {QStringLiteral("c"), {0, 0}},  {QStringLiteral("e"), {1, 0}},
            {QStringLiteral("sw"), {-1, 1}},  {QStringLiteral("s"), {0, 1}},  {QStringLiteral("se"), {1, 1}}};
        // A direction that is not in the table gives the null point, the same as "c", and so the
        // centre dot.
        const QPointF d = directions.value(s.direction);
        const QPointF centre = r.center();
        if (d.isNull()) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(centre, r.width() * 0.18, r.height() * 0.18);
            return true;
        }
        // Dividing by the length makes diagonal arrows as long as straight ones: (1, 1) has length
        // 1.41 and becomes (0.71, 0.71).
        const qreal len = std::hypot(d.x(), d.y());
        // n is u turned by a quarter, used to spread the two back corners of the arrow head to
        // either side of the shaft.
        const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
        const qreal reach = r.width() * 0.42;
        const QPointF tip = centre + u * reach, tail = centre - u * reach * 0.6;
        p.setPen(QPen(c, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The shaft ends 0.3 of reach before the tip, inside the head of 0.55, so that its round
        // cap does not blunt the point.
        p.drawLine(tail, tip - u * (reach * 0.3));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal head = reach * 0.55;
        p.drawPolygon(QPolygonF() << tip << tip - u * head + n * head * 0.6 << tip - u * head - n * head * 0.6);
        return true;
    }
    if (glyph == QLatin1String("printing")) {
        // 22 frames: the sheet comes out over the first 16, then the status light blinks.
        const int frame = std::max(0, s.frame);
        // The share of the sheet that is out: 0 at frame 0, one third at frame 5, 1 at frame 15
        // and held there by the minimum for the later frames.
        const qreal out = std::min(1.0, frame / 15.0);
        const QColor body(96, 104, 116), light(240, 242, 245);
        p.setPen(QPen(body.darker(140), 1.0));
        p.setBrush(light);
        p.drawRect(QRectF(at(r, 0.28, 0.04), at(r, 0.72, 0.3)));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(at(r, 0.06, 0.28), at(r, 0.94, 0.62)), 2.0, 2.0);
        // The sheet's lower edge moves from 0.58 to 0.96 of the height; at frame 5 it is at about
        // 0.71.
        const qreal bottom = 0.58 + 0.38 * out;
        p.setBrush(Qt::white);
        // Drawn after the body, so the sheet lies over the printer's front; its top at 0.56 is
        // inside the body, which ends at 0.62.
        p.drawRect(QRectF(at(r, 0.26, 0.56), at(r, 0.74, bottom)));
        p.setPen(QPen(QColor(120, 150, 190), 1.0));
        // A text line appears once the sheet reaches 0.02 past it. At frame 5 there is one, at
        // 0.66; from frame 15 on there are four, the last at 0.90.
        for (qreal y = 0.66; y + 0.02 < bottom; y += 0.08)
            p.drawLine(at(r, 0.32, y), at(r, 0.68, y));
        p.setPen(Qt::NoPen);
        // Two bright frames, then two dark ones, repeated over the whole run of frames.
        p.setBrush(frame % 4 < 2 ? QColor(80, 200, 90) : QColor(40, 90, 45));
        // Width is used for both radii, which keeps the light round in a box that is not square.
        p.drawEllipse(at(r, 0.82, 0.38), r.width() * 0.04, r.width() * 0.04);
        return true;
    }
    if (glyph == QLatin1String("page-portrait") || glyph == QLatin1String("page-album")) {
        const bool album = glyph == QLatin1String("page-album");
        const QRectF sheet = album ? QRectF(at(r, 0.04, 0.2), at(r, 0.96, 0.8)) : QRectF(at(r, 0.2, 0.04), at(r, 0.8, 0.96));
        p.setPen(QPen(c, 1.0));
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        p.setPen(QPen(c, std::max<qreal>(1.0, stroke * 0.6)));
        const qreal inset = sheet.width() * 0.15;
        // Lines at 0.22, 0.38, 0.54 and 0.70 of the sheet's height; the next, at 0.86, would fall
        // into the bottom margin of 0.15. Going by the sheet and not by r gives both orientations
        // the same four lines.
        for (qreal y = sheet.top() + sheet.height() * 0.22; y < sheet.bottom() - sheet.height() * 0.15;
             y += sheet.height() * 0.16)
            p.drawLine(QPointF(sheet.left() + inset, y), QPointF(sheet.right() - inset, y));
        return true;
    }
    return false;
}

// The window's own command, tool and view-mode pictures. False for a name it does not know.
bool drawWindowGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& c, const State& s, qreal stroke)
{
    const QColor soft(c.red(), c.green(), c.blue(), 70);
    const qreal thin = std::max<qreal>(1.0, stroke * 0.6);
    // Fixed colours fade to the glyph colour when disabled.
    auto own = [&](const QColor& colour) { return s.disabled ? c : colour; };
    auto outline = [&](qreal width, const QBrush& brush) {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(brush);
    };
    auto circle = [&](qreal x, qreal y, qreal radius) {
        p.drawEllipse(at(r, x, y), radius * r.width(), radius * r.height());
    };
    if (glyph == QLatin1String("disk")) {
        outline(thin, soft);
        p.drawRoundedRect(QRectF(at(r, 0.08, 0.08), at(r, 0.92, 0.92)), 1.5, 1.5);
        // The label is solid ink and the lower panel an empty frame, so the two read apart in one
        // colour.
        p.setBrush(c);
        p.drawRect(QRectF(at(r, 0.28, 0.08), at(r, 0.72, 0.36)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(at(r, 0.22, 0.56), at(r, 0.78, 0.92)));
    } else if (glyph == QLatin1String("printer")) {
        outline(thin, Qt::NoBrush);
        p.drawRect(QRectF(at(r, 0.25, 0.05), at(r, 0.75, 0.35)));
        p.setBrush(soft);
        p.drawRoundedRect(QRectF(at(r, 0.03, 0.35), at(r, 0.97, 0.75)), 1.5, 1.5);
        // Paper stays white in both looks and in the disabled state.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(at(r, 0.25, 0.6), at(r, 0.75, 0.95)));
    } else if (glyph == QLatin1String("share")) {
        // Lines first: the dots drawn next cover their ends.
        strokeLines(p, r, c, thin, {{0.75, 0.2, 0.25, 0.5}, {0.25, 0.5, 0.75, 0.8}});
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (const QPointF& dot : {QPointF(0.75, 0.2), QPointF(0.25, 0.5), QPointF(0.75, 0.8)})
            circle(dot.x(), dot.y(), 0.14);
    } else if (glyph == QLatin1String("doc-in") || glyph == QLatin1String("doc-out")) {
        // A page with an arrow going into it (load) or leaving it (save).
        const bool in = glyph.endsWith(QLatin1String("in"));
        // The page moves aside to leave room for the arrow: it spans 0.40 to 0.95 when the arrow
        // comes in from the left, and 0.05 to 0.60 when it leaves to the right.
        const qreal left = in ? 0.4 : 0.05;
        outline(thin, soft);
        QPolygonF page;
        page << at(r, left, 0.05) << at(r, left + 0.38, 0.05) << at(r, left + 0.55, 0.22) << at(r, left + 0.55, 0.95)
             << at(r, left, 0.95);
        p.drawPolygon(page);
        const qreal from = in ? 0.02 : 0.42, to = in ? 0.62 : 0.98;
        // The shaft stops 0.08 before the tip, within the head of 0.2, so its round end stays
        // hidden.
        strokeLines(p, r, c, stroke * 0.8, {{from, 0.55, to - 0.08, 0.55}});
        fillPolygon(p, r, c, {{to, 0.55}, {to - 0.2, 0.38}, {to - 0.2, 0.72}});
    } else if (glyph == QLatin1String("strokes")) {
        QPainterPath wave(at(r, 0.05, 0.75));
        wave.cubicTo(at(r, 0.3, 0.05), at(r, 0.55, 1.0), at(r, 0.95, 0.25));
        p.setPen(QPen(own(QColor(40, 90, 220)), stroke, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        QPainterPath second(at(r, 0.1, 0.95));
        second.cubicTo(at(r, 0.4, 0.55), at(r, 0.6, 0.95), at(r, 0.92, 0.7));
        p.setPen(QPen(own(QColor(220, 50, 40)), stroke * 0.8, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(second);
    } else if (glyph == QLatin1String("undo") || glyph == QLatin1String("redo")) {
        // A curved arrow; redo is its mirror image.
        const bool mirror = glyph == QLatin1String("redo");
        // Flips x for redo, so one set of points serves both: the arrow tip at 0.04 for undo lands
        // at 0.96 for redo. Every point of the curve and of the head has to go through it.
        auto m = [&](qreal x, qreal y) { return at(r, mirror ? 1.0 - x : x, y); };
        QPainterPath curve(m(0.85, 0.85));
        curve.cubicTo(m(0.95, 0.4), m(0.6, 0.32), m(0.28, 0.32));
        p.setPen(QPen(c, stroke * 0.9, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        QPolygonF head;
        head << m(0.04, 0.32) << m(0.34, 0.08) << m(0.34, 0.56);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(head);
    } else if (glyph == QLatin1String("play")) {
        fillPolygon(p, r, own(QColor(60, 170, 70)), {{0.2, 0.08}, {0.92, 0.5}, {0.2, 0.92}});
    } else if (glyph == QLatin1String("tick")) {
        strokeLines(p, r, c, stroke, {{0.1, 0.52, 0.4, 0.8}, {0.4, 0.8, 0.9, 0.18}});
    } else if (glyph == QLatin1String("info") || glyph == QLatin1String("question")) {
        outline(thin, Qt::NoBrush);
        circle(0.5, 0.5, 0.45);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        if (glyph == QLatin1String("info")) {
            circle(0.5, 0.27, 0.07);
            strokeLines(p, r, c, stroke * 0.8, {{0.5, 0.45, 0.5, 0.76}});
        } else {
            // The dot is drawn while there is no pen and the brush is solid; the hook after it
            // needs the opposite, a pen and no brush.
            circle(0.5, 0.77, 0.065);
            QPainterPath hook(at(r, 0.34, 0.38));
            hook.cubicTo(at(r, 0.34, 0.15), at(r, 0.68, 0.15), at(r, 0.66, 0.38));
            hook.cubicTo(at(r, 0.65, 0.5), at(r, 0.5, 0.5), at(r, 0.5, 0.63));
            p.setPen(QPen(c, stroke * 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(hook);
        }
    } else if (glyph == QLatin1String("gear")) {
        // Flat caps give the teeth square ends. Eight of them stand 45 degrees apart, from 0.28 to
        // 0.48 of the box around the centre.
        p.setPen(QPen(c, stroke * 0.9, Qt::SolidLine, Qt::FlatCap));
        for (int tooth = 0; tooth < 8; ++tooth) {
            const qreal a = tooth * M_PI / 4.0;
            p.drawLine(at(r, 0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a)),
                       at(r, 0.5 + 0.48 * std::cos(a), 0.5 + 0.48 * std::sin(a)));
        }
        // The rim at radius 0.3 goes over the inner ends of the teeth, which start at 0.28, and
        // joins them to the wheel.
        outline(stroke * 0.7, soft);
        circle(0.5, 0.5, 0.3);
        circle(0.5, 0.5, 0.1);
    } else if (glyph == QLatin1String("book")) {
        outline(thin, soft);
        // Both pages share the points (0.5, 0.25) and (0.5, 0.93), so their outlines meet in one
        // spine.
        QPolygonF left, right;
        left << at(r, 0.5, 0.25) << at(r, 0.04, 0.12) << at(r, 0.04, 0.8) << at(r, 0.5, 0.93);
        right << at(r, 0.5, 0.25) << at(r, 0.96, 0.12) << at(r, 0.96, 0.8) << at(r, 0.5, 0.93);
        p.drawPolygon(left);
        p.drawPolygon(right);
    } else if (glyph.startsWith(QLatin1String("brush-"))) {
        // A round brush on a handle; the kind adds its sign at the upper left.
        const QString kind = glyph.mid(6);
        // Handle, ferrule and tip are common to all the brush kinds; they leave the upper left
        // corner free for the sign.
        strokeLines(p, r, c, stroke * 0.8, {{0.95, 0.05, 0.55, 0.45}});
        outline(thin, c);
        QPolygonF ferrule;
        ferrule << at(r, 0.5, 0.38) << at(r, 0.62, 0.5) << at(r, 0.42, 0.7) << at(r, 0.3, 0.58);
        p.drawPolygon(ferrule);
        QPainterPath tip(at(r, 0.3, 0.58));
        tip.cubicTo(at(r, 0.1, 0.62), at(r, 0.12, 0.85), at(r, 0.02, 0.98));
        tip.cubicTo(at(r, 0.2, 0.92), at(r, 0.4, 0.9), at(r, 0.42, 0.7));
        tip.closeSubpath();
        // The history brush is told apart twice, by this blue tip and by the turning arrow below;
        // when disabled, own() gives the tip the plain ink.
        p.setBrush(kind == QLatin1String("history") ? own(QColor(90, 150, 220)) : soft);
        p.drawPath(tip);
        // "plain" passes through this chain without a sign. Any other unknown kind throws here,
        // with the full glyph name, and does not return false as an unknown name outside the
        // family does.
        if (kind == QLatin1String("smart")) {
            QPen dashed(c, 1.0, Qt::DashLine);
            // Dashes are counted in pen widths; with a pen of 1 this is two pixels drawn and two
            // left out.
            dashed.setDashPattern({2.0, 2.0});
            p.setPen(dashed);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(at(r, 0.0, 0.0), at(r, 0.45, 0.4)));
        } else if (kind == QLatin1String("magic")) {
            strokeLines(p, r, own(QColor(230, 170, 20)), thin,
                        {{0.2, 0.0, 0.2, 0.4}, {0.0, 0.2, 0.4, 0.2}, {0.07, 0.07, 0.33, 0.33}, {0.33, 0.07, 0.07, 0.33}});
        } else if (kind == QLatin1String("history")) {
            QPainterPath turn;
            // Moves to the start of the arc without a line from the origin. Qt's angles run
            // counter-clockwise from the right, so 270 degrees from 120 end at 30 and leave the
            // gap at the top, with the arrow head at the starting end.
            turn.arcMoveTo(QRectF(at(r, 0.0, 0.0), at(r, 0.42, 0.42)), 120);
            turn.arcTo(QRectF(at(r, 0.0, 0.0), at(r, 0.42, 0.42)), 120, 270);
            p.setPen(QPen(c, thin, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(turn);
            fillPolygon(p, r, c, {{0.0, 0.05}, {0.2, 0.02}, {0.06, 0.22}});
        } else if (kind != QLatin1String("plain")) {
            throw std::runtime_error("unknown glyph " + glyph.toStdString());
        }
    } else if (glyph == QLatin1String("eraser")) {
        outline(thin, soft);
        QPolygonF body;
        body << at(r, 0.05, 0.62) << at(r, 0.5, 0.17) << at(r, 0.92, 0.59) << at(r, 0.47, 1.0 - 0.04);
        p.drawPolygon(body);
        QPolygonF front;
        // The coloured part takes the lower left half of the body: its second and third corners
        // lie about midway along the body's long edges.
        front << at(r, 0.05, 0.62) << at(r, 0.28, 0.39) << at(r, 0.7, 0.81) << at(r, 0.47, 0.96);
        p.setBrush(own(QColor(235, 120, 130)));
        p.drawPolygon(front);
    } else if (glyph == QLatin1String("drop")) {
        // The blur brush: a drop.
        QPainterPath drop(at(r, 0.5, 0.04));
        drop.cubicTo(at(r, 0.7, 0.35), at(r, 0.88, 0.5), at(r, 0.88, 0.66));
        drop.cubicTo(at(r, 0.88, 0.9), at(r, 0.12, 0.9), at(r, 0.12, 0.66));
        drop.cubicTo(at(r, 0.12, 0.5), at(r, 0.3, 0.35), at(r, 0.5, 0.04));
        outline(thin, soft);
        p.drawPath(drop);
    } else if (glyph == QLatin1String("hand")) {
        outline(thin, soft);
        p.drawRoundedRect(QRectF(at(r, 0.22, 0.42), at(r, 0.84, 0.96)), 3, 3);
        // The two outer fingers are shorter, ending at 0.2 and not 0.06. Comparing x with == works
        // because x holds exactly the value of the same literal.
        for (qreal x : {0.3, 0.46, 0.62, 0.78})
            strokeLines(p, r, c, stroke * 0.75, {{x, 0.5, x, x == 0.3 || x == 0.78 ? 0.2 : 0.06}});
        strokeLines(p, r, c, stroke * 0.75, {{0.26, 0.75, 0.06, 0.5}});
    } else if (glyph == QLatin1String("magnifier")) {
        outline(stroke * 0.7, soft);
        circle(0.4, 0.4, 0.32);
        // The lens edge is at about 0.63 on the diagonal (0.4 + 0.32 * 0.71), so a handle from
        // 0.64 touches it without entering the glass.
        strokeLines(p, r, c, stroke * 1.1, {{0.64, 0.64, 0.94, 0.94}});
    } else if (glyph.startsWith(QLatin1String("view-"))) {
        // The view modes: a square ground with a round object, as each mode shows the mask.
        const QString kind = glyph.mid(5);
        const QRectF box(at(r, 0.02, 0.02), at(r, 0.98, 0.98));
        const QRectF object(at(r, 0.22, 0.22), at(r, 0.78, 0.78));
        p.setPen(Qt::NoPen);
        // ground stays an invalid colour for "alpha", whose chequered ground is painted directly;
        // the isValid() test below then leaves that pattern uncovered.
        QColor ground, fill = own(QColor(70, 110, 180));
        if (kind == QLatin1String("alpha")) {
            // Four cells of 0.24 fill the 0.96 of the box exactly. Cells with an odd x + y are
            // grey, so the upper left one is white.
            const int cells = 4;
            for (int y = 0; y < cells; ++y)
                for (int x = 0; x < cells; ++x) {
                    p.setBrush((x + y) % 2 ? QColor(204, 204, 204) : QColor(Qt::white));
                    p.drawRect(QRectF(at(r, 0.02 + 0.24 * x, 0.02 + 0.24 * y), at(r, 0.26 + 0.24 * x, 0.26 + 0.24 * y)));
                }
        } else if (kind == QLatin1String("color")) {
            ground = own(QColor(255, 102, 0));
        } else if (kind == QLatin1String("gray") || kind == QLatin1String("3map")) {
            // Black and white are the mask's own values and do not go through own(), so they stay
            // the same when the picture is disabled; only the frame changes.
            ground = QColor(Qt::black);
            fill = QColor(Qt::white);
        } else {
            throw std::runtime_error("unknown glyph " + glyph.toStdString());
        }
        if (ground.isValid()) {
            p.setBrush(ground);
            p.drawRect(box);
        }
        // The grey ellipse is the object grown by 0.08 on each side and the white one the object
        // shrunk by 0.12, so a grey band 0.2 wide remains between white and black.
        if (kind == QLatin1String("3map")) {
            // Sure object, uncertain edge, sure background.
            p.setBrush(QColor(128, 128, 128));
            p.drawEllipse(object.adjusted(-0.08 * r.width(), -0.08 * r.height(), 0.08 * r.width(), 0.08 * r.height()));
            p.setBrush(fill);
            p.drawEllipse(object.adjusted(0.12 * r.width(), 0.12 * r.height(), -0.12 * r.width(), -0.12 * r.height()));
        } else {
            p.setBrush(fill);
            p.drawEllipse(object);
        }
        // The frame comes last, over the edges of the ground and the cells.
        p.setPen(QPen(c, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    } else if (glyph == QLatin1String("tray-in") || glyph == QLatin1String("tray-out")) {
        strokeLines(p, r, c, thin, {{0.08, 0.6, 0.08, 0.92}, {0.08, 0.92, 0.92, 0.92}, {0.92, 0.92, 0.92, 0.6}});
        const bool in = glyph.endsWith(QLatin1String("in"));
        // In both directions the shaft ends inside the arrow head: at 0.5 for the head from 0.46
        // to 0.76, and at 0.28 for the one from 0.02 to 0.32.
        strokeLines(p, r, c, stroke * 0.8, {{0.5, in ? 0.04 : 0.74, 0.5, in ? 0.5 : 0.28}});
        if (in)
            fillPolygon(p, r, c, {{0.5, 0.76}, {0.26, 0.46}, {0.74, 0.46}});
        else
            fillPolygon(p, r, c, {{0.5, 0.02}, {0.26, 0.32}, {0.74, 0.32}});
    } else if (glyph == QLatin1String("bin")) {
        strokeLines(p, r, c, thin, {{0.1, 0.2, 0.9, 0.2}, {0.38, 0.2, 0.38, 0.06}, {0.38, 0.06, 0.62, 0.06},
                                    {0.62, 0.06, 0.62, 0.2}});
        outline(thin, soft);
        QPolygonF can;
        can << at(r, 0.18, 0.28) << at(r, 0.82, 0.28) << at(r, 0.74, 0.96) << at(r, 0.26, 0.96);
        p.drawPolygon(can);
    } else if (glyph == QLatin1String("pencil")) {
        // A pencil in the colour its key gives (the stroke colour of the tool).
        outline(thin, c);
        QPolygonF body;
        body << at(r, 0.7, 0.04) << at(r, 0.96, 0.3) << at(r, 0.36, 0.9) << at(r, 0.1, 0.64);
        p.drawPolygon(body);
        // The bared wood keeps its own colour whatever color= says; body and lead take the ink.
        p.setBrush(own(QColor(240, 210, 160)));
        QPolygonF wood;
        wood << at(r, 0.1, 0.64) << at(r, 0.36, 0.9) << at(r, 0.03, 0.97);
        p.drawPolygon(wood);
        fillPolygon(p, r, c, {{0.03, 0.97}, {0.08, 0.82}, {0.18, 0.92}});
    } else if (glyph == QLatin1String("pipette")) {
        strokeLines(p, r, c, stroke * 0.7, {{0.1, 0.9, 0.62, 0.38}, {0.48, 0.3, 0.7, 0.52}});
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        circle(0.76, 0.24, 0.18);
    } else if (glyph == QLatin1String("go")) {
        // The disc fades to the ink when disabled, but the arrow stays white, so it can still be
        // seen on it.
        p.setPen(Qt::NoPen);
        p.setBrush(own(QColor(255, 102, 0)));
        circle(0.5, 0.5, 0.48);
        strokeLines(p, r, Qt::white, stroke * 0.9, {{0.28, 0.5, 0.66, 0.5}, {0.5, 0.3, 0.7, 0.5}, {0.5, 0.7, 0.7, 0.5}});
    } else {
        // Not an error yet: drawGlyph() asks the print and publishing families next.
        return false;
    }
    return true;
}

// Draws the named glyph into r with ink c. Its own names are tested first, then the window, print
// and publishing families in turn, and the first match draws; a new name must therefore differ
// from all names and prefixes tested before it. An empty name draws nothing.
void drawGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& c, const State& s)
{
    // Line width follows the box: 14 pixels give 2. Below about 9 pixels the minimum of 1.3
    // applies, so that marks in small boxes stay visible.
    const qreal stroke = std::max<qreal>(1.3, r.width() / 7.0);
    if (glyph == QLatin1String("check")) {
        // With neither checked nor partial the box is left empty, so one manifest line can name
        // all states of a check box. Checked wins if both are set.
        if (s.checked)
            strokeLines(p, r, c, stroke, {{0.15, 0.52, 0.42, 0.78}, {0.42, 0.78, 0.86, 0.2}});
        else if (s.partial)
            strokeLines(p, r, c, stroke, {{0.2, 0.5, 0.8, 0.5}});
    } else if (glyph == QLatin1String("radio")) {
        if (s.checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QRectF(at(r, 0.25, 0.25), at(r, 0.75, 0.75)));
        }
    } else if (glyph == QLatin1String("arrow")) {
        drawArrow(p, r, c, s.direction);
    } else if (glyph == QLatin1String("expander")) {
        // Here checked means unfolded and decides the direction; one spelt in the file name is not
        // used.
        drawArrow(p, r, c, s.checked ? QStringLiteral("down") : QStringLiteral("right"));
    } else if (glyph == QLatin1String("plus")) {
        strokeLines(p, r, c, stroke, {{0.2, 0.5, 0.8, 0.5}, {0.5, 0.2, 0.5, 0.8}});
    } else if (glyph == QLatin1String("minus")) {
        strokeLines(p, r, c, stroke, {{0.2, 0.5, 0.8, 0.5}});
    } else if (glyph == QLatin1String("grip")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal d = r.width() / 4.0;
        // Row 0 has one dot at the right, row 1 two and row 2 three: six dots that fill the lower
        // right corner, as a size grip does.
        for (int row = 0; row < 3; ++row)
            for (int column = 2 - row; column < 3; ++column)
                p.drawRect(QRectF(r.left() + d * (column + 0.5), r.top() + d * (row + 0.5), 1.6, 1.6));
    } else if (glyph == QLatin1String("lines-h")) {
        // The strokes stand upright and follow one another along the horizontal; "lines-v" is the
        // same turned by a quarter.
        strokeLines(p, r, c, 1.0, {{0.2, 0.25, 0.2, 0.75}, {0.5, 0.25, 0.5, 0.75}, {0.8, 0.25, 0.8, 0.75}});
    } else if (glyph == QLatin1String("lines-v")) {
        strokeLines(p, r, c, 1.0, {{0.25, 0.2, 0.75, 0.2}, {0.25, 0.5, 0.75, 0.5}, {0.25, 0.8, 0.75, 0.8}});
    } else if (glyph == QLatin1String("close")) {
        strokeLines(p, r, c, stroke, {{0.25, 0.25, 0.75, 0.75}, {0.75, 0.25, 0.25, 0.75}});
    } else if (glyph == QLatin1String("max")) {
        p.setPen(QPen(c, stroke * 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(at(r, 0.25, 0.25), at(r, 0.75, 0.75)));
    } else if (glyph == QLatin1String("min")) {
        strokeLines(p, r, c, stroke, {{0.25, 0.72, 0.75, 0.72}});
    } else if (glyph == QLatin1String("restore")) {
        p.setPen(QPen(c, stroke * 0.7));
        p.setBrush(Qt::NoBrush);
        // Neither frame is filled, so both outlines show where they cross.
        p.drawRect(QRectF(at(r, 0.35, 0.2), at(r, 0.8, 0.62)));
        p.drawRect(QRectF(at(r, 0.2, 0.38), at(r, 0.65, 0.8)));
    } else if (glyph == QLatin1String("link")) {
        p.setPen(QPen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        // The two links overlap from 0.4 to 0.6 when whole; broken, they leave that stretch empty.
        if (s.broken) {
            p.drawRoundedRect(QRectF(at(r, 0.02, 0.3), at(r, 0.4, 0.7)), 2.5, 2.5);
            p.drawRoundedRect(QRectF(at(r, 0.6, 0.3), at(r, 0.98, 0.7)), 2.5, 2.5);
        } else {
            p.drawRoundedRect(QRectF(at(r, 0.02, 0.3), at(r, 0.6, 0.7)), 2.5, 2.5);
            p.drawRoundedRect(QRectF(at(r, 0.4, 0.3), at(r, 0.98, 0.7)), 2.5, 2.5);
        }
    } else if (glyph == QLatin1String("folder")) {
        drawFolder(p, r, c, s.open);
    } else if (glyph == QLatin1String("newfolder")) {
        drawFolder(p, r, c, false);
        strokeLines(p, r, c, 1.4, {{0.55, 0.58, 0.85, 0.58}, {0.7, 0.44, 0.7, 0.72}});
    } else if (glyph == QLatin1String("doc") || glyph == QLatin1String("newdoc")) {
        p.setPen(QPen(c, 1.0));
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 60));
        QPolygonF page;
        page << at(r, 0.2, 0.05) << at(r, 0.62, 0.05) << at(r, 0.82, 0.27) << at(r, 0.82, 0.95) << at(r, 0.2, 0.95);
        p.drawPolygon(page);
        if (glyph == QLatin1String("newdoc"))
            strokeLines(p, r, c, 1.4, {{0.35, 0.6, 0.67, 0.6}, {0.51, 0.44, 0.51, 0.76}});
    } else if (glyph == QLatin1String("list")) {
        strokeLines(p, r, c, 1.2, {{0.15, 0.25, 0.85, 0.25}, {0.15, 0.5, 0.85, 0.5}, {0.15, 0.75, 0.85, 0.75}});
    } else if (glyph == QLatin1String("detail")) {
        strokeLines(p, r, c, 1.2,
                    {{0.15, 0.25, 0.85, 0.25}, {0.15, 0.5, 0.85, 0.5}, {0.15, 0.75, 0.85, 0.75}, {0.45, 0.15, 0.45, 0.85}});
    } else if (glyph == QLatin1String("thumb")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Four squares of 0.3 with a gap of 0.1 between them.
        for (qreal x : {0.15, 0.55})
            for (qreal y : {0.15, 0.55})
                p.drawRect(QRectF(at(r, x, y), at(r, x + 0.3, y + 0.3)));
    } else if (glyph == QLatin1String("shaft")) {
        // An arrow with a shaft: back, forward or up (to the parent folder).
        if (s.direction == QLatin1String("back"))
            strokeLines(p, r, c, stroke, {{0.2, 0.5, 0.8, 0.5}, {0.2, 0.5, 0.45, 0.25}, {0.2, 0.5, 0.45, 0.75}});
        else if (s.direction == QLatin1String("forward"))
            strokeLines(p, r, c, stroke, {{0.2, 0.5, 0.8, 0.5}, {0.8, 0.5, 0.55, 0.25}, {0.8, 0.5, 0.55, 0.75}});
        else
            strokeLines(p, r, c, stroke, {{0.5, 0.2, 0.5, 0.8}, {0.5, 0.2, 0.25, 0.45}, {0.5, 0.2, 0.75, 0.45}});
    } else if (glyph == QLatin1String("bold")) {
        QPainterPath b;
        b.moveTo(at(r, 0.25, 0.15));
        b.lineTo(at(r, 0.55, 0.15));
        b.cubicTo(at(r, 0.8, 0.15), at(r, 0.8, 0.48), at(r, 0.55, 0.48));
        b.lineTo(at(r, 0.6, 0.48));
        b.cubicTo(at(r, 0.88, 0.48), at(r, 0.88, 0.85), at(r, 0.6, 0.85));
        b.lineTo(at(r, 0.25, 0.85));
        b.closeSubpath();
        // The letter is a thick outline with no fill, so both its bowls stay open inside.
        p.setPen(QPen(c, stroke * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(b);
    } else if (glyph == QLatin1String("italic")) {
        strokeLines(p, r, c, stroke, {{0.58, 0.15, 0.42, 0.85}, {0.45, 0.15, 0.75, 0.15}, {0.25, 0.85, 0.55, 0.85}});
    } else if (glyph == QLatin1String("underline")) {
        QPainterPath u;
        u.moveTo(at(r, 0.28, 0.12));
        u.lineTo(at(r, 0.28, 0.5));
        u.cubicTo(at(r, 0.28, 0.78), at(r, 0.72, 0.78), at(r, 0.72, 0.5));
        u.lineTo(at(r, 0.72, 0.12));
        p.setPen(QPen(c, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(u);
        strokeLines(p, r, c, stroke * 0.8, {{0.2, 0.92, 0.8, 0.92}});
    } else if (glyph == QLatin1String("colorsel")) {
        const QColor colors[] = {QColor(220, 60, 50), QColor(70, 170, 70), QColor(60, 100, 210), QColor(235, 200, 50)};
        int i = 0;
        p.setPen(Qt::NoPen);
        // Goes through the squares row by row: red and green above, blue and yellow below. When
        // disabled all four take the ink, and i does not move because that side of the choice is
        // not evaluated.
        for (qreal y : {0.1, 0.52})
            for (qreal x : {0.1, 0.52}) {
                p.setBrush(s.disabled ? c : colors[i++]);
                p.drawRect(QRectF(at(r, x, y), at(r, x + 0.38, y + 0.38)));
            }
    } else if (glyph == QLatin1String("dot")) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(at(r, 0.15, 0.15), at(r, 0.85, 0.85)));
    } else if (glyph == QLatin1String("pattern")) {
        p.setPen(Qt::NoPen);
        // Very faint on purpose (alpha 28 of 255): the dots are a texture over the ground, not a
        // sign.
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 28));
        // Works in whole pixels and not in fractions, so the texture has the same grain at any
        // size. Dots stand 4 apart, and every other row is shifted by 2: rows 0 and 8 start at x
        // 0, rows 4 and 12 at x 2.
        for (int y = 0; y < int(r.height()); y += 4)
            for (int x = (y / 4) % 2 * 2; x < int(r.width()); x += 4)
                p.drawRect(QRectF(r.left() + x, r.top() + y, 1, 1));
    } else if (glyph == QLatin1String("menu")) {
        strokeLines(p, r, c, 1.2, {{0.15, 0.25, 0.85, 0.25}, {0.15, 0.5, 0.85, 0.5}, {0.15, 0.75, 0.85, 0.75}});
    } else if (glyph.startsWith(QLatin1String("split-"))) {
        // The view layouts: one view with a tab, two views apart or one view divided.
        p.setPen(QPen(c, 1.0));
        p.setBrush(Qt::NoBrush);
        // In the kinds below "1" is two separate frames and "2" one frame with a dividing line;
        // "v" sets the views side by side and "h" one above the other. An unknown kind throws.
        const QString kind = glyph.mid(6);
        if (kind == QLatin1String("tabs")) {
            p.drawRect(QRectF(at(r, 0.05, 0.3), at(r, 0.95, 0.95)));
            p.setBrush(c);
            p.drawRect(QRectF(at(r, 0.05, 0.08), at(r, 0.45, 0.3)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(at(r, 0.5, 0.08), at(r, 0.9, 0.3)));
        } else if (kind == QLatin1String("v1")) {
            p.drawRect(QRectF(at(r, 0.05, 0.1), at(r, 0.45, 0.9)));
            p.drawRect(QRectF(at(r, 0.55, 0.1), at(r, 0.95, 0.9)));
        } else if (kind == QLatin1String("v2")) {
            p.drawRect(QRectF(at(r, 0.05, 0.1), at(r, 0.95, 0.9)));
            strokeLines(p, r, c, 1.0, {{0.5, 0.1, 0.5, 0.9}});
        } else if (kind == QLatin1String("h1")) {
            p.drawRect(QRectF(at(r, 0.05, 0.05), at(r, 0.95, 0.45)));
            p.drawRect(QRectF(at(r, 0.05, 0.55), at(r, 0.95, 0.95)));
        } else if (kind == QLatin1String("h2")) {
            p.drawRect(QRectF(at(r, 0.05, 0.1), at(r, 0.95, 0.9)));
            strokeLines(p, r, c, 1.0, {{0.05, 0.5, 0.95, 0.5}});
        } else if (kind == QLatin1String("swap")) {
            strokeLines(p, r, c, stroke * 0.8,
                        {{0.1, 0.35, 0.9, 0.35}, {0.9, 0.35, 0.7, 0.15}, {0.9, 0.65, 0.1, 0.65}, {0.1, 0.65, 0.3, 0.85}});
        } else {
            throw std::runtime_error("unknown glyph " + glyph.toStdString());
        }
    } else if (glyph.startsWith(QLatin1String("swatch-"))) {
        // A background colour: a framed square of it; the custom one in four hues.
        const QString kind = glyph.mid(7);
        const QRectF box(at(r, 0.1, 0.1), at(r, 0.9, 0.9));
        p.setPen(QPen(c, 1.0));
        if (kind == QLatin1String("custom")) {
            // Same order as in "colorsel", row by row, but with squares of 0.4 that touch and fill
            // the whole 0.8 of the swatch.
            const QColor hues[] = {QColor(28, 12, 88), QColor(200, 60, 50), QColor(60, 160, 70), QColor(230, 190, 40)};
            int i = 0;
            for (qreal y : {0.1, 0.5})
                for (qreal x : {0.1, 0.5}) {
                    p.setBrush(s.disabled ? c.lighter(150) : hues[i++]);
                    p.drawRect(QRectF(at(r, x, y), at(r, x + 0.4, y + 0.4)));
                }
        } else {
            // Any kind other than "white", "black" and "custom" gives the middle grey; this family
            // does not throw for an unknown kind.
            QColor fill = kind == QLatin1String("white") ? QColor(Qt::white)
                          : kind == QLatin1String("black") ? QColor(Qt::black)
                                                           : QColor(136, 136, 136);
            // The grey rises from 136 to about 163. Black has no brightness to scale and white
            // none to gain, so for those two only the frame, drawn in the disabled ink, shows the
            // state.
            p.setBrush(s.disabled ? fill.lighter(120) : fill);
            p.drawRect(box);
        }
    } else if (glyph.startsWith(QLatin1String("select-"))) {
        // Selection modes: a dashed frame, alone (new), with a plus (add) or a minus
        // (subtract); the command menu: the frame with a menu arrow.
        const QString kind = glyph.mid(7);
        // This dashed pen serves the frames of all kinds. strokeLines() and fillPolygon() replace
        // it, so in each branch the frame has to be drawn before the sign.
        QPen dashed(c, 1.0, Qt::DashLine);
        dashed.setDashPattern({2.0, 2.0});
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        if (kind == QLatin1String("new")) {
            p.drawRect(QRectF(at(r, 0.1, 0.15), at(r, 0.9, 0.85)));
        } else if (kind == QLatin1String("add") || kind == QLatin1String("sub")) {
            p.drawRect(QRectF(at(r, 0.05, 0.1), at(r, 0.65, 0.7)));
            // Adding and subtracting share this bar; adding crosses it at (0.75, 0.8) with an
            // upright one to make the plus.
            strokeLines(p, r, c, stroke * 0.8, {{0.55, 0.8, 0.95, 0.8}});
            if (kind == QLatin1String("add"))
                strokeLines(p, r, c, stroke * 0.8, {{0.75, 0.6, 0.75, 1.0}});
        } else if (kind == QLatin1String("apply")) {
            p.drawRect(QRectF(at(r, 0.05, 0.1), at(r, 0.65, 0.7)));
            fillPolygon(p, r, c, {{0.6, 0.72}, {0.98, 0.72}, {0.79, 0.95}});
        } else if (kind == QLatin1String("and")) {
            // Intersect: two frames with their overlap filled.
            p.drawRect(QRectF(at(r, 0.05, 0.1), at(r, 0.65, 0.7)));
            p.drawRect(QRectF(at(r, 0.35, 0.3), at(r, 0.95, 0.9)));
            // fillRect() ignores pen and brush, so the overlap, 0.35 to 0.65 by 0.3 to 0.7, is
            // filled without a dashed edge.
            p.fillRect(QRectF(at(r, 0.35, 0.3), at(r, 0.65, 0.7)), c);
        } else if (kind == QLatin1String("rect")) {
            p.drawRect(QRectF(at(r, 0.1, 0.2), at(r, 0.9, 0.8)));
        } else if (kind == QLatin1String("ellipse")) {
            p.drawEllipse(QRectF(at(r, 0.08, 0.2), at(r, 0.92, 0.8)));
        } else if (kind == QLatin1String("lasso")) {
            QPainterPath loop(at(r, 0.45, 0.12));
            loop.cubicTo(at(r, 0.95, 0.1), at(r, 1.0, 0.6), at(r, 0.55, 0.62));
            loop.cubicTo(at(r, 0.1, 0.65), at(r, 0.0, 0.15), at(r, 0.45, 0.12));
            p.drawPath(loop);
            // The rope's end is a solid line, unlike the dashed loop.
            strokeLines(p, r, c, stroke * 0.8, {{0.3, 0.6, 0.35, 0.95}});
        } else if (kind == QLatin1String("polygon")) {
            const QPointF corners[6] = {at(r, 0.1, 0.15), at(r, 0.55, 0.1), at(r, 0.9, 0.45),
                                        at(r, 0.6, 0.9),  at(r, 0.35, 0.55), at(r, 0.1, 0.8)};
            p.drawPolygon(corners, 6);
        } else {
            throw std::runtime_error("unknown glyph " + glyph.toStdString());
        }
    } else if (drawWindowGlyph(p, r, glyph, c, s, stroke) || drawPrintGlyph(p, r, glyph, c, s, stroke)) {
    } else if (drawPublishGlyph(p, r, glyph, c, stroke)) {
    } else if (!glyph.isEmpty()) {
        // The families above return true once they have drawn, so their branches are empty. A name
        // nobody knows ends the whole run through main() with an error, so a misspelt manifest
        // entry cannot leave a blank picture behind.
        throw std::runtime_error("unknown glyph " + glyph.toStdString());
    }
}

// A body with rounded corners whose open sides run past the image, on an optional ground.
QImage renderPart(const Item& item, const Theme& t, const State& s)
{
    // What follows "part:", for example "lt" for a part closed at the left and the top.
    const QString edges = item.shape.mid(5);
    const QString tone = item.keys.value(QStringLiteral("tone"), QStringLiteral("face"));
    const int inset = item.keys.value(QStringLiteral("inset"), QStringLiteral("0")).toInt();
    QImage image(item.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The ground is filled with a default State: it keeps its plain colour while the body on it
    // changes with hover or pressed, so the pictures of one control differ in the body only.
    if (item.keys.contains(QStringLiteral("on")))
        p.fillRect(image.rect(), fillOf(t, item.keys.value(QStringLiteral("on")), State()));

    const int w = item.size.width(), h = item.size.height();
    // How far an open side is pushed past the image, in pixels. It has to exceed the corner
    // radius, or the curve of a corner would show at an edge that should be cut straight. In an
    // image 20 wide, closed at "l" with inset 2, the body runs from 2 to 60.
    const qreal outside = 40;
    const qreal left = edges.contains(QLatin1Char('l')) ? inset : -outside;
    const qreal right = edges.contains(QLatin1Char('r')) ? w - inset : w + outside;
    const qreal top = edges.contains(QLatin1Char('t')) ? inset : -outside;
    const qreal bottom = edges.contains(QLatin1Char('b')) ? h - inset : h + outside;
    // The half pixel puts the border, 1 wide, on whole pixels: with an edge at 2 the line is
    // centred on 2.5 and covers column 2, where a line centred on 2 would blur over two columns.
    const QRectF body(QPointF(left + 0.5, top + 0.5), QPointF(right - 0.5, bottom - 0.5));
    qreal radius = item.keys.value(QStringLiteral("radius"), QStringLiteral("3")).toDouble();
    // Half the shorter side makes a pill: a closed body 19 by 9 gets a radius of 4.5.
    if (item.keys.value(QStringLiteral("round")) == QLatin1String("1"))
        radius = std::min(body.width(), body.height()) / 2.0;
    // Applies to radius= as well, since a corner cannot take more than half of either side.
    radius = std::min({radius, body.width() / 2.0, body.height() / 2.0});
    p.setPen(QPen(borderOf(t, tone, s), 1.0));
    p.setBrush(fillOf(t, tone, s));
    p.drawRoundedRect(body, radius, radius);

    const QString glyph = item.keys.value(QStringLiteral("glyph"));
    if (!glyph.isEmpty()) {
        // The glyph is placed in the part of the body that can be seen. With an open side the body
        // itself extends 40 pixels out, and its middle would be off centre in the image.
        const QRectF visible = body.intersected(QRectF(0, 0, w, h));
        // One sixth of the shorter side, at least 2: 18 pixels leave a margin of 3, and 9 would
        // leave 1.5 and get 2.
        const qreal margin = std::max<qreal>(2.0, std::min(visible.width(), visible.height()) / 6.0);
        drawGlyph(p, visible.adjusted(margin, margin, -margin, -margin), glyph, glyphOf(t, tone, s), s);
    }
    return image;
}

// Draws a glyph on a transparent ground. Only the checked, hover and pressed states add a rounded
// ground behind it, so an idle or disabled icon shows whatever lies under it.
QImage renderIcon(const Item& item, const Theme& t, const State& s)
{
    QImage image(item.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel for a sharp border: 16 pixels give 0.5 to 15.5.
    const QRectF area(0.5, 0.5, item.size.width() - 1.0, item.size.height() - 1.0);
    if (s.checked || s.hover || s.pressed) {
        const bool onPlate = item.keys.value(QStringLiteral("ground")) == QLatin1String("plate");
        // Checked outranks ground=plate here, in the pressed colour and in the border: a checked
        // icon has the bar's ground wherever it sits.
        QColor ground = s.checked ? t.bar : (onPlate ? t.plate.lighter(135) : t.faceHover);
        if (s.pressed)
            ground = s.checked ? t.bar.darker(115) : (onPlate ? t.plate.darker(130) : t.facePressed);
        p.setPen(QPen(s.checked ? t.barBorder : (onPlate ? t.plateBorder : t.border), 1.0));
        p.setBrush(ground);
        p.drawRoundedRect(area, 3, 3);
    }
    const QString tone = s.checked ? QStringLiteral("bar") : QStringLiteral("face");
    // One eighth of the width on all four sides: 16 pixels give 2, and 8 or fewer give 1.
    const qreal margin = std::max<qreal>(1.0, item.size.width() / 8.0);
    // color= fixes the glyph's colour (a pencil's stroke colour) in every state but disabled.
    QColor ink = glyphOf(t, tone, s);
    // The manifest gives the digits without "#", since run() treats that sign as the start of a
    // comment; it is put back here for QColor.
    if (item.keys.contains(QStringLiteral("color")) && !s.disabled)
        ink = QColor(QLatin1Char('#') + item.keys.value(QStringLiteral("color")));
    drawGlyph(p, area.adjusted(margin, margin, -margin, -margin), item.keys.value(QStringLiteral("glyph")), ink, s);
    // The painter must let go of the image before it is converted: the assignment below replaces
    // the image the painter works on.
    p.end();
    if (s.bw) {
        // Converted to plain ARGB32 so that the loop reads and writes colours that are not
        // multiplied by their alpha; in the premultiplied format a translucent edge would hold
        // scaled values.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // qGray() weighs the channels 11, 16 and 5 out of 32: (103, 141, 178) becomes 133.
                // Alpha is kept, so the shape and its smooth edges do not change.
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
    }
    return image;
}

// Covers the whole image with the tone's colour, without border, corners or transparency of its
// own.
QImage renderFill(const Item& item, const Theme& t, const State& s)
{
    QImage image(item.size, QImage::Format_ARGB32);
    image.fill(fillOf(t, item.keys.value(QStringLiteral("tone"), QStringLiteral("face")), s));
    const QString glyph = item.keys.value(QStringLiteral("glyph"));
    if (!glyph.isEmpty()) {
        QPainter p(&image);
        // The glyph gets the full image without a margin, and the theme's plain glyph ink in every
        // state. Antialiasing is not switched on here, so the single-pixel dots of "pattern" stay
        // sharp.
        drawGlyph(p, QRectF(QPointF(0, 0), QSizeF(item.size)), glyph, t.glyph, s);
    }
    return image;
}

// Colour indexes by rows ("110/123/033"), entry 0 transparent, entries from 1 as given.
QImage renderIndexed(const Item& item)
{
    // Empty rows are kept by the split, so they count towards the height and then fail the width
    // test below.
    const QStringList rows = item.keys.value(QStringLiteral("rows")).split(QLatin1Char('/'));
    const QStringList colors = item.keys.value(QStringLiteral("colors")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (rows.size() != item.size.height())
        throw std::runtime_error("indexed rows do not match the height of " + item.path.toStdString());
    QImage image(item.size, QImage::Format_Indexed8);
    // All 16 entries start transparent, and the given colours follow from entry 1: "ff0000,00ff00"
    // makes index 1 red and index 2 green. There is room for 15 colours, of which a one-digit
    // index reaches the first nine.
    QVector<QRgb> table(16, qRgba(0, 0, 0, 0));
    for (int i = 0; i < colors.size(); ++i)
        table[i + 1] = QColor(QLatin1Char('#') + colors.at(i)).rgba();
    // The table has to be set before the pixels, because setPixel() checks an index against it.
    image.setColorTable(table);
    for (int y = 0; y < rows.size(); ++y) {
        // Each character is one pixel, so the row's length must equal the width; the loop below
        // relies on that when it reads characters by x.
        if (rows.at(y).size() != item.size.width())
            throw std::runtime_error("indexed row width does not match " + item.path.toStdString());
        for (int x = 0; x < item.size.width(); ++x)
            image.setPixel(x, y, uint(rows.at(y).at(x).digitValue()));
    }
    return image;
}

// The help glyph: a question mark whose anti-aliasing is kept as four indexes, 1 faintest.
QImage renderHelp(const Item& item)
{
    // The glyph is drawn in black on a transparent picture first, and its alpha is then read as
    // coverage and reduced to indexes. Neither theme nor state takes part.
    QImage cover(item.size, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        // The painter ends with this block, before the pixels are read.
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0, 0, item.size.width(), item.size.height());
        QPainterPath hook;
        hook.moveTo(at(r, 0.33, 0.33));
        hook.cubicTo(at(r, 0.33, 0.1), at(r, 0.7, 0.1), at(r, 0.68, 0.33));
        hook.cubicTo(at(r, 0.67, 0.46), at(r, 0.5, 0.46), at(r, 0.5, 0.62));
        p.setPen(QPen(Qt::black, r.width() * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(at(r, 0.5, 0.8), r.width() * 0.07, r.width() * 0.07);
    }
    QImage image(item.size, QImage::Format_Indexed8);
    // Indexes 1 to 4 are black with alpha 63, 127, 191 and 255; index 0 and the rest stay
    // transparent.
    QVector<QRgb> table(16, qRgba(0, 0, 0, 0));
    for (int level = 1; level <= 4; ++level)
        table[level] = qRgba(0, 0, 0, level * 255 / 4);
    image.setColorTable(table);
    // Rounds the coverage to the nearest of five levels: alpha 31 gives 0, 32 gives 1, 128 gives 2
    // and 255 gives 4.
    for (int y = 0; y < item.size.height(); ++y)
        for (int x = 0; x < item.size.width(); ++x)
            image.setPixel(x, y, uint(std::lround(qAlpha(cover.pixel(x, y)) * 4 / 255.0)));
    return image;
}

// Draws one image by its shape. The state comes from the expanded path, so a single manifest line
// with brace groups gives a different picture for each name. "indexed" and "help" use neither
// state nor theme.
QImage render(const Item& item, const Theme& theme)
{
    State state = stateOf(item.path);
    // The manifest has the last word on the direction, for names that spell none or a different
    // one.
    if (item.keys.contains(QStringLiteral("dir")))
        state.direction = item.keys.value(QStringLiteral("dir"));
    if (item.shape.startsWith(QLatin1String("part:")))
        return renderPart(item, theme, state);
    if (item.shape == QLatin1String("icon"))
        return renderIcon(item, theme, state);
    if (item.shape == QLatin1String("fill"))
        return renderFill(item, theme, state);
    if (item.shape == QLatin1String("indexed"))
        return renderIndexed(item);
    if (item.shape == QLatin1String("help"))
        return renderHelp(item);
    throw std::runtime_error("unknown shape " + item.shape.toStdString());
}

// "a{,-b}{-c,-d}.png" -> every combination of the groups.
QStringList expand(const QString& pattern)
{
    // Resolves the first group and calls itself for what remains. "a{,-b}{-c,-d}.png" first
    // becomes "a{-c,-d}.png" and "a-b{-c,-d}.png", and ends as a-c, a-d, a-b-c and a-b-d, in that
    // order. A pattern without a group is its own single result.
    const int open = pattern.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {pattern};
    // The first closing brace ends the group, so groups can follow one another but not nest.
    const int close = pattern.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        throw std::runtime_error("unclosed brace in " + pattern.toStdString());
    QStringList result;
    // An empty choice is kept by split(), which is how "{,-b}" also gives the name without an
    // addition.
    for (const QString& choice : pattern.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
        result += expand(pattern.left(open) + choice + pattern.mid(close + 1));
    return result;
}

// The root letters and their folders. run() uses the table both to check the letters and to build
// paths. The folders have no leading slash because they serve as paths under the output folder
// too; the .qrc adds the "/" as its prefix.
const QHash<QChar, QString>& rootFolders()
{
    // Built on the first call and kept for the life of the program, so returning a reference is
    // valid.
    static const QHash<QChar, QString> folders{{QLatin1Char('S'), QStringLiteral("style")},
                                               {QLatin1Char('D'), QStringLiteral("ExtraStyles/Styles/DarkStyle")},
                                               {QLatin1Char('O'), QStringLiteral("OldStyle")},
                                               {QLatin1Char('P'), QStringLiteral("png")},
                                               {QLatin1Char('R'), QStringLiteral("png/Resources")},
                                               {QLatin1Char('I'), QStringLiteral("images")}};
    return folders;
}

// Creates the folders on the way and replaces an existing file. A file that cannot be opened and a
// short write both throw, so a caller that gets past this call has handed over every byte.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Handles the manifest line by line: it checks a line, draws or copies its files for each root,
// and notes them for the .qrc written at the end. The first error throws and ends the run.
int run(const QString& manifestPath, const QString& output)
{
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + manifestPath.toStdString());
    const QDir manifestDir = QFileInfo(manifestPath).absoluteDir();
    // Everything in the output folder is deleted, so that pictures dropped from the manifest do
    // not linger. It must be a folder of its own that holds neither the manifest nor the files to
    // copy. This comes after the manifest was opened, so an unreadable manifest leaves the earlier
    // output alone.
    QDir(output).removeRecursively();
    QDir().mkpath(output);

    // written keeps the order of the manifest, which makes the .qrc the same from run to run; seen
    // only answers whether a path was used, as a QSet has no such order.
    QStringList written;
    QSet<QString> seen;
    int lineNumber = 0;
    QTextStream in(&manifest);
    while (!in.atEnd()) {
        ++lineNumber;
        QString line = in.readLine();
        // The rest is cut wherever the sign stands, so no field can contain a "#".
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        // Throws and does not return, so the code after a failed test may rely on what was tested.
        // Line numbers start at 1 and include blank lines and comments.
        const auto fail = [&](const char* what) {
            throw std::runtime_error(std::string(what) + " on manifest line " + std::to_string(lineNumber));
        };
        // Both forms need four: roots, path, size and shape, or roots, "copy", path and source.
        // Reading fields 0 to 3 below depends on this.
        if (fields.size() < 4)
            fail("too few fields");
        // All letters are checked before anything of this line is written.
        for (const QChar root : fields.at(0))
            if (!rootFolders().contains(root))
                fail("unknown root");

        const bool copy = fields.at(1) == QLatin1String("copy");
        Item item;
        if (!copy) {
            const QStringList size = fields.at(2).split(QLatin1Char('x'));
            // toInt() gives 0 for text that is no number, so "ax16", "0x16" and "-4x16" are all
            // refused here; "16x16x2" fails by its three parts.
            if (size.size() != 2 || size.at(0).toInt() <= 0 || size.at(1).toInt() <= 0)
                fail("bad size");
            item.size = QSize(size.at(0).toInt(), size.at(1).toInt());
            item.shape = fields.at(3);
            for (int i = 4; i < fields.size(); ++i) {
                // The first "=" divides name and value, so a value may contain more of them. A
                // position of 0 means an empty name and -1 no sign at all; both are errors.
                const int eq = fields.at(i).indexOf(QLatin1Char('='));
                if (eq <= 0)
                    fail("bad key");
                item.keys.insert(fields.at(i).left(eq), fields.at(i).mid(eq + 1));
            }
        }
        // Every root letter repeats the whole line: "SD" writes each picture twice, in light
        // colours under style and in dark ones under DarkStyle.
        for (const QChar root : fields.at(0)) {
            const QString folder = rootFolders().value(root);
            const Theme& theme = root == QLatin1Char('D') ? kDark : kLight;
            // Brace groups are expanded for images only; a copied file has one source and one
            // target path, taken as written.
            const QStringList paths = copy ? QStringList{fields.at(2)} : expand(fields.at(1));
            for (const QString& path : paths) {
                const QString relative = folder + QLatin1Char('/') + path;
                // Catches two lines, two brace choices or a repeated root letter that lead to the
                // same file, where the later picture would silently replace the earlier one and
                // the .qrc would list the path twice.
                if (seen.contains(relative))
                    fail("a file named twice");
                seen.insert(relative);
                if (copy) {
                    QFile source(manifestDir.filePath(fields.at(3)));
                    if (!source.open(QIODevice::ReadOnly))
                        fail("missing source file");
                    // Copied byte for byte, whatever its type; the theme does not matter.
                    writeFile(output + QLatin1Char('/') + relative, source.readAll());
                } else {
                    // Set before render(), which reads the state from it.
                    item.path = path;
                    const QImage image = render(item, theme);
                    // save() does not create folders.
                    QDir().mkpath(QFileInfo(output + QLatin1Char('/') + relative).absolutePath());
                    if (!image.save(output + QLatin1Char('/') + relative, "PNG"))
                        fail("cannot save image");
                }
                // Noted only after the file is written, so the .qrc lists files that exist.
                written.append(relative);
            }
        }
    }

    // The paths are relative to the .qrc, which lies at the top of the output folder. With the
    // prefix "/" the file "style/a.png" is reached as ":/style/a.png".
    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& relative : written)
        qrc += "  <file>" + relative.toUtf8() + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    // Written last, into a folder emptied at the start: a run that fails earlier leaves no .qrc of
    // its own or of an earlier run.
    writeFile(output + QStringLiteral("/TavnoStyle.qrc"), qrc);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Lets the generator run on a build machine without a display; a platform already set in the
    // environment is kept. Qt reads the variable when the application object is made, so this has
    // to come first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Taken from Qt and not from argv, so the paths arrive as decoded strings and Qt's own options
    // are already removed.
    const QStringList arguments = application.arguments();
    // The program's name counts as the first of the three. Exit code 2 means a wrong call and 1 a
    // failed run.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: %s <manifest> <output folder>\n", argv[0]);
        return 2;
    }
    // Errors from the manifest, the drawing and the files arrive here as exceptions. The exit code
    // makes a build step that checks it stop, and the message names the manifest line where it
    // comes from run()'s own checks.
    try {
        return run(arguments.at(1), arguments.at(2));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skin generator: %s\n", error.what());
        return 1;
    }
}
