/*
 * Builds, resizes and frees the nested records of a signature set, which own their titles, vectors
 * and matrices through raw pointers. A set must pass through I_InitSigSet first and get its band
 * count before a subclass is added, because the subclass slots are sized by it. Slots outlast the
 * removal of their subclass, so subclassCount tells what is in use and subclassCapacity what must
 * be freed. Counts rise only after the allocations behind them succeed, which keeps a record
 * freeable when one throws.
 */
#include "engine/step1/cluster/SigSet.h"

#include "engine/step1/cluster/ClusterMemory.h"

#include <cstring>
#include <new>

namespace Tavno::Cluster {

namespace {

char* copyText(const char* text)
{
    if (!text)
        text = "";
    const std::size_t n = std::strlen(text) + 1;
    if (n > 0x7fffffff)
        throw std::bad_alloc();
    char* t = static_cast<char*>(G_malloc(int(n)));
    std::memcpy(t, text, n);
    return t;
}

// The copy is made before the old text is freed: the new text may be the old one.
void replaceText(char*& slot, const char* text)
{
    char* t = copyText(text);
    G_dealloc(slot);
    slot = t;
}

void freeSlot(SubSig& sub)
{
    G_free_vector(sub.means);
    G_free_matrix(sub.covar);
    G_free_matrix(sub.inverse);
    sub.means = nullptr;
    sub.covar = nullptr;
    sub.inverse = nullptr;
}

void clearSlot(SubSig& sub, int nbands)
{
    sub.weight = 0.0;
    sub.pi = 0.0;
    sub.constant = 0.0;
    sub.used = 1;
    for (int i = 0; i < nbands; ++i) {
        sub.means[i] = 0.0;
        for (int j = 0; j < nbands; ++j) {
            sub.covar[i][j] = 0.0;
            sub.inverse[i][j] = 0.0;
        }
    }
}

} // namespace

void I_InitSigSet(SigSet* s)
{
    s->nbands = 0;
    s->classCount = 0;
    s->title = nullptr;
    s->classes = nullptr;
}

void I_SigSetNBands(SigSet* s, int n)
{
    s->nbands = n;
}

void I_SetSigTitle(SigSet* s, const char* title)
{
    replaceText(s->title, title);
}

const char* I_GetSigTitle(const SigSet* s)
{
    return s->title ? s->title : "";
}

void I_SetClassTitle(ClassSig* c, const char* title)
{
    replaceText(c->title, title);
}

const char* I_GetClassTitle(const ClassSig* c)
{
    return c->title ? c->title : "";
}

// Appending may move the whole array, so ClassSig pointers taken earlier become invalid. If the
// reallocation throws, classes and classCount still describe the old array.
ClassSig* I_NewClassSig(SigSet* s)
{
    const std::size_t bytes = sizeof(ClassSig) * (std::size_t(s->classCount) + 1);
    if (bytes > 0x7fffffff)
        throw std::bad_alloc();
    s->classes = static_cast<ClassSig*>(G_realloc(s->classes, int(bytes)));
    ClassSig* c = &s->classes[s->classCount++];
    std::memset(static_cast<void*>(c), 0, sizeof(ClassSig));
    c->classnum = 0;
    c->used = 1;
    c->classtype = 1;
    return c;
}

// With capacity 3 and n 5, slots 3 and 4 are built; if slot 4 fails, the capacity stays at 4, so
// I_FreeSubSigs visits complete slots only. SubSig pointers taken earlier become invalid when the
// array moves.
void I_ReserveSubSigs(ClassSig* c, int n, int nbands)
{
    if (n <= c->subclassCapacity)
        return;
    const std::size_t bytes = sizeof(SubSig) * std::size_t(n);
    if (bytes > 0x7fffffff)
        throw std::bad_alloc();
    c->subSigs = static_cast<SubSig*>(G_realloc(c->subSigs, int(bytes)));
    while (c->subclassCapacity < n) {
        SubSig& sub = c->subSigs[c->subclassCapacity];
        // Nulls the three pointers first, so that freeSlot can run whichever of the allocations
        // below throws.
        std::memset(static_cast<void*>(&sub), 0, sizeof(SubSig));
        try {
            sub.means = G_alloc_vector(nbands);
            sub.covar = G_alloc_matrix(nbands, nbands);
            sub.inverse = G_alloc_matrix(nbands, nbands);
        } catch (...) {
            freeSlot(sub);
            throw;
        }
        sub.used = 1;
        ++c->subclassCapacity;
    }
}

void I_FreeSubSigs(ClassSig* c)
{
    for (int i = 0; i < c->subclassCapacity; ++i)
        freeSlot(c->subSigs[i]);
    G_dealloc(c->subSigs);
    c->subSigs = nullptr;
    c->subclassCapacity = 0;
    c->subclassCount = 0;
}

SubSig* I_NewSubSig(SigSet* s, ClassSig* c)
{
    I_ReserveSubSigs(c, c->subclassCount + 1, s->nbands);
    SubSig* sub = &c->subSigs[c->subclassCount++];
    // The slot may be a reused one that still holds the values of a removed subclass.
    clearSlot(*sub, s->nbands);
    return sub;
}

// The old data are released first, so a failed allocation leaves the class without data.
// Memberships get one column per subclass present now; a subclass added later has no column in
// them.
ClassSig* I_AllocClassData(SigSet* s, ClassSig* c, int n)
{
    I_DeallocClassData(s, c);
    double** samples = G_alloc_matrix(n, s->nbands);
    double** memberships = nullptr;
    try {
        memberships = G_alloc_matrix(n, c->subclassCount);
    } catch (...) {
        G_free_matrix(samples);
        throw;
    }
    c->samples = samples;
    c->memberships = memberships;
    c->membershipColumns = c->subclassCount;
    c->sampleCount = n;
    return c;
}

void I_DeallocClassData(SigSet*, ClassSig* c)
{
    const ClassData data = I_TakeClassData(c);
    G_free_matrix(data.samples);
    G_free_matrix(data.memberships);
}

ClassData I_TakeClassData(ClassSig* c)
{
    const ClassData data{c->samples, c->memberships, c->sampleCount, c->membershipColumns};
    // Clearing the fields completes the handover: a later I_DeallocClassData finds nulls and frees
    // nothing twice.
    c->samples = nullptr;
    c->memberships = nullptr;
    c->sampleCount = 0;
    c->membershipColumns = 0;
    return data;
}

void I_RemoveSubSig(SigSet*, ClassSig* c)
{
    if (c->subclassCount > 0)
        --c->subclassCount;
}

void I_RemoveClassSig(SigSet* s)
{
    if (s->classCount <= 0)
        return;
    ClassSig* c = &s->classes[s->classCount - 1];
    I_DeallocClassData(s, c);
    I_FreeSubSigs(c);
    G_dealloc(c->title);
    c->title = nullptr;
    --s->classCount;
}

// Leaves the class count at zero and the pointers null, so a second call does nothing harmful;
// nbands keeps its value.
void I_TermSigSet(SigSet* s)
{
    while (s->classCount > 0)
        I_RemoveClassSig(s);
    G_dealloc(s->classes);
    s->classes = nullptr;
    G_dealloc(s->title);
    s->title = nullptr;
}

// classCount also includes classes whose used flag is 0, so this result is no bound for indexing
// classes.
int I_SigSetNClasses(const SigSet* s)
{
    int n = 0;
    for (int i = 0; i < s->classCount; ++i)
        if (s->classes[i].used)
            ++n;
    return n;
}

// Copies the elements and not the pointers, so each subclass keeps its own storage, and both need
// vectors allocated for at least nbands.
void I_CopySubSig(SubSig* to, const SubSig* from, int nbands)
{
    to->weight = from->weight;
    to->pi = from->pi;
    to->constant = from->constant;
    to->used = from->used;
    for (int i = 0; i < nbands; ++i) {
        to->means[i] = from->means[i];
        for (int j = 0; j < nbands; ++j) {
            to->covar[i][j] = from->covar[i][j];
            to->inverse[i][j] = from->inverse[i][j];
        }
    }
}

} // namespace Tavno::Cluster
