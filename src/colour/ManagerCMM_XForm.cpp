/*
 * Caches colour transforms under their profiles, formats, intents and flags, so that equal
 * requests share one object. Get fills in the defaults, searches the entries and builds a
 * transform only when none matches. A changed default rebuilds the affected transforms in place,
 * while a replaced profile gives new objects and a removed one drops every transform; receivers
 * learn of each through XFormChanged. The profile manager's signal drives the profile changes. The
 * entries are used under the colour-management lock, whereas the pointer to the cache itself is
 * atomic and read without it.
 */
#include "colour/ManagerCMM_XForm.h"

#include "colour/ColourLock.h"
#include "colour/ManagerCMM_Profile.h"
#include "core/base/Locking.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace Tavno::DataStorage {

using Tavno::CMM::cProfile;
using Tavno::CMM::cXForm;
using Tavno::CMM::icRenderingIntent;
using Tavno::CMM::XFormFlags;

namespace {

std::atomic<cManagerCMM_XForm*> g_Cache{nullptr};
std::atomic<bool> g_Destroyed{false};

// More entries than this make a new transform purge the unheld ones first.
constexpr std::size_t kPurgeAbove = 50;

// The same bits as -1: the intent value by which a caller asks for the manager's default.
constexpr icRenderingIntent kDefault = icRenderingIntent(0xFFFFFFFFu);

// A transform built from an entry's key (not tested for validity).
cXForm::ptr_t Build(const sXFormCacheEntry& e)
{
    return cXForm::ptr_t(new cXForm(e.inputProfile.get(), e.inputFormat, e.outputProfile.get(), e.outputFormat,
                                    e.intent, e.flags, e.proofingProfile.get(), e.proofingIntent));
}

void RebuildInPlace(cManagerCMM_XForm* manager, sXFormCacheEntry& e)
{
    // Callers that hold this transform see the new settings without fetching it again. The signal
    // carries the same object twice, which tells a receiver that it was changed, not exchanged.
    e.xform->Set(e.inputProfile.get(), e.inputFormat, e.outputProfile.get(), e.outputFormat, e.intent, e.flags,
                 e.proofingProfile.get(), e.proofingIntent);
    manager->_XFormChanged_(e.xform, e.xform);
}

} // namespace

struct XFormManagerLifetime {
    static void Destroy()
    {
        // The flag is raised before the pointer is cleared. In the other order, a call in between
        // would find neither a cache nor the flag and create a new cache.
        g_Destroyed.store(true);
        delete g_Cache.exchange(nullptr);
    }
};

bool fnXFormIsEqual::operator()(const sXFormCacheEntry& e) const
{
    if (e.inputProfile != key.inputProfile || e.outputProfile != key.outputProfile ||
        e.proofingProfile != key.proofingProfile)
        return false;
    // defaultsUsed belongs to the key: a request for perceptual by name and one that got
    // perceptual from the default have separate entries, because only the second must follow a
    // later change of the default.
    if (e.inputFormat != key.inputFormat || e.outputFormat != key.outputFormat || e.defaultsUsed != key.defaultsUsed ||
        e.intent != key.intent || std::uint32_t(e.flags) != std::uint32_t(key.flags))
        return false;
    // Without a proofing profile the proofing intent has no effect on the match.
    return !key.proofingProfile || e.proofingIntent == key.proofingIntent;
}

void fnXForm_DefIntent::operator()(sXFormCacheEntry& e) const
{
    if (!(e.defaultsUsed & 1u))
        return;
    // The key takes the new value even if the transform was dropped or already has it; otherwise a
    // later Get, which fills in the new default, would miss this entry.
    e.intent = value;
    if (e.xform && e.xform->Intent() != value)
        RebuildInPlace(manager, e);
}

void fnXForm_DefProofingIntent::operator()(sXFormCacheEntry& e) const
{
    // Requests without a proofing profile carry bit 2 as well, but their transform does not depend
    // on this intent, so they are not rebuilt.
    if (!(e.defaultsUsed & 2u) || !e.proofingProfile)
        return;
    e.proofingIntent = value;
    if (e.xform && e.xform->ProofingIntent() != value)
        RebuildInPlace(manager, e);
}

void fnXForm_DefFlags::operator()(sXFormCacheEntry& e) const
{
    if (!(e.defaultsUsed & 4u))
        return;
    e.flags = value;
    if (e.xform && std::uint32_t(e.xform->Flags()) != std::uint32_t(value))
        RebuildInPlace(manager, e);
}

