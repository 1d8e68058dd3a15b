/*
 * Implements a tree of sections with ordered lists of values and subsections, copied on write
 * level by level. A path is trimmed, cut at its slashes by componentAt and followed one component
 * at a time through indexOfSection. A failed read answers a shared null handle; writes detach the
 * sections they pass through, and rwGetSection appends the missing ones. Names match without
 * regard to ASCII case, by a scan in short lists and through a MetaDataNameIndex in longer ones.
 * An index holds positions, so it must change together with its list.
 */
#include "document/MetaDataSection.h"

#include "core/base/RefCounted.h"
#include "document/MetaDataNameIndex.h"

#include <QtGlobal>

#include <cstring>
#include <utility>

namespace Tavno::Document {

// One link of a path: the text after the parent's path and a '/', or, with no parent, the
// whole of it. Links are immutable and shared by a section, its copies and its children's
// links, so every section costs its own name only.
struct MetaDataSection::PathLink : Tavno::RefCounted<Tavno::MultiThreadedLocks> {
    PathLink(Tavno::SmartPtr<const PathLink> p, QByteArray t) : parent(std::move(p)), text(std::move(t)) {}
    // Releases a long chain of links held only here one at a time instead of recursing.
    ~PathLink() override
    {
        Tavno::SmartPtr<const PathLink> p = std::move(parent);
        // A link held only by p is about to die. Its parent is moved out first, so its own
        // destructor finds nothing to follow; a link with other holders ends the loop and just
        // loses one reference.
        while (p && p->refCount() == 1) {
            Tavno::SmartPtr<const PathLink> next = std::move(const_cast<PathLink*>(p.get())->parent);
            p = std::move(next);
        }
    }

