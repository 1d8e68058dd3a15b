#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>

class QSettings;

namespace Tavno {

class ISettings;

// The notes of values found wrong in the settings (one line each in the program's log).
Q_DECLARE_LOGGING_CATEGORY(storedSettingLog)
// Its name, for a message handler, which makes no category (see kImageLibraryLogName).
inline constexpr char kStoredSettingLogName[] = "mattecore.settings";

// A value read back from the settings is input like any file: the settings file may be edited
// by hand, written by another version or damaged. Every read goes through one of these
// accessors, which knows the key's kind, range and default. A value of another kind (text for
// a number, a number out of its choices, an unknown flag) gives the default; a number of the
// right kind out of its range gives the range's nearest end. Either way the value used is
// written back, so that the store holds it from then on, and said once in the log. A missing
// key gives the default and is not written. Keys are those of the store's current group.
class StoredSetting {
public:
    // What a key may hold.
    struct Rule {
        enum Kind { Boolean, Integer, Real, Choice, Text, TextChoice, TextList, Bytes, Typed };

        static Rule boolean(bool fallback);
        // Whole numbers from lowest to highest; a fraction is cut to the whole number below.
        static Rule integer(qint64 fallback, qint64 lowest, qint64 highest);
        static Rule real(double fallback, double lowest, double highest);
        // One of the listed whole numbers.
        static Rule choice(qint64 fallback, std::initializer_list<qint64> allowed);
        // A text of at most maxChars characters.
        static Rule text(const QString& fallback, int maxChars);
        // One of the listed texts (compared as the case sensitivity says); the stored spelling
        // is what is read.
        static Rule textChoice(const QString& fallback, const QStringList& allowed,
                               Qt::CaseSensitivity cs = Qt::CaseSensitive);
        // A list of at most maxCount texts, each of at most maxChars characters.
        static Rule texts(int maxCount, int maxChars, const QStringList& fallback = QStringList());
        // A byte array of at most maxBytes bytes (the forms of blobs are checked by their readers).
        static Rule bytes(int maxBytes);
        // A value of the fallback's type (a colour, a size, a date, a map); with `accept`, a
        // value that it takes (of whatever type), which the reader then converts.
        static Rule typed(const QVariant& fallback, std::function<bool(const QVariant&)> accept = nullptr);
        // A value of the fallback's kind over the whole range of its type: a parameter whose
        // range its owner keeps.
        static Rule like(const QVariant& fallback);

        Kind kind = Boolean;
        QVariant fallback;
        double lowest = 0.0;
        double highest = 0.0;
        QList<qint64> choices;
        QStringList names;
        Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
        int maxCount = 0;
        int maxChars = 0;
        std::function<bool(const QVariant&)> accept;
        // The type the value read is given (that of a `like` rule's fallback); none: the kind's.
        int ownType = 0;
        // A number below the range gives the fallback rather than the range's lowest value
        // (where the lowest would be a poor choice, as a resolution of 1).
        bool fallbackBelow = false;
        Rule& withFallbackBelow()
        {
            fallbackBelow = true;
            return *this;
        }
    };

    // The key's value as its rule allows it. `corrected`, when given, says whether the stored
    // value was replaced.
    static QVariant value(ISettings& store, const QString& key, const Rule& rule, bool* corrected = nullptr);
    static QVariant value(QSettings& store, const QString& key, const Rule& rule, bool* corrected = nullptr);

    // For a group of keys that stands or falls together (a colour value): whether a stored
    // value is sound by the rule (`out` takes the value the rule makes of it), without writing
    // anything; and the one note that says a group or blob was found wrong and replaced.
    static bool accepts(const QVariant& stored, const Rule& rule, QVariant* out = nullptr);
    static void reportReplaced(const ISettings& store, const QString& key, const QString& what);
    static void reportReplaced(QSettings& store, const QString& key, const QString& what);

    // The settings found wrong and set right (or removed) since the last take, each name once,
    // in the order found, so that the one message of a start can name them all. Every
    // correction above is recorded; a reader that checks a blob of its own records its key.
    struct Replaced {
        QStringList names; // the first kMaxRecorded of them
        int count = 0;     // all of them
    };
    static void recordReplaced(const QString& name);
    static Replaced takeReplaced();
    static constexpr int kMaxRecorded = 256;

    // The same, typed, for each kind of rule.
    static bool boolean(ISettings& store, const QString& key, bool fallback);
    static bool boolean(QSettings& store, const QString& key, bool fallback);
    static int integer(ISettings& store, const QString& key, int fallback, int lowest, int highest);
    static int integer(QSettings& store, const QString& key, int fallback, int lowest, int highest);
    // An integer whose values below the range give the fallback.
    static int integerOrFallbackBelow(QSettings& store, const QString& key, int fallback, int lowest, int highest);
    static qint64 integer64(ISettings& store, const QString& key, qint64 fallback, qint64 lowest, qint64 highest);
    static qint64 integer64(QSettings& store, const QString& key, qint64 fallback, qint64 lowest, qint64 highest);
    static double real(ISettings& store, const QString& key, double fallback, double lowest, double highest);
    static double real(QSettings& store, const QString& key, double fallback, double lowest, double highest);
    static int choice(ISettings& store, const QString& key, int fallback, std::initializer_list<qint64> allowed);
    static int choice(QSettings& store, const QString& key, int fallback, std::initializer_list<qint64> allowed);
    static QString text(ISettings& store, const QString& key, const QString& fallback, int maxChars = kMaxTextChars);
    static QString text(QSettings& store, const QString& key, const QString& fallback, int maxChars = kMaxTextChars);
    static QStringList texts(ISettings& store, const QString& key, int maxCount, int maxChars = kMaxTextChars);
    static QStringList texts(QSettings& store, const QString& key, int maxCount, int maxChars = kMaxTextChars);
    static QByteArray bytes(ISettings& store, const QString& key, int maxBytes);
    static QByteArray bytes(QSettings& store, const QString& key, int maxBytes);

    // A text no setting needs more of: a path, a name, a shortcut.
    static constexpr int kMaxTextChars = 32 * 1024;
    // The entries of a list no setting needs more of.
    static constexpr int kMaxListEntries = 4096;
};

} // namespace Tavno
