// A save cancelled at any step of its writer, the last one too: the old file stays byte for byte
// with its mode, the registry reports no save, and no temporary file is left.

#include "FormatsTestSupport.h"
#include "SafeSaveTestSupport.h"

#include "core/progress/ProgressData.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace SafeSaveTest;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 300;
constexpr unsigned kSeed = 77;

// Counts the writer's steps; with a number set, cancels as that step is made, after the
// writer's own check for it.
class CancelAtStep : public DS::ProgressData {
public:
    explicit CancelAtStep(int at = 0) : at_(at) { }
    void incStep() override
    {
        DS::ProgressData::incStep();
        count();
    }
    void addStep(int n) override
    {
        DS::ProgressData::addStep(n);
        count();
    }
    int steps() const { return steps_; }

private:
    void count()
    {
        if (++steps_ == at_)
            cancel();
    }
    int at_;
    int steps_ = 0;
};

class SaveCancel : public FormatsTest::FormatsTestBase, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir_.isValid());
        registry_.SetSilentMode(true);
    }
    bool save(const QString& target, DS::ProgressData* progress)
    {
        FF::FileSaveOptionsBase::ptr_t options = registry_.GetNativeSaveOptions(
            QStringLiteral("any.") + QString::fromLatin1(GetParam()), noisePlane(kWidth, kHeight, kSeed),
            FF::MetaDataRef());
        if (!options)
            return false;
        options->fileName = target;
        return registry_.Save(options, progress);
    }

    QTemporaryDir dir_;
    FF::FileFormatManager registry_;
};

TEST_P(SaveCancel, a_cancel_at_any_step_keeps_the_old_file_and_leaves_nothing)
{
    const QString type = QString::fromLatin1(GetParam());
    const QString reference = dir_.filePath(QStringLiteral("reference.") + type);
    CancelAtStep counting;
    ASSERT_TRUE(save(reference, &counting)) << registry_.LastError().toStdString();
    const int total = counting.steps();
    ASSERT_GT(total, 2);
    ASSERT_TRUE(QFile::remove(reference));

    const QString target = dir_.filePath(QStringLiteral("t.") + type);
    const QByteArray old("the user's old file");
    ASSERT_TRUE(writeBytes(target, old));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    for (const int at : {1, total / 2, total - 1, total}) {
        SCOPED_TRACE(at);
        CancelAtStep progress(at);
        EXPECT_FALSE(save(target, &progress));
        EXPECT_TRUE(progress.isCancelled());
        EXPECT_EQ(bytesOf(target), old);
        EXPECT_EQ(modeOf(target) & 07777, mode_t(0640));
        EXPECT_EQ(entriesOf(dir_.path()), QStringList{QStringLiteral("t.") + type});
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveCancel, ::testing::Values("tif", "png", "jpg", "bmp", "tavno"));

} // namespace
