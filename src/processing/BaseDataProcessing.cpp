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

int BaseDataProcessing::MonotoneHint(const void* a1) const
{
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

} // namespace Tavno::DataStorage
