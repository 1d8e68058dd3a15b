#include "core/base/ControlGroups.h"

#include <fstream>
#include <iomanip>
#include <sstream>

namespace Tavno::ControlGroups {

namespace {

// Paths must stay inside the hierarchy: a "/.." in the file would lead elsewhere.
bool safePath(const std::string& path)
{
    return !path.empty() && path[0] == '/' && path.find("/..") == std::string::npos &&
           path.find('\0') == std::string::npos;
}

} // namespace

std::vector<Membership> memberships(const std::string& selfCgroup)
{
    std::vector<Membership> out;
    std::ifstream in(selfCgroup);
    std::string line;
    for (int lines = 0; lines < 256 && std::getline(in, line); ++lines) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        Membership m{line.substr(first + 1, second - first - 1), line.substr(second + 1)};
        if (safePath(m.path))
            out.push_back(std::move(m));
    }
    return out;
}

bool names(const Membership& membership, const char* controller)
{
    std::stringstream list(membership.controllers);
    std::string name;
    while (std::getline(list, name, ','))
        if (name == controller)
            return true;
    return false;
}

std::vector<std::string> foldersUp(const std::string& hierarchy, std::string path)
{
    std::vector<std::string> folders;
    for (;;) {
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        folders.push_back(hierarchy + path);
        if (path.empty())
            return folders;
        const std::size_t slash = path.rfind('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
}

std::vector<std::string> words(const std::string& file, int most)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string word;
    // Limit files hold a number or two; a longer word is no number of theirs.
    while (int(out.size()) < most && (in >> std::setw(64) >> word))
        out.push_back(word);
    return out;
}

} // namespace Tavno::ControlGroups
