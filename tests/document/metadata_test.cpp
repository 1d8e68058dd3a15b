/*
 * Checks a tree of named sections that hold values with optional attributes. Paths lead to
 * sections, names match without regard to ASCII case, and sections keep the spelling they were
 * created with. GetSection only looks up, while rwGetSection creates what is missing and separates
 * the sections on the path from other holders of the tree; a test that writes to a copy first
 * calls ExclusiveData on its own pointer. The later tests cover length limits, depth, memory, long
 * lists compared with a flat model, and the release of a very deep tree on a small stack.
 */
#include "MessageCapture.h"
#include "ProcessMemory.h"
#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "document/MetaDataNameIndex.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

using namespace Tavno::Document;

TEST(MetaData, paths_are_normalised_at_both_ends_only)
{
    // Slashes and white space are stripped from both ends in whatever mix they come, while those
    // inside stay: "/TMP//FileHints/" keeps its double slash, which lookups then refuse.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/STD", "STD"},      {"STD", "STD"},         {"STD/", "STD"},     {" \t/STD/ \n\v\f\r", "STD"},
        {"///", ""},          {"", ""},               {"A / B", "A / B"},  {"/TMP//FileHints/", "TMP//FileHints"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNativeSecName(c.in), QByteArray(c.out)) << c.in;
    EXPECT_TRUE(GetNativeSecName(nullptr).isEmpty());
}

TEST(MetaData, sections_created_as_written_are_found_without_regard_to_case)
{
    MetaData tree;
    // Both levels are created in one call, and what comes back is a reference to a section
    // pointer, not a copy of the section.
    shared_ptr<MetaDataSection>& made = tree.rwGetSection("a/B");
    ASSERT_TRUE(made);
    MetaDataSection* b = made.get();
    EXPECT_EQ(b->Path(), QByteArray("/a/B"));
    EXPECT_EQ(b->Name(), QByteArray("B"));
    ASSERT_TRUE(tree.GetSection("/a"));
    EXPECT_EQ(tree.GetSection("/a")->Path(), QByteArray("/a"));

    EXPECT_EQ(tree.GetSection("/A/b/").get(), b);
    EXPECT_TRUE(tree.IsExistSection(" A/B "));
    // A later request differing in case finds the section and does not rename it.
    EXPECT_EQ(tree.rwGetSection("A/b").get(), b);
    EXPECT_EQ(b->Name(), QByteArray("B"));
    EXPECT_EQ(tree.Root()->Subsections().size(), 1u);

    QStringList found;
    tree.FindBySection("b", found, true);
    EXPECT_EQ(found, QStringList{QStringLiteral("/a/B")});
}

TEST(MetaData, set_value_replaces_the_first_entry_of_that_name_in_any_case)
{
    MetaDataSection s;
    // The result tells whether an entry was replaced: false for this call, which appends, true for
    // the next. Replacing keeps the stored spelling "Dpi" but drops the attribute when none is
    // passed.
    EXPECT_FALSE(s.SetValue("Dpi", 300, QStringLiteral("attr")));
    EXPECT_TRUE(s.SetValue("dpi", 72));
    ASSERT_EQ(s.Values().size(), 1u);
    EXPECT_EQ(s.Values()[0].name, QByteArray("Dpi"));
    EXPECT_EQ(s.GetValue("DPI").toInt(), 72);
    EXPECT_FALSE(s.GetAttribute("DPI").isValid());
    EXPECT_FALSE(s.GetValue("Other").isValid());
}

TEST(MetaData, value_operations)
{
    MetaDataSection s;
    s.SetValue("One", 1);
    s.SetValue("Two", 2, QStringLiteral("second"));
    s.SetValue("Three", 3);

    QVariant value(QStringLiteral("untouched")), attribute(QStringLiteral("untouched"));
    EXPECT_FALSE(s.GetValueAndAttribute("Four", value, attribute));
    EXPECT_EQ(value.toString(), QStringLiteral("untouched"));
    EXPECT_TRUE(s.GetValueAndAttribute("TWO", value, attribute));
    EXPECT_EQ(value.toInt(), 2);
    EXPECT_EQ(attribute.toString(), QStringLiteral("second"));

    // Points at the stored value itself, so the assignment changes the section; null means that no
    // entry has the name.
    QVariant* v = s.rwGetValue("three");
    ASSERT_NE(v, nullptr);
    *v = 33;
    EXPECT_EQ(s.GetValue("Three").toInt(), 33);
    EXPECT_EQ(s.rwGetValue("none"), nullptr);

    EXPECT_TRUE(s.DeleteValue("two"));
    EXPECT_FALSE(s.DeleteValue("two"));
    ASSERT_EQ(s.Values().size(), 2u);
    EXPECT_EQ(s.Values()[0].name, QByteArray("One"));
    EXPECT_EQ(s.Values()[1].name, QByteArray("Three"));
}