void fnXForm_Profiles::operator()(sXFormCacheEntry& e) const
{
    // Empties the entry but leaves it in the vector, which the caller is still walking; the purge
    // at the end of ProfileChanged removes it. The local copy keeps the old transform alive for
    // the signal.
    const auto drop = [this, &e] {
        const cXForm::ptr_t previous = e.xform;
        e.xform = nullptr;
        manager->_XFormChanged_(cXForm::ptr_t(), previous);
    };
    // A name was unregistered: every transform goes, whatever it was built from.
    if (!newProfile) {
        drop();
        return;
    }
    cProfile::ptr_t* roles[3] = {&e.inputProfile, &e.outputProfile, &e.proofingProfile};
    static const char* const kNullMessages[3] = {
        "fnXForm_Profiles: input profile is null\n",
        "fnXForm_Profiles: output profile is null\n",
        "fnXForm_Profiles: proofing profile is null\n",
    };
    // The new roles are collected in copies, so the entry stays untouched until all three are
    // checked. One profile may fill several roles, for example input and output.
    cProfile::ptr_t replaced[3] = {*roles[0], *roles[1], *roles[2]};
    bool affected = false, emptied = false, reported = false;
    for (int k = 0; k < 3; ++k) {
        if (roles[k]->get() != oldProfile.get())
            continue;
        // A null profile was replaced by a real one. Null roles match it by pointer but cannot be
        // compared by class, so they are reported and the entry is left as it is.
        if (!oldProfile) {
            qCritical("%s", kNullMessages[k]);
            reported = true;
            continue;
        }
        affected = true;
        // The entry keeps its format words, so the new profile must be of the same kind. An RGB
        // display profile replaced by another is swapped in; replaced by a CMYK one, the transform
        // is dropped.
        if (newProfile->DeviceClass() == oldProfile->DeviceClass() &&
            newProfile->ColorSpace() == oldProfile->ColorSpace()) {
            replaced[k] = newProfile;
        } else {
            replaced[k] = nullptr;
            emptied = true;
        }
    }
    if (reported || !affected)
        return;
    if (emptied) {
        drop();
        return;
    }
    for (int k = 0; k < 3; ++k)
        *roles[k] = replaced[k];
    const cXForm::ptr_t previous = e.xform;
    // A new object, unlike a change of default: holders of the previous transform keep it
    // unchanged until they take up the new one.
    e.xform = Build(e);
    manager->_XFormChanged_(e.xform, previous);
}

cManagerCMM_XForm* ManagerCMM_XForm()
{
    cManagerCMM_XForm* current = g_Cache.load(std::memory_order_acquire);
    if (current || g_Destroyed.load())
        return current;
    auto* fresh = new cManagerCMM_XForm;
    cManagerCMM_XForm* expected = nullptr;
    // Two threads may both get this far. The exchange lets one win; the other deletes its own
    // cache, whose destructor undoes the signal connection, and returns the winner's, which the
    // failed exchange left in expected.
    if (!g_Cache.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        delete fresh;
        return expected;
    }
    // Registered by the winner alone, so Destroy is queued once per cache put in place.
    std::atexit(&XFormManagerLifetime::Destroy);
    return fresh;
}

cManagerCMM_XForm::cManagerCMM_XForm()
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    m_Cache.reset(new std::vector<sXFormCacheEntry>);
    // A cache first made on a worker thread would lose its queued profile changes when that
    // thread ends: it lives in the application's thread when there is one.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (thread() != app->thread())
            moveToThread(app->thread());
    if (cManagerCMM_Profile* profiles = ManagerCMM_Profile()) {
        m_ProfileSource = profiles;
        // A change emitted on this object's thread is handled at once, under the emitter's lock.
        // From another thread it is queued, and until it runs the entries still refer to the old
        // profile.
        connect(profiles, &cManagerCMM_Profile::ProfileChanged, this, &cManagerCMM_XForm::ProfileChanged,
                Qt::AutoConnection);
    }
}

cManagerCMM_XForm::~cManagerCMM_XForm()
{
    // The profile manager outlives the cache (it was made first and goes last at exit).
    if (m_ProfileSource)
        QObject::disconnect(m_ProfileSource, nullptr, this, nullptr);
}

