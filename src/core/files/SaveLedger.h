#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace Tavno::Files {

// What this user's programs keep of their safe saves, in a folder of the user's state
// ($XDG_STATE_HOME/TAVNO/SafeSave, else ~/.local/state/TAVNO/SafeSave; 0700, its files 0600):
//
// - "key", a secret of 32 random bytes, made once. A temporary file's name carries a check of
//   its target's name and its random part keyed with it, so a temporary file of ours is
//   recognised on every file system, also where no file keeps an attribute (FAT and exFAT
//   cards, FUSE shares), and nobody without the key makes a name that passes.
// - "pending/", one record for each named temporary file while its save runs (its path), so
//   that what a killed save left is found again even when its target is never saved again.
//
// Where the folder cannot be written, the key is one of this run only and nothing is recorded:
// leftovers of earlier runs are then left alone, never guessed at. Thread-safe.
class SaveLedger {
public:
    static constexpr int kCheckLength = 6;

    // The keyed check of `random` for temporaries of the name stem `stem`: kCheckLength
    // characters of `alphabet` (of 62 characters).
    static QByteArray check(const QByteArray& stem, const QByteArray& random, const char* alphabet);

    // Records the temporary file at the absolute path, or forgets it (no error either way: the
    // name's check still finds a leftover by its target).
    static void record(const QByteArray& path);
    static void forget(const QByteArray& path);

    struct Record {
        QByteArray path;  // as recorded: checked to be an absolute path, nothing more
        qint64 ageSeconds = 0;
    };
    // Every record there is now, in no order; those that are not records (of another size,
    // another owner, not files) are left out, and a file of ours of a record's name whose path
    // was cut short an hour ago or more goes.
    static std::vector<Record> records();

    // The folder in use, as the environment names it now; empty when there is none.
    static QString folder();
};

} // namespace Tavno::Files
