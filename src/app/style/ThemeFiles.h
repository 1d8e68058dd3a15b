#pragma once

class QFile;
class QImage;
class QPixmap;
class QSize;
class QString;

namespace Tavno {
namespace Style {

// A theme's files (palettes, skin pictures, a zip theme) lie where the settings say (the
// resource path and the chosen style), so any of them may be a named pipe or a folder: every
// one is read through the open that refuses what is not a regular file; the built-in skin's
// resources and a zip theme's entries are read as they are. A name that is there but refused
// is said once in the log ("Theme file ... not read: ..."); a missing one is not, for a theme
// need not hold every picture.

// Opens the theme file (its name set) read-only.
bool openThemeFile(QFile& file);
// The theme's picture at `path`; null when it is missing, refused or no picture, or when its
// header gives no size or one of more than 8,192 pixels a side or 16,777,216 in all (said once
// in the log).
QImage readThemeImage(const QString& path);
QPixmap readThemePixmap(const QString& path);
// The size of the picture without reading its pixels; empty as for readThemeImage.
QSize themeImageSize(const QString& path);

} // namespace Style
} // namespace Tavno