TEST(MetaData, empty_paths_name_the_root_of_a_tree_and_nothing_of_a_section)
{
    MetaData tree;
    // A path that is null, or empty after stripping, means the root when asked of a MetaData.
    // Asked of a single section it names nothing and yields null.
    EXPECT_EQ(tree.GetSection("").get(), tree.Root().get());
    EXPECT_EQ(tree.GetSection("///").get(), tree.Root().get());
    EXPECT_EQ(tree.GetSection(nullptr).get(), tree.Root().get());
    EXPECT_TRUE(tree.IsExistSection(" / "));
    EXPECT_FALSE(tree.DeleteSection("/"));

    MetaDataSection section;
    EXPECT_TRUE(section.GetSection("").isNull());
    EXPECT_TRUE(section.GetSection("///").isNull());
    EXPECT_FALSE(section.IsExistSection("///"));
}

TEST(MetaData, double_slash_on_a_section_logs_both_messages_and_keeps_the_first_part)
{
    MessageCapture log;
    MetaDataSection section;
    // The path is taken apart from the front: A is created, then the rest, "/B", is refused one
    // level down. Hence two messages, the inner one first, and A remains although the call returns
    // null.
    shared_ptr<MetaDataSection>& result = section.rwGetSection("A//B");
    EXPECT_TRUE(result.isNull());
    ASSERT_EQ(log.critical().size(), 2);
    EXPECT_EQ(log.critical()[0], QStringLiteral("Invalid section path '/B'\n"));
    EXPECT_EQ(log.critical()[1], QStringLiteral("Invalid subsection path: 'A//B'\n"));
    ASSERT_EQ(section.Subsections().size(), 1u);
    EXPECT_EQ(section.Subsections()[0]->Name(), QByteArray("A"));
    EXPECT_TRUE(section.Subsections()[0]->Subsections().empty());
}

TEST(MetaData, lookups_and_deletions_log_their_path_errors)
{
    MetaData tree;
    tree.rwGetSection("A/B");
    MessageCapture log;
    EXPECT_TRUE(tree.GetSection("A//B").isNull());
    EXPECT_EQ(log.critical(), QStringList{QStringLiteral("Invalid section path '/B'\n")});
    log.clear();
    // A path that is empty after stripping is reported as it was passed, blanks included, while a
    // well-formed path to a missing section below gives an ordinary false without a message.
    EXPECT_FALSE(tree.Root()->DeleteSection(" / "));
    EXPECT_EQ(log.critical(), QStringList{QStringLiteral("Invalid subsection path: ' / '\n")});
    log.clear();
    EXPECT_FALSE(tree.DeleteSection("A/Missing"));
    EXPECT_TRUE(log.critical().isEmpty());
    EXPECT_FALSE(tree.IsExistSection("A/Missing"));
}

TEST(MetaData, writes_copy_only_the_sections_on_the_path)
{
    shared_ptr<MetaData> first(new MetaData);
    first->rwGetSection("A/B")->SetValue("v", 1);
    first->rwGetSection("C")->SetValue("w", 2);

    shared_ptr<MetaData> second = first;
    // Taken before the write, as these addresses are what tells a shared section from a copied one
    // afterwards.
    const MetaDataSection* oldA = first->GetSection("A").get();
    const MetaDataSection* oldB = first->GetSection("A/B").get();
    const MetaDataSection* oldC = first->GetSection("C").get();

    // This gives second a MetaData of its own, with the sections below still shared. rwGetSection
    // then copies A and B on its way down. Without this step both pointers would lead to one
    // object and the write would reach first as well.
    second.ExclusiveData();
    second->rwGetSection("A/B")->SetValue("v", 10);

    EXPECT_EQ(first->GetSection("A").get(), oldA);
    EXPECT_EQ(first->GetSection("A/B").get(), oldB);
    EXPECT_EQ(first->GetSection("A/B")->GetValue("v").toInt(), 1);
    EXPECT_NE(second->GetSection("A").get(), oldA);
    EXPECT_NE(second->GetSection("A/B").get(), oldB);
    EXPECT_EQ(second->GetSection("A/B")->GetValue("v").toInt(), 10);
    // Off the path the sections stay shared.
    EXPECT_EQ(second->GetSection("C").get(), oldC);
}

