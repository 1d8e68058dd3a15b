#pragma once

// What the seeded sequence tests share: how many seeds and steps a run takes (two seeds by
// default; SEQ_SEEDS, SEQ_STEPS and SEQ_FIRST run more or others), the trail of steps that a
// failure reports, and the count of each kind of step, printed with SEQ_STATS.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

struct SequenceRuns {
    int seeds = 2;
    int steps = 0;
    int first = 1;

    static SequenceRuns fromEnvironment(int defaultSteps)
    {
        const auto number = [](const char* name, int fallback) {
            const char* text = std::getenv(name);
            return text ? std::atoi(text) : fallback;
        };
        return {number("SEQ_SEEDS", 2), number("SEQ_STEPS", defaultSteps), number("SEQ_FIRST", 1)};
    }
};

// "0:name 1:name ..." for a failure's message.
inline std::string sequenceTrail(const std::vector<std::string>& log)
{
    std::ostringstream trail;
    for (std::size_t j = 0; j < log.size(); ++j)
        trail << j << ":" << log[j] << " ";
    return trail.str();
}

inline void printSequenceCounts(const std::map<std::string, int>& counts)
{
    if (!std::getenv("SEQ_STATS"))
        return;
    for (const auto& [kind, count] : counts)
        std::printf("%s: %d\n", kind.c_str(), count);
}

} // namespace TestSupport
