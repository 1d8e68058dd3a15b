// The metadata tree under the loads a hostile file can make: 40,000 sibling sections,
// 40,000 values in one section and one 2048-deep path, each built and then looked up again.
// Beside each, QMap and QHash do the same work on the same keys (folded to lower case, as the
// tree compares names): a child map per node for sections, one map for values.
// The counter heap_MiB is the heap still in use once the structure is built.
#include "document/MetaData.h"

#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QHash>
#include <QMap>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace Tavno::Document;
using BenchMemory::heapInUseMiB;

namespace {

constexpr int kSiblings = 40000;
// Must not exceed kSiblings: the value benchmarks index names() up to this count without a bounds
// check.
constexpr int kValues = 40000;
constexpr int kDepth = 2048;

// Mixed-case names, as tag tables write them.
const std::vector<QByteArray>& names()
{
    // Built once on the first call and kept for the process. The benchmarks call this before their
    // timed loops, so building the names isn't measured.
    static const std::vector<QByteArray> list = [] {
        std::vector<QByteArray> v;
        v.reserve(std::size_t(kSiblings));
        // 1000003 is prime, so the names are all distinct, and the largest product, 39999 * 7919 =
        // 316752081, fits an int. The numbers wrap and so aren't in sorted order: i = 126 gives
        // 997794, i = 127 gives 1005713 - 1000003 = 5710, "Entry5710Tag".
        for (int i = 0; i < kSiblings; ++i)
            v.push_back("Entry" + QByteArray::number(i * 7919 % 1000003) + "Tag");
        return v;
    }();
    return list;
}

// Every path shares the parent TMP, which makes the names siblings in one section.
const std::vector<QByteArray>& sectionPaths()
{
    static const std::vector<QByteArray> list = [] {
        std::vector<QByteArray> v;
        for (const QByteArray& n : names())
            v.push_back("/TMP/" + n);
        return v;
    }();
    return list;
}

// "a/a/.../a": 2048 components, 4095 bytes.
const std::string& deepPath()
{
    static const std::string path = [] {
        std::string p = "a";
        for (int i = 1; i < kDepth; ++i)
            p += "/a";
        return p;
    }();
    return path;
}

// The peer's section: a name and a map of children by folded name.
template <template <typename, typename> class Map>
struct PeerNode {
    QByteArray name;
    Map<QByteArray, std::shared_ptr<PeerNode>> children;