    Tavno::SmartPtr<const PathLink> parent;
    QByteArray text;
};

namespace {

bool isBlankOrSlash(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '/';
}

bool sameName(const QByteArray& name, const char* s, int length)
{
    return MetaDataNameIndex::sameName(name, s, length);
}

// The normalised path inside the given text, without copying it.
struct Span {
    // Points into the caller's text, so a span must not outlive it.
    const char* begin = nullptr;
    std::size_t size = 0;
};

Span normalisedSpan(const char* path)
{
    if (!path)
        return {};
    // Only the two ends are trimmed: " /a/b/ " becomes "a/b", while "a//b" keeps its empty middle
    // component, which the path walks refuse.
    const char* b = path;
    while (*b && isBlankOrSlash(*b))
        ++b;
    const char* e = b + std::strlen(b);
    while (e > b && isBlankOrSlash(e[-1]))
        --e;
    return {b, std::size_t(e - b)};
}

// The normalised path, or a null array when it is empty or longer than the limit.
QByteArray usablePath(const char* path)
{
    const Span s = normalisedSpan(path);
    // The limit applies to the trimmed text. GetSection therefore takes an overlong path for an
    // empty one and finds nothing, without the log entry that CheckSectionPathLength writes.
    if (s.size == 0 || s.size > std::size_t(kMaxSectionPathBytes))
        return QByteArray();
    return QByteArray(s.begin, int(s.size));
}

bool tooLong(const char* path)
{
    return normalisedSpan(path).size > std::size_t(kMaxSectionPathBytes);
}

// One component of a normalised path: [begin, end) and whether it is the last.
struct Component {
    int begin = 0;
    int end = 0;
    bool last = false;
};

Component componentAt(const QByteArray& path, int pos)
{
    // In "ab/c", position 0 gives [0, 2), not last; the walk goes on at 2 + 1 = 3 and gets [3, 4),
    // last. Two slashes in a row give begin == end.
    const int slash = path.indexOf('/', pos);
    Component c;
    c.begin = pos;
    c.end = slash < 0 ? path.size() : slash;
    c.last = slash < 0;
    return c;
}

QString pathText(const QByteArray& path)
{
    // Maps each byte to the character of the same code, so toLatin1 turns a reported path back
    // into the bytes a lookup expects.
    return QString::fromLatin1(path.constData());
}

} // namespace

QByteArray GetNativeSecName(const char* path)
{
    const Span s = normalisedSpan(path);
    return s.size ? QByteArray(s.begin, int(s.size)) : QByteArray();
}

namespace {

// The path as the log shows it: only the start of one over the limit, which may be megabytes.
QByteArray logText(const char* path)
{
    if (!path)
        return QByteArray("");
    constexpr std::size_t kShown = 64;
    const std::size_t length = std::strlen(path);
    // Measures the raw text, not the trimmed one, so a short path padded with a great many blanks
    // is cut as well.
    if (length <= std::size_t(kMaxSectionPathBytes))
        return QByteArray(path, int(length));
    return QByteArray(path, int(kShown)) + "...";
}

void logInvalidSubsectionPath(const char* path)
{
    qCritical("Invalid subsection path: '%s'\n", logText(path).constData());
}

} // namespace

bool CheckSectionPathLength(const char* path)
{
    // A null or empty path passes here; callers that cannot use one test for it themselves.
    if (!tooLong(path))
        return true;
    logInvalidSubsectionPath(path);
    return false;
}

MetaDataSection::MetaDataSection() : path_(new PathLink(nullptr, QByteArray()))
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

MetaDataSection::MetaDataSection(const QByteArray& path)
{
    setObjectName(QStringLiteral("MetaDataSection"));
    const int slash = path.lastIndexOf('/');
    // For "a/b/c" the name is "c" and the parent link holds "a/b" as one piece; Path joins the two
    // with a slash again.
    if (slash >= 0) {
        name_ = path.mid(slash + 1);
        path_ = new PathLink(new PathLink(nullptr, path.left(slash)), name_);
    } else {
        path_ = new PathLink(nullptr, path);
    }
}

MetaDataSection::MetaDataSection(const Tavno::SmartPtr<const PathLink>& parentPath, const QByteArray& name)
    : path_(new PathLink(parentPath, name)), name_(name)
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

// Subsections are shared with the original until a write detaches them. The indexes are copied
// outright: the copied lists have the same order, so the positions still fit, and the name
// callbacks are passed per call, so no index refers back to the original.
MetaDataSection::MetaDataSection(const MetaDataSection& other)
    : Scriptable(other), path_(other.path_), name_(other.name_), values_(other.values_),
      subsections_(other.subsections_),
      valueIndex_(other.valueIndex_ ? std::make_unique<MetaDataNameIndex>(*other.valueIndex_) : nullptr),
      sectionIndex_(other.sectionIndex_ ? std::make_unique<MetaDataNameIndex>(*other.sectionIndex_) : nullptr)
{
}

MetaDataSection::~MetaDataSection()
{
    // A tree read from a file may be deep: release sections we hold alone one level at a
    // time instead of recursing through their destructors.
    SectionList pending;
    pending.swap(subsections_);
    while (!pending.empty()) {
        shared_ptr<MetaDataSection> s = std::move(pending.back());
        pending.pop_back();
        // With a count of 1, s is the last holder, so its children move to pending before s dies
        // at the end of this pass and its destructor finds an empty list. A section held elsewhere
        // keeps its children and only loses this reference.
        if (s && s->refCount() == 1) {
            for (shared_ptr<MetaDataSection>& child : s->subsections_)
                pending.push_back(std::move(child));
            s->subsections_.clear();
        }
    }
}

Scriptable* MetaDataSection::Clone() const
{
    return new MetaDataSection(*this);
}

void MetaDataSection::swap(MetaDataSection& other)
{
    path_.swap(other.path_);
    name_.swap(other.name_);
    values_.swap(other.values_);
    subsections_.swap(other.subsections_);
    // Each index must travel with its list, as its positions fit no other.
    valueIndex_.swap(other.valueIndex_);
    sectionIndex_.swap(other.sectionIndex_);
}

QByteArray MetaDataSection::Path() const
{
    std::vector<const PathLink*> chain;
    int size = 0;
    for (const PathLink* l = path_.get(); l; l = l->parent.get()) {
        chain.push_back(l);
        size += l->text.size() + (l->parent ? 1 : 0);
    }
    QByteArray path;
    path.reserve(size);
    // The chain was gathered from the leaf up, so it is written in reverse. The root's text is
    // empty, hence its child "a" reads "/a"; a lookup trims that leading slash again.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->parent)
            path += '/';
        path += (*it)->text;
    }
    return path;
}