TEST(MetaData, deleting_a_shared_section_removes_it_only_from_the_writer)
{
    shared_ptr<MetaData> first(new MetaData);
    first->rwGetSection("TMP/FileHints")->SetValue("FileFormat", QStringLiteral("JPEG"));
    first->rwGetSection("TMP/IFD0");
    shared_ptr<MetaData> second = first;
    second.ExclusiveData();

    EXPECT_TRUE(second->DeleteSection("tmp/filehints"));
    EXPECT_FALSE(second->IsExistSection("TMP/FileHints"));
    EXPECT_TRUE(second->IsExistSection("TMP/IFD0"));
    EXPECT_TRUE(first->IsExistSection("TMP/FileHints"));
    EXPECT_EQ(first->GetSection("TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("JPEG"));
}

TEST(MetaData, searches_by_section_and_by_value_name)
{
    MetaData tree;
    tree.rwGetSection("TMP/IFD0")->SetValue("Model", 1);
    tree.rwGetSection("TMP/IFD0/SubIFD0")->SetValue("model", 2);
    tree.rwGetSection("TMP/IFD1")->SetValue("Make", 3);
    tree.rwGetSection("EXIF/SubIFD0");
    tree.Root()->SetValue("Model", 0);

    // The preset entry shows that a search clears the list before it adds its results.
    QStringList out{QStringLiteral("stale")};
    tree.FindByValueName("MODEL", out, false);
    EXPECT_EQ(out, QStringList{QString()}); // the root itself holds it; its path is empty
    // The last argument chooses between the first hit and all hits. Hits come parents before
    // children and siblings in creation order, so the SubIFD0 under TMP precedes the one under
    // EXIF.
    tree.FindByValueName("model", out, true);
    EXPECT_EQ(out, (QStringList{QString(), QStringLiteral("/TMP/IFD0"), QStringLiteral("/TMP/IFD0/SubIFD0")}));
    tree.rwGetSection("")->DeleteValue("Model");
    tree.FindByValueName("Model", out, false);
    EXPECT_EQ(out, QStringList{QStringLiteral("/TMP/IFD0")});

    tree.FindBySection("subifd0", out, false);
    EXPECT_EQ(out, QStringList{QStringLiteral("/TMP/IFD0/SubIFD0")});
    tree.FindBySection("SUBIFD0", out, true);
    EXPECT_EQ(out, (QStringList{QStringLiteral("/TMP/IFD0/SubIFD0"), QStringLiteral("/EXIF/SubIFD0")}));
    tree.FindBySection("", out, true);
    EXPECT_TRUE(out.isEmpty());
    tree.FindBySection("TMP", out, true);
    EXPECT_EQ(out, QStringList{QStringLiteral("/TMP")});
}

namespace {

// "a/a/.../a" with n components.
std::string oneLetterPath(int n)
{
    // n components take 2n - 1 bytes, n letters with n - 1 slashes between them, so 2048
    // components give 4095 bytes.
    std::string p = "a";
    for (int i = 1; i < n; ++i)
        p += "/a";
    return p;
}

// How many sections hang below the root along first children.
int depthBelow(const MetaDataSection& root)
{
    // Follows the first child only, which gives the true depth just for a tree that is a single
    // chain.
    int depth = 0;
    for (const MetaDataSection* s = &root; !s->Subsections().empty(); s = s->Subsections()[0].get())
        ++depth;
    return depth;
}

} // namespace

TEST(MetaData, paths_up_to_4095_bytes_work_at_any_depth_that_fits)
{
    // The limit applies to the normalised path: the third entry is longer than 4095 bytes as
    // passed but comes down to exactly that. In the last one 2047 + 1 + 2047 also gives 4095.
    const struct {
        std::string path;
        int depth;
    } cases[] = {
        {oneLetterPath(2047), 2047},                          // 4093 bytes
        {oneLetterPath(2048), 2048},                          // 4095 bytes, every component one letter
        {" //" + oneLetterPath(2048) + "/ \t", 2048},        // blanks and slashes around do not count
        {std::string(4095, 'x'), 1},                          // one component of 4095 bytes
        {std::string(2047, 'x') + "/" + std::string(2047, 'y'), 2},
    };
    for (const auto& c : cases) {
        MetaData tree;
        MessageCapture log;
        shared_ptr<MetaDataSection>& s = tree.rwGetSection(c.path.c_str());
        ASSERT_TRUE(s) << c.path.size();
        EXPECT_TRUE(log.critical().isEmpty());
        s->SetValue("k", 1);
        EXPECT_EQ(depthBelow(*tree.Root()), c.depth);
        const QByteArray normalised = GetNativeSecName(c.path.c_str());
        EXPECT_EQ(s->Path(), "/" + normalised);
        EXPECT_EQ(tree.GetSection(normalised.toUpper().constData()).get(), s.get());
        EXPECT_TRUE(tree.IsExistSection(c.path.c_str()));
        EXPECT_EQ(tree.GetSection(c.path.c_str())->GetValue("K").toInt(), 1);
        EXPECT_TRUE(tree.DeleteSection(c.path.c_str()));
        EXPECT_FALSE(tree.IsExistSection(c.path.c_str()));
    }
}

TEST(MetaData, paths_over_4095_bytes_are_refused_and_change_nothing)
{
    // The last path has two components that would each fit, but 3000 + 1 + 3000 = 6001 bytes
    // remain after stripping: the whole path counts, not its parts.
    const std::string over[] = {
        oneLetterPath(2048) + "b",                            // 4096 bytes
        std::string(4096, 'x'),
        oneLetterPath(47000),                                 // 93,999 bytes
        "/" + std::string(3000, 'x') + "/" + std::string(3000, 'y') + "/",
    };
    for (const std::string& path : over) {
        shared_ptr<MetaData> first(new MetaData);
        first->rwGetSection("STD")->SetValue("XResolution", 300);
        shared_ptr<MetaData> second = first;
        second.ExclusiveData();
        // second owns its MetaData but shares the root section. The pointer serves to show that a
        // refused call returns before it copies anything, since a copy would give second another
        // root.
        const MetaDataSection* sharedRoot = second->Root().get();
        ASSERT_EQ(sharedRoot, first->Root().get());

        MessageCapture log;
        // Heap use is read around the call because a path of 47000 components could otherwise
        // leave that many sections behind before it is refused.
        const double heapBefore = BenchMemory::heapInUseMiB();
        EXPECT_TRUE(second->rwGetSection(path.c_str()).isNull());
        EXPECT_LT(BenchMemory::heapInUseMiB() - heapBefore, 1.0) << path.size();
        ASSERT_EQ(log.critical().size(), 1);
        // The log carries the message with the start of the path, not all of it.
        const QString message = log.critical()[0];
        const QString head = QStringLiteral("Invalid subsection path: '") + QString::fromLatin1(path.substr(0, 32).c_str());
        EXPECT_TRUE(message.startsWith(head)) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("'\n")));
        EXPECT_LT(message.size(), 200);

        log.clear();
        EXPECT_FALSE(second->DeleteSection(path.c_str()));
        EXPECT_EQ(log.critical().size(), 1);
        EXPECT_FALSE(second->IsExistSection(path.c_str()));
        EXPECT_TRUE(second->GetSection(path.c_str()).isNull());
        // Nothing was made exclusive, let alone created.
        EXPECT_EQ(second->Root().get(), sharedRoot);
        EXPECT_EQ(sharedRoot->Subsections().size(), 1u);

        // The same through a document state, which would otherwise copy its tree first.
        DocumentData state;
        // The state shares first here, so the same address afterwards shows that neither call made
        // the state a copy of its own. Each of the two calls logs one message.
        state.SetMetaData(first);
        log.clear();
        EXPECT_TRUE(state.MetaData_rwGetSection(path.c_str()).isNull());
        EXPECT_FALSE(state.MetaData_DeleteSection(path.c_str()));
        EXPECT_EQ(state.GetMetaData().get(), first.get());
        EXPECT_EQ(log.critical().size(), 2);
    }
}

