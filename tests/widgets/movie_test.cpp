// The shared movie runs while any user wants it and pauses, keeping its frame, when the last
// one lets go.
#include "EventWaits.h"
#include "WidgetsTestSupport.h"
#include "widgets/Movie.h"

#include <QBuffer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace WidgetsTest;

// Two 1 x 1 frames (palette entries 0 and 1), 100 ms each, looping.
QByteArray twoFrameGif()
{
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,     // screen, global table of 2
        255, 255, 255, 0, 0, 0,                                     // white, black
        0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
        0x21, 0xF9, 4, 0, 10, 0, 0, 0,                              // 100 ms
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,      // index 0
        0x21, 0xF9, 4, 0, 10, 0, 0, 0,
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,      // index 1
        0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

TEST(Movie, runs_while_any_user_wants_it_and_pauses_at_the_last_stop)
{
    application();
    QBuffer data;
    data.setData(twoFrameGif());
    Tavno::GUI::Movie movie;
    movie.setDevice(&data);
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.state(), QMovie::NotRunning);

    movie.sharedStart();
    movie.sharedStart();
    movie.sharedStop();
    EXPECT_EQ(movie.state(), QMovie::Running);
    EXPECT_EQ(movie.shareCount(), 1);
    // Running: it goes on to its next frame.
    QSignalSpy frames(&movie, &QMovie::frameChanged);
    EXPECT_TRUE(frames.wait(TestSupport::kLongWaitMs));
    EXPECT_EQ(movie.state(), QMovie::Running);

    movie.sharedStop();
    EXPECT_EQ(movie.state(), QMovie::Paused);
    const int frame = movie.currentFrameNumber();
    // Paused, its frame timer has stopped: running, it would have fired (frames of 100 ms).
    TestSupport::passTimers(100);
    EXPECT_EQ(movie.currentFrameNumber(), frame) << "paused on its frame";
    movie.sharedStop();
    EXPECT_EQ(movie.shareCount(), 0);
    EXPECT_EQ(movie.state(), QMovie::Paused);

    movie.sharedStart();
    EXPECT_EQ(movie.state(), QMovie::Running) << "the first user starts it again";
}

TEST(Movie, later_users_do_not_start_an_invalid_movie)
{
    application();
    QBuffer data;
    data.setData(QByteArray("not an image"));
    Tavno::GUI::Movie movie;
    movie.setDevice(&data);
    movie.sharedStart();
    EXPECT_EQ(movie.shareCount(), 1);
    movie.sharedStart();
    EXPECT_EQ(movie.shareCount(), 2);
    EXPECT_NE(movie.state(), QMovie::Running);
}

} // namespace
