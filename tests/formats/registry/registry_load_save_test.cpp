/*
 * Drives whole loads and saves through the registry, mostly with scripted fakes in place of the
 * PNG and JPEG formats. The fakes are installed before a test builds its registry; the test then
 * fetches them back out of it, sets what they accept, return or fail with, and afterwards reads
 * what they recorded. The load tests follow the choice of a format, the fallback to others and the
 * error text. The save tests check that the target is either fully replaced or left as it was,
 * with no temporary file remaining. The last part replaces the file dialogs with scripted ones
 * that share a few globals.
 */
#include "../FormatsTestSupport.h"

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/Snapshots.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FormatUiHooks.h"
#include "TimeZone.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <deque>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace FormatsTest;
using Registry = FF::FileFormatManager;

namespace {

// A creator is a plain function without arguments, so the type it should build is fixed as a
// template parameter, giving one function for each type.
template <FF::eFileType T>
FF::FileFormatBase* createFake()
{
    return new FakeFormat(T);
}

// PNG and JPEG become fakes in every registry built while it lives.
class FakeFormats {
public:
    // The creators are global and are consulted when a registry is built, so this object has to
    // exist before the registry does.
    FakeFormats()
    {
        FF::SetFormatCreator(FF::eFilePNG, &createFake<FF::eFilePNG>);
        FF::SetFormatCreator(FF::eFileJpeg, &createFake<FF::eFileJpeg>);
    }
    ~FakeFormats()
    {
        // Null takes the replacement away again, so registries built by later tests in the same
        // process do not get fakes.
        FF::SetFormatCreator(FF::eFilePNG, nullptr);
        FF::SetFormatCreator(FF::eFileJpeg, nullptr);
    }
};

// Gives null when the registry has no format of this type or holds a real one instead of a fake.
// The registry keeps ownership, so the pointer must not outlive it.
FakeFormat* fakeOf(const Registry& r, FF::eFileType type)
{
    for (FF::FileFormatBase* f : r.Formats())
        if (f->FileFormatType() == type)
            return dynamic_cast<FakeFormat*>(f);
    return nullptr;
}

class RegistryLoadSave : public FormatsFolderTest {
protected:
    // Replaces a file that already exists. The assertion leaves just this helper, so a failed open
    // marks the test as failed but the test body runs on. The file is closed on return, so its
    // bytes are there for the registry to read.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // As a member of the fixture it is made before the test body and outlives the registries built
    // there.
    FakeFormats fakes;
};

// Two RGB pixels in one row, hence six values.
DS::PixelPlane smallPlane()
{
    return planeFrom<std::uint8_t>(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, 2, 1,
                                   {1, 2, 3, 4, 5, 6});
}

} // namespace

TEST_F(RegistryLoadSave, a_file_of_another_format_rewinds_for_the_next_one)
{
    // The name says JPEG but the content is for PNG, so the first format chosen has to refuse it.
    write(QStringLiteral("picture.jpg"), "PNGDATA and the rest");
    Registry r(true, false, false, true, false);
    FakeFormat* jpeg = fakeOf(r, FF::eFileJpeg);
    FakeFormat* png = fakeOf(r, FF::eFilePNG);
    jpeg->magic = "JPEGDATA";
    png->magic = "PNGDATA";
    png->result = smallPlane();
    Doc::snapshots_t states;
    ASSERT_TRUE(r.LoadData(path(QStringLiteral("picture.jpg")), states, nullptr)) << r.LastError().toStdString();
    // JPEG was chosen by the extension and read first; PNG still read from the start.
    EXPECT_EQ(jpeg->loadCalls, 1);
    // The fake reads as many bytes as its magic is long: eight here, with the space, and seven for
    // PNG. Without the rewind PNG would have been handed "and the" instead.
    EXPECT_EQ(jpeg->firstBytes, QByteArray("PNGDATA "));
    EXPECT_EQ(png->firstBytes, QByteArray("PNGDATA"));
    // The refusal by JPEG leaves no message behind once another format has succeeded.
    EXPECT_TRUE(r.LastError().isEmpty());
    EXPECT_EQ(r.LastPath(), path(QStringLiteral("picture.jpg")));
}

