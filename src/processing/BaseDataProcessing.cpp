/*
 * Provides the fallback behaviour of an operation and the step from a driver's pointer array to
 * the overload for that number of inputs. HintForPiece and DoPiece pass their n pointers to
 * MonotoneHint and Do, so an operation that keeps no loop choice needs to override just those for
 * its own input count. Both calls for a piece must use the same n.
 */
#include "processing/BaseDataProcessing.h"

namespace Tavno::DataStorage {

BaseDataProcessing::~BaseDataProcessing() = default;

void BaseDataProcessing::SetMasterCoeff(float coeff)
{
    masterCoeff = coeff;
}

bool BaseDataProcessing::ForceMonotoneHint() const
{
    return false;
}

bool BaseDataProcessing::WritesEveryElement() const
{
    // Answering true for a Do that skips elements would leave them unset in a fresh tile.
    return false;
}

int BaseDataProcessing::MonotoneHint(const void* a1) const
{
    // Assumes that equal inputs give equal results at every position; an operation that depends on
    // position, such as the dissolve, has to override it.
    return a1 ? -1 : 0;
}

int BaseDataProcessing::MonotoneHint(const void* a1, const void* a2) const
{
    return a1 && a2 ? -1 : 0;
}

int BaseDataProcessing::MonotoneHint(const void* a1, const void* a2, const void* a3) const
{
    return a1 && a2 && a3 ? -1 : 0;
}

int BaseDataProcessing::MonotoneHint(const void* a1, const void* a2, const void* a3, const void* a4) const
{
    return a1 && a2 && a3 && a4 ? -1 : 0;
}

int BaseDataProcessing::MonotoneHint(const void* a1, const void* a2, const void* a3, const void* a4,
                                     const void* a5) const
{
    return a1 && a2 && a3 && a4 && a5 ? -1 : 0;
}

// A call with an input count the operation doesn't override ends in one of these: the destination
// stays as it was and no error is raised.
void BaseDataProcessing::Do(void*, const void*, const Detail::SizeT<int>&, int) const {}
void BaseDataProcessing::Do(void*, const void*, const void*, const Detail::SizeT<int>&, int) const {}
void BaseDataProcessing::Do(void*, const void*, const void*, const void*, const Detail::SizeT<int>&, int) const {}
void BaseDataProcessing::Do(void*, const void*, const void*, const void*, const void*, const Detail::SizeT<int>&,
                            int) const
{
}
void BaseDataProcessing::Do(void*, const void*, const void*, const void*, const void*, const void*,
                            const Detail::SizeT<int>&, int) const
{
}

int BaseDataProcessing::HintForPiece(std::int32_t&, const void* const* v, int n) const
{
    switch (n) {
    case 1:
        return MonotoneHint(v[0]);
    case 2:
        return MonotoneHint(v[0], v[1]);
    case 3:
        return MonotoneHint(v[0], v[1], v[2]);
    case 4:
        return MonotoneHint(v[0], v[1], v[2], v[3]);
    // Any n outside 1..4 lands here and reads five pointers, so the array must hold that many.
    default:
        return MonotoneHint(v[0], v[1], v[2], v[3], v[4]);
    }
}

// The loop number is dropped here, so an operation whose hint writes one must override this method
// together with HintForPiece.
void BaseDataProcessing::DoPiece(std::int32_t, void* dst, const void* const* s, int n,
                                 const Detail::SizeT<int>& size, int tile) const
{
    switch (n) {
    case 1:
        Do(dst, s[0], size, tile);
        break;
    case 2:
        Do(dst, s[0], s[1], size, tile);
        break;
    case 3:
        Do(dst, s[0], s[1], s[2], size, tile);
        break;
    case 4:
        Do(dst, s[0], s[1], s[2], s[3], size, tile);
        break;
    default:
        Do(dst, s[0], s[1], s[2], s[3], s[4], size, tile);
        break;
    }
}

} // namespace Tavno::DataStorage