cXForm::ptr_t cManagerCMM_XForm::Get(const cProfile::ptr_t& inputProfile, std::uint32_t inputFormat,
                                     const cProfile::ptr_t& outputProfile, std::uint32_t outputFormat,
                                     const cProfile::ptr_t& proofingProfile, icRenderingIntent intent,
                                     icRenderingIntent proofingIntent, XFormFlags flags) const
{
    // An explicit proofing intent means nothing without a proofing profile. Mapping it to the
    // default lets requests that differ only in it share one entry.
    if (proofingIntent != kDefault && !proofingProfile)
        proofingIntent = kDefault;
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    sXFormCacheEntry key;
    key.inputProfile = inputProfile;
    key.inputFormat = inputFormat;
    key.outputProfile = outputProfile;
    key.outputFormat = outputFormat;
    key.proofingProfile = proofingProfile;
    key.intent = intent;
    key.proofingIntent = proofingIntent;
    key.flags = flags;
    // The bits add up: a request that leaves the intent and the flags to the defaults, with its
    // own proofing profile and intent, ends with defaultsUsed 5.
    if (intent == kDefault) {
        key.intent = m_DefaultIntent;
        key.defaultsUsed |= 1u;
    }
    if (proofingIntent == kDefault) {
        key.proofingIntent = m_DefaultProofingIntent;
        key.defaultsUsed |= 2u;
    }
    if (std::uint32_t(flags) == 0xFFFFFFFFu) {
        key.flags = m_DefaultFlags;
        key.defaultsUsed |= 4u;
    }
    const fnXFormIsEqual same{key};
    for (const sXFormCacheEntry& e : *m_Cache)
        if (e.xform && same(e))
            return e.xform;
    // Built with the lock held, so a second thread asking for the same key waits and then finds
    // the entry instead of building it again.
    key.xform = Build(key);
    if (!key.xform->IsValid())
        return {};
    // The first 51 transforms join without a purge; the 52nd triggers one. The new transform is
    // not yet in the vector and cannot be removed by it.
    if (m_Cache->size() > kPurgeAbove)
        Purge();
    m_Cache->push_back(key);
    return key.xform;
}

void cManagerCMM_XForm::SetDefaultIntent(icRenderingIntent intent)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    if (intent == m_DefaultIntent)
        return;
    // Stored before the entries are updated, so a receiver of XFormChanged that calls Get with
    // defaults already works with the new value.
    m_DefaultIntent = intent;
    const fnXForm_DefIntent apply{this, intent};
    // Indexed, with the size read each round: a directly called receiver can pass the recursive
    // lock and call Get, whose append would invalidate iterators.
    for (std::size_t i = 0; i < m_Cache->size(); ++i)
        apply((*m_Cache)[i]);
}

void cManagerCMM_XForm::SetDefaultProofingIntent(icRenderingIntent intent)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    if (intent == m_DefaultProofingIntent)
        return;
    m_DefaultProofingIntent = intent;
    const fnXForm_DefProofingIntent apply{this, intent};
    for (std::size_t i = 0; i < m_Cache->size(); ++i)
        apply((*m_Cache)[i]);
}

void cManagerCMM_XForm::SetDefaultFlags(XFormFlags flags)
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    if (std::uint32_t(flags) == std::uint32_t(m_DefaultFlags))
        return;
    m_DefaultFlags = flags;
    const fnXForm_DefFlags apply{this, flags};
    for (std::size_t i = 0; i < m_Cache->size(); ++i)
        apply((*m_Cache)[i]);
}

void cManagerCMM_XForm::_XFormChanged_(const cXForm::ptr_t& rNewXForm, const cXForm::ptr_t& rOldXForm)
{
    emit XFormChanged(rNewXForm, rOldXForm);
}

void cManagerCMM_XForm::Cleanup()
{
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    Purge();
}

void cManagerCMM_XForm::Purge() const
{
    // Entries dropped or held by the cache alone go; the order of the others is kept.
    m_Cache->erase(std::remove_if(m_Cache->begin(), m_Cache->end(),
                                  [](const sXFormCacheEntry& e) { return !e.xform || e.xform->refCount() < 2; }),
                   m_Cache->end());
}

void cManagerCMM_XForm::ProfileChanged(cProfile::ptr_t rNewProfile, cProfile::ptr_t rOldProfile)
{
    // A direct call arrives with the lock already held, a queued one without it; the recursive
    // lock serves both.
    Tavno::RecursiveMutexLocker lock(Tavno::CMM::ColourLock());
    const fnXForm_Profiles apply{this, rNewProfile, rOldProfile};
    for (std::size_t i = 0; i < m_Cache->size(); ++i)
        apply((*m_Cache)[i]);
    // Also removes rebuilt transforms that nobody took up during XFormChanged, since the cache is
    // then their only holder.
    Purge();
}

} // namespace Tavno::DataStorage