const shared_ptr<MetaDataSection>& MetaDataSection::emptySection()
{
    return rwEmptySection();
}

shared_ptr<MetaDataSection>& MetaDataSection::rwEmptySection()
{
    // One null handle serves failed lookups and refused writes alike. Callers must test it and
    // never assign through it, or later failures would return that section.
    static shared_ptr<MetaDataSection> empty;
    return empty;
}

// Takes a length because the name is usually a stretch inside a longer path. Scan and index agree
// on the answer: the first match in list order, with null entries passed over.
int MetaDataSection::indexOfSection(const char* name, int length) const
{
    if (sectionIndex_)
        return sectionIndex_->find(name, length, [this](int i) -> const QByteArray* {
            const shared_ptr<MetaDataSection>& s = subsections_[std::size_t(i)];
            return s ? &s->name_ : nullptr;
        });
    for (std::size_t i = 0; i < subsections_.size(); ++i)
        if (subsections_[i] && sameName(subsections_[i]->name_, name, length))
            return int(i);
    return -1;
}

shared_ptr<MetaDataSection>& MetaDataSection::appendSection(const char* name, int length)
{
    subsections_.push_back(shared_ptr<MetaDataSection>(new MetaDataSection(path_, QByteArray(name, length))));
    const auto nameAt = [this](int i) -> const QByteArray* {
        const shared_ptr<MetaDataSection>& s = subsections_[std::size_t(i)];
        return s ? &s->name_ : nullptr;
    };
    // The new entry must already be in the list, since the index reads its name through nameAt.
    // The append that brings the count to kIndexFrom files the whole list; later ones file just
    // their own entry. Once built, an index is kept even if the list shrinks.
    const int count = int(subsections_.size());
    if (sectionIndex_)
        sectionIndex_->append(count - 1, nameAt);
    else if (count >= MetaDataNameIndex::kIndexFrom) {
        sectionIndex_ = std::make_unique<MetaDataNameIndex>();
        sectionIndex_->rebuild(count, nameAt);
    }
    return subsections_.back();
}

void MetaDataSection::eraseSection(int index)
{
    // The index goes first: it finds the slot by the name at this position, which is gone once the
    // list entry is erased.
    if (sectionIndex_)
        sectionIndex_->erase(index, [this](int i) -> const QByteArray* {
            const shared_ptr<MetaDataSection>& s = subsections_[std::size_t(i)];
            return s ? &s->name_ : nullptr;
        });
    subsections_.erase(subsections_.begin() + index);
}

const shared_ptr<MetaDataSection>& MetaDataSection::GetSection(const char* path) const
{
    const QByteArray p = usablePath(path);
    if (p.isEmpty())
        return emptySection();
    const MetaDataSection* current = this;
    for (int pos = 0;;) {
        const Component c = componentAt(p, pos);
        if (c.end == c.begin) {
            qCritical("Invalid section path '%s'\n", p.constData() + pos);
            return emptySection();
        }
        const int i = current->indexOfSection(p.constData() + c.begin, c.end - c.begin);
        if (i < 0)
            return emptySection();
        // Not null, because indexOfSection skips null entries, so the walk can step into it. The
        // returned reference is the parent's list entry and holds only until that list changes.
        const shared_ptr<MetaDataSection>& found = current->subsections_[std::size_t(i)];
        if (c.last)
            return found;
        current = found.get();
        pos = c.end + 1;
    }
}

bool MetaDataSection::IsExistSection(const char* path) const
{
    return !GetSection(path).isNull();
}

