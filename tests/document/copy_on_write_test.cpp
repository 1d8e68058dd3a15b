#include "TestHelpers.h"
#include "document/DocumentData.h"
#include "document/RasterLayer.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tavno::Document;
using namespace TestHelpers;

namespace {

// Every death of a counted object, by address.
std::map<const void*, int>& deaths()
{
    static std::map<const void*, int> d;
    return d;
}

class CountedGroup : public LayerGroup {
public:
    CountedGroup() = default;
    CountedGroup(const CountedGroup& o) : LayerGroup(o) {}
    ~CountedGroup() override { ++deaths()[this]; }
    Scriptable* Clone() const override { return new CountedGroup(*this); }
};

class CountedRaster : public RasterLayer {
public:
    CountedRaster() = default;
    CountedRaster(const CountedRaster& o) : RasterLayer(o) {}
    ~CountedRaster() override { ++deaths()[this]; }
    Scriptable* Clone() const override { return new CountedRaster(*this); }
};

// Root: [1: [2: [3: [4]]], 5: [6], 7]. Layer 4 lies three groups deep; group 5 is a sibling
// of group 1.
shared_ptr<DocumentData> build()
{
    shared_ptr<DocumentData> d(new DocumentData);
    d->rwRootGroup() = new CountedGroup;
    const auto raster = TestHelpers::raster<CountedRaster>;
    const auto group = TestHelpers::group<CountedGroup>;
    for (auto& l : {raster(7), group(5, {raster(6)}), group(1, {group(2, {group(3, {raster(4)})})})})
        d->rwRootGroup()->AddChild(l, 0, IM_Above);
    return d;
}

// The write path: the state, its root, each group on the way, then the layer's own slot.
shared_ptr<Layer>& writeLayer(shared_ptr<DocumentData>& holder, unsigned id)
{
    holder.ExclusiveData();
    shared_ptr<Layer>& slot = holder->rwRootGroup()->rwGetChild(id);
    slot.ExclusiveData();
    return slot;
}

} // namespace

TEST(CopyOnWrite, writing_a_deep_layer_copies_only_the_path)
{
    deaths().clear();
    shared_ptr<DocumentData> first = build();
    shared_ptr<DocumentData> second = first;

    const DocumentData* oldState = first.get();
    const Layer* oldRoot = first->GetRootGroup().get();
    const Layer* old1 = first->GetLayer(1).get();
    const Layer* old2 = first->GetLayer(2).get();
    const Layer* old3 = first->GetLayer(3).get();
    const Layer* old4 = first->GetLayer(4).get();
    const Layer* old5 = first->GetLayer(5).get();
    const Layer* old6 = first->GetLayer(6).get();
    const Layer* old7 = first->GetLayer(7).get();

    writeLayer(second, 4)->SetName(QStringLiteral("changed"));

    // Copied: the state, the root, the three groups and the layer.
    EXPECT_NE(second.get(), oldState);
    EXPECT_NE(second->GetRootGroup().get(), oldRoot);
    EXPECT_NE(second->GetLayer(1).get(), old1);
    EXPECT_NE(second->GetLayer(2).get(), old2);
    EXPECT_NE(second->GetLayer(3).get(), old3);
    EXPECT_NE(second->GetLayer(4).get(), old4);
    // Shared: the sibling group, its child and the other top-level layer.
    EXPECT_EQ(second->GetLayer(5).get(), old5);
    EXPECT_EQ(second->GetLayer(6).get(), old6);
    EXPECT_EQ(second->GetLayer(7).get(), old7);
    // The other state still sees every old object.
    EXPECT_EQ(first.get(), oldState);
    EXPECT_EQ(first->GetRootGroup().get(), oldRoot);
    EXPECT_EQ(first->GetLayer(4).get(), old4);
    EXPECT_TRUE(first->GetLayer(4)->Name().isEmpty());
    EXPECT_EQ(second->GetLayer(4)->Name(), QStringLiteral("changed"));
    EXPECT_TRUE(deaths().empty());

    // Each old object on the path dies exactly once with the first state; the shared ones live.
    first.reset();
    for (const void* p : {static_cast<const void*>(oldRoot), static_cast<const void*>(old1),
                          static_cast<const void*>(old2), static_cast<const void*>(old3),
                          static_cast<const void*>(old4)})
        EXPECT_EQ(deaths()[p], 1);
    EXPECT_EQ(deaths().count(old5), 0u);
    EXPECT_EQ(deaths().count(old7), 0u);
    second.reset();
    for (const auto& d : deaths())
        EXPECT_EQ(d.second, 1);
    // 5 old path objects + 5 copies + groups 5, layer 6, layer 7.
    EXPECT_EQ(deaths().size(), 13u);
}

TEST(CopyOnWrite, the_write_path_on_an_unshared_state_copies_nothing)
{
    deaths().clear();
    shared_ptr<DocumentData> only = build();
    const DocumentData* state = only.get();
    const Layer* root = only->GetRootGroup().get();
    const Layer* layer = only->GetLayer(4).get();
    const Layer* g2 = only->GetLayer(2).get();
    writeLayer(only, 4);
    EXPECT_EQ(only.get(), state);
    EXPECT_EQ(only->GetRootGroup().get(), root);
    EXPECT_EQ(only->GetLayer(2).get(), g2);
    EXPECT_EQ(only->GetLayer(4).get(), layer);
    EXPECT_TRUE(deaths().empty());
}

TEST(CopyOnWrite, a_state_released_during_the_write_leaves_its_objects_to_die_once)
{
    deaths().clear();
    shared_ptr<DocumentData> first = build();
    shared_ptr<DocumentData> second = first;
    second.ExclusiveData(); // states differ, everything below is shared
    const Layer* old4 = first->GetLayer(4).get();
    first.reset();          // the writer is now the last owner of every object
    const Layer* root = second->GetRootGroup().get();
    writeLayer(second, 4);
    EXPECT_EQ(second->GetRootGroup().get(), root);
    EXPECT_EQ(second->GetLayer(4).get(), old4);
    EXPECT_TRUE(deaths().empty());
    second.reset();
    EXPECT_EQ(deaths().size(), 8u);
    for (const auto& d : deaths())
        EXPECT_EQ(d.second, 1);
}

TEST(CopyOnWrite, rw_get_child_on_a_missing_id_copies_nothing)
{
    shared_ptr<DocumentData> first = build();
    shared_ptr<DocumentData> second = first;
    second.ExclusiveData();
    const Layer* g1 = first->GetLayer(1).get();
    shared_ptr<Layer>& none = second->rwRootGroup()->rwGetChild(99);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(second->GetLayer(1).get(), g1);
}