    // Finds or creates a child. The returned pointer is owned by the map, and it stays valid while
    // the map grows because the node is a separate heap object.
    PeerNode* child(const QByteArray& component)
    {
        // operator[] inserts an empty pointer for a missing key, and the reference lets the lines
        // below fill it without a second lookup.
        std::shared_ptr<PeerNode>& slot = children[component.toLower()];
        if (!slot) {
            slot = std::make_shared<PeerNode>();
            // The node keeps the spelling that created it: child("TMP") followed by child("tmp")
            // returns one node named "TMP".
            slot->name = component;
        }
        return slot.get();
    }
    // Unlike child(), this inserts nothing and returns null for an absent name.
    const PeerNode* find(const QByteArray& component) const
    {
        auto it = children.constFind(component.toLower());
        return it == children.constEnd() ? nullptr : it->get();
    }
};

// Releases a deep peer chain one level at a time.
template <typename Node>
void releaseChain(std::shared_ptr<Node> node)
{
    // The first child is held in next before the map is cleared, so it outlives its parent, and
    // each node dies with an empty map. Letting the root's destructor do this would recurse once
    // per level, 2048 deep here. Only the first child is followed, which suits a chain.
    while (node && !node->children.isEmpty()) {
        std::shared_ptr<Node> next = *node->children.begin();
        node->children.clear();
        node = std::move(next);
    }
}

void BM_Siblings_Ours(benchmark::State& state)
{
    const auto& paths = sectionPaths();
    double heap = 0;
    for (auto _ : state) {
        // Taken before the tree exists, so the difference covers this iteration's structure alone.
        // The tree is destroyed at the end of each pass, inside the timed loop.
        const double before = heapInUseMiB();
        MetaData tree;
        for (const QByteArray& p : paths)
            benchmark::DoNotOptimize(tree.rwGetSection(p.constData()).get());
        heap = heapInUseMiB() - before;
        // Looking up in upper case makes the search depend on case folding. The temporary from
        // toUpper() lives until the whole expression ends, so its constData() stays valid for the
        // call.
        for (const QByteArray& p : paths)
            benchmark::DoNotOptimize(tree.GetSection(p.toUpper().constData()).get());
    }
    state.counters["heap_MiB"] = heap;
}

template <template <typename, typename> class Map>
void siblingsPeer(benchmark::State& state)
{
    const auto& keys = names();
    double heap = 0;
    for (auto _ : state) {
        const double before = heapInUseMiB();
        PeerNode<Map> root;
        PeerNode<Map>* tmp = root.child("TMP");
        for (const QByteArray& k : keys)
            benchmark::DoNotOptimize(tmp->child(k));
        heap = heapInUseMiB() - before;
        // Each lookup starts again at the root, as a full path does in the tree. TMP was created
        // above, so find("TMP") isn't null.
        for (const QByteArray& k : keys)
            benchmark::DoNotOptimize(root.find("TMP")->find(k.toUpper()));
    }
    state.counters["heap_MiB"] = heap;
}
void BM_Siblings_QMap(benchmark::State& state) { siblingsPeer<QMap>(state); }
void BM_Siblings_QHash(benchmark::State& state) { siblingsPeer<QHash>(state); }

void BM_Values_Ours(benchmark::State& state)
{
    const auto& keys = names();
    double heap = 0;
    for (auto _ : state) {
        const double before = heapInUseMiB();
        // A section on its own, with no tree or path around it.
        MetaDataSection section;
        for (int i = 0; i < kValues; ++i)
            section.SetValue(keys[std::size_t(i)].constData(), i);
        heap = heapInUseMiB() - before;
        for (int i = 0; i < kValues; ++i)
            benchmark::DoNotOptimize(section.GetValue(keys[std::size_t(i)].toUpper().constData()));
    }
    state.counters["heap_MiB"] = heap;
}

template <typename MapType>
void valuesPeer(benchmark::State& state)
{
    const auto& keys = names();
    double heap = 0;
    for (auto _ : state) {
        const double before = heapInUseMiB();
        MapType map;
        for (int i = 0; i < kValues; ++i)
            map.insert(keys[std::size_t(i)].toLower(), QVariant(i));
        heap = heapInUseMiB() - before;
        // Raised to upper case as in BM_Values_Ours, then folded, since a plain map compares keys
        // exactly.
        for (int i = 0; i < kValues; ++i)
            benchmark::DoNotOptimize(map.value(keys[std::size_t(i)].toUpper().toLower()));
    }
    state.counters["heap_MiB"] = heap;
}
void BM_Values_QMap(benchmark::State& state) { valuesPeer<QMap<QByteArray, QVariant>>(state); }
void BM_Values_QHash(benchmark::State& state) { valuesPeer<QHash<QByteArray, QVariant>>(state); }

void BM_DeepPath_Ours(benchmark::State& state)
{
    const std::string& path = deepPath();
    const std::string upper = QByteArray::fromStdString(path).toUpper().toStdString();
    double heap = 0;
    for (auto _ : state) {
        const double before = heapInUseMiB();
        MetaData tree;
        // An empty result means the path was not accepted. SkipWithError doesn't leave the loop by
        // itself, hence the break.
        if (!tree.rwGetSection(path.c_str())) {
            state.SkipWithError("the deep path was refused");
            break;
        }
        heap = heapInUseMiB() - before;
        benchmark::DoNotOptimize(tree.GetSection(upper.c_str()).get());
    }
    state.counters["heap_MiB"] = heap;
}

template <template <typename, typename> class Map>
void deepPathPeer(benchmark::State& state)
{
    const QByteArray path = QByteArray::fromStdString(deepPath());
    const QByteArray upper = path.toUpper();
    double heap = 0;
    for (auto _ : state) {
        const double before = heapInUseMiB();
        auto root = std::make_shared<PeerNode<Map>>();
        PeerNode<Map>* node = root.get();
        // Splitting is timed too, since the tree has to parse its path string as well. 2048
        // components make 2048 nodes below the root.
        for (const QByteArray& component : path.split('/'))
            node = node->child(component);
        heap = heapInUseMiB() - before;
        const PeerNode<Map>* found = root.get();
        // Once a component is missing, null is carried through the remaining steps instead of
        // being dereferenced.
        for (const QByteArray& component : upper.split('/'))
            found = found ? found->find(component) : nullptr;
        benchmark::DoNotOptimize(found);
        // Hands over the only owning reference, so node and found dangle from here on.
        releaseChain(std::move(root));
    }
    state.counters["heap_MiB"] = heap;
}
void BM_DeepPath_QMap(benchmark::State& state) { deepPathPeer<QMap>(state); }
void BM_DeepPath_QHash(benchmark::State& state) { deepPathPeer<QHash>(state); }

} // namespace

// The fixed count gives the tree and its peers the same number of passes; heap_MiB reports the
// last one, not a sum.
BENCHMARK(BM_Siblings_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Siblings_QMap)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Siblings_QHash)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Values_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Values_QMap)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Values_QHash)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeepPath_Ours)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeepPath_QMap)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeepPath_QHash)->Unit(benchmark::kMillisecond)->Iterations(10);