shared_ptr<MetaDataSection>& MetaDataSection::rwGetSection(const char* path)
{
    if (!CheckSectionPathLength(path))
        return rwEmptySection();
    const QByteArray p = GetNativeSecName(path);
    if (p.isEmpty()) {
        logInvalidSubsectionPath(path);
        return rwEmptySection();
    }
    // This section is not detached here; the caller must already hold it exclusively, as MetaData
    // does with its root.
    MetaDataSection* current = this;
    for (int pos = 0;;) {
        const Component c = componentAt(p, pos);
        // By now the components before the empty one have been detached or created: "a//b" answers
        // null but leaves "a" in place.
        if (c.end == c.begin) {
            qCritical("Invalid section path '%s'\n", p.constData() + pos);
            logInvalidSubsectionPath(path);
            return rwEmptySection();
        }
        const int i = current->indexOfSection(p.constData() + c.begin, c.end - c.begin);
        shared_ptr<MetaDataSection>* slot = nullptr;
        if (i >= 0) {
            slot = &current->subsections_[std::size_t(i)];
            // Detaching runs from the top down, and includes the last component because the caller
            // writes through it. Copying a section still shares its children, so one detach at the
            // top would not cover the levels below.
            slot->ExclusiveData();
        } else {
            // Named as written in this request; later requests differing in case find it.
            slot = &current->appendSection(p.constData() + c.begin, c.end - c.begin);
        }
        if (c.last)
            return *slot;
        current = slot->get();
        pos = c.end + 1;
    }
}

bool MetaDataSection::DeleteSection(const char* path)
{
    if (!CheckSectionPathLength(path))
        return false;
    const QByteArray p = GetNativeSecName(path);
    if (p.isEmpty()) {
        logInvalidSubsectionPath(path);
        return false;
    }
    MetaDataSection* current = this;
    for (int pos = 0;;) {
        const Component c = componentAt(p, pos);
        if (c.end == c.begin) {
            qCritical("Invalid section path '%s'\n", p.constData() + pos);
            return false;
        }
        const int i = current->indexOfSection(p.constData() + c.begin, c.end - c.begin);
        // Unlike rwGetSection, nothing is created on the way; sections already passed may have
        // been detached, with their content unchanged.
        if (i < 0)
            return false;
        if (c.last) {
            // The parent was made exclusive in the step before, so copies of the tree keep their
            // section. The erased one needs no detach: only this list's reference to it is
            // dropped.
            current->eraseSection(i);
            return true;
        }
        shared_ptr<MetaDataSection>& slot = current->subsections_[std::size_t(i)];
        slot.ExclusiveData();
        current = slot.get();
        pos = c.end + 1;
    }
}

int MetaDataSection::indexOfValue(const char* name) const
{
    // A null name stands for the empty one, matching the name SetValue stores for it.
    if (!name)
        name = "";
    const int length = int(std::strlen(name));
    if (valueIndex_)
        return valueIndex_->find(name, length, [this](int i) { return &values_[std::size_t(i)].name; });
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (sameName(values_[i].name, name, length))
            return int(i);
    return -1;
}

bool MetaDataSection::SetValue(const char* name, const QVariant& value)
{
    // Replaces the attribute too: one stored earlier under this name becomes a null QVariant.
    return SetValue(name, value, QVariant());
}

bool MetaDataSection::SetValue(const char* name, const QVariant& value, const QVariant& attribute)
{
    const int i = indexOfValue(name);
    // True means an existing entry was overwritten, false that one was appended. An overwritten
    // entry keeps its place and the spelling it was first given.
    if (i >= 0) {
        values_[std::size_t(i)].value = value;
        values_[std::size_t(i)].attribute = attribute;
        return true;
    }
    values_.push_back(Entry{QByteArray(name ? name : ""), value, attribute});
    const auto nameAt = [this](int k) { return &values_[std::size_t(k)].name; };
    const int count = int(values_.size());
    if (valueIndex_)
        valueIndex_->append(count - 1, nameAt);
    else if (count >= MetaDataNameIndex::kIndexFrom) {
        valueIndex_ = std::make_unique<MetaDataNameIndex>();
        valueIndex_->rebuild(count, nameAt);
    }
    return false;
}

