#pragma once

#include <QRegExp>
#include <QString>
#include <QStringList>

namespace Tavno::Document::FileFormat {

// A name filter is a name followed by patterns in parentheses ("Images (*.png *.jpg)") or
// patterns alone. Capture 1 is the name, capture 2 the patterns.
extern const char qt_file_dialog_filter_reg_exp[];

// Splits at ";;" (or, without one, at line breaks), keeping empty parts; empty for "".
QStringList qt_make_filter_list(const QString& filter);
// The names of the filters (empty for a filter without parentheses), simplified.
QStringList qt_strip_filters(const QStringList& filters);
// The patterns of one filter, or the filter itself split at blanks.
QStringList qt_clean_filter_list(const QString& filter);

} // namespace Tavno::Document::FileFormat
