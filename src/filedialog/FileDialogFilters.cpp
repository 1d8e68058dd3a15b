/*
 * Takes a dialog's filter text apart in steps: the text into filters, then the filters into names
 * or patterns, with one shared expression.
 */
#include "filedialog/FileDialogFilters.h"

namespace Tavno::Document::FileFormat {

const char qt_file_dialog_filter_reg_exp[] =
    "^([^()]*)\\(([a-zA-Z0-9_.*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$";

QStringList qt_make_filter_list(const QString& filter)
{
    if (filter.isEmpty())
        return QStringList();
    QString separator = QStringLiteral(";;");
    if (!filter.contains(separator) && filter.contains(QLatin1Char('\n')))
        separator = QStringLiteral("\n");
    return filter.split(separator);
}

QStringList qt_strip_filters(const QStringList& filters)
{
    QStringList names;
    QRegExp pattern(QString::fromLatin1(qt_file_dialog_filter_reg_exp));
    // A filter that doesn't match still adds an empty name, so a name keeps its filter's index.
    for (const QString& filter : filters)
        names << (pattern.exactMatch(filter) ? pattern.cap(1).simplified() : QString());
    return names;
}

QStringList qt_clean_filter_list(const QString& filter)
{
    QRegExp pattern(QString::fromLatin1(qt_file_dialog_filter_reg_exp));
    QString patterns = filter;
    // "Images (*.png *.jpg)" gives "*.png" and "*.jpg"; a bare "*.png *.jpg" doesn't match and
    // gives the same two.
    if (pattern.indexIn(patterns) >= 0)
        patterns = pattern.cap(2);
    return patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace Tavno::Document::FileFormat
