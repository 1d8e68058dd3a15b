/*
 * Checks the counted pointer of the document objects, whose count sits in the object itself.
 * ExclusiveData is the step before writing to shared data: a sole holder keeps its object, while
 * one holder among several gets a clone and lets go of the original. A probe object reports each
 * run of its destructor to an int in the test, which tells a missing delete from a double one.
 * That int is declared before the pointers, because the probes write to it as they die. The last
 * test clones the real document classes.
 */
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Selection.h"
#include "document/VectorLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Tavno::Document;

namespace {

// A document object that counts its deaths and can run a hook while it is being cloned.
class Probe : public Scriptable {
public:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    // A clone reports to the same counter as its source. The hook is left out on purpose of the
    // copy, so it runs for the original only.
    Probe(const Probe& other) : Scriptable(other), deaths_(other.deaths_), value(other.value) {}
    ~Probe() override { ++*deaths_; }
    Scriptable* Clone() const override
    {
        // Runs before the copy is made, so the clone sees whatever the hook changed. The hook may
        // drop other holders, but one must remain, since this object is still read afterwards.
        if (onClone)
            onClone();
        return new Probe(*this);
    }

    int* deaths_;
    int value = 0;
    std::function<void()> onClone;
};

} // namespace

TEST(ScriptablePtr, exclusive_data_keeps_an_object_held_once)
{
    int deaths = 0;
    shared_ptr<Probe> a(new Probe(&deaths));
    Probe* before = a.get();
    a.ExclusiveData();
    EXPECT_EQ(a.get(), before);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(ScriptablePtr, exclusive_data_of_a_shared_object_gives_this_holder_a_copy)
{
    int deaths = 0;
    shared_ptr<Probe> a(new Probe(&deaths));
    // A mark that must turn up in the copy, to show that the contents came along and not just a
    // new object.
    a->value = 7;
    shared_ptr<Probe> b = a;
    Probe* original = a.get();
    ASSERT_EQ(original->refCount(), 2);

    a.ExclusiveData();
    EXPECT_NE(a.get(), original);
    EXPECT_EQ(b.get(), original);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(b->refCount(), 1);
    EXPECT_EQ(deaths, 0);
}

TEST(ScriptablePtr, empty_pointer_exclusive_data_does_nothing)
{
    shared_ptr<Probe> a;
    a.ExclusiveData();
    EXPECT_TRUE(a.isNull());
}

TEST(ScriptablePtr, last_release_deletes_once)
{
    int deaths = 0;
    {
        shared_ptr<Probe> a(new Probe(&deaths));
        shared_ptr<Probe> b = a;
        shared_ptr<Probe> c;
        c = b;
        // The count went 1, 2, 3 as a, b and c took the object. It falls to 2 here and to 1 on the
        // next line, and c gives up the last one at the end of the block.
        a.reset();
        b = nullptr;
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

// The count is 2 when ExclusiveData decides to copy, but b goes away during the clone. The pointer
// then holds the last reference to the original and has to delete it on letting go. Code that
// relied on the earlier count would leak it.
TEST(ScriptablePtr, last_release_inside_exclusive_data_deletes_the_old_object_once)
{
    int deaths = 0;
    // Holders on the heap can be destroyed at a chosen moment, b from inside the hook and a before
    // the final count.
    auto a = std::make_unique<shared_ptr<Probe>>(new Probe(&deaths));
    auto b = std::make_unique<shared_ptr<Probe>>(*a);
    Probe* original = a->get();
    // The other owner lets go while the copy is being made.
    original->onClone = [&] { b.reset(); };

    a->ExclusiveData();
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(a->get(), original);
    EXPECT_EQ((*a)->refCount(), 1);
    a.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(ScriptablePtr, assigning_the_same_object_keeps_it_alive)
{
    int deaths = 0;
    shared_ptr<Probe> a(new Probe(&deaths));
    const shared_ptr<Probe>& alias = a;
    a = alias;
    // Goes through the raw pointer, with a count of 1. Releasing the old object before taking the
    // new one would delete the very object being assigned.
    a = a.get();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->refCount(), 1);
}

TEST(ScriptablePtr, a_copy_of_an_object_starts_unowned_with_the_same_name)
{
    int deaths = 0;
    shared_ptr<Probe> a(new Probe(&deaths));
    a->setObjectName(QStringLiteral("probe"));
    shared_ptr<Probe> b = a;
    // The source has a count of 2 here, so a copied count would show. This copy lives on the stack
    // and must not be given to a shared_ptr, whose last release would delete it.
    Probe copy(*a);
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(copy.objectName(), QStringLiteral("probe"));
}

TEST(ScriptablePtr, typed_pointer_is_one_pointer_wide)
{
    // There is no separate control block, which is why a raw pointer can be wrapped again, as in a
    // = a.get(), without starting a second count.
    EXPECT_EQ(sizeof(shared_ptr<RasterLayer>), sizeof(void*));
    EXPECT_EQ(sizeof(BaseScriptablePtr), sizeof(void*));
}

TEST(ScriptablePtr, clone_keeps_the_class_and_the_object_name)
{
    struct Case {
        Scriptable* object;
        const char* className;
        const char* objectName;
    };
    const Case cases[] = {
        {new DocumentData, "Tavno::Document::DocumentData", "DocumentData"},
        {new Selection, "Tavno::Document::Selection", "Selection"},
        {new MetaData, "Tavno::Document::MetaData", "MetaData"},
        {new MetaDataSection, "Tavno::Document::MetaDataSection", "MetaDataSection"},
        {new LayerGroup, "Tavno::Document::LayerGroup", "LayerGroup"},
        {new RasterLayer, "Tavno::Document::RasterLayer", "RasterLayer"},
        {new VectorLayer, "Tavno::Document::VectorLayer", "VectorLayer"},
        {new LayerCombiner, "Tavno::Document::LayerCombiner", ""},
    };
    for (const Case& c : cases) {
        // The table holds bare pointers, and each object gets its owner only here. Leaving the
        // loop early would leave the later ones undeleted.
        shared_ptr<Scriptable> original(c.object);
        shared_ptr<Scriptable> clone(original->Clone());
        EXPECT_EQ(QString::fromLatin1(original->metaObject()->className()), QString::fromLatin1(c.className));
        // metaObject() is virtual and gives the real class, so a class that merely inherited
        // Clone() from its parent would be caught here by the parent's name.
        EXPECT_EQ(QString::fromLatin1(clone->metaObject()->className()), QString::fromLatin1(c.className));
        EXPECT_EQ(original->objectName(), QString::fromLatin1(c.objectName));
        EXPECT_EQ(clone->objectName(), QString::fromLatin1(c.objectName));
        EXPECT_EQ(clone->refCount(), 1);
        EXPECT_NE(clone.get(), original.get());
    }
}
