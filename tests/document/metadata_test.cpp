#include "MessageCapture.h"
#include "document/MetaData.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using namespace Tavno::Document;

TEST(MetaData, paths_are_normalised_at_both_ends_only)
{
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
    const MetaDataSection* oldA = first->GetSection("A").get();
    const MetaDataSection* oldB = first->GetSection("A/B").get();
    const MetaDataSection* oldC = first->GetSection("C").get();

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

    QStringList out{QStringLiteral("stale")};
    tree.FindByValueName("MODEL", out, false);
    EXPECT_EQ(out, QStringList{QString()}); // the root itself holds it; its path is empty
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

TEST(MetaData, paths_longer_than_four_kilobytes_work)
{
    MetaData tree;
    const std::string component(5000, 'x');
    const std::string path = "/" + component + "/" + component + "/end";
    shared_ptr<MetaDataSection>& s = tree.rwGetSection(path.c_str());
    ASSERT_TRUE(s);
    s->SetValue("k", 1);
    EXPECT_EQ(tree.GetSection(path.c_str()).get(), s.get());
    EXPECT_EQ(s->Path().size(), int(path.size()));
}

namespace {

class ReleaseThread : public QThread {
public:
    explicit ReleaseThread(shared_ptr<MetaData>& tree) : tree_(tree) {}
    void run() override
    {
        tree_.reset();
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
    const int depth = 3000;
    std::string path;
    for (int i = 0; i < depth; ++i)
        path += "/a";
    shared_ptr<MetaData> tree(new MetaData);
    ASSERT_TRUE(tree->rwGetSection(path.c_str()));
    ReleaseThread t(tree);
    t.setStackSize(128 * 1024);
    t.start();
    ASSERT_TRUE(t.wait(60000));
    ASSERT_TRUE(t.done.load(std::memory_order_acquire));
    EXPECT_TRUE(tree.isNull());
}
