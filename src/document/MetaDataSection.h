#pragma once

#include "core/base/SmartPtr.h"
#include "document/Scriptable.h"
#include "document/ScriptablePtr.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace Tavno::Document {

class MetaDataNameIndex;

// The longest normalised path, in bytes, that the tree takes; longer ones are refused.
constexpr int kMaxSectionPathBytes = 4095;

// One node of a metadata tree: named values in insertion order and further sections in
// creation order, addressed by slash paths relative to it. Section and value names compare
// without regard to ASCII case; the first match in list order is the one used. Copies share
// the subsections; writers reach a section through rwGetSection, which hands out an exclusive
// one. Lookups that find nothing answer a shared static empty pointer: test it, never write
// through it. Failures are critical log messages ("Invalid section path '%s'\n",
// "Invalid subsection path: '%s'\n"), never exceptions.
// Names are indexed beside the lists, so lookups do not scan long lists. A section put into a
// slot handed out by rwGetSection (a clone, a rebuilt section) must carry the slot's name.
// A section keeps its path as a link to its parent's, so a deep tree costs memory in
// proportion to its names, not to its paths.
class MetaDataSection : public Scriptable {
    Q_OBJECT

public:
    struct Entry {
        QByteArray name;
        QVariant value;
        QVariant attribute;
    };
    using SectionList = std::vector<shared_ptr<MetaDataSection>>;

    // The (empty) root section.
    MetaDataSection();
    // A section with that full path; its name is the text after the last '/'.
    explicit MetaDataSection(const QByteArray& path);
    // Copies path, name and entries; shares the subsections.
    MetaDataSection(const MetaDataSection& other);
    // Releases deep chains of sections iteratively.
    ~MetaDataSection() override;

    Scriptable* Clone() const override;
    void swap(MetaDataSection& other);

    // The full path from the root the section was created under ("/STD/Sub"; empty for a root).
    QByteArray Path() const;
    const QByteArray& Name() const { return name_; }
    const std::vector<Entry>& Values() const { return values_; }
    const SectionList& Subsections() const { return subsections_; }

    // Paths relative to this section; an empty (normalised) path names no section here, nor
    // does one longer than kMaxSectionPathBytes.
    const shared_ptr<MetaDataSection>& GetSection(const char* path) const;
    bool IsExistSection(const char* path) const;
    // Creates missing sections (named as written); every section passed is made exclusive.
    // This section must already be exclusive. The slot of the section, or the empty pointer
    // after logging; sections created before a bad component stay. A path longer than
    // kMaxSectionPathBytes is refused before anything changes.
    shared_ptr<MetaDataSection>& rwGetSection(const char* path);
    // Removes the section (sections on the way made exclusive); creates nothing.
    bool DeleteSection(const char* path);

    // True when an entry of that name existed (its value replaced, attribute cleared or set);
    // false when a new entry was appended.
    bool SetValue(const char* name, const QVariant& value);
    bool SetValue(const char* name, const QVariant& value, const QVariant& attribute);
    QVariant GetValue(const char* name) const;
    QVariant GetAttribute(const char* name) const;
    // False, outputs untouched, when absent.
    bool GetValueAndAttribute(const char* name, QVariant& value, QVariant& attribute) const;
    bool IsExistValue(const char* name) const;
    // The entry's value for changing in place; null when absent.
    QVariant* rwGetValue(const char* name);
    bool DeleteValue(const char* name);

    // Paths of the sections below this one (this one excluded) whose name matches, in
    // pre-order; only the first unless all.
    void FindBySection(const char* name, QStringList& out, bool all) const;
    // Paths of this section and the sections below it that hold a value of that name.
    void FindByValueName(const char* name, QStringList& out, bool all) const;

    static const shared_ptr<MetaDataSection>& emptySection();

private:
    struct PathLink;

    // A new child of the section whose path is parentPath.
    MetaDataSection(const Tavno::SmartPtr<const PathLink>& parentPath, const QByteArray& name);

    static shared_ptr<MetaDataSection>& rwEmptySection();
    int indexOfValue(const char* name) const;
    int indexOfSection(const char* name, int length) const;
    shared_ptr<MetaDataSection>& appendSection(const char* name, int length);
    void eraseSection(int index);

    // This section's path: its name below the parent's link.
    Tavno::SmartPtr<const PathLink> path_;
    QByteArray name_;
    std::vector<Entry> values_;
    SectionList subsections_;
    // Built once a list grows long; null while a scan is cheaper.
    std::unique_ptr<MetaDataNameIndex> valueIndex_;
    std::unique_ptr<MetaDataNameIndex> sectionIndex_;
};

// A path with leading and trailing blanks (space, \t, \n, \v, \f, \r) and '/' removed;
// interior ones stay. Any length.
QByteArray GetNativeSecName(const char* path);

// False, after logging "Invalid subsection path: '%s'\n" with the start of the path, when the
// normalised path is longer than kMaxSectionPathBytes. Writers check before they make anything
// exclusive, so a refused path changes nothing.
bool CheckSectionPathLength(const char* path);

} // namespace Tavno::Document
