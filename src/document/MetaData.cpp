/*
 * Forwards path operations to one root section and settles the paths that name the root itself,
 * which the section would refuse. Reads use the root as it is, possibly shared with copies. The
 * two path writes first refuse an overlong path, then make the root exclusive, and only then
 * descend.
 */
#include "document/MetaData.h"

namespace Tavno::Document {

namespace {

// The answer of a refused write; callers test it and never write through it.
shared_ptr<MetaDataSection>& noSection()
{
    static shared_ptr<MetaDataSection> empty;
    return empty;
}

} // namespace

MetaData::MetaData() : root_(new MetaDataSection)
{
    setObjectName(QStringLiteral("MetaData"));
}

MetaData::MetaData(const MetaData& other) : Scriptable(other), root_(other.root_) {}

MetaData::~MetaData() = default;

Scriptable* MetaData::Clone() const
{
    return new MetaData(*this);
}

void MetaData::swap(MetaData& other)
{
    root_.swap(other.root_);
}

const shared_ptr<MetaDataSection>& MetaData::GetSection(const char* path) const
{
    if (GetNativeSecName(path).isEmpty())
        return root_;
    return root_->GetSection(path);
}

shared_ptr<MetaDataSection>& MetaData::rwGetSection(const char* path)
{
    // A refused path leaves even a shared root alone.
    if (!CheckSectionPathLength(path))
        return noSection();
    // The section detaches only its descendants, so a root still shared with a copy would
    // otherwise change for both.
    root_.ExclusiveData();
    // The root handle itself goes out; it must not be left null, since lookups dereference it
    // untested.
    if (GetNativeSecName(path).isEmpty())
        return root_;
    return root_->rwGetSection(path);
}

bool MetaData::IsExistSection(const char* path) const
{
    if (GetNativeSecName(path).isEmpty())
        return true;
    return root_->IsExistSection(path);
}

bool MetaData::DeleteSection(const char* path)
{
    if (GetNativeSecName(path).isEmpty() || !CheckSectionPathLength(path))
        return false;
    root_.ExclusiveData();
    return root_->DeleteSection(path);
}

void MetaData::FindByValueName(const char* name, QStringList& out, bool all) const
{
    root_->FindByValueName(name, out, all);
}

void MetaData::FindBySection(const char* name, QStringList& out, bool all) const
{
    root_->FindBySection(name, out, all);
}

} // namespace Tavno::Document
