#pragma once

#include "document/Scriptable.h"
#include "document/ScriptablePtr.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace Tavno::Document {

// One node of a metadata tree: named values in insertion order and further sections in
// creation order, addressed by slash paths relative to it. Section and value names compare
// without regard to ASCII case; the first match in list order is the one used. Copies share
// the subsections; writers reach a section through rwGetSection, which hands out an exclusive
// one. Lookups that find nothing answer a shared static empty pointer: test it, never write
// through it. Failures are critical log messages ("Invalid section path '%s'\n",
// "Invalid subsection path: '%s'\n"), never exceptions.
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

    const QByteArray& Path() const { return path_; }
    const QByteArray& Name() const { return name_; }
    const std::vector<Entry>& Values() const { return values_; }
    const SectionList& Subsections() const { return subsections_; }

    // Paths relative to this section; an empty (normalised) path names no section here.
    const shared_ptr<MetaDataSection>& GetSection(const char* path) const;
    bool IsExistSection(const char* path) const;
    // Creates missing sections (named as written); every section passed is made exclusive.
    // This section must already be exclusive. The slot of the section, or the empty pointer
    // after logging; sections created before a bad component stay.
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
    static shared_ptr<MetaDataSection>& rwEmptySection();
    int indexOfValue(const char* name) const;

    QByteArray path_;
    QByteArray name_;
    std::vector<Entry> values_;
    SectionList subsections_;
};

// A path with leading and trailing blanks (space, \t, \n, \v, \f, \r) and '/' removed;
// interior ones stay. Any length.
QByteArray GetNativeSecName(const char* path);

} // namespace Tavno::Document
