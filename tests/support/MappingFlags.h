#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

// The flags the system keeps for the mapping that holds address (VmFlags in smaps, each
// followed by a space, so " hg " finds a whole flag), empty when none holds it.
inline std::string mappingFlags(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = address >= from && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return {};
}

} // namespace TestSupport
