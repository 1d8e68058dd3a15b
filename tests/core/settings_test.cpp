// The settings interface and its QSettings adapter.
#include "core/base/ISettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// The vtable slot of a virtual member function (Itanium C++ ABI: the pointer to member holds
// one plus the slot's byte offset).
template <class F>
std::ptrdiff_t Slot(F f)
{
    // The representation is a pair of words, of which the first holds the slot. A different size
    // would mean another layout, and the arithmetic below would be meaningless.
    static_assert(sizeof f == 2 * sizeof(std::ptrdiff_t), "Itanium pointer to member");
    std::ptrdiff_t raw[2];
    std::memcpy(raw, &f, sizeof f);
    // With 8-byte pointers a first word of 17 gives (17 - 1) / 8 = slot 2.
    return (raw[0] - 1) / std::ptrdiff_t(sizeof(void*));
}

// Gives each test an empty INI file in a temporary folder of its own. The folder is declared
// before the store, so it is destroyed after it, and a last write by QSettings still finds the
// folder.
class Store : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.reset(new QSettings(dir.filePath("store.ini"), QSettings::IniFormat));
    }
};

} // namespace

static_assert(!std::is_copy_constructible_v<Tavno::ISettings> && !std::is_copy_assignable_v<Tavno::ISettings>);
static_assert(!std::is_copy_constructible_v<Tavno::Settings> && !std::is_copy_assignable_v<Tavno::Settings>);

// Compiled callers reach a virtual function by its slot number, so moving a declaration would make
// them call the wrong operation without any error from the compiler.
TEST(ISettings, virtual_operations_keep_their_slot_order_after_the_destructor)
{
    using S = Tavno::ISettings;
    // Slots 0 and 1 are the destructor's two entries.
    const std::ptrdiff_t order[] = {
        Slot(&S::clear),       Slot(&S::sync),        Slot(&S::status),    Slot(&S::beginGroup),
        Slot(&S::endGroup),    Slot(&S::group),       Slot(&S::beginReadArray), Slot(&S::beginWriteArray),
        Slot(&S::endArray),    Slot(&S::setArrayIndex), Slot(&S::allKeys),  Slot(&S::childKeys),
        Slot(&S::childGroups), Slot(&S::isWritable),  Slot(&S::setValue),  Slot(&S::value),
        Slot(&S::remove),      Slot(&S::contains),
    };
    // clear, at index 0, must sit in slot 2 and contains, at index 17, in slot 19.
    for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i)
        EXPECT_EQ(order[i], std::ptrdiff_t(i) + 2) << "operation " << i;
}

TEST_F(Store, missing_keys_give_the_default_unchanged_even_an_invalid_one)
{
    Tavno::Settings s(store.get());
    EXPECT_EQ(s.value("absent", 42).toInt(), 42);
    // An invalid default must come back invalid, not as an empty string or a zero.
    EXPECT_FALSE(s.value("absent", QVariant()).isValid());
    s.setValue("present", 7);
    EXPECT_EQ(s.value("present", 42).toInt(), 7);
    EXPECT_TRUE(s.contains("present"));
}

TEST_F(Store, groups_and_arrays_behave_as_in_the_store)
{
    Tavno::Settings s(store.get());
    s.beginGroup("Tool");
    s.setValue("a", 1);
    // The slash opens a subgroup, so this key is missing from childKeys below, which lists just
    // "a".
    s.setValue("b/c", 2);
    EXPECT_EQ(s.group(), QString("Tool"));
    s.beginWriteArray("list", 3);
    for (int i = 0; i < 3; ++i) {
        s.setArrayIndex(i);
        s.setValue("v", i * 10);
    }
    s.endArray();
    s.endGroup();
    // Read through the QSettings object itself, to show that the adapter writes under the same
    // full keys.
    EXPECT_EQ(store->value("Tool/a").toInt(), 1);
    EXPECT_EQ(store->value("Tool/b/c").toInt(), 2);
    EXPECT_EQ(s.childGroups(), QStringList({"Tool"}));

    s.beginGroup("Tool");
    EXPECT_EQ(s.childKeys(), QStringList({"a"}));
    EXPECT_EQ(s.beginReadArray("list"), 3);
    s.setArrayIndex(2);
    // Index 2 is the third entry, written as 2 * 10.
    EXPECT_EQ(s.value("v", -1).toInt(), 20);
    s.endArray();
    // The empty key inside a group removes the whole group.
    s.remove(QString());
    // allKeys is relative to the open group, so the removal is also checked from the root after
    // endGroup.
    EXPECT_TRUE(s.allKeys().isEmpty());
    s.endGroup();
    EXPECT_FALSE(store->contains("Tool/a"));
    EXPECT_TRUE(s.isWritable());
    EXPECT_EQ(s.status(), QSettings::NoError);
}

TEST_F(Store, an_adapter_leaves_its_store_usable_and_in_its_group)
{
    // The current group is state of the QSettings object, so the adapter's group nests inside this
    // one.
    store->beginGroup("Outer");
    {
        // The block ends the adapter's life before the checks, so its destructor must neither
        // delete the store nor close a group it did not open.
        Tavno::Settings s(store.get());
        s.beginGroup("Inner");
        s.setValue("k", 3);
        s.endGroup();
    }
    EXPECT_EQ(store->group(), QString("Outer"));
    store->setValue("after", 1);
    store->endGroup();
    EXPECT_EQ(store->value("Outer/Inner/k").toInt(), 3);
    EXPECT_EQ(store->value("Outer/after").toInt(), 1);
    Tavno::Settings s(store.get());
    s.clear();
    s.sync();
    EXPECT_TRUE(store->allKeys().isEmpty());
}