TEST(MetaData, sections_made_relative_to_a_deep_section_keep_their_full_paths)
{
    // A reader nesting directory inside directory asks each level for its child by a short
    // path; the depth then exceeds what one path may hold.
    MetaData tree;
    // 1500 components take 2999 bytes, so each request stays within the limit, while the target's
    // full path comes to 6012 bytes and its depth to 1500 + 1500 + 2 = 3002.
    const std::string half = oneLetterPath(1500);
    shared_ptr<MetaDataSection>& middle = tree.rwGetSection(half.c_str());
    ASSERT_TRUE(middle);
    MetaDataSection* deep = middle->rwGetSection(half.c_str()).get();
    ASSERT_NE(deep, nullptr);
    MetaDataSection* leaf = deep->rwGetSection("Leaf/Target").get();
    ASSERT_NE(leaf, nullptr);
    const QByteArray expected = QByteArray::fromStdString("/" + half + "/" + half + "/Leaf/Target");
    EXPECT_EQ(leaf->Path(), expected);
    EXPECT_EQ(leaf->Name(), QByteArray("Target"));
    EXPECT_EQ(depthBelow(*tree.Root()), 3002);

    leaf->SetValue("Mark", 1);
    QStringList out;
    tree.FindBySection("target", out, true);
    EXPECT_EQ(out, QStringList{QString::fromLatin1(expected)});
    tree.GetSection(half.c_str())->FindByValueName("MARK", out, false);
    EXPECT_EQ(out, QStringList{QString::fromLatin1(expected)});

    // A copy of the tree shares the sections, and so the paths.
    shared_ptr<MetaData> copy(new MetaData(tree));
    EXPECT_EQ(copy->GetSection(half.c_str())->GetSection(half.c_str())->GetSection("leaf/target")->Path(), expected);
}

