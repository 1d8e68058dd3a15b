#include "core/base/StoredSetting.h"

#include "core/base/ISettings.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>

#include <cmath>
#include <limits>
#include <utility>

namespace Tavno {

Q_LOGGING_CATEGORY(storedSettingLog, kStoredSettingLogName)

namespace {

// Whole numbers beyond this are not exact in a double; no setting needs them.
constexpr double kLargestWhole = 9007199254740992.0; // 2^53

// The settings found wrong since the last take; settings are read on any thread.
struct Journal {
    QMutex lock;
    StoredSetting::Replaced found;
    QSet<QString> seen;
};

Journal& journal()
{
    static Journal j;
    return j;
}

QString qualified(const QString& group, const QString& key)
{
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

bool isTextType(int type)
{
    return type == QMetaType::QString || type == QMetaType::QByteArray;
}

bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The number a value stands for: numbers as they are, texts as written in decimal (an
// integer's digits, or a real number's). Anything else is no number.
bool asNumber(const QVariant& v, double& out)
{
    const int type = v.userType();
    bool ok = false;
    if (isNumberType(type)) {
        out = v.toDouble(&ok);
    } else if (isTextType(type)) {
        const QString text = v.toString().trimmed();
        const qlonglong whole = text.toLongLong(&ok);
        out = ok ? double(whole) : text.toDouble(&ok);
    }
    return ok && std::isfinite(out);
}

bool asBoolean(const QVariant& v, bool& out)
{
    const int type = v.userType();
    if (type == QMetaType::Bool) {
        out = v.toBool();
        return true;
    }
    if (isNumberType(type)) {
        double d = 0.0;
        if (!asNumber(v, d) || (d != 0.0 && d != 1.0))
            return false;
        out = d != 0.0;
        return true;
    }
    if (!isTextType(type))
        return false;
    // The words Qt writes, and the digits.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        out = true;
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        out = false;
        return true;
    }
    return false;
}

bool asText(const QVariant& v, int maxChars, QString& out)
{
    const int type = v.userType();
    if (type != QMetaType::QString && !isNumberType(type) && type != QMetaType::Bool)
        return false;
    out = v.toString();
    return out.size() <= maxChars;
}

bool asTexts(const QVariant& v, int maxCount, int maxChars, QStringList& out)
{
    const int type = v.userType();
    out.clear();
    // The empty list is stored as an invalid value; a list of one as its text.
    if (!v.isValid())
        return true;
    if (type == QMetaType::QString) {
        out << v.toString();
    } else if (type == QMetaType::QStringList) {
        out = v.toStringList();
    } else if (type == QMetaType::QVariantList) {
        for (const QVariant& item : v.toList()) {
            if (item.userType() != QMetaType::QString)
                return false;
            out << item.toString();
        }
    } else {
        return false;
    }
    if (out.size() > maxCount)
        return false;
    for (const QString& entry : out)
        if (entry.size() > maxChars)
            return false;
    return true;
}

// What the log says a stored value was.
QString described(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("no value");
    const int type = v.userType();
    if (isTextType(type) || isNumberType(type) || type == QMetaType::Bool) {
        QString text = v.toString();
        if (text.size() > 80)
            text = text.left(80) + QStringLiteral("...");
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return QStringLiteral("a value of type %1").arg(QString::fromLatin1(v.typeName()));
}

QString describedRule(const StoredSetting::Rule& rule)
{
    using Rule = StoredSetting::Rule;
    switch (rule.kind) {
    case Rule::Boolean:
        return QStringLiteral("no flag");
    case Rule::Integer:
        return QStringLiteral("no whole number from %1 to %2").arg(qint64(rule.lowest)).arg(qint64(rule.highest));
    case Rule::Real:
        return QStringLiteral("no number from %1 to %2").arg(rule.lowest).arg(rule.highest);
    case Rule::Choice:
        return QStringLiteral("none of the values it may take");
    case Rule::Text:
        return QStringLiteral("no text of at most %1 characters").arg(rule.maxChars);
    case Rule::TextChoice:
        return QStringLiteral("none of the names it may take");
    case Rule::TextList:
        return QStringLiteral("no list of at most %1 texts").arg(rule.maxCount);
    case Rule::Bytes:
        return QStringLiteral("no block of at most %1 bytes").arg(rule.maxChars);
    case Rule::Typed:
        return QStringLiteral("no %1 that can be used").arg(QString::fromLatin1(rule.fallback.typeName()));
    }
    return QString();
}

// The value the rule makes of a stored one; false when it had to be changed.
bool checked(const QVariant& stored, const StoredSetting::Rule& rule, QVariant& out)
{
    using Rule = StoredSetting::Rule;
    switch (rule.kind) {
    case Rule::Boolean: {
        bool b = false;
        if (asBoolean(stored, b)) {
            out = b;
            return true;
        }
        out = rule.fallback;
        return false;
    }
    case Rule::Integer:
    case Rule::Real: {
        double d = 0.0;
        if (!asNumber(stored, d)) {
            out = rule.fallback;
            return false;
        }
        if (rule.fallbackBelow && d < rule.lowest) {
            out = rule.fallback;
            return false;
        }
        double good = d;
        if (rule.kind == Rule::Integer)
            good = std::floor(good);
        good = std::min(std::max(good, rule.lowest), rule.highest);
        if (rule.kind == Rule::Integer)
            out = qint64(good);
        else
            out = good;
        return good == d;
    }
    case Rule::Choice: {
        double d = 0.0;
        if (asNumber(stored, d) && d == std::floor(d) && std::fabs(d) <= kLargestWhole &&
            rule.choices.contains(qint64(d))) {
            out = qint64(d);
            return true;
        }
        out = rule.fallback;
        return false;
    }
    case Rule::Text:
    case Rule::TextChoice: {
        QString text;
        if (asText(stored, rule.maxChars, text) &&
            (rule.kind == Rule::Text || rule.names.contains(text, rule.caseSensitivity))) {
            out = text;
            return true;
        }
        out = rule.fallback;
        return false;
    }
    case Rule::TextList: {
        QStringList list;
        if (asTexts(stored, rule.maxCount, rule.maxChars, list)) {
            out = list;
            return true;
        }
        out = rule.fallback;
        return false;
    }
    case Rule::Bytes:
        if (stored.userType() == QMetaType::QByteArray && stored.toByteArray().size() <= rule.maxChars) {
            out = stored;
            return true;
        }
        out = rule.fallback;
        return false;
    case Rule::Typed: {
        // The settings file stores an empty list as an invalid value ("@Invalid()"): for a list
        // it is the empty list the program wrote, not a damaged value.
        QVariant value = stored;
        const int listType = rule.fallback.userType();
        if (!stored.isValid() && (listType == QMetaType::QVariantList || listType == QMetaType::QStringList))
            value = listType == QMetaType::QVariantList ? QVariant(QVariantList()) : QVariant(QStringList());
        if (rule.accept ? rule.accept(value) : value.userType() == rule.fallback.userType()) {
            out = value;
            return true;
        }
        out = rule.fallback;
        return false;
    }
    }
    out = rule.fallback;
    return false;
}

} // namespace

StoredSetting::Rule StoredSetting::Rule::boolean(bool fallback)
{
    Rule r;
    r.kind = Boolean;
    r.fallback = fallback;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::integer(qint64 fallback, qint64 lowest, qint64 highest)
{
    Rule r;
    r.kind = Integer;
    r.fallback = fallback;
    r.lowest = double(lowest);
    r.highest = double(highest);
    return r;
}

StoredSetting::Rule StoredSetting::Rule::real(double fallback, double lowest, double highest)
{
    Rule r;
    r.kind = Real;
    r.fallback = fallback;
    r.lowest = lowest;
    r.highest = highest;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::choice(qint64 fallback, std::initializer_list<qint64> allowed)
{
    Rule r;
    r.kind = Choice;
    r.fallback = fallback;
    for (qint64 v : allowed)
        r.choices << v;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::text(const QString& fallback, int maxChars)
{
    Rule r;
    r.kind = Text;
    r.fallback = fallback;
    r.maxChars = maxChars;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::textChoice(const QString& fallback, const QStringList& allowed,
                                                    Qt::CaseSensitivity cs)
{
    Rule r;
    r.kind = TextChoice;
    r.fallback = fallback;
    r.names = allowed;
    r.caseSensitivity = cs;
    r.maxChars = kMaxTextChars;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::texts(int maxCount, int maxChars, const QStringList& fallback)
{
    Rule r;
    r.kind = TextList;
    r.fallback = fallback;
    r.maxCount = maxCount;
    r.maxChars = maxChars;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::bytes(int maxBytes)
{
    Rule r;
    r.kind = Bytes;
    r.fallback = QByteArray();
    r.maxChars = maxBytes;
    return r;
}

StoredSetting::Rule StoredSetting::Rule::typed(const QVariant& fallback, std::function<bool(const QVariant&)> accept)
{
    Rule r;
    r.kind = Typed;
    r.fallback = fallback;
    r.accept = std::move(accept);
    return r;
}

StoredSetting::Rule StoredSetting::Rule::like(const QVariant& fallback)
{
    Rule r;
    switch (fallback.userType()) {
    case QMetaType::Bool:
        r = boolean(fallback.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
        r = integer(fallback.toLongLong(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        break;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        r = integer(fallback.toLongLong(), 0, std::numeric_limits<unsigned>::max());
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        r = integer(fallback.toLongLong(), -qint64(kLargestWhole), qint64(kLargestWhole));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        r = real(fallback.toDouble(), -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        break;
    case QMetaType::QString:
        r = text(fallback.toString(), kMaxTextChars);
        break;
    case QMetaType::QStringList:
        r = texts(kMaxListEntries, kMaxTextChars, fallback.toStringList());
        break;
    case QMetaType::QByteArray:
        r = bytes(kMaxTextChars);
        r.fallback = fallback;
        break;
    default:
        r = typed(fallback);
        break;
    }
    // The value read keeps the fallback's own type, also when the key is missing.
    r.ownType = fallback.userType();
    r.fallback = fallback;
    return r;
}

QVariant StoredSetting::value(ISettings& store, const QString& key, const Rule& rule, bool* corrected)
{
    if (corrected)
        *corrected = false;
    if (!store.contains(key))
        return rule.fallback;
    const QVariant stored = store.value(key, QVariant());
    QVariant good;
    if (accepts(stored, rule, &good))
        return good;
    // Written back, so that the next reader finds the value used and nothing is said again.
    store.setValue(key, good);
    if (corrected)
        *corrected = true;
    const QString name = qualified(store.group(), key);
    recordReplaced(name);
    qCWarning(storedSettingLog).noquote()
        << QStringLiteral("The stored setting \"%1\" held %2, %3; %4 is used and stored.")
               .arg(name, described(stored), describedRule(rule), described(good));
    return good;
}

bool StoredSetting::accepts(const QVariant& stored, const Rule& rule, QVariant* out)
{
    QVariant good;
    const bool sound = checked(stored, rule, good);
    if (rule.ownType != 0 && good.userType() != rule.ownType)
        good.convert(rule.ownType);
    if (out)
        *out = good;
    return sound;
}

void StoredSetting::reportReplaced(const ISettings& store, const QString& key, const QString& what)
{
    const QString name = qualified(store.group(), key);
    recordReplaced(name);
    qCWarning(storedSettingLog).noquote()
        << QStringLiteral("The stored %1 under \"%2\" was damaged; it is removed and the default used.").arg(what, name);
}

void StoredSetting::reportReplaced(QSettings& store, const QString& key, const QString& what)
{
    const Settings adapter(&store);
    reportReplaced(adapter, key, what);
}

void StoredSetting::recordReplaced(const QString& name)
{
    Journal& j = journal();
    QMutexLocker lock(&j.lock);
    if (j.seen.contains(name))
        return;
    j.seen.insert(name);
    ++j.found.count;
    if (j.found.names.size() < kMaxRecorded)
        j.found.names << name;
}

StoredSetting::Replaced StoredSetting::takeReplaced()
{
    Journal& j = journal();
    QMutexLocker lock(&j.lock);
    Replaced taken = std::move(j.found);
    j.found = Replaced();
    j.seen.clear();
    return taken;
}

QVariant StoredSetting::value(QSettings& store, const QString& key, const Rule& rule, bool* corrected)
{
    Settings adapter(&store);
    return value(adapter, key, rule, corrected);
}

bool StoredSetting::boolean(ISettings& store, const QString& key, bool fallback)
{
    return value(store, key, Rule::boolean(fallback)).toBool();
}

bool StoredSetting::boolean(QSettings& store, const QString& key, bool fallback)
{
    return value(store, key, Rule::boolean(fallback)).toBool();
}

int StoredSetting::integer(ISettings& store, const QString& key, int fallback, int lowest, int highest)
{
    return int(value(store, key, Rule::integer(fallback, lowest, highest)).toLongLong());
}

int StoredSetting::integer(QSettings& store, const QString& key, int fallback, int lowest, int highest)
{
    return int(value(store, key, Rule::integer(fallback, lowest, highest)).toLongLong());
}

int StoredSetting::integerOrFallbackBelow(QSettings& store, const QString& key, int fallback, int lowest, int highest)
{
    return int(value(store, key, Rule::integer(fallback, lowest, highest).withFallbackBelow()).toLongLong());
}

qint64 StoredSetting::integer64(ISettings& store, const QString& key, qint64 fallback, qint64 lowest, qint64 highest)
{
    return value(store, key, Rule::integer(fallback, lowest, highest)).toLongLong();
}

qint64 StoredSetting::integer64(QSettings& store, const QString& key, qint64 fallback, qint64 lowest, qint64 highest)
{
    return value(store, key, Rule::integer(fallback, lowest, highest)).toLongLong();
}

double StoredSetting::real(ISettings& store, const QString& key, double fallback, double lowest, double highest)
{
    return value(store, key, Rule::real(fallback, lowest, highest)).toDouble();
}

double StoredSetting::real(QSettings& store, const QString& key, double fallback, double lowest, double highest)
{
    return value(store, key, Rule::real(fallback, lowest, highest)).toDouble();
}

int StoredSetting::choice(ISettings& store, const QString& key, int fallback, std::initializer_list<qint64> allowed)
{
    return int(value(store, key, Rule::choice(fallback, allowed)).toLongLong());
}

int StoredSetting::choice(QSettings& store, const QString& key, int fallback, std::initializer_list<qint64> allowed)
{
    return int(value(store, key, Rule::choice(fallback, allowed)).toLongLong());
}

QString StoredSetting::text(ISettings& store, const QString& key, const QString& fallback, int maxChars)
{
    return value(store, key, Rule::text(fallback, maxChars)).toString();
}

QString StoredSetting::text(QSettings& store, const QString& key, const QString& fallback, int maxChars)
{
    return value(store, key, Rule::text(fallback, maxChars)).toString();
}

QStringList StoredSetting::texts(ISettings& store, const QString& key, int maxCount, int maxChars)
{
    return value(store, key, Rule::texts(maxCount, maxChars)).toStringList();
}

QStringList StoredSetting::texts(QSettings& store, const QString& key, int maxCount, int maxChars)
{
    return value(store, key, Rule::texts(maxCount, maxChars)).toStringList();
}

QByteArray StoredSetting::bytes(ISettings& store, const QString& key, int maxBytes)
{
    return value(store, key, Rule::bytes(maxBytes)).toByteArray();
}

QByteArray StoredSetting::bytes(QSettings& store, const QString& key, int maxBytes)
{
    return value(store, key, Rule::bytes(maxBytes)).toByteArray();
}

} // namespace Tavno
