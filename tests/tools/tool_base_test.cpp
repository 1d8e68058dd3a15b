// The tool base's texts and parameter map, the thread tool's pen limits and the meta-object
// glue, checked against the values the tool table and the pen rules state.
#include "ToolTestSupport.h"

#include "tools/StrokeTool.h"
#include "widgets/PowerParam.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <string>

namespace {

using Tavno::StrokeTool;
using Tavno::ToolParameters;

// Adds only the cursor override and inherits the base constructors, so both forms, with and
// without the leading bool, can be tried.
class PlainTool : public Tavno::MyAbstractTool {
public:
    using MyAbstractTool::MyAbstractTool;
    void UpdateCursor(Tavno::DataView::eCursorUpdateMode) override {}
};

TEST(ToolBase, NewToolHasIdZeroEmptyTextsAndMasterViewportOnly)
{
    ToolTest::application();
    PlainTool tool(nullptr);
    EXPECT_EQ(tool.toolId, 0);
    // A null and an empty QString compare equal, so these checks hold for either form of missing
    // text.
    EXPECT_EQ(QString(tool.NameText()), QString());
    EXPECT_EQ(QString(tool.NameContext()), QString());
    EXPECT_EQ(QString(tool.IconName()), QString());
    EXPECT_EQ(QString(tool.DescText()), QString());
    EXPECT_EQ(tool.supportViewport(), nullptr);
    EXPECT_EQ(int(tool.SupportedViewports()), 1);
    // Passing true gives 2 and not 3: the slave viewport replaces the master one instead of being
    // added to it.
    PlainTool slave(true, nullptr);
    EXPECT_EQ(int(slave.SupportedViewports()), 2);
}

TEST(ToolBase, TextsFollowTheCurrentIdAndLaterRegistrationsReplaceEarlierOnes)
{
    ToolTest::application();
    PlainTool tool(nullptr);
    tool.setName(3, "Old", "Old Pencil");
    // Registers id 3 a second time; both the context and the name must come from this call.
    tool.setName(3, "PluginUIClass", "Keep Area Pencil");
    tool.setIconName(3, ":/png/Resources/blue_pen");
    tool.setName(1, "PluginUIClass", "Drop Area Pencil");
    tool.setIconName(1, ":/png/Resources/red_pen");
    // Only id 13 gets a description and it gets no name. Each kind of text is kept apart, so id 3
    // has an empty description and id 13 an empty name.
    tool.setDescText(13, "HINT_RectangleSelectionTool");
    tool.toolId = 3;
    EXPECT_EQ(QString(tool.NameText()), QStringLiteral("Keep Area Pencil"));
    EXPECT_EQ(QString(tool.NameContext()), QStringLiteral("PluginUIClass"));
    EXPECT_EQ(QString(tool.IconName()), QStringLiteral(":/png/Resources/blue_pen"));
    EXPECT_EQ(QString(tool.DescText()), QString());
    // Plain assignment is enough to switch the texts, as they are looked up by the current id when
    // asked for.
    tool.toolId = 1;
    EXPECT_EQ(QString(tool.NameText()), QStringLiteral("Drop Area Pencil"));
    EXPECT_EQ(QString(tool.IconName()), QStringLiteral(":/png/Resources/red_pen"));
    tool.toolId = 13;
    EXPECT_EQ(QString(tool.DescText()), QStringLiteral("HINT_RectangleSelectionTool"));
    EXPECT_EQ(QString(tool.NameText()), QString());
}

TEST(ThreadToolPen, SizeAndHardnessAreClampedAndTheMaximumLowersTheSize)
{
    ToolTest::application();
    StrokeTool tool(nullptr);
    EXPECT_EQ(tool.PenSize(), 10);
    EXPECT_EQ(tool.PenHard(), 50);
    EXPECT_EQ(tool.MaxSize(), 500);
    struct Case {
        int set;
        int expect;
    };
    // The range is 1 to the current maximum, here the default 500: 0 and -3 become 1, 600 becomes
    // 500, and both ends are kept.
    for (const Case c : {Case{0, 1}, Case{600, 500}, Case{-3, 1}, Case{500, 500}, Case{77, 77}}) {
        tool.setPenSize(c.set);
        EXPECT_EQ(tool.PenSize(), c.expect) << c.set;
    }
    // Hardness runs from 0 to 100, so unlike the size it may be 0.
    for (const Case c : {Case{-5, 0}, Case{130, 100}, Case{0, 0}, Case{100, 100}, Case{42, 42}}) {
        tool.setPenHard(c.set);
        EXPECT_EQ(tool.PenHard(), c.expect) << c.set;
    }
    tool.setPenSize(80);
    // Lowering the maximum to 50 pulls the current size of 80 down at once, without another
    // setPenSize call.
    tool.setMaxSize(50);
    EXPECT_EQ(tool.PenSize(), 50);
    // The maximum itself is not clamped.
    tool.setMaxSize(0);
    // Zero is stored as given, although it is below the smallest pen size of 1.
    EXPECT_EQ(tool.MaxSize(), 0);
}

TEST(ThreadToolPen, SizeControlIsCompressedAboveOneHundredOnlyForMaximaAbove200)
{
    ToolTest::application();
    StrokeTool tool(nullptr);
    // The size control does not exist until the property UI is built, and the maxima set
    // afterwards must reach the existing control.
    tool.MakePropertyUI();
    ASSERT_NE(tool.PropertySizeParam(), nullptr);
    int mn = 0, mx = 0, middle = 0;
    tool.setMaxSize(300);
    tool.PropertySizeParam()->getRange(mn, mx, middle);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(mx, 300);
    // The middle value marks where the compressed part of the range begins. A maximum of exactly
    // 200 gives 0 below, meaning no compression.
    EXPECT_EQ(middle, 100);
    tool.setMaxSize(200);
    tool.PropertySizeParam()->getRange(mn, mx, middle);
    EXPECT_EQ(mx, 200);
    EXPECT_EQ(middle, 0);
    tool.setPenSize(150);
    // A size set on the tool is carried over to the control.
    EXPECT_EQ(tool.PropertySizeParam()->intValue(), 150);
    delete tool.MakePropertyUI();
}

TEST(ThreadToolParameters, MaximumIsAppliedFirstAndInvalidOrForeignEntriesAreIgnored)
{
    ToolTest::application();
    StrokeTool tool(nullptr);
    tool.setMaxSize(100);
    // The size 150 is above the present maximum of 100. Applied before the new maximum of 200 it
    // would be cut to 100, so the order of the two keys matters.
    tool.setToolParameters({{"penSize", 150}, {"maxSize", 200}});
    EXPECT_EQ(tool.MaxSize(), 200);
    EXPECT_EQ(tool.PenSize(), 150);

    // Neither value converts to an integer. Taken as 0, they would turn the size into 1 and the
    // maximum into 0, so both entries must be skipped.
    tool.setToolParameters({{"penSize", QVariant()}, {"maxSize", QVariant(QStringLiteral("big"))}});
    EXPECT_EQ(tool.PenSize(), 150);
    EXPECT_EQ(tool.MaxSize(), 200);
    tool.setToolParameters({{"lambda", 3}, {"Feather", 2.5}});
    EXPECT_EQ(tool.PenSize(), 150);
    // Without hardness shown the hardness key is not applied.
    tool.setToolParameters({{"brushHard", 7}});
    EXPECT_EQ(tool.PenHard(), 50);

    // Starts with foreign entries to show that the call replaces the map: two entries remain, and
    // neither is one of these.
    ToolParameters out{{"threshold", 4}, {"CreateMode", 1}};
    tool.getToolParameters(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.at("maxSize").toInt(), 200);
    EXPECT_EQ(out.at("penSize").toInt(), 150);

    // Brush mode makes hardness a parameter of the tool: the key is now applied, with 130 clamped
    // to 100, and is written out as a third entry.
    tool.setBrush(true);
    tool.setToolParameters({{"brushHard", 130}});
    EXPECT_EQ(tool.PenHard(), 100);
    tool.getToolParameters(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.at("brushHard").toInt(), 100);
}

TEST(ToolGlue, ThreadToolDeclaresItsSignalsAndSlotsInOrderWithTheirParameterNames)
{
    ToolTest::application();
    const QMetaObject& mo = Tavno::ThreadTool::staticMetaObject;
    EXPECT_STREQ(mo.className(), "Tavno::ThreadTool");
    EXPECT_EQ(mo.superClass(), &QObject::staticMetaObject);
    struct Entry {
        QMetaMethod::MethodType type;
        QMetaMethod::Access access;
        const char* signature;
        std::vector<std::string> names;
    };
    // The order is part of the check. The meta-object lists signals before slots, each in
    // declaration order, so moving a declaration in the header fails here.
    const std::vector<Entry> expected = {
        {QMetaMethod::Signal, QMetaMethod::Public, "drawed()", {}},
        {QMetaMethod::Signal, QMetaMethod::Public, "DefaultsClicked()", {}},
        {QMetaMethod::Slot, QMetaMethod::Public, "setMaxSize(int)", {"n"}},
        {QMetaMethod::Slot, QMetaMethod::Public, "setPenSize(int)", {"nSize"}},
        {QMetaMethod::Slot, QMetaMethod::Public, "setPenHard(int)", {"nHard"}},
        {QMetaMethod::Slot, QMetaMethod::Protected, "SignalFromWorkThread(int,const void*)", {"tag", "userData"}},
        {QMetaMethod::Slot, QMetaMethod::Protected, "ExecContextUI()", {}},
        {QMetaMethod::Slot, QMetaMethod::Protected, "AcceptContextUI(bool)", {"ok"}},
        {QMetaMethod::Slot, QMetaMethod::Protected, "Retranslate()", {}},
        {QMetaMethod::Slot, QMetaMethod::Protected, "setDefaults()", {}},
    };
    // methodOffset() leaves out the methods inherited from QObject. The assertion stops the test
    // before the loop could ask for entries that do not exist.
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QMetaMethod m = mo.method(mo.methodOffset() + int(i));
        EXPECT_EQ(m.methodType(), expected[i].type) << i;
        EXPECT_EQ(m.access(), expected[i].access) << i;
        EXPECT_EQ(m.methodSignature().toStdString(), expected[i].signature) << i;
        std::vector<std::string> names;
        // Parameter names come from the header's declarations, so renaming one there changes this
        // result even though the signature stays the same.
        for (const QByteArray& n : m.parameterNames())
            names.push_back(n.toStdString());
        EXPECT_EQ(names, expected[i].names) << i;
    }