TEST(MetaData, section_tree_memory_grows_with_its_names_not_with_its_paths)
{
    // 100 chains of 1000 sections, each made by a short path below the one before: the
    // paths of the deepest sections run to 9 KB, so stored whole they would cost about
    // 450 MB; the names alone are under 1 MB.
    constexpr int kChains = 100;
    constexpr int kDepth = 1000;
    const double heapBefore = BenchMemory::heapInUseMiB();
    const double residentBefore = BenchMemory::residentMiB();
    {
        // The inner scope destroys the tree before the last measurement, which expects the heap to
        // be back within 1 MiB of where it began.
        shared_ptr<MetaData> tree(new MetaData);
        for (int c = 0; c < kChains; ++c) {
            MetaDataSection* s = tree->rwGetSection(QByteArray("Chain" + QByteArray::number(c)).constData()).get();
            ASSERT_NE(s, nullptr);
            // Starts at 1 because the chain's head counts as its first section. Each step asks the
            // section just made, so no long path is passed in.
            for (int d = 1; d < kDepth; ++d) {
                s = s->rwGetSection("Section").get();
                ASSERT_NE(s, nullptr);
            }
        }
        const double heapUsed = BenchMemory::heapInUseMiB() - heapBefore;
        EXPECT_LT(heapUsed, 64.0);
#ifndef BENCH_MEMORY_SANITIZED
        EXPECT_LT(BenchMemory::residentMiB() - residentBefore, 64.0);
#else
        (void)residentBefore;
#endif
        QStringList out;
        tree->FindBySection("Chain99", out, false);
        EXPECT_EQ(out, QStringList{QStringLiteral("/Chain99")});
        EXPECT_EQ(tree->GetSection("chain7/section/SECTION")->Path(), QByteArray("/Chain7/Section/Section"));
    }
    // Released in full.
    EXPECT_LT(BenchMemory::heapInUseMiB() - heapBefore, 1.0);
}

namespace {

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The flat reference: a list in creation order searched from the front, names compared with
// ASCII letters folded and every other byte as it is.
struct FlatList {
    std::vector<std::string> names;
    // Runs parallel to names, so both vectors must grow and shrink together at the same index. For
    // sections the number is the stamp stored under "Order", for values it is the value itself.
    std::vector<int> values;

