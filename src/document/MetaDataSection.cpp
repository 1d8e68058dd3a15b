#include "document/MetaDataSection.h"

#include <QtGlobal>

#include <cstring>
#include <utility>

namespace Tavno::Document {

namespace {

bool isBlankOrSlash(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '/';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(const QByteArray& name, const char* s, int length)
{
    if (name.size() != length)
        return false;
    for (int i = 0; i < length; ++i)
        if (lowerAscii(name[i]) != lowerAscii(s[i]))
            return false;
    return true;
}

bool sameName(const QByteArray& name, const char* s)
{
    return sameName(name, s, int(std::strlen(s)));
}

// One component of a normalised path: [begin, end) and whether it is the last.
struct Component {
    int begin = 0;
    int end = 0;
    bool last = false;
};

Component componentAt(const QByteArray& path, int pos)
{
    const int slash = path.indexOf('/', pos);
    Component c;
    c.begin = pos;
    c.end = slash < 0 ? path.size() : slash;
    c.last = slash < 0;
    return c;
}

QString pathText(const QByteArray& path)
{
    return QString::fromLatin1(path.constData());
}

} // namespace

QByteArray GetNativeSecName(const char* path)
{
    if (!path)
        return QByteArray();
    const char* b = path;
    while (*b && isBlankOrSlash(*b))
        ++b;
    const char* e = b + std::strlen(b);
    while (e > b && isBlankOrSlash(e[-1]))
        --e;
    return QByteArray(b, int(e - b));
}

MetaDataSection::MetaDataSection()
{
    setObjectName(QStringLiteral("MetaDataSection"));
}

MetaDataSection::MetaDataSection(const QByteArray& path) : path_(path)
{
    setObjectName(QStringLiteral("MetaDataSection"));
    const int slash = path.lastIndexOf('/');
    if (slash >= 0)
        name_ = path.mid(slash + 1);
}

MetaDataSection::MetaDataSection(const MetaDataSection& other)
    : Scriptable(other), path_(other.path_), name_(other.name_), values_(other.values_),
      subsections_(other.subsections_)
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
}

const shared_ptr<MetaDataSection>& MetaDataSection::emptySection()
{
    return rwEmptySection();
}

shared_ptr<MetaDataSection>& MetaDataSection::rwEmptySection()
{
    static shared_ptr<MetaDataSection> empty;
    return empty;
}

const shared_ptr<MetaDataSection>& MetaDataSection::GetSection(const char* path) const
{
    const QByteArray p = GetNativeSecName(path);
    if (p.isEmpty())
        return emptySection();
    const MetaDataSection* current = this;
    for (int pos = 0;;) {
        const Component c = componentAt(p, pos);
        if (c.end == c.begin) {
            qCritical("Invalid section path '%s'\n", p.constData() + pos);
            return emptySection();
        }
        const shared_ptr<MetaDataSection>* found = nullptr;
        for (const shared_ptr<MetaDataSection>& s : current->subsections_) {
            if (s && sameName(s->name_, p.constData() + c.begin, c.end - c.begin)) {
                found = &s;
                break;
            }
        }
        if (!found)
            return emptySection();
        if (c.last)
            return *found;
        current = found->get();
        pos = c.end + 1;
    }
}

bool MetaDataSection::IsExistSection(const char* path) const
{
    return !GetSection(path).isNull();
}

shared_ptr<MetaDataSection>& MetaDataSection::rwGetSection(const char* path)
{
    const QByteArray p = GetNativeSecName(path);
    if (p.isEmpty()) {
        qCritical("Invalid subsection path: '%s'\n", path ? path : "");
        return rwEmptySection();
    }
    MetaDataSection* current = this;
    for (int pos = 0;;) {
        const Component c = componentAt(p, pos);
        if (c.end == c.begin) {
            qCritical("Invalid section path '%s'\n", p.constData() + pos);
            qCritical("Invalid subsection path: '%s'\n", path);
            return rwEmptySection();
        }
        shared_ptr<MetaDataSection>* slot = nullptr;
        for (shared_ptr<MetaDataSection>& s : current->subsections_) {
            if (s && sameName(s->name_, p.constData() + c.begin, c.end - c.begin)) {
                slot = &s;
                break;
            }
        }
        if (slot) {
            slot->ExclusiveData();
        } else {
            // Named as written in this request; later requests differing in case find it.
            const QByteArray childPath = current->path_ + '/' + p.mid(c.begin, c.end - c.begin);
            current->subsections_.push_back(shared_ptr<MetaDataSection>(new MetaDataSection(childPath)));
            slot = &current->subsections_.back();
        }
        if (c.last)
            return *slot;
        current = slot->get();
        pos = c.end + 1;
    }
}

bool MetaDataSection::DeleteSection(const char* path)
{
    const QByteArray p = GetNativeSecName(path);
    if (p.isEmpty()) {
        qCritical("Invalid subsection path: '%s'\n", path ? path : "");
        return false;
    }
    MetaDataSection* current = this;
    for (int pos = 0;;) {
        const Component c = componentAt(p, pos);
        if (c.end == c.begin) {
            qCritical("Invalid section path '%s'\n", p.constData() + pos);
            return false;
        }
        SectionList& list = current->subsections_;
        std::size_t index = list.size();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] && sameName(list[i]->name_, p.constData() + c.begin, c.end - c.begin)) {
                index = i;
                break;
            }
        }
        if (index == list.size())
            return false;
        if (c.last) {
            list.erase(list.begin() + std::ptrdiff_t(index));
            return true;
        }
        list[index].ExclusiveData();
        current = list[index].get();
        pos = c.end + 1;
    }
}

