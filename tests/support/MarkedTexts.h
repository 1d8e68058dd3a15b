#pragma once

#include <QLatin1String>
#include <QString>
#include <QTranslator>

namespace TestSupport {

// Marks every text of one context it is asked for ("[source]"), as a language in force would
// give its own: a text shown unmarked never went through the translation.
class MarkedTexts : public QTranslator {
public:
    explicit MarkedTexts(const char* context) : context_(context) {}
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (context && QLatin1String(context) == QLatin1String(context_))
            return QLatin1Char('[') + QString::fromUtf8(source) + QLatin1Char(']');
        return QString();
    }
    bool isEmpty() const override { return false; }

private:
    const char* context_;
};

} // namespace TestSupport
