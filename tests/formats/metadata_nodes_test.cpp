#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "formats/MetaDataNodes.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Tavno::Document::FileFormat;
namespace Doc = Tavno::Document;

namespace {

// TMP / IFD0 / Model=X, and EXIF / ISO=100.
PContainerNode sampleTree()
{
    PContainerNode root;
    PContainerNode tmp("TMP");
    PContainerNode ifd0("IFD0");
    ifd0.AddNode(PDataNode("Model", QStringLiteral("X")));
    tmp.AddNode(ifd0);
    root.AddNode(tmp);
    PContainerNode exif("EXIF");
    exif.AddNode(PDataNode("ISO", 100));
    root.AddNode(exif);
    return root;
}

} // namespace

TEST(MetaDataNodes, find_container_ignores_leading_slashes_and_misses_trailing_ones)
{
    const PContainerNode root = sampleTree();
    const PContainerNode ifd0 = root.FindContainer("/TMP/IFD0");
    EXPECT_EQ(ifd0->name, QByteArray("IFD0"));
    EXPECT_EQ(root.FindContainer("TMP/IFD0").get(), ifd0.get());
    EXPECT_EQ(root.FindContainer("//TMP/IFD0").get(), ifd0.get());
    EXPECT_TRUE(root.FindContainer("/TMP/IFD0/").IsEmpty());
    EXPECT_TRUE(root.FindContainer("/TMP//IFD0").IsEmpty());
}

TEST(MetaDataNodes, a_missed_lookup_is_a_new_unattached_node)
{
    PContainerNode root = sampleTree();
    PContainerNode missing = root.FindContainer("/NOPE/IFD0");
    EXPECT_TRUE(missing.IsEmpty());
    missing.AddNode(PDataNode("Added", 1));
    EXPECT_TRUE(root.FindContainer("/NOPE/IFD0").IsEmpty());
    EXPECT_EQ(root->containers.size(), 2u);
    // Names are exact byte strings.
    EXPECT_TRUE(root.GetSubContainer("tmp").IsEmpty());
    EXPECT_TRUE(root.GetDataNode(-1).IsEmpty());
    EXPECT_TRUE(root.GetSubContainer(5).IsEmpty());
}

TEST(MetaDataNodes, add_node_replaces_a_namesake_and_moves_it_to_the_end)
{
    PContainerNode c("C");
    c.AddNode(PDataNode("Model", 1));
    c.AddNode(PDataNode("Make", 2));
    c.AddNode(PDataNode("Model", 3));
    ASSERT_EQ(c->dataNodes.size(), 2u);
    EXPECT_EQ(c->dataNodes[0]->name, QByteArray("Make"));
    EXPECT_EQ(c.GetDataNode("Model").GetIntValue(0), 3);
    c.RemoveDataNode("Make");
    c.RemoveDataNode("Absent");
    EXPECT_EQ(c->dataNodes.size(), 1u);
}

TEST(MetaDataNodes, getters_outside_the_values_give_the_conversions_of_nothing)
{
    PDataNode n("N", 7);
    n.AddValue(QStringLiteral("eight"));
    EXPECT_FALSE(n.GetValue(-1).isValid());
    EXPECT_FALSE(n.GetValue(2).isValid());
    EXPECT_EQ(n.GetUIntValue(2), 0u);
    EXPECT_EQ(n.GetStringValue(2), QString());
    EXPECT_EQ(n.GetStringValue(1), QStringLiteral("eight"));
    EXPECT_EQ(n.GetDoubleValue(0), 7.0);
    n.SetValue(QVariant());
    EXPECT_EQ(n->values.size(), 1);
    EXPECT_FALSE(n.GetBoolValue(0));
}

