#pragma once

#include "colour/ColourMetaTypes.h"
#include "colour/Profile.h"
#include "core/channels/Channel.h"

#include <QObject>
#include <QString>

#include <memory>
#include <set>

class QWidget;

namespace Tavno::DataStorage {

// One named profile. Ordered by name alone; the profile and the flag change in place.
struct sProfileCacheEntry {
    QString name;
    // May be null: a null profile can be registered.
    mutable Tavno::CMM::cProfile::ptr_t profile;
    // Made or replaced by Register; entries Get loaded from a file are false and may be purged.
    mutable bool registered = false;

    bool operator<(const sProfileCacheEntry& o) const { return name < o.name; }
};

// The process-wide registry of named profiles: the built-in ones ("*sRGB", "*XYZ", "*CMYK",
// "*Lab", "*LabD65", "*Gray22"), the display profile "*SCREEN0", and ICC files loaded on
// first request under the path asked for, purged once the set has grown past 100 entries and
// nobody else holds them. Reached only through ManagerCMM_Profile().
//
// Every operation takes the colour-management lock (ColourLock.h) for its state, recursively;
// ProfileChanged is emitted with the lock held, so a receiver on the emitting thread runs
// under it and one on another thread gets a queued call.
class cManagerCMM_Profile : public QObject {
    Q_OBJECT

public:
    // Adds or replaces a named profile; replacing it by another object (or null) emits
    // ProfileChanged(new, previous).
    void Register(const char* name, const Tavno::CMM::cProfile::ptr_t& profile);
    // Removes a name; emits ProfileChanged(null, removed) when it was present.
    void Unregister(const char* name);
    // The profile of a name, loading a file on first request; null for an empty or unknown
    // name ("Constant profile %1 not found\n") or a file that cannot be loaded (nothing is
    // cached then). Screen names of screens other than 0 give "*SCREEN0".
    Tavno::CMM::cProfile::ptr_t Get(const QString& name) const;
    // The profile of the screen that shows the widget.
    Tavno::CMM::cProfile::ptr_t Get(const QWidget* widget) const;
    // The default profile of a colour space; null for none.
    Tavno::CMM::cProfile::ptr_t GetDefault(ColorSpace space) const;
    QString ProfileName(ColorSpace space) const;
    // "*SCREEN%1" with the widget's screen number (the primary screen when it has none, or
    // when no screen provider is registered: ScreenProfileProvider.h).
    QString ProfileName(const QWidget* widget) const;
    void SetWorkingPath(const QString& path);

public slots:
    // Purges the file profiles that nobody else holds.
    void Cleanup();
    // Re-reads the display profile.
    void NotifyDisplayChanged();

signals:
    void ProfileChanged(Tavno::CMM::cProfile::ptr_t rNewProfile, Tavno::CMM::cProfile::ptr_t rOldProfile);

private:
    friend cManagerCMM_Profile* ManagerCMM_Profile();
    friend struct ProfileManagerLifetime;

    cManagerCMM_Profile();
    ~cManagerCMM_Profile() override;
    // Precondition: the colour-management lock is held.
    void Purge() const;

    std::unique_ptr<std::set<sProfileCacheEntry>> m_Profiles;
    QString m_WorkingPath;
};

// The process-wide manager: the first call creates it, registers the meta types and the
// built-in profiles and then the screen profile. Null once it has been destroyed at exit.
cManagerCMM_Profile* ManagerCMM_Profile();

// (Re)registers "*SCREEN0": the provider's file or bytes when they load as a profile, else the
// "*sRGB" profile (ScreenProfileProvider.h).
void RegisterScreensProfile(cManagerCMM_Profile& manager);

} // namespace Tavno::DataStorage
