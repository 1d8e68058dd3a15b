// The metadata forwarders of a document state.
#include "document/DocumentData.h"

#include "document/MetaData.h"

namespace Tavno::Document {

namespace {

// One empty pointer serves all failed lookups. Callers may only test it: assigning through the
// writable reference would make every later failed lookup return that section.
shared_ptr<MetaDataSection>& noSection()
{
    static shared_ptr<MetaDataSection> empty;
    return empty;
}

} // namespace

// Only the root's direct contents are examined, so a subsection that is itself empty still makes
// the metadata count as not empty.
bool DocumentData::MetaData_IsEmpty() const
{
    if (!metaData_)
        return true;
    const shared_ptr<MetaDataSection>& root = metaData_->Root();
    return !root || (root->Values().empty() && root->Subsections().empty());
}

int DocumentData::MetaData_Sections() const
{
    if (!metaData_ || !metaData_->Root())
        return 0;
    return int(metaData_->Root()->Subsections().size());
}

const shared_ptr<MetaDataSection>& DocumentData::MetaData_Section(int index) const
{
    // MetaData_Sections gives 0 without metadata or without a root, so passing this range check
    // also proves that both pointers below are set.
    if (index < 0 || index >= MetaData_Sections())
        return noSection();
    return metaData_->Root()->Subsections()[std::size_t(index)];
}

const shared_ptr<MetaDataSection>& DocumentData::MetaData_GetSection(const char* path) const
{
    return metaData_ ? metaData_->GetSection(path) : noSection();
}

bool DocumentData::MetaData_IsExistSection(const char* path) const
{
    return metaData_ ? metaData_->IsExistSection(path) : false;
}

void DocumentData::MetaData_FindByValueName(const char* name, QStringList& out, bool all) const
{
    if (metaData_)
        metaData_->FindByValueName(name, out, all);
}

void DocumentData::MetaData_FindBySection(const char* name, QStringList& out, bool all) const
{
    if (metaData_)
        metaData_->FindBySection(name, out, all);
}

shared_ptr<MetaDataSection>& DocumentData::MetaData_rwGetSection(const char* path)
{
    // The path is checked before ExclusiveData, so a refused path never costs a private copy of
    // the metadata.
    if (!metaData_ || !CheckSectionPathLength(path))
        return noSection();
    metaData_.ExclusiveData();
    return metaData_->rwGetSection(path);
}

bool DocumentData::MetaData_DeleteSection(const char* path)
{
    if (!metaData_ || !CheckSectionPathLength(path))
        return false;
    // The metadata is made exclusive before the deletion, so another state that shares it keeps
    // its section.
    metaData_.ExclusiveData();
    return metaData_->DeleteSection(path);
}

// Returns the resolution in dots per inch. The stored values are used only when both axes and the
// unit are present and both axes are positive. Otherwise the whole result is 72 by 72, never a mix
// of stored and default axes.
Detail::PointT<double> DocumentData::MetaData_GetDPI() const
{
    const Detail::PointT<double> fallback(72, 72);
    const shared_ptr<MetaDataSection>& section = MetaData_GetSection("/STD");
    if (!section || !section->IsExistValue("XResolution") || !section->IsExistValue("YResolution") ||
        !section->IsExistValue("ResolutionUnit"))
        return fallback;
    double x = section->GetValue("XResolution").toDouble();
    double y = section->GetValue("YResolution").toDouble();
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    // Text that does not parse as a number arrives as 0 and ends here too.
    if (!(x > 0) || !(y > 0))
        return fallback;
    // Unit 3 means dots per centimetre, so 100 becomes 254 dots per inch. Values with another unit
    // are returned unchanged.
    if (section->GetValue("ResolutionUnit").toInt() == 3) {
        x *= 2.54;
        y *= 2.54;
    }
    return {x, y};
}

} // namespace Tavno::Document