TEST_F(RegistryLoadSave, a_broken_file_of_the_chosen_format_ends_the_loop)
{
    write(QStringLiteral("broken.jpg"), "JPEGDATA truncated");
    Registry r(true, false, false, true, false);
    FakeFormat* jpeg = fakeOf(r, FF::eFileJpeg);
    FakeFormat* png = fakeOf(r, FF::eFilePNG);
    jpeg->magic = "JPEGDATA";
    // The magic matches, so this is a failure within the right format and not a refusal; its
    // message must reach the caller unchanged.
    jpeg->failure = QStringLiteral("Premature end of JPEG file");
    // PNG would accept this file too, so the zero calls below show that the search ended at the
    // broken JPEG.
    png->magic = "JPEGDATA";
    Doc::snapshots_t states;
    EXPECT_FALSE(r.LoadData(path(QStringLiteral("broken.jpg")), states, nullptr));
    EXPECT_EQ(r.LastError(), QStringLiteral("Premature end of JPEG file"));
    EXPECT_EQ(png->loadCalls, 0);
}

TEST_F(RegistryLoadSave, an_unknown_extension_tries_every_format_by_name_but_none_from_a_device)
{
    write(QStringLiteral("mystery.xyz"), "PNGDATA");
    Registry r(true, false, false, true, false);
    FakeFormat* png = fakeOf(r, FF::eFilePNG);
    png->magic = "PNGDATA";
    png->result = smallPlane();
    Doc::snapshots_t states;
    EXPECT_TRUE(r.LoadData(path(QStringLiteral("mystery.xyz")), states, nullptr));

    // Opened afresh and standing at its start, so PNG would recognise the content if it were
    // asked.
    QFile file(path(QStringLiteral("mystery.xyz")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The load by name has already called PNG, so the check below compares with this count and not
    // with zero.
    const int callsBefore = png->loadCalls;
    Doc::snapshots_t more;
    EXPECT_FALSE(r.LoadData(&file, QStringLiteral("xyz"), more, nullptr));
    EXPECT_EQ(r.LastError(), QStringLiteral("Bad File Format"));
    EXPECT_EQ(png->loadCalls, callsBefore);
}

TEST_F(RegistryLoadSave, every_format_refusing_leaves_bad_file_format)
{
    write(QStringLiteral("noise.png"), "noise");
    Registry r;
    Doc::snapshots_t states;
    EXPECT_FALSE(r.LoadData(path(QStringLiteral("noise.png")), states, nullptr));
    EXPECT_EQ(r.LastError(), QStringLiteral("Bad File Format"));
    EXPECT_TRUE(states.snapshots.empty());
    // A file that cannot be opened has an error of its own, distinct from the one for content that
    // no format knows.
    EXPECT_FALSE(r.LoadData(path(QStringLiteral("absent.png")), states, nullptr));
    EXPECT_FALSE(r.LastError().isEmpty());
    EXPECT_NE(r.LastError(), QStringLiteral("Bad File Format"));
}

TEST_F(RegistryLoadSave, an_empty_file_is_said_to_be_empty_whatever_its_extension_and_whatever_is_asked)
{
    Registry r;
    for (const char* name : {"empty.tif", "empty.png", "empty.tavno", "empty.dng", "empty.xyz"}) {
        SCOPED_TRACE(name);
        write(QLatin1String(name), QByteArray());
        // An old message is planted to show that the load replaces it.
        r.lastError = QStringLiteral("earlier");
        Doc::snapshots_t states;
        EXPECT_FALSE(r.LoadData(path(QLatin1String(name)), states, nullptr));
        EXPECT_EQ(r.LastError(), QStringLiteral("The file is empty."));
        EXPECT_TRUE(states.snapshots.empty());
        DS::PixelPlane plane;
        Tavno::Document::shared_ptr<Tavno::Document::MetaData> meta;
        // Cleared because the load above left the very text expected below, which would otherwise
        // pass for the message of this call.
        r.lastError.clear();
        EXPECT_FALSE(r.LoadPlane(path(QLatin1String(name)), plane, meta, nullptr, nullptr));
        EXPECT_EQ(r.LastError(), QStringLiteral("The file is empty."));
    }
    // One byte is not empty: the formats have their say.
    write(QStringLiteral("one.tif"), QByteArray("I"));
    Doc::snapshots_t states;
    EXPECT_FALSE(r.LoadData(path(QStringLiteral("one.tif")), states, nullptr));
    EXPECT_NE(r.LastError(), QStringLiteral("The file is empty."));
    EXPECT_FALSE(r.LastError().isEmpty());
}

TEST_F(RegistryLoadSave, loading_by_name_records_the_name_and_the_file_times)
{
    write(QStringLiteral("photo.png"), "PNGDATA");
    const QString name = path(QStringLiteral("photo.png"));
    const QFileInfo info(name);
    Registry r(true, false, false, true, false);
    FakeFormat* png = fakeOf(r, FF::eFilePNG);
    png->magic = "PNGDATA";
    png->result = smallPlane();
    Doc::snapshots_t states;
    ASSERT_TRUE(r.LoadData(name, states, nullptr));
    const auto& meta = states.snapshots[0].document->GetMetaData();
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), name);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("DateTime").toDateTime(), info.lastModified());
    // Not every file system records a birth time. Where it is missing, the entry is left out
    // altogether instead of being set to an invalid date.
    if (info.birthTime().isValid())
        EXPECT_EQ(meta->GetSection("/STD")->GetValue("CreationDate").toDateTime(), info.birthTime());
    else
        EXPECT_FALSE(meta->GetSection("/STD")->IsExistValue("CreationDate"));

    // The file's own times win.
    const QDateTime original(QDate(2011, 3, 4), QTime(5, 6, 7));
    const QDateTime changed(QDate(2012, 1, 2), QTime(3, 4, 5));
    FF::MetaDataRef own(new Doc::MetaData);
    // DateTimeOriginal becomes the creation date and the DateTime of IFD0 the modification date.
    // One is stored as a date value and the other as text with colons, and both forms have to be
    // understood.
    own->rwGetSection("/EXIF")->SetValue("DateTimeOriginal", original);
    own->rwGetSection("/TMP/IFD0")->SetValue("DateTime", QStringLiteral("2012:01:02 03:04:05"));
    png->resultMeta = own;
    DS::PixelPlane plane;
    FF::MetaDataRef meta2;
    // Loading a plane fills in the name and the times just as loading a document does.
    ASSERT_TRUE(r.LoadPlane(name, plane, meta2, nullptr, nullptr));
    EXPECT_EQ(meta2->GetSection("/STD")->GetValue("CreationDate").toDateTime(), original);
    EXPECT_EQ(meta2->GetSection("/STD")->GetValue("DateTime").toDateTime(), changed);
    EXPECT_EQ(meta2->GetSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), name);
    // The format's tree was shared with the fake: it was copied before the change.
    EXPECT_FALSE(own->GetSection("/STD"));
}

