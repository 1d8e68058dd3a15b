#pragma once

// Shared by the tests of the data provider, the calculation thread and the masking run: the
// application object, colour management, documents of the masking workflow made from plain
// pixel arrays, a receiver that answers the thread's messages, and waits that keep the GUI
// thread processing events as the program's does.

#include "EventWaits.h"
#include "colour/ProcessingCMM.h"
#include "core/base/Locking.h"
#include "core/channels/Channel.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelFormat.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "document/history/UndoRedo.h"
#include "document/history/UndoRedoTree.h"
#include "document/workspace/DefaultProfile.h"
#include "document/workspace/WorkSpace.h"
#include "engine/CalcThread.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"
#include "engine/step1/MattecoreStep1.h"
#include "engine/step2/MattecoreStep2.h"

#include "LoadedDocument.h"
#include "MaskingSession.h"
#include "Watchdog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RunTest {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
using Tavno::Detail::PointT;
using Tavno::Detail::RectT;
using Tavno::Detail::SizeT;

// The GUI thread's application with colour management, made once.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "engine_run_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        Tavno::CMM::initPixelColourManagement();
        return a;
    }();
    return *app;
}

// The masking runs take longer than the other threaded tests, more so under the sanitizers.
class Watchdog : public TestSupport::Watchdog {
public:
    explicit Watchdog(const char* what) : TestSupport::Watchdog(what, std::chrono::seconds(240)) {}
};

// An image of 8-bit RGBA pixels, row-major, 0xAARRGGBB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0xFF000000u) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline std::uint32_t rgba(int r, int g, int b, int a = 255)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// A plane of Red, Green, Blue and Alpha of the type, holding the image (16-bit and float scale
// the bytes by 257 and 1/255).
inline DS::PixelPlane planeOf(const Image& image, DS::ChannelType type = DS::CT_UInt8)
{
    const DS::ChannelSet rgbaSet(4, DS::Red, DS::Green, DS::Blue, DS::Alpha);
    DS::PixelPlane plane(rgbaSet, type, SizeT<int>{image.width, image.height});
    const DS::Channel order[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    const int shift[4] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c) {
        const RectT<int> rect(0, 0, image.width, image.height);
        if (type == DS::CT_UInt8) {
            std::vector<std::uint8_t> v(image.pixels.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = std::uint8_t(image.pixels[i] >> shift[c]);
            DS::setData(*plane.channelReadWrite(order[c]), rect, v.data(), unsigned(image.width));
        } else if (type == DS::CT_UInt16) {
            std::vector<std::uint16_t> v(image.pixels.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = std::uint16_t(((image.pixels[i] >> shift[c]) & 0xFFu) * 257u);
            DS::setData(*plane.channelReadWrite(order[c]), rect, v.data(), unsigned(image.width) * 2u);
        } else {
            std::vector<float> v(image.pixels.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = float((image.pixels[i] >> shift[c]) & 0xFFu) / 255.0f;
            DS::setData(*plane.channelReadWrite(order[c]), rect, v.data(), unsigned(image.width) * 4u);
        }
    }
    return plane;
}

inline std::vector<std::uint8_t> channelBytes(int w, int h, const std::function<std::uint8_t(int, int)>& f)
{
    std::vector<std::uint8_t> v(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y) * w + x] = f(x, y);
    return v;
}

using TestSupport::bytesOf;
using TestSupport::DocumentPicture;
using TestSupport::loadedState;

// The shared masking session, made after the application object.
struct Session : TestSupport::Session {
    explicit Session(const DS::PixelPlane& plane) : TestSupport::Session((application(), plane)) {}
};

// The main window's side of the message handshake, on the GUI thread: records each message
// and answers with the given code.
class Receiver : public QObject {
public:
    explicit Receiver(CalcThread& thread, int answer = 0x4000) : answer_(answer)
    {
        QObject::connect(&thread, &CalcThread::errorMsg, this, &Receiver::onMessage, Qt::QueuedConnection);
    }
    struct Message {
        QString text;
        QString title;
        bool waitReply;
        bool isAsk;
    };
    std::vector<Message> messages;
    // Set to false to leave the worker waiting (the window that never answers).
    bool answer = true;

private:
    void onMessage(CalcThread* pThread, QString errorStr, QString title, bool waitReply, bool isAsk)
    {
        Tavno::tsanAcquire(pThread);
        messages.push_back({errorStr, title, waitReply, isAsk});
        if (answer)
            pThread->errorReply(answer_);
    }
    int answer_;
};

// Keeps the GUI thread processing events until the condition holds; false on timeout.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 200000)
{
    if (!TestSupport::waitUntil(done, timeoutMs))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Starts the thread in the mode and waits for its end as the main window does (events
// processed meanwhile); the run's result.
inline bool runAndWait(CalcThread& thread, int mode = 1)
{
    thread.mode = mode;
    thread.progress.reset();
    thread.start();
    const bool ended = processEventsUntil([&] { return thread.isFinished(); });
    thread.wait();
    if (!ended)
        return false;
    return thread.result.load(std::memory_order_acquire);
}

// The Foreground's mask after a masking run on the pixels (0xAARRGGBB) with the strokes (1 drop,
// 2 keep, 0 none), prepared as the main window does; empty when the run failed, with the first
// message in `failure`.
inline std::vector<std::uint8_t> maskOfRun(int width, int height, const std::vector<std::uint32_t>& pixels,
                                           const std::vector<std::uint8_t>& strokes, std::string* failure)
{
    Image image(width, height);
    image.pixels = pixels;
    Session session(planeOf(image));
    CalcThread thread(&session.du);
    Receiver receiver(thread);
    session.paintStrokes(strokes, Tavno::Detail::RectT<int>(0, 0, width, height));
    MattecoreStep1::Preprocess(&session.du);
    MattecoreStep2::Preprocess(&session.du);
    if (!runAndWait(thread)) {
        *failure = receiver.messages.empty() ? std::string("the run failed")
                                             : receiver.messages.front().text.toStdString();
        return {};
    }
    return bytesOf(*session.foreground().Mask());
}

} // namespace RunTest
