#pragma once

#include "core/matrix/ReservedArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A graph for the exact minimum cut between the drop and the keep terminal. Every capacity is
// an integer (the energy's floats in a common fixed point), so every sum is exact and the cut
// does not depend on the order in which work adds them up: a picture and its turned copy, one
// thread and sixteen, find the same minimal cuts.
//
// A node's terminal capacity is signed: positive toward the drop terminal, negative toward the
// keep terminal. Only the difference of a node's two links decides its side, so a node holds one
// number. Arcs lie in rows by node, each with its sister, the opposite direction of its pair.
struct CutGraph {
    struct Arc {
        std::int64_t capacity; // residual during the search
        std::uint32_t head;
        std::uint32_t sister;
    };

    std::uint32_t nodes = 0;
    std::uint64_t arcs = 0;
    // Tens of megabytes at 12 MP, kept with their pages for the stages after the search.
    Tavno::ReservedArray<std::uint32_t> first;   // nodes + 1
    Tavno::ReservedArray<std::int64_t> terminal; // nodes
    Tavno::ReservedArray<Arc> arc;               // arcs

    void allocate(std::uint32_t nodeCount, std::uint64_t arcCount)
    {
        release();
        nodes = nodeCount;
        arcs = arcCount;
        first = Tavno::makeReservedArray<std::uint32_t>(std::size_t(nodeCount) + 1);
        terminal = Tavno::makeReservedArray<std::int64_t>(nodeCount);
        arc = Tavno::makeReservedArray<Arc>(arcCount);
    }

    CutGraph() = default;
    CutGraph(const CutGraph&) = delete;
    CutGraph& operator=(const CutGraph&) = delete;
    ~CutGraph() { release(); }

private:
    void release()
    {
        arc.reset();
        terminal.reset();
        first.reset();
    }
};

// The nodes of a leaf of the search: small enough for its trees to stay in the caches, many
// enough that most paths lie inside one.
constexpr std::uint32_t kLeafNodes = 2048;

// A run of consecutive nodes the search solves apart from all others: one connected component
// searched in leaves, then pairs of leaves, up to the whole; or small components searched
// together as one leaf.
struct CutUnit {
    std::uint32_t first;
    std::uint32_t end;
    bool component;
};
