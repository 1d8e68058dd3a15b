// The stack of current contexts: nesting, switching between widgets, and the thread guard.
#include "GLTestSupport.h"
#include "ViewTestSupport.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

#include <thread>

using namespace Tavno::GPU;
using OGL::cContext;
using ViewTest::MessageLog;

namespace {

// Entries are matched by address. A result of 0 means the context has no entry, so it can't be
// told apart from an entry whose count is 0.
int Levels(const cContext* c)
{
    for (const OGL::sContextInfo& e : OGL::ContextStack())
        if (e.context == c)
            return e.count;
    return 0;
}

} // namespace

TEST(ContextStack, nesting_and_switching_follow_the_stack_rules)
{
    FastViewport owner;
    cContext a(sDisplayMode(), &owner), b(sDisplayMode(), &owner);
    // The stack outlives a single test, so a level left over from an earlier one would spoil the
    // counts below; the assertion stops here instead.
    ASSERT_EQ(OGL::GetActiveContext(), nullptr);

    // A twice, then B, then a pop: A is active again with one level.
    OGL::PushContext(&a);
    OGL::PushContext(&a);
    EXPECT_EQ(Levels(&a), 2);
    // The switch takes a from 2 levels to 1 and puts b on top with its own level, so one pop is
    // enough to bring a back.
    OGL::PushContext(&b);
    EXPECT_EQ(OGL::GetActiveContext(), &b);
    EXPECT_EQ(Levels(&a), 1) << "switching takes one level from the previous context";
    OGL::PopContext();
    EXPECT_EQ(OGL::GetActiveContext(), &a);
    EXPECT_EQ(Levels(&a), 1);
    OGL::PopContext();
    EXPECT_EQ(OGL::GetActiveContext(), nullptr);

    // A once, then B: only B is left; popping it leaves nothing.
    OGL::PushContext(&a);
    // Here a held a single level, the switch takes it, and its entry disappears. That is why the
    // size is 1 and not 2.
    OGL::PushContext(&b);
    EXPECT_EQ(OGL::ContextStack().size(), 1u);
    EXPECT_EQ(OGL::GetActiveContext(), &b);
    b.DoneCurrent();
    EXPECT_EQ(OGL::GetActiveContext(), nullptr);

    // Giving up a level works only for the active context.
    OGL::PushContext(&a);
    // The active context is a, so this call by b must leave a's level alone.
    b.DoneCurrent();
    EXPECT_EQ(OGL::GetActiveContext(), &a);
    a.DoneCurrent();
    EXPECT_TRUE(OGL::ContextStack().empty());
    OGL::PopContext(); // nothing on an empty stack
    EXPECT_TRUE(OGL::ContextStack().empty());
}

TEST(ContextStack, a_destroyed_context_leaves_no_entry_behind)
{
    FastViewport owner;
    cContext a(sDisplayMode(), &owner);
    {
        // The inner scope ends while b still holds one level below a, so b is destroyed with an
        // entry on the stack.
        cContext b(sDisplayMode(), &owner);
        OGL::PushContext(&b);
        OGL::PushContext(&b);
        OGL::PushContext(&a);
        EXPECT_EQ(Levels(&b), 1);
    }
    EXPECT_EQ(OGL::ContextStack().size(), 1u);
    EXPECT_EQ(OGL::GetActiveContext(), &a);
    // With b's entry gone, popping a's only level has to empty the stack rather than return to a
    // destroyed context.
    OGL::PopContext();
    EXPECT_TRUE(OGL::ContextStack().empty());
}

TEST(ContextStack, making_a_widget_current_binds_its_opengl_context_and_the_last_pop_releases_it)
{
    FastViewport& viewport = ViewTest::SharedViewport();
    ASSERT_TRUE(viewport.IsValidGPU());
    QOpenGLContext* own = viewport.Context()->GLContext();
    ASSERT_TRUE(viewport.MakeCurrentGPU());
    EXPECT_EQ(QOpenGLContext::currentContext(), own);
    EXPECT_EQ(viewport.CurrentContext(), viewport.Context());
    EXPECT_EQ(viewport.CurrentCaps(), viewport.getGPUCaps());
    // The second call adds a level to the same context, so the first release below must not unbind
    // it.
    ASSERT_TRUE(viewport.MakeCurrentGPU());
    viewport.DoneCurrentGPU();
    EXPECT_EQ(QOpenGLContext::currentContext(), own) << "one level is still held";
    viewport.DoneCurrentGPU();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(viewport.CurrentContext(), nullptr);
    EXPECT_EQ(viewport.CurrentCaps(), nullptr);
}

TEST(ContextStack, another_thread_is_refused)
{
    FastViewport& viewport = ViewTest::SharedViewport();
    MessageLog log;
    // Starts as true so that only a refusal written by the worker can make the check pass.
    bool result = true;
    std::thread worker([&] { result = viewport.MakeCurrentGPU(); });
    // The join comes before result and the log are read, so the two threads don't access them at
    // the same time.
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Has(QStringLiteral("Attempt call GPU function from other thread\n")));
    EXPECT_TRUE(OGL::ContextStack().empty());
}