TEST(MetaDataNodes, char_getters_index_the_bytes_of_the_first_value)
{
    PDataNode n("Undefined", QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(n.GetUCharValue(2), 3);
    EXPECT_EQ(n.GetUCharValue(3), 0);
    PDataNode m("Signed", QByteArray(1, char(0xFF)));
    EXPECT_EQ(m.GetCharValue(0), -1);
    EXPECT_EQ(m.GetUCharValue(0), 255);
}

TEST(MetaDataNodes, attributes_find_data_nodes)
{
    PContainerNode iptc("IPTC");
    PDataNode a("Caption", QStringLiteral("hello"));
    a.SetAttribute("Id", 0x0278);
    iptc.AddNode(a);
    PDataNode b("Keywords", QStringLiteral("k"));
    b.SetAttribute("Id", 0x0219);
    iptc.AddNode(b);
    EXPECT_EQ(iptc.GetDataNode("Id", QVariant(0x0219))->name, QByteArray("Keywords"));
    EXPECT_TRUE(iptc.GetDataNode("Id", QVariant(1)).IsEmpty());
    EXPECT_FALSE(a.GetAttribute("Type").isValid());
}

TEST(MetaDataNodes, values_become_lists_and_come_back_as_separate_values)
{
    PContainerNode root;
    PContainerNode s("S");
    PDataNode three("Three", 1);
    three.AddValue(2);
    three.AddValue(3);
    s.AddNode(three);
    PDataNode none(new DataNode);
    none->name = "None";
    s.AddNode(none);
    PContainerNode empty("Empty");
    s.AddNode(empty);
    root.AddNode(s);

    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    NodeContainerToMetaData(meta, root);
    const auto& section = meta->GetSection("/S");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->GetValue("Three").toList(), (QList<QVariant>{1, 2, 3}));
    EXPECT_TRUE(section->IsExistValue("None"));
    EXPECT_FALSE(section->GetValue("None").isValid());
    EXPECT_TRUE(meta->GetSection("/S/Empty"));

    PContainerNode back;
    MetaDataToNodeContainer(back, meta);
    const PContainerNode s2 = back.FindContainer("/S");
    EXPECT_EQ(s2.GetDataNode("Three")->values.size(), 3);
    EXPECT_EQ(s2.GetDataNode("Three").GetIntValue(2), 3);
    EXPECT_EQ(s2.GetDataNode("None")->values.size(), 1);
    EXPECT_FALSE(s2.GetDataNode("None").GetValue(0).isValid());
}

TEST(MetaDataNodes, merging_keeps_what_the_tree_does_not_mention)
{
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    meta->rwGetSection("/EXIF")->SetValue("Make", QStringLiteral("old"));
    meta->rwGetSection("/EXIF")->SetValue("ISO", 50);
    Doc::shared_ptr<Doc::MetaData> shared = meta;
    NodeContainerToMetaData(meta, sampleTree());
    EXPECT_EQ(meta->GetSection("/EXIF")->GetValue("Make").toString(), QStringLiteral("old"));
    EXPECT_EQ(meta->GetSection("/EXIF")->GetValue("ISO").toInt(), 100);
    EXPECT_EQ(meta->GetSection("/TMP/IFD0")->GetValue("Model").toString(), QStringLiteral("X"));
    // A shared tree is copied before the merge: the other holder sees nothing.
    EXPECT_EQ(shared->GetSection("/EXIF")->GetValue("ISO").toInt(), 50);
    EXPECT_FALSE(shared->GetSection("/TMP"));
}

TEST(MetaDataNodes, a_single_list_value_comes_back_as_its_elements)
{
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    meta->rwGetSection("/X")->SetValue("L", QVariant(QList<QVariant>{QStringLiteral("a"), QStringLiteral("b")}));
    PContainerNode back;
    MetaDataToNodeContainer(back, meta);
    const PDataNode l = back.FindContainer("X").GetDataNode("L");
    ASSERT_EQ(l->values.size(), 2);
    EXPECT_EQ(l.GetStringValue(1), QStringLiteral("b"));
}

TEST(MetaDataNodes, a_container_without_a_section_name_writes_nothing)
{
    PContainerNode root;
    PContainerNode unnamed;
    unnamed.AddNode(PDataNode("V", 1));
    root.AddNode(unnamed);
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    NodeContainerToMetaData(meta, root);
    EXPECT_TRUE(meta->Root()->Subsections().empty());
    EXPECT_TRUE(meta->Root()->Values().empty());
}