    static bool same(const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (foldAscii(a[i]) != foldAscii(b[i]))
                return false;
        return true;
    }
    int find(const std::string& n) const
    {
        // The first match from the front wins, which is the answer the tree's own lists must give
        // however they search.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (same(names[i], n))
                return int(i);
        return -1;
    }
};

// A name from a small pool in a random spelling: many repeats and case variants, and bytes
// above 127 that must not be folded.
std::string randomName(std::mt19937& rng)
{
    // The two stems with bytes above 127 differ in one byte only, 0x84 against 0xA4. That is a gap
    // of 0x20, the same as between ASCII cases, so folding by that bit alone would wrongly merge
    // them.
    static const char* const stems[] = {"Tag", "IFD", "make", "Model", "x", "\xC3\x84rger", "\xC3\xA4rger", "SubIFD"};
    std::string n = stems[rng() % 8];
    n += std::to_string(rng() % 90);
    // Flipping 0x20 swaps the case of an ASCII letter; the range check keeps digits and high bytes
    // out of it.
    for (char& ch : n)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))
            if (rng() % 3 == 0)
                ch = char(ch ^ 0x20);
    return n;
}

void expectSameAsFlat(const MetaDataSection& s, const FlatList& sections, const FlatList& values)
{
    ASSERT_EQ(s.Subsections().size(), sections.names.size());
    for (std::size_t i = 0; i < sections.names.size(); ++i) {
        EXPECT_EQ(s.Subsections()[i]->Name().toStdString(), sections.names[i]);
        EXPECT_EQ(s.Subsections()[i]->GetValue("Order").toInt(), sections.values[i]);
    }
    ASSERT_EQ(s.Values().size(), values.names.size());
    for (std::size_t i = 0; i < values.names.size(); ++i) {
        EXPECT_EQ(s.Values()[i].name.toStdString(), values.names[i]);
        EXPECT_EQ(s.Values()[i].value.toInt(), values.values[i]);
    }
}

} // namespace

TEST(MetaData, long_lists_find_names_as_a_front_to_back_scan_would)
{
    // Sections and values created, found, changed and deleted at random in one parent, with
    // copies taken along the way and changed apart, against a flat list of the same names.
    std::mt19937 rng(20240611);
    shared_ptr<MetaData> tree(new MetaData);
    FlatList sections, values;
    struct Kept {
        shared_ptr<MetaData> tree;
        FlatList sections, values;
    };
    std::vector<Kept> kept;
    int stamp = 0;
    for (int step = 0; step < 6000; ++step) {
        const std::string name = randomName(rng);
        const std::string path = "/Parent/" + name;
        // Out of ten draws three create a section, three set a value, and one each deletes or
        // looks up a section or a value. Growth outweighs deletion, so both lists get long.
        const int op = int(rng() % 10);
        if (op < 3) {
            shared_ptr<MetaDataSection>& s = tree->rwGetSection(path.c_str());
            ASSERT_TRUE(s);
            const int at = sections.find(name);
            if (at < 0) {
                sections.names.push_back(name);
                // The stamp is raised once and stored on both sides, in the flat list and as the
                // section's "Order", so a section can later be told from an earlier one of the
                // same name.
                sections.values.push_back(++stamp);
                s->SetValue("Order", stamp);
            } else {
                EXPECT_TRUE(FlatList::same(s->Name().toStdString(), name));
                EXPECT_EQ(s->Name().toStdString(), sections.names[std::size_t(at)]);
            }
        } else if (op < 4) {
            const int at = sections.find(name);
            EXPECT_EQ(tree->DeleteSection(path.c_str()), at >= 0);
            if (at >= 0) {
                sections.names.erase(sections.names.begin() + at);
                sections.values.erase(sections.values.begin() + at);
            }
        } else if (op < 5) {
            const int at = sections.find(name);
            const shared_ptr<MetaDataSection>& s = tree->GetSection(path.c_str());
            ASSERT_EQ(s.isNull(), at < 0) << name;
            if (at >= 0)
                EXPECT_EQ(s->GetValue("order").toInt(), sections.values[std::size_t(at)]);
        } else if (op < 8) {
            MetaDataSection* parent = tree->rwGetSection("Parent").get();
            const int at = values.find(name);
            // Raises stamp inside the checked call; the flat list then stores the same number. The
            // result is true when the name was there already.
            EXPECT_EQ(parent->SetValue(name.c_str(), ++stamp), at >= 0);
            if (at < 0) {
                values.names.push_back(name);
                values.values.push_back(stamp);
            } else {
                values.values[std::size_t(at)] = stamp;
            }
        } else if (op < 9) {
            MetaDataSection* parent = tree->rwGetSection("Parent").get();
            const int at = values.find(name);
            EXPECT_EQ(parent->DeleteValue(name.c_str()), at >= 0);
            if (at >= 0) {
                values.names.erase(values.names.begin() + at);
                values.values.erase(values.values.begin() + at);
            }
        } else {
            const shared_ptr<MetaDataSection>& parent = tree->GetSection("Parent");
            const int at = values.find(name);
            // Parent may not exist yet in the first steps, so it is tested before use.
            ASSERT_EQ(parent && parent->IsExistValue(name.c_str()), at >= 0) << name;
            if (at >= 0)
                EXPECT_EQ(parent->GetValue(name.c_str()).toInt(), values.values[std::size_t(at)]);
        }
        // Steps 999, 1999 and so on to 5999 take a copy, six in all. ExclusiveData has to follow,
        // since tree and the kept pointer would otherwise be one object and later writes would
        // change both.
        if (step % 1000 == 999) {
            kept.push_back({tree, sections, values});
            tree.ExclusiveData();
        }
        if (::testing::Test::HasFailure())
            return;
    }
    // Guards the test itself: lists no longer than kIndexFrom at the end would mean the run says
    // little about long ones.
    ASSERT_GT(sections.names.size(), std::size_t(MetaDataNameIndex::kIndexFrom));
    ASSERT_GT(values.names.size(), std::size_t(MetaDataNameIndex::kIndexFrom));
    expectSameAsFlat(*tree->GetSection("Parent"), sections, values);
    // Every copy taken still answers as it did then.
    for (const Kept& k : kept) {
        const shared_ptr<MetaDataSection>& parent = k.tree->GetSection("Parent");
        ASSERT_TRUE(parent);
        expectSameAsFlat(*parent, k.sections, k.values);
        for (const std::string& n : k.sections.names) {
            std::string upper = n;
            for (char& ch : upper)
                if (ch >= 'a' && ch <= 'z')
                    ch = char(ch - 'a' + 'A');
            EXPECT_TRUE(k.tree->IsExistSection(("Parent/" + upper).c_str())) << n;
        }
    }
}

