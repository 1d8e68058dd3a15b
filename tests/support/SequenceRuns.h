#pragma once

// What the seeded sequence tests share: how many seeds and steps a run takes (two seeds by
// default; SEQ_SEEDS, SEQ_STEPS and SEQ_FIRST run more or others), the trail of steps that a
// failure reports, the count of each kind of step, printed with SEQ_STATS, and the shrinking of
// a failed run's steps while its fault (the text in SEQ_SHRINK) still comes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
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

// A run's steps: each its kind and the seed of its own choices, so that a step does the same
// when others are dropped.
using SequenceSteps = std::vector<std::pair<int, unsigned>>;

inline SequenceSteps sequenceStepsOf(unsigned seed, int count, int kinds)
{
    std::mt19937 chooser(seed);
    SequenceSteps steps;
    for (int i = 0; i < count; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, kinds - 1)(chooser);
        steps.emplace_back(kind, unsigned(chooser()));
    }
    return steps;
}

// Drops steps, halves then single ones, while the run still fails.
inline SequenceSteps shrinkSequence(SequenceSteps steps, const std::function<bool(const SequenceSteps&)>& fails)
{
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at + chunk <= steps.size();) {
            SequenceSteps candidate = steps;
            candidate.erase(candidate.begin() + long(at), candidate.begin() + long(at + chunk));
            if (fails(candidate))
                steps = candidate;
            else
                at += chunk;
        }
    }
    return steps;
}

// With SEQ_SHRINK set, the fewest steps of a failed run that still give its text, printed as a
// table to paste into a test. replay runs steps on a new session and returns its first problem.
inline void shrinkAndPrint(int seed, const SequenceSteps& failed,
                           const std::function<std::string(const SequenceSteps&, std::vector<std::string>*)>& replay)
{
    const char* fault = std::getenv("SEQ_SHRINK");
    if (!fault)
        return;
    const SequenceSteps few = shrinkSequence(
        failed, [&](const SequenceSteps& c) { return replay(c, nullptr).find(fault) != std::string::npos; });
    std::vector<std::string> names;
    const std::string again = replay(few, &names);
    std::printf("seed %d shrunk to %zu steps: %s\n", seed, few.size(), again.c_str());
    for (std::size_t j = 0; j < few.size(); ++j)
        std::printf("  {%d, %uu}, // %s\n", few[j].first, few[j].second, j < names.size() ? names[j].c_str() : "");
}

// The seeds the environment asks for, each seed's steps of `kinds` kinds replayed on a new
// session by `replay` (which logs the steps' names and counts them): a failure is reported
// with its trail and, with SEQ_SHRINK, shrunk; the counts are printed with SEQ_STATS.
using SequenceReplay = std::function<std::string(unsigned seed, const SequenceSteps& steps,
                                                 std::vector<std::string>* log, std::map<std::string, int>* counts)>;

inline void runSequenceSeeds(int defaultSteps, int kinds, const SequenceReplay& replay)
{
    const SequenceRuns runs = SequenceRuns::fromEnvironment(defaultSteps);
    std::map<std::string, int> counts;
    for (int seed = runs.first; seed < runs.first + runs.seeds; ++seed) {
        const SequenceSteps all = sequenceStepsOf(unsigned(seed), runs.steps, kinds);
        std::vector<std::string> log;
        const std::string problem = replay(unsigned(seed), all, &log, &counts);
        if (problem.empty())
            continue;
        ADD_FAILURE() << "seed " << seed << " " << problem << "\n" << sequenceTrail(log);
        shrinkAndPrint(seed, SequenceSteps(all.begin(), all.begin() + long(log.size())),
                       [&](const SequenceSteps& steps, std::vector<std::string>* names) {
                           return replay(unsigned(seed), steps, names, nullptr);
                       });
    }
    printSequenceCounts(counts);
}

} // namespace TestSupport
