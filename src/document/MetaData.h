#pragma once

#include "document/MetaDataSection.h"

namespace Tavno::Document {

// A metadata tree: one root section (its path is empty). Paths are slash-separated; a null
// path or one of only blanks and slashes names the root. Copies share the root.
class MetaData : public Scriptable {
    Q_OBJECT

public:
    MetaData();
    MetaData(const MetaData& other);
    ~MetaData() override;

    Scriptable* Clone() const override;
    void swap(MetaData& other);

    const shared_ptr<MetaDataSection>& Root() const { return root_; }

    const shared_ptr<MetaDataSection>& GetSection(const char* path) const;
    // The root made exclusive, then the section's path; missing sections are created.
    shared_ptr<MetaDataSection>& rwGetSection(const char* path);
    bool IsExistSection(const char* path) const;
    // The root is never deleted.
    bool DeleteSection(const char* path);
    void FindByValueName(const char* name, QStringList& out, bool all) const;
    void FindBySection(const char* name, QStringList& out, bool all) const;

private:
    shared_ptr<MetaDataSection> root_;
};

} // namespace Tavno::Document