namespace {

// Drops the test's only reference to the tree on its own stack, which the test makes small. It
// keeps a reference to the caller's pointer, so that pointer must outlive the thread and stay
// untouched until run() has finished.
class ReleaseThread : public QThread {
public:
    explicit ReleaseThread(shared_ptr<MetaData>& tree) : tree_(tree) {}
    void run() override
    {
        tree_.reset();
        // Pairs with the acquire load after wait(), so the reset is visible to the test when it
        // reads the pointer.
        done.store(true, std::memory_order_release);
    }
    // Qt's own join is invisible to ThreadSanitizer; this flag carries the hand-over.
    std::atomic<bool> done{false};

private:
    shared_ptr<MetaData>& tree_;
};

} // namespace

TEST(MetaData, releasing_a_deep_tree_does_not_recurse_per_level)
{
    // 3000 nested sections released on a thread with a 128 KB stack: a destructor that
    // recursed once per level would need far more.
    // Made in two steps, as one path may hold at most 4095 bytes.
    const std::string half = oneLetterPath(1500);
    shared_ptr<MetaData> tree(new MetaData);
    shared_ptr<MetaDataSection>& middle = tree->rwGetSection(half.c_str());
    ASSERT_TRUE(middle);
    ASSERT_TRUE(middle->rwGetSection(half.c_str()));
    // Confirms the depth before the release, as a shallower tree could pass without showing
    // anything.
    ASSERT_EQ(depthBelow(*tree->Root()), 3000);
    ReleaseThread t(tree);
    // Has to be set before start(), since the stack is made when the thread is created. 128 KB
    // over 3000 levels leaves about 43 bytes a level, too little for a chain of nested destructor
    // calls.
    t.setStackSize(128 * 1024);
    t.start();
    ASSERT_TRUE(t.wait(60000));
    ASSERT_TRUE(t.done.load(std::memory_order_acquire));
    EXPECT_TRUE(tree.isNull());
}
