// The calculation thread's message handshake: what reaches the GUI thread and what the worker
// gets back.
#include "RunTestSupport.h"

#include <QMetaMethod>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace RunTest;

namespace {

enum class Form { Critical, Box, Ask };

struct HandshakeCase {
    Form form;
    const char* title;
    int answer;
    bool waitReply;
    bool isAsk;
};

int ask(CalcThread& t, Form form, const QString& text, const QString& title)
{
    switch (form) {
    case Form::Critical:
        return t.MsgCritical(text, title);
    case Form::Box:
        return t.MsgBox(text, title);
    default:
        return t.MsgBoxAsk(text, title);
    }
}

// Calls the form on a worker while the GUI thread answers; what the worker got back.
int askFromWorker(CalcThread& t, Form form, const QString& text, const QString& title)
{
    std::atomic<bool> done{false};
    int got = 0;
    std::thread worker([&] {
        got = ask(t, form, text, title);
        done.store(true, std::memory_order_release);
    });
    const bool finished = processEventsUntil([&] { return done.load(std::memory_order_acquire); }, 20000);
    worker.join();
    EXPECT_TRUE(finished);
    return got;
}

class Handshake : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(Handshake, carries_the_message_to_the_gui_thread_and_returns_its_answer)
{
    application();
    Watchdog watchdog("handshake");
    const HandshakeCase& c = GetParam();
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    CalcThread thread(&du);
    Receiver receiver(thread, c.answer);
    const QString title = QString::fromLatin1(c.title);
    EXPECT_EQ(askFromWorker(thread, c.form, QStringLiteral("Some text"), title), c.answer);
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].text, QStringLiteral("Some text"));
    EXPECT_EQ(receiver.messages[0].title, title);
    EXPECT_EQ(receiver.messages[0].waitReply, c.waitReply);
    EXPECT_EQ(receiver.messages[0].isAsk, c.isAsk);
    EXPECT_FALSE(thread.waitingReply.load());
    EXPECT_EQ(thread.replyCode.load(), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Forms, Handshake,
                         ::testing::Values(HandshakeCase{Form::Critical, "", 0x4000, false, false},
                                           HandshakeCase{Form::Critical, "Title", 12345, false, false},
                                           HandshakeCase{Form::Box, "", 0x10000, true, false},
                                           HandshakeCase{Form::Box, "Warning", 0x400, true, false},
                                           HandshakeCase{Form::Ask, "", 0x400000, true, true},
                                           HandshakeCase{Form::Ask, "Question", -7, true, true}));

struct UnansweredCase {
    Form form;
    int expected;
};

class Unanswered : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(Unanswered, a_cancel_ends_the_wait_with_the_forms_default_answer)
{
    application();
    Watchdog watchdog("unanswered");
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    CalcThread thread(&du);
    Receiver receiver(thread);
    receiver.answer = false;
    std::atomic<bool> done{false};
    int got = 0;
    std::thread worker([&] {
        got = ask(thread, GetParam().form, QStringLiteral("Waiting"), QString());
        done.store(true, std::memory_order_release);
    });
    ASSERT_TRUE(processEventsUntil([&] { return !receiver.messages.empty(); }, 20000));
    // The receiver has had the message and did not answer: the flag the worker waits on is
    // still up, so the worker still waits.
    EXPECT_TRUE(thread.waitingReply.load());
    EXPECT_FALSE(done.load(std::memory_order_acquire));
    thread.progress.cancel();
    EXPECT_TRUE(processEventsUntil([&] { return done.load(std::memory_order_acquire); }, 20000));
    worker.join();
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, Unanswered,
                         ::testing::Values(UnansweredCase{Form::Critical, 0x4000}, UnansweredCase{Form::Box, 0x10000},
                                           UnansweredCase{Form::Ask, 0x400000}));

// Looks at every event of the application before its receiver does, as the main window's
// filter does.
class EveryEventFilter : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::None)
            ++seen;
        return false;
    }
};

TEST(CalcThread, a_message_reaches_the_receiver_intact_past_an_application_event_filter)
{
    application();
    Watchdog watchdog("event filter");
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    CalcThread thread(&du);
    Receiver receiver(thread, 0x400);
    EveryEventFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    const int answer = askFromWorker(thread, Form::Box, QStringLiteral("Filtered text"), QStringLiteral("Filtered"));
    QCoreApplication::instance()->removeEventFilter(&filter);
    EXPECT_EQ(answer, 0x400);
    EXPECT_GT(filter.seen, 0);
    ASSERT_EQ(receiver.messages.size(), 1u);
    EXPECT_EQ(receiver.messages[0].text, QStringLiteral("Filtered text"));
    EXPECT_EQ(receiver.messages[0].title, QStringLiteral("Filtered"));
    EXPECT_TRUE(receiver.messages[0].waitReply);
    EXPECT_FALSE(receiver.messages[0].isAsk);
}

TEST(CalcThread, is_built_idle_over_its_data_provider)
{
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    CalcThread thread(&du);
    EXPECT_EQ(thread.dataUtils, &du);
    EXPECT_EQ(thread.mode.load(), 0);
    EXPECT_EQ(thread.replyCode.load(), -1);
    EXPECT_FALSE(thread.waitingReply.load());
    EXPECT_FALSE(thread.result.load());
    EXPECT_EQ(thread.parent(), nullptr);
    EXPECT_FALSE(thread.isCancel());
    // The meta-object: the class name, one signal and one slot of its own.
    const QMetaObject* meta = thread.metaObject();
    EXPECT_STREQ(meta->className(), "CalcThread");
    ASSERT_EQ(meta->methodCount() - meta->methodOffset(), 2);
    EXPECT_EQ(meta->method(meta->methodOffset()).methodSignature(),
              QByteArray("errorMsg(CalcThread*,QString,QString,bool,bool)"));
    EXPECT_EQ(meta->method(meta->methodOffset()).methodType(), QMetaMethod::Signal);
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodSignature(), QByteArray("errorReply(int)"));
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).methodType(), QMetaMethod::Slot);
    EXPECT_EQ(meta->method(meta->methodOffset()).parameterNames(),
              (QList<QByteArray>{"pThread", "errorStr", "title", "waitReply", "isAsk"}));
    EXPECT_EQ(meta->method(meta->methodOffset() + 1).parameterNames(), QList<QByteArray>{"replyCode"});
    EXPECT_EQ(thread.qt_metacast("CalcThread"), static_cast<void*>(&thread));
}

} // namespace
