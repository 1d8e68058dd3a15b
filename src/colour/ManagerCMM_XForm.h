#pragma once

#include "colour/ColourMetaTypes.h"
#include "colour/IccSignatures.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavno::DataStorage {

class cManagerCMM_XForm;

// One cached transform with its key. Profiles are compared by identity.
struct sXFormCacheEntry {
    // Null after it was dropped, until the next purge removes the entry.
    Tavno::CMM::cXForm::ptr_t xform;
    Tavno::CMM::cProfile::ptr_t inputProfile;
    std::uint32_t inputFormat = 0;
    Tavno::CMM::cProfile::ptr_t outputProfile;
    std::uint32_t outputFormat = 0;
    Tavno::CMM::cProfile::ptr_t proofingProfile;
    // 1: the intent came from the default; 2: the proofing intent; 4: the flags.
    std::uint32_t defaultsUsed = 0;
    Tavno::CMM::icRenderingIntent intent = Tavno::CMM::icPerceptual;
    Tavno::CMM::icRenderingIntent proofingIntent = Tavno::CMM::icAbsoluteColorimetric;
    Tavno::CMM::XFormFlags flags;
};

// The key comparison: the same three profile objects, formats, defaults used, intent and
// flags, and the proofing intent only where there is a proofing profile.
struct fnXFormIsEqual {
    const sXFormCacheEntry& key;
    bool operator()(const sXFormCacheEntry& e) const;
};

// Applied to every entry when a default changes: entries built from that default take the
// new value, and their transform is rebuilt in place (the same object) where it differs.
struct fnXForm_DefIntent {
    cManagerCMM_XForm* manager;
    Tavno::CMM::icRenderingIntent value;
    void operator()(sXFormCacheEntry& e) const;
};
struct fnXForm_DefProofingIntent {
    cManagerCMM_XForm* manager;
    Tavno::CMM::icRenderingIntent value;
    void operator()(sXFormCacheEntry& e) const;
};
struct fnXForm_DefFlags {
    cManagerCMM_XForm* manager;
    Tavno::CMM::XFormFlags value;
    void operator()(sXFormCacheEntry& e) const;
};

// Applied to every entry when a named profile was replaced (new set) or removed (new null).
struct fnXForm_Profiles {
    cManagerCMM_XForm* manager;
    Tavno::CMM::cProfile::ptr_t newProfile;
    Tavno::CMM::cProfile::ptr_t oldProfile;
    void operator()(sXFormCacheEntry& e) const;
};

// The process-wide cache of colour transforms, searched in insertion order. A transform is
// kept until a purge finds it held by the cache alone (before a new transform joins a cache
// of more than 50 entries, and after every profile change), or until a profile it was built
// from is replaced or removed. Reached only through ManagerCMM_XForm().
//
// All state is guarded by the colour-management lock (ColourLock.h), shared with the
// profile manager; transforms are built and XFormChanged is emitted with it held. The lock
// does not cover the use of a transform: the default setters rebuild shared transforms in
// place, so their caller makes sure that no conversion with them runs meanwhile.
class cManagerCMM_XForm : public QObject {
    Q_OBJECT

public:
    // The transform from (input profile, word) to (output profile, word), cached or built;
    // null when it cannot be built (nothing is cached then). An intent or proofing intent of
    // -1 and flags with all 32 bits set select the defaults; without a proofing profile the
    // proofing intent is the default's. The input and output profiles must not be null.
    Tavno::CMM::cXForm::ptr_t Get(const Tavno::CMM::cProfile::ptr_t& inputProfile, std::uint32_t inputFormat,
                                  const Tavno::CMM::cProfile::ptr_t& outputProfile, std::uint32_t outputFormat,
                                  const Tavno::CMM::cProfile::ptr_t& proofingProfile,
                                  Tavno::CMM::icRenderingIntent intent, Tavno::CMM::icRenderingIntent proofingIntent,
                                  Tavno::CMM::XFormFlags flags) const;
    void SetDefaultIntent(Tavno::CMM::icRenderingIntent intent);
    void SetDefaultProofingIntent(Tavno::CMM::icRenderingIntent intent);
    void SetDefaultFlags(Tavno::CMM::XFormFlags flags);
    // Emits XFormChanged.
    void _XFormChanged_(const Tavno::CMM::cXForm::ptr_t& rNewXForm, const Tavno::CMM::cXForm::ptr_t& rOldXForm);

public slots:
    void Cleanup();
    void ProfileChanged(Tavno::CMM::cProfile::ptr_t rNewProfile, Tavno::CMM::cProfile::ptr_t rOldProfile);

signals:
    // A cached transform was rebuilt (new set: the same object after a change of a default,
    // a new one after a profile replacement) or dropped (new null).
    void XFormChanged(Tavno::CMM::cXForm::ptr_t rNewXForm, Tavno::CMM::cXForm::ptr_t rOldXForm);

private:
    friend cManagerCMM_XForm* ManagerCMM_XForm();
    friend struct XFormManagerLifetime;
    friend struct fnXForm_DefIntent;
    friend struct fnXForm_DefProofingIntent;
    friend struct fnXForm_DefFlags;
    friend struct fnXForm_Profiles;

    cManagerCMM_XForm();
    ~cManagerCMM_XForm() override;
    // Precondition: the colour-management lock is held.
    void Purge() const;

    std::unique_ptr<std::vector<sXFormCacheEntry>> m_Cache;
    Tavno::CMM::icRenderingIntent m_DefaultIntent = Tavno::CMM::icPerceptual;
    Tavno::CMM::icRenderingIntent m_DefaultProofingIntent = Tavno::CMM::icAbsoluteColorimetric;
    Tavno::CMM::XFormFlags m_DefaultFlags;
    QObject* m_ProfileSource = nullptr;
};

// The process-wide cache, created on first use (it then obtains the profile manager and
// follows its ProfileChanged); null once it has been destroyed at exit.
cManagerCMM_XForm* ManagerCMM_XForm();

} // namespace Tavno::DataStorage