// A camera's time that the local zone skips is still the file's own time: it wins over those of
// the file system, with the fields it gives.
TEST(SetTimeTags, a_time_the_local_zone_skips_wins_over_the_file_systems)
{
    // On 28 March 2021 the clocks in Berlin went from 02:00 straight to 03:00, so neither 02:30
    // nor 02:15 exists there. The zone has to be in force before the times are read.
    TestSupport::TimeZone zone("Europe/Berlin");
    FF::MetaDataRef meta(new Doc::MetaData);
    meta->rwGetSection("/TMP/IFD0")->SetValue("DateTime", QStringLiteral("2021:03:28 02:30:00"));
    // Text in a byte array this time, where the entry above uses a string; both types must be
    // read.
    meta->rwGetSection("/EXIF")->SetValue("DateTimeOriginal", QByteArray("2021:03:28 02:15:00"));
    // Years away from the camera's times, so a fallback to the file system would show at once.
    const QDateTime fileTime(QDate(2024, 6, 1), QTime(12, 0));
    FF::SetTimeTags(meta, fileTime, fileTime);
    const auto& standard = meta->GetSection("/STD");
    ASSERT_TRUE(standard);
    const QString format = QStringLiteral("yyyy:MM:dd HH:mm:ss");
    EXPECT_EQ(standard->GetValue("DateTime").toDateTime().toString(format), QStringLiteral("2021:03:28 02:30:00"));
    EXPECT_EQ(standard->GetValue("CreationDate").toDateTime().toString(format), QStringLiteral("2021:03:28 02:15:00"));
}

TEST_F(RegistryLoadSave, warnings_are_emitted_only_when_not_silent_and_on_the_registrys_thread)
{
    // The application object and its list are shared between tests, so messages from earlier ones
    // are dropped first.
    application().shown.clear();
    Registry r;
    QSignalSpy spy(&r, &Registry::ShowWarning);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    Doc::snapshots_t states;
    EXPECT_FALSE(r.LoadData(&empty, QStringLiteral("xyz"), states, nullptr));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Error"));
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("Bad File Format"));
    // The application's message box slot, found by name, received it.
    ASSERT_FALSE(application().shown.isEmpty());
    EXPECT_EQ(application().shown.last(), QStringLiteral("Error: Bad File Format"));
    // This call comes from a foreign thread and the one below from the right thread but in silent
    // mode. Neither may emit, so the count stays at the one warning from the load. The join keeps
    // the two from overlapping.
    std::thread worker([&] { r.ShowLoadError(); });
    worker.join();
    r.SetSilentMode(true);
    r.ShowSaveError();
    EXPECT_EQ(spy.count(), 1);
}