int MetaDataSection::indexOfValue(const char* name) const
{
    if (!name)
        name = "";
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (sameName(values_[i].name, name))
            return int(i);
    return -1;
}

bool MetaDataSection::SetValue(const char* name, const QVariant& value)
{
    return SetValue(name, value, QVariant());
}

bool MetaDataSection::SetValue(const char* name, const QVariant& value, const QVariant& attribute)
{
    const int i = indexOfValue(name);
    if (i >= 0) {
        values_[std::size_t(i)].value = value;
        values_[std::size_t(i)].attribute = attribute;
        return true;
    }
    values_.push_back(Entry{QByteArray(name ? name : ""), value, attribute});
    return false;
}

QVariant MetaDataSection::GetValue(const char* name) const
{
    const int i = indexOfValue(name);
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
    return i >= 0 ? &values_[std::size_t(i)].value : nullptr;
}

bool MetaDataSection::DeleteValue(const char* name)
{
    const int i = indexOfValue(name);
    if (i < 0)
        return false;
    values_.erase(values_.begin() + i);
    return true;
}

void MetaDataSection::FindBySection(const char* name, QStringList& out, bool all) const
{
    out.clear();
    if (!name || !*name)
        return;
    // Pre-order over the sections below this one, without recursion.
    std::vector<std::pair<const MetaDataSection*, std::size_t>> stack;
    stack.emplace_back(this, 0);
    while (!stack.empty()) {
        const MetaDataSection* section = stack.back().first;
        const std::size_t i = stack.back().second;
        if (i >= section->subsections_.size()) {
            stack.pop_back();
            continue;
        }
        ++stack.back().second;
        const MetaDataSection* child = section->subsections_[i].get();
        if (!child)
            continue;
        if (sameName(child->name_, name)) {
            out.append(pathText(child->path_));
            if (!all)
                return;
        }
        stack.emplace_back(child, 0);
    }
}

void MetaDataSection::FindByValueName(const char* name, QStringList& out, bool all) const
{
    out.clear();
    if (!name || !*name)
        return;
    std::vector<const MetaDataSection*> stack{this};
    while (!stack.empty()) {
        const MetaDataSection* section = stack.back();
        stack.pop_back();
        if (section->IsExistValue(name)) {
            out.append(pathText(section->path_));
            if (!all)
                return;
        }
        for (auto it = section->subsections_.rbegin(); it != section->subsections_.rend(); ++it)
            if (*it)
                stack.push_back(it->get());
    }
}

} // namespace Tavno::Document