    const QMetaObject& stroke = Tavno::StrokeTool::staticMetaObject;
    EXPECT_EQ(stroke.superClass(), &mo);
    // The stroke tool declares the report slot again as its own, so the slot stands in this table
    // as well as in the base's.
    ASSERT_EQ(stroke.methodCount() - stroke.methodOffset(), 1);
    const QMetaMethod own = stroke.method(stroke.methodOffset());
    EXPECT_EQ(own.methodSignature(), QByteArray("SignalFromWorkThread(int,const void*)"));
    EXPECT_EQ(own.access(), QMetaMethod::Protected);
}

TEST(ToolGlue, CastsAnswerTheClassNamesAndTheJobContextBase)
{
    ToolTest::application();
    StrokeTool tool(nullptr);
    QObject* object = &tool;
    EXPECT_EQ(object->qt_metacast("Tavno::StrokeTool"), static_cast<void*>(&tool));
    // The expected address is converted to the base type before it becomes void*, since a void
    // pointer comparison makes no adjustment between base classes.
    EXPECT_EQ(object->qt_metacast("Tavno::ThreadTool"), static_cast<void*>(static_cast<Tavno::ThreadTool*>(&tool)));
    void* job = object->qt_metacast("Document::WorkJobContext");
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job, static_cast<void*>(static_cast<Tavno::Document::WorkJobContext*>(&tool)));
    // The job context is a second base at another address than the QObject part, so the cast must
    // shift the pointer; returning the object itself would be wrong.
    EXPECT_NE(job, static_cast<void*>(object));
    // A tool class that is not among the bases gives null.
    EXPECT_EQ(object->qt_metacast("Tavno::EyeDropperTool"), nullptr);
}

TEST(ToolGlue, SlotsCalledByNameReachTheOverrides)
{
    ToolTest::application();
    StrokeTool tool(nullptr);
    int defaults = 0;
    QObject::connect(&tool, &Tavno::ThreadTool::DefaultsClicked, [&defaults] { ++defaults; });
    // Tool and caller share a thread, so the call by name is direct and the new size can be read
    // right after it.
    ASSERT_TRUE(QMetaObject::invokeMethod(&tool, "setPenSize", Q_ARG(int, 33)));
    EXPECT_EQ(tool.PenSize(), 33);
    // The slot is protected, but a call by name does not go through C++ access control. It must
    // emit DefaultsClicked exactly once.
    ASSERT_TRUE(QMetaObject::invokeMethod(&tool, "setDefaults"));
    EXPECT_EQ(defaults, 1);
}

} // namespace