// ---- saving --------------------------------------------------------------------------------

namespace {

FF::FileSaveOptionsBase::ptr_t pngOptions(Registry& r, const QString& target)
{
    const DS::PixelPlane plane = smallPlane();
    return r.GetNativeSaveOptions(target, plane, FF::MetaDataRef());
}

} // namespace

TEST_F(RegistryLoadSave, a_save_replaces_the_target_and_leaves_no_temporary_file)
{
    write(QStringLiteral("out.png"), "old contents");
    Registry r;
    FF::FileSaveOptionsBase::ptr_t options = pngOptions(r, path(QStringLiteral("out.png")));
    ASSERT_TRUE(options);
    EXPECT_EQ(options->fileName, path(QStringLiteral("out.png")));
    ASSERT_TRUE(r.Save(options, nullptr)) << r.LastError().toStdString();
    // This is what the fake writes when a test gives it no payload.
    EXPECT_EQ(read(QStringLiteral("out.png")), QByteArray("new contents"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.png.tmp"))));
    // The device is set just for the time of the save. Its file is gone afterwards, so a pointer
    // left in the options would dangle.
    EXPECT_EQ(options->device, nullptr);
    EXPECT_EQ(r.LastPath(), path(QStringLiteral("out.png")));
}

TEST_F(RegistryLoadSave, a_failing_format_keeps_the_old_target_byte_for_byte)
{
    write(QStringLiteral("out.png"), "old contents");
    Registry r;
    fakeOf(r, FF::eFilePNG)->saveFailure = QStringLiteral("Disk on fire");
    FF::FileSaveOptionsBase::ptr_t options = pngOptions(r, path(QStringLiteral("out.png")));
    EXPECT_FALSE(r.Save(options, nullptr));
    // The format's own reason, with the file it was saving.
    EXPECT_EQ(r.LastError(), QStringLiteral("Could not save the file %1: Disk on fire").arg(path("out.png")));
    EXPECT_EQ(read(QStringLiteral("out.png")), QByteArray("old contents"));
    EXPECT_EQ(options->device, nullptr);
    // Hidden entries are listed too, since a temporary file whose name starts with a dot would
    // otherwise be missed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.png")});
}

TEST_F(RegistryLoadSave, a_directory_as_target_is_refused_before_anything_is_written)
{
    // The name ends in .png so that the format is found; what stands in the way is that the target
    // is a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    Registry r;
    FF::FileSaveOptionsBase::ptr_t options = pngOptions(r, path(QStringLiteral("folder.png")));
    EXPECT_FALSE(r.Save(options, nullptr));
    EXPECT_EQ(r.LastError(), QStringLiteral("Could not save the file %1: %2")
                                 .arg(path(QStringLiteral("folder.png")), QString::fromLocal8Bit(std::strerror(EISDIR))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.png"))).isDir());
    // The refusal comes before the format is asked to write anything.
    EXPECT_EQ(fakeOf(r, FF::eFilePNG)->saveCalls, 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("folder.png")});
}

TEST_F(RegistryLoadSave, a_link_planted_at_the_old_temporary_name_is_left_alone)
{
    write(QStringLiteral("out.png"), "old contents");
    write(QStringLiteral("precious.txt"), "precious");
    // Writing through the first link would fail, as /dev/full reports a full disk on every write;
    // writing through the second would destroy the other file.
    for (const char* where : {"/dev/full", "precious.txt"}) {
        const QString linkTarget = where[0] == '/' ? QString::fromLatin1(where) : path(QString::fromLatin1(where));
        // Removes the link of the previous round, not the file it points to. Creating a link does
        // not replace an existing one, so the second round would fail without this.
        QFile::remove(path(QStringLiteral("out.png.tmp")));
        ASSERT_TRUE(QFile::link(linkTarget, path(QStringLiteral("out.png.tmp"))));
        Registry r;
        FF::FileSaveOptionsBase::ptr_t options = pngOptions(r, path(QStringLiteral("out.png")));
        // The temporary file has a name no one can plant: the save goes through.
        EXPECT_TRUE(r.Save(options, nullptr)) << where;
        EXPECT_EQ(read(QStringLiteral("out.png")), QByteArray("new contents"));
        EXPECT_EQ(read(QStringLiteral("precious.txt")), QByteArray("precious"));
        // The target must be a real file, not the planted link moved into its place.
        EXPECT_FALSE(QFileInfo(path(QStringLiteral("out.png"))).isSymLink());
        EXPECT_EQ(QFileInfo(path(QStringLiteral("out.png.tmp"))).symLinkTarget(), linkTarget);
        // Puts the old bytes back so that the next round cannot pass on what this one wrote.
        write(QStringLiteral("out.png"), "old contents");
    }
}

TEST_F(RegistryLoadSave, a_disk_that_fills_while_flushing_fails_the_save_and_keeps_the_target)
{
    write(QStringLiteral("out.png"), "old contents");
    Registry r;
    FakeFormat* png = fakeOf(r, FF::eFilePNG);
    png->payload = QByteArray(6000, 'x'); // stays in the file's buffer until the flush
    FF::FileSaveOptionsBase::ptr_t options = pngOptions(r, path(QStringLiteral("out.png")));
    // A file-size limit makes the kernel refuse the bytes as a full disk would.
    struct rlimit old { };
    // The limit applies to the whole process, so the old one is kept to be put back.
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without special rights. The payload of 6000 bytes is well over these 1000.
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is lifted, so that nothing but the save runs
    // under it; output of the test program itself could hit it too.
    const bool saved = r.Save(options, nullptr);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(r.LastError(), QStringLiteral("Could not save the file %1: %2")
                                 .arg(path(QStringLiteral("out.png")), QString::fromLocal8Bit(std::strerror(EFBIG))));
    EXPECT_EQ(read(QStringLiteral("out.png")), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out.png")});
}

TEST_F(RegistryLoadSave, a_throwing_conversion_clears_the_device_and_passes_the_exception_on)
{
    Registry r;
    // Makes the conversion before the save throw, a way out of Save that is not an ordinary failed
    // return.
    fakeOf(r, FF::eFilePNG)->convertThrows = true;
    FF::FileSaveOptionsBase::ptr_t options = pngOptions(r, path(QStringLiteral("out.png")));
    EXPECT_THROW(r.Save(options, nullptr), std::runtime_error);
    EXPECT_EQ(options->device, nullptr);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.png"))));
    // The folder was empty to begin with, so it must be empty again: neither a target nor a
    // temporary file survives the exception.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RegistryLoadSave, a_device_of_the_callers_is_written_directly)
{
    Registry r;
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    const DS::PixelPlane plane = smallPlane();
    // A device has no file name to take the format from, so the extension is passed separately.
    FF::FileSaveOptionsBase::ptr_t options = r.GetNativeSaveOptions(&memory, QStringLiteral("png"), plane, {});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->fileName.isEmpty());
    ASSERT_TRUE(r.Save(options, nullptr));
    EXPECT_EQ(memory.data(), QByteArray("new contents"));
    // The format was given the caller's own device, with no temporary file in between.
    EXPECT_EQ(fakeOf(r, FF::eFilePNG)->savedDevice, &memory);
    // Without a format for the extension there are no options.
    EXPECT_FALSE(r.GetSaveOptions(&memory, QStringLiteral("xyz"), plane, FF::MetaDataRef()));
    EXPECT_EQ(r.LastError(), QStringLiteral("Bad File Format"));
}

// ---- dialogs ---------------------------------------------------------------------------------

namespace {

// Scripted dialogs: each exec takes the next answer (an empty name cancels).
std::deque<QString> g_answers;
// A copy of what the last save dialog was asked to show. Its format belongs to a registry, so it
// may be looked at just while that registry lives. It is not reset between tests.
FF::SaveDialogRequest g_lastRequest;
// Counts the runs of both kinds of dialog.
int g_dialogRuns = 0;

class ScriptedLoadDialog : public FF::ILoadFileDialog {
public:
    bool exec() override
    {
        ++g_dialogRuns;
        // An empty queue cancels as well, so a test that runs out of answers ends instead of
        // looping. An empty answer is not removed and goes on cancelling until the queue is set
        // anew.
        if (g_answers.empty() || g_answers.front().isEmpty())
            return false;
        name_ = g_answers.front();
        g_answers.pop_front();
        return true;
    }
    QStringList fileNames() const override { return {name_}; }

private:
    QString name_;
};

// Cancels on every run, so the options are never needed; what the tests look at is the request
// that led to it.
class ScriptedSaveDialog : public FF::ISaveFileDialog {
public:
    bool exec() override
    {
        ++g_dialogRuns;
        return false;
    }
    FF::FileSaveOptionsBase::ptr_t options() const override { return {}; }
};

// Install this before a call that may open a dialog. It clears the answers and the counter, which
// earlier tests may have left filled, and takes the factories away again at the end.
class ScriptedDialogs {
public:
    ScriptedDialogs()
    {
        g_answers.clear();
        g_dialogRuns = 0;
        FF::SetFileDialogFactories([](QWidget*, const FF::FileFormatManager*, const QString&,
                                      bool) -> FF::ILoadFileDialog* { return new ScriptedLoadDialog; },
                                   [](const FF::SaveDialogRequest& request) -> FF::ISaveFileDialog* {
                                       g_lastRequest = request;
                                       return new ScriptedSaveDialog;
                                   });
    }
    ~ScriptedDialogs() { FF::SetFileDialogFactories(nullptr, nullptr); }
};

} // namespace

TEST_F(RegistryLoadSave, the_open_dialog_comes_back_after_a_failed_load)
{
    ScriptedDialogs dialogs;
    write(QStringLiteral("bad.png"), "noise");
    write(QStringLiteral("good.png"), "PNGDATA");
    Registry r;
    FakeFormat* png = fakeOf(r, FF::eFilePNG);
    png->magic = "PNGDATA";
    png->result = smallPlane();
    // The noise does not match the magic, so the first choice fails and the dialog has to run a
    // second time to reach the good file.
    g_answers = {path(QStringLiteral("bad.png")), path(QStringLiteral("good.png"))};
    Doc::snapshots_t states;
    ASSERT_TRUE(r.LoadDataWithDialog(nullptr, dir.path(), states, nullptr));
    EXPECT_EQ(g_dialogRuns, 2);
    EXPECT_EQ(
        states.snapshots.back().document->GetMetaData()->GetSection("/TMP/FileHints")->GetValue("OriginalFilename"),
        QVariant(path(QStringLiteral("good.png"))));

    g_answers = {QString()};
    EXPECT_FALSE(r.LoadDataWithDialog(nullptr, dir.path(), states, nullptr));
    // A cancel returns false like a failed load, and this text is what tells the two apart.
    EXPECT_EQ(r.LastError(), QStringLiteral("Canceled by user"));
}

TEST_F(RegistryLoadSave, a_save_dialog_starts_with_the_format_the_document_was_read_from)
{
    ScriptedDialogs dialogs;
    Registry r;
    const DS::PixelPlane plane = smallPlane();
    // Asks for save options for a document recorded as read from the given format, and returns the
    // type the dialog was to start with, or -1 if none was proposed.
    const auto proposed = [&](const char* recorded) {
        FF::MetaDataRef meta(new Doc::MetaData);
        meta->rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QString::fromLatin1(recorded));
        r.lastError = QStringLiteral("earlier");
        // The cast picks the overload that takes a parent window; a bare nullptr would fit the one
        // that takes a device as well.
        EXPECT_FALSE(r.GetSaveOptions(static_cast<QWidget*>(nullptr), path(QStringLiteral("untitled")), plane, meta));
        // Cancelled: null, and the last error as it was.
        EXPECT_EQ(r.LastError(), QStringLiteral("earlier"));
        return g_lastRequest.format ? g_lastRequest.format->FileFormatType() : FF::eFileType(-1);
    };
    EXPECT_EQ(proposed("JPEG"), FF::eFileJpeg);
    // The path is split, so the dialog gets the folder and the bare name separately.
    EXPECT_EQ(g_lastRequest.folder, dir.path());
    EXPECT_EQ(g_lastRequest.name, QStringLiteral("untitled"));
    // A RAW format cannot save: the first format that can is proposed.
    Registry fresh;
    // A new registry is used because finding JPEG can move it to the front of the old one, where
    // it would be the first format able to save. Here the native format still leads.
    FF::MetaDataRef meta(new Doc::MetaData);
    meta->rwGetSection("/TMP/FileHints")->SetValue("FileFormat", QStringLiteral("CR2"));
    fresh.GetSaveOptions(static_cast<QWidget*>(nullptr), QStringLiteral("untitled"), plane, meta);
    ASSERT_TRUE(g_lastRequest.format);
    EXPECT_EQ(g_lastRequest.format->FileFormatType(), FF::eFileTavno);
    // The name came without a folder, so the registry has to supply one.
    EXPECT_FALSE(g_lastRequest.folder.isEmpty());
}
