#pragma once

#include <string>
#include <vector>

// The process's control groups as the kernel lists them, for the limits they set (memory, CPU
// time). Both hierarchies are read: version 1, one folder per controller, and the unified one.
namespace Tavno::ControlGroups {

struct Membership {
    // Comma-separated controllers of a version 1 hierarchy; empty for the unified hierarchy.
    std::string controllers;
    // The group's path inside its hierarchy, from "/".
    std::string path;
};

// The lines of `selfCgroup` (the /proc/self/cgroup form "id:controllers:path"), at most 256;
// lines that are not of that form, or whose path could lead out of the hierarchy, are left out.
std::vector<Membership> memberships(const std::string& selfCgroup = "/proc/self/cgroup");

// Whether a version 1 membership's controllers name `controller`.
bool names(const Membership& membership, const char* controller);

// The folders of the group `path` in `hierarchy` and of every group above it, the group's own
// first and the hierarchy's root last: a limit set on a group above binds the groups below it.
std::vector<std::string> foldersUp(const std::string& hierarchy, std::string path);

// The first words of a small file, at most `most` of them, each at most 63 characters; none when
// it cannot be read.
std::vector<std::string> words(const std::string& file, int most);

} // namespace Tavno::ControlGroups