QVariant MetaDataSection::GetValue(const char* name) const
{
    const int i = indexOfValue(name);
    // A missing value and a stored null QVariant look the same here; IsExistValue tells them
    // apart.
    return i >= 0 ? values_[std::size_t(i)].value : QVariant();
}

QVariant MetaDataSection::GetAttribute(const char* name) const
{
    const int i = indexOfValue(name);
    return i >= 0 ? values_[std::size_t(i)].attribute : QVariant();
}

bool MetaDataSection::GetValueAndAttribute(const char* name, QVariant& value, QVariant& attribute) const
{
    const int i = indexOfValue(name);
    // On failure both outputs keep what the caller had in them.
    if (i < 0)
        return false;
    value = values_[std::size_t(i)].value;
    attribute = values_[std::size_t(i)].attribute;
    return true;
}

bool MetaDataSection::IsExistValue(const char* name) const
{
    return indexOfValue(name) >= 0;
}

QVariant* MetaDataSection::rwGetValue(const char* name)
{
    const int i = indexOfValue(name);
    // Points into values_, so it holds only until a value is added or deleted. Nothing is
    // detached: reach the section through rwGetSection first, or trees sharing it see the change
    // too.
    return i >= 0 ? &values_[std::size_t(i)].value : nullptr;
}

bool MetaDataSection::DeleteValue(const char* name)
{
    const int i = indexOfValue(name);
    if (i < 0)
        return false;
    // As with sections, the index needs the name at this position, so it is updated before the
    // list.
    if (valueIndex_)
        valueIndex_->erase(i, [this](int k) { return &values_[std::size_t(k)].name; });
    values_.erase(values_.begin() + i);
    return true;
}

void MetaDataSection::FindBySection(const char* name, QStringList& out, bool all) const
{
    out.clear();
    if (!name || !*name)
        return;
    const int length = int(std::strlen(name));
    // Pre-order over the sections below this one, without recursion.
    std::vector<std::pair<const MetaDataSection*, std::size_t>> stack;
    // Each stack entry pairs a section with the number of its next child, so the stack is as deep
    // as the current branch. With children a (holding b) and c, the order is a, b, c. The starting
    // section itself is not compared.
    stack.emplace_back(this, 0);
    while (!stack.empty()) {
        const MetaDataSection* section = stack.back().first;
        const std::size_t i = stack.back().second;
        if (i >= section->subsections_.size()) {
            stack.pop_back();
            continue;
        }
        // Advanced before the child is pushed, so the walk resumes at the next sibling once the
        // child's entry is popped.
        ++stack.back().second;
        const MetaDataSection* child = section->subsections_[i].get();
        if (!child)
            continue;
        if (sameName(child->name_, name, length)) {
            out.append(pathText(child->Path()));
            if (!all)
                return;
        }
        stack.emplace_back(child, 0);
    }
}

void MetaDataSection::FindByValueName(const char* name, QStringList& out, bool all) const
{
    out.clear();
    // An empty name finds nothing, even where a value is stored under the empty name.
    if (!name || !*name)
        return;
    std::vector<const MetaDataSection*> stack{this};
    while (!stack.empty()) {
        const MetaDataSection* section = stack.back();
        stack.pop_back();
        // Unlike FindBySection, this tests the starting section as well; what is reported is the
        // path of the section holding the value.
        if (section->IsExistValue(name)) {
            out.append(pathText(section->Path()));
            if (!all)
                return;
        }
        // Pushed last to first, so the first child is popped next and its whole subtree comes
        // before its siblings, giving list order in the result.
        for (auto it = section->subsections_.rbegin(); it != section->subsections_.rend(); ++it)
            if (*it)
                stack.push_back(it->get());
    }
}

} // namespace Tavno::Document
