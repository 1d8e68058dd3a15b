#pragma once

#include "core/base/RefCounted.h"
#include "core/base/SmartPtr.h"
#include "core/geometry/Size.h"

#include <cstdint>

namespace Tavno::DataStorage {

// A per-element operation over one to five input channels. It knows nothing of channels or
// tiles: a driver (DataProcessing) hands it pointers to one piece of a 64 x 64 tile per input
// and for the result, rows 64 elements apart in every buffer, and the piece size. A piece of
// whole tile rows may come as one row of 64 x height elements.
//
// Argument 0 is the result, 1..n the inputs in driver order. Uniform-tile hints returned by
// MonotoneHint: -2 leave the piece, -1 compute one element on a 1 x 1 size and fill the piece
// with it, k copy input k (converted to the result type), 0 (or another value) compute the
// piece with Do. The hint arguments point to a uniform input's single value, else are null.
//
// The driver calls HintForPiece and DoPiece, never MonotoneHint and Do directly: the loop a
// hint picks for the Do of its piece (the blends' fastMode) travels in the driver's own
// variable, so one object may serve drivers and tile blocks on several threads at once. An
// operation that keeps such a choice overrides the two; MonotoneHint and Do keep it in the
// object for single calls. SetMasterCoeff is called before a run, never during one.
class BaseDataProcessing : public Tavno::RefCounted<Tavno::MultiThreadedLocks> {
public:
    using ptr_t = Tavno::SmartPtr<BaseDataProcessing>;

    ~BaseDataProcessing() override;

    virtual void SetMasterCoeff(float coeff);
    // Element type code of argument i; 0 for an index outside the operation's arguments.
    virtual int ArgumentType(int i) const = 0;
    // True: the driver asks MonotoneHint for every piece, uniform inputs or not.
    virtual bool ForceMonotoneHint() const;
    // True when Do writes every element of its piece whatever the inputs (default false): a
    // driver then gives a result tile that a piece covers whole a fresh private tile without
    // first copying the shared tile it replaces.
    virtual bool WritesEveryElement() const;

    // Defaults: -1 when every pointer is non-null, else 0.
    virtual int MonotoneHint(const void* a1) const;
    virtual int MonotoneHint(const void* a1, const void* a2) const;
    virtual int MonotoneHint(const void* a1, const void* a2, const void* a3) const;
    virtual int MonotoneHint(const void* a1, const void* a2, const void* a3, const void* a4) const;
    virtual int MonotoneHint(const void* a1, const void* a2, const void* a3, const void* a4, const void* a5) const;

    // Defaults do nothing.
    virtual void Do(void* dst, const void* a1, const Detail::SizeT<int>& size, int tile) const;
    virtual void Do(void* dst, const void* a1, const void* a2, const Detail::SizeT<int>& size, int tile) const;
    virtual void Do(void* dst, const void* a1, const void* a2, const void* a3, const Detail::SizeT<int>& size,
                    int tile) const;
    virtual void Do(void* dst, const void* a1, const void* a2, const void* a3, const void* a4,
                    const Detail::SizeT<int>& size, int tile) const;
    virtual void Do(void* dst, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5,
                    const Detail::SizeT<int>& size, int tile) const;

    // The calls of a driver of n inputs for one piece (values and sources hold n pointers).
    // loop: what the hint leaves for the Do of the same piece; the caller keeps one per piece,
    // starting at 0. The defaults call MonotoneHint and Do of n inputs and leave loop alone.
    virtual int HintForPiece(std::int32_t& loop, const void* const* values, int n) const;
    virtual void DoPiece(std::int32_t loop, void* dst, const void* const* src, int n,
                         const Detail::SizeT<int>& size, int tile) const;

    float masterCoeff = 0.0f;
    // Inverts the test of the zero threshold; makes the separable blend modes work on
    // complemented colours (subtractive inks). Other operations ignore it.
    bool inverted = false;
};

} // namespace Tavno::DataStorage
