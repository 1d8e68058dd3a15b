// Opening files in the main window: images become the three working layers, saved projects
// open as they are, the open dialog's start and choice, and the resolution read from metadata.
#include "WindowFixture.h"
#include "RefusedThreadStart.h"
#include "ScriptedOpenDialog.h"
#include "app/PluginUI.h"
#include "app/FileSaveThread.h"
#include "app/FileLoadThread.h"
#include "app/SettingsStore.h"
#include "colour/ProcessingCMM.h"
#include "core/channels/ChannelSet.h"
#include "core/datachannel/DataChannel.h"
#include "core/pixel/DataExchange.h"
#include "core/pixel/PixelPlane.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "document/Snapshots.h"
#include "engine/fill/FillOperations.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FileSaveOptionsBase.h"
#include "formats/FormatUiHooks.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QFileOpenEvent>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>

namespace {

namespace DS = Tavno::DataStorage;
namespace Doc = Tavno::Document;
namespace FF = Tavno::Document::FileFormat;

// These strings must match the names the window gives its layers letter for letter. The project
// test also uses them as keys to find the layers of a reopened file.
const QString kOriginal = QStringLiteral("[_TAVNO_Mattecore_Original_]");
const QString kForeground = QStringLiteral("[_TAVNO_Mattecore_Foreground_]");
const QString kBackground = QStringLiteral("[_TAVNO_Mattecore_Background_]");

// Copies the channel's whole rectangle into one tightly packed buffer. The last argument of
// getData is the row stride in bytes, width times element size with no padding, so the vector can
// be compared with a plain row-by-row one.
std::vector<std::uint8_t> bytesOf(const DS::DataChannel& channel)
{
    std::vector<std::uint8_t> v(std::size_t(channel.width()) * channel.height() * channel.elementSize());
    DS::getData(channel, channel.rect(), v.data(), unsigned(channel.width()) * channel.elementSize());
    return v;
}

// Collects the alpha row by row, left to right, one byte a pixel. That is the order bytesOf gives
// for a channel with one-byte elements, so the two results can be compared directly.
std::vector<std::uint8_t> alphaOf(const QImage& image)
{
    std::vector<std::uint8_t> v;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            v.push_back(std::uint8_t(qAlpha(image.pixel(x, y))));
    return v;
}

using ShellTest::ScriptedOpenDialog;

// Each test starts with a running session, a shown window and the scripted dialog in place of the
// real one. If an ASSERT in SetUp fails, googletest skips the test body but still runs TearDown.
class WindowOpen : public ShellTest::WindowFixture {
protected:
    void SetUp() override
    {
        startSession();
        ASSERT_TRUE(showWindow());
        ScriptedOpenDialog::reset();
        FF::SetFileDialogFactories(&ScriptedOpenDialog::make, nullptr);
    }
    void TearDown() override
    {
        // The factories are cleared before the base class tears down, so the scripted dialog does
        // not stay installed for tests that run later in the same process.
        FF::SetFileDialogFactories(nullptr, nullptr);
        WindowFixture::TearDown();
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }

    // Opens and waits for the document to be shown.
    bool open(const QString& file, bool asProject = false)
    {
        // The spy must exist before the load begins. A refused loadImage returns false without
        // waiting. QSignalSpy::wait counts only signals that arrive while it runs, so this helper
        // relies on fileOpened coming through the event loop, after loadImage has returned.
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        return w().loadImage(file, asProject) && opened.wait(TestSupport::kWaitMs);
    }
    // Returns a borrowed pointer, or null when there is no document or no such layer. The document
    // owns the layer, so fetch it again after another open instead of keeping it.
    const Doc::Layer* layer(unsigned id) const
    {
        const auto& document = m_Window->workSpace.GetDocument();
        return document ? document->GetLayer(id).get() : nullptr;
    }
    // Names come in the order of the root group's children, so comparisons with this list also
    // check the stacking order. A document must be open: the pointer is not tested here.
    std::vector<QString> rootNames() const
    {
        std::vector<QString> names;
        for (const auto& child : m_Window->workSpace.GetDocument()->GetRootGroup()->Children())
            names.push_back(child->Name());
        return names;
    }
    // Reads the settings store anew at each call, so the tests see what was stored and not a value
    // held by the window.
    QString storedLoadPath() const { return SettingsStore()->value(QStringLiteral("currentLoadPath")).toString(); }

    // googletest builds a new fixture object for each test, so every test gets its own empty
    // folder. It is removed with the fixture, after TearDown has run.
    QTemporaryDir m_Dir;
};

TEST_F(WindowOpen, an_image_becomes_the_three_working_layers_with_its_alpha_in_the_mask)
{
    struct Case {
        const char* file;
        bool transparent;
    };
    // The three files are opened one after another in the same window, so the second and third
    // rounds also show that an open replaces the earlier document instead of adding layers to it.
    const Case cases[] = {{"cut.png", true}, {"opaque.png", false}, {"photo.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QImage picture(48, 30, QImage::Format_ARGB32);
        // The colours stay within a byte without wrapping: at most 47 * 5 = 235 and 29 * 8 = 232.
        // The alpha does wrap: the last pixel has (329 + 87) % 256 = 160. Neighbouring pixels
        // differ, so a shifted or transposed mask would not compare equal.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 5, y * 8, 90, c.transparent ? (x * 7 + y * 3) % 256 : 255));
        const QString file = path(QString::fromLatin1(c.file));
        ASSERT_TRUE(picture.save(file));
        ASSERT_TRUE(open(file));

        EXPECT_EQ(w().currentFileName, QString::fromLatin1(c.file));
        EXPECT_EQ(storedLoadPath(), file);
        EXPECT_EQ(rootNames(), (std::vector<QString>{kOriginal, kForeground, kBackground}));
        const Doc::Layer* foreground = layer(w().dataUtils.idForeground);
        const Doc::Layer* original = layer(w().dataUtils.idOriginal);
        const Doc::Layer* background = layer(w().dataUtils.idBackground);
        ASSERT_TRUE(foreground && original && background);
        EXPECT_EQ(foreground->Name(), kForeground);
        EXPECT_EQ(original->Name(), kOriginal);
        EXPECT_EQ(background->Name(), kBackground);
        // Compares addresses, not contents: the window's plane pointer has to be moved to the new
        // document's background layer at each open, or it would point into the replaced document.
        EXPECT_EQ(w().backgroundPlane, &background->RasterPlane());
        ASSERT_TRUE(foreground->Mask());
        const std::vector<std::uint8_t> opaque(std::size_t(picture.width() * picture.height()), 255);
        // Only the PNG with transparency brings its own alpha. For the other two files the mask
        // must still exist and hold 48 * 30 = 1440 bytes of 255.
        EXPECT_EQ(bytesOf(*foreground->Mask()), c.transparent ? alphaOf(picture) : opaque);
        // The foreground is opaque, the hidden original keeps what the file had.
        EXPECT_FALSE(Tavno::hasActualAlpha(foreground->RasterPlane()));
        if (c.transparent)
            EXPECT_EQ(bytesOf(*original->RasterPlane().channelReadOnly(DS::Alpha)), alphaOf(picture));
        // A fresh document: nothing to save, nothing to undo.
        EXPECT_FALSE(w().workSpace.IsChangedStatus());
        EXPECT_TRUE(w().btnShare->isEnabled());
    }
}

TEST_F(WindowOpen, a_saved_project_opened_as_an_image_or_by_a_file_open_event_stays_a_project)
{
    QImage picture(40, 26, QImage::Format_ARGB32);
    // The uniform alpha of 128 is what the mask is checked against at the end. It differs from
    // 255, so a mask freshly made opaque on reopening cannot pass for the saved one.
    picture.fill(qRgba(200, 40, 10, 128));
    ASSERT_TRUE(picture.save(path("job.png")));
    ASSERT_TRUE(open(path("job.png")));
    {
        // The window's working layers written as a native file.
        Doc::snapshots_t states;
        // The snapshot refers to the window's current document, so the project has to be saved
        // before the loop below opens something else.
        states.snapshots.emplace_back(w().workSpace.GetDocument(), QStringLiteral("job"));
        const DS::PixelPlane& composite = layer(w().dataUtils.idOriginal)->RasterPlane();
        const auto options = w().projectFormats->GetNativeSaveOptions(path("job.tavno"), states, composite);
        ASSERT_TRUE(options);
        ASSERT_TRUE(w().projectFormats->Save(options, nullptr)) << w().projectFormats->LastError().toStdString();
    }
    for (const bool byEvent : {false, true}) {
        SCOPED_TRACE(byEvent ? "file-open event" : "image registry");
        // Opening the image again makes it the current document in both rounds. Without this the
        // second round would start with job.tavno already open, and the checks on the name and ids
        // could pass on what the first round left.
        ASSERT_TRUE(open(path("job.png"))); // something else first
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        if (byEvent)
            QCoreApplication::postEvent(m_Window.get(), new QFileOpenEvent(path("job.tavno")));
        else
            ASSERT_TRUE(w().loadImage(path("job.tavno"), false));
        // A posted event is delivered by the event loop that this wait runs, so the file-open
        // event is both handled and answered within it. The spy was made after the image was
        // opened and does not count that open.
        ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
        EXPECT_EQ(w().currentFileName, QStringLiteral("job.tavno"));
        // No layer added; the ids are those of the layers by name.
        ASSERT_EQ(rootNames().size(), 3u);
        // Ids are looked up by name because the test does not fix their values. operator[] adds an
        // id of 0 for a missing name, so a renamed layer shows up as a failed comparison and not
        // as a crash.
        std::map<QString, unsigned> ids;
        for (const auto& child : w().workSpace.GetDocument()->GetRootGroup()->Children())
            ids[child->Name()] = child->Id();
        EXPECT_EQ(w().dataUtils.idOriginal, ids[kOriginal]);
        EXPECT_EQ(w().dataUtils.idForeground, ids[kForeground]);
        EXPECT_EQ(w().dataUtils.idBackground, ids[kBackground]);
        EXPECT_EQ(w().backgroundPlane, &layer(ids[kBackground])->RasterPlane());
        // The saved mask is the picture's alpha, not a new opaque one.
        const std::vector<std::uint8_t> half(std::size_t(picture.width() * picture.height()), 128);
        ASSERT_TRUE(layer(ids[kForeground])->Mask());
        EXPECT_EQ(bytesOf(*layer(ids[kForeground])->Mask()), half);
    }
}

TEST_F(WindowOpen, the_open_dialog_starts_at_the_stored_path_and_opens_only_a_single_choice)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path("first.png")));
    ASSERT_TRUE(picture.save(path("second.png")));
    ASSERT_TRUE(open(path("first.png")));
    // Kept for its address alone and not dereferenced: the refused opens must leave this very
    // document in the window.
    const auto* document = w().workSpace.GetDocument().get();

    struct Case {
        const char* what;
        bool asProject;
        QStringList chosen;
        QString expectedStart;
        bool opens;
    };
    // The order matters. The row that opens a file comes last, since it changes the stored path
    // and the document that the rows before it expect to find untouched. Both files of the second
    // row exist, so that refusal is due to their number.
    const Case cases[] = {
        {"cancelled", false, {}, path("first.png"), false},
        {"two files", false, {path("first.png"), path("second.png")}, path("first.png"), false},
        // The project dialog proposes the stored folder and the open document's base name.
        {"project cancelled", true, {}, m_Dir.path() + QStringLiteral("/first.tavno"), false},
        {"one file", false, {path("second.png")}, path("first.png"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedOpenDialog::names = c.chosen;
        // The dialog's counter is static and grows from row to row, so the check is on the
        // difference: one dialog for each call.
        const int shownBefore = ScriptedOpenDialog::shown;
        const QString storedBefore = storedLoadPath();
        QSignalSpy opened(m_Window.get(), &PluginUI::fileOpened);
        // The empty file name is what makes loadImage ask through the dialog. Its result says
        // whether an open was begun; the end of the load is awaited separately below.
        EXPECT_EQ(w().loadImage(QString(), c.asProject), c.opens);
        EXPECT_EQ(ScriptedOpenDialog::shown, shownBefore + 1);
        EXPECT_EQ(ScriptedOpenDialog::start, c.expectedStart);
        if (c.opens) {
            ASSERT_TRUE(opened.wait(TestSupport::kWaitMs));
            EXPECT_EQ(w().currentFileName, QStringLiteral("second.png"));
            EXPECT_EQ(storedLoadPath(), path("second.png"));
        } else {
            // Whatever the refused open queued has run.
            ASSERT_TRUE(TestSupport::waitForQueued());
            EXPECT_FALSE(w().loadThread->isRunning());
            EXPECT_EQ(opened.count(), 0);
            EXPECT_EQ(w().workSpace.GetDocument().get(), document);
            EXPECT_EQ(storedLoadPath(), storedBefore);
        }
    }
}

TEST_F(WindowOpen, the_resolution_comes_from_the_metadata_only_within_its_units_limits)
{
    // The expected result wherever the metadata is refused: the window's own physical resolution.
    const std::pair<double, double> screen(w().physicalDpiX(), w().physicalDpiY());
    struct Case {
        int unit;
        double x, y;
        std::pair<double, double> expected;
    };
    // Past the int range as it is: 2^32 + 72 is not 72, 3e9 not a negative number.
    const double inf = std::numeric_limits<double>::infinity();
    // Unit 2 comes back unchanged and unit 3 times 2.54, so 118 gives 299.72. The lower limit lies
    // above 70 and admits 72. It applies after rounding, as 71.6 passes as 72. One bad axis
    // refuses the pair: with unit 3, 27 is about 68.6, and the good 100 beside it does not help.
    const Case cases[] = {
        {2, 300, 150, {300, 150}},
        {2, 72, 72, {72, 72}},
        {2, 70, 70, screen},
        {3, 118, 118, {118 * 2.54, 118 * 2.54}},
        {3, 27, 100, screen},
        {1, 300, 300, screen},
        // Read as whole numbers, rounded.
        {2, 299.5, 300, {300, 300}},
        {2, 71.6, 72, {72, 72}},
        {2, 3e9, 3e9, {3e9, 3e9}},
        {2, 4294967368.0, 300, {4294967368.0, 300}},
        {3, 1e10, 1e10, {1e10 * 2.54, 1e10 * 2.54}},
        {2, inf, 300, screen},
        {2, std::numeric_limits<double>::quiet_NaN(), 300, screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.x << "x" << c.y);
        Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
        auto& section = meta->rwGetSection("/STD");
        section->SetValue("ResolutionUnit", c.unit);
        section->SetValue("XResolution", c.x);
        section->SetValue("YResolution", c.y);
        const auto dpi = w().getImageDpi(meta);
        EXPECT_DOUBLE_EQ(dpi.first, c.expected.first);
        EXPECT_DOUBLE_EQ(dpi.second, c.expected.second);
    }
    // A null metadata pointer is valid input and takes the same way out as refused values.
    EXPECT_EQ(w().getImageDpi(Doc::shared_ptr<Doc::MetaData>()), screen);
}

} // namespace

namespace {

// The texts of the message boxes that come up while `run` runs; each is closed with Ok.
QStringList boxesDuring(const std::function<void()>& run)
{
    // A modal box runs its own event loop inside `run`, and the timer keeps ticking there, which
    // is how the box gets closed while `run` is still blocked. `run` has to do its own waiting for
    // the load. The list is declared before the timer, so it outlives the connection that writes
    // to it.
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that is not on screen is passed over, so one that is still the active modal widget
        // after being closed is not noted twice.
        if (!box || !box->isVisible())
            return;
        texts << box->text();
        box->accept();
    });
    poll.start(20);
    run();
    // A box comes up before the open ends; one queued behind it would come up by now.
    EXPECT_TRUE(TestSupport::waitForQueued());
    return texts;
}

} // namespace

TEST_F(WindowOpen, a_jpeg_that_ends_early_opens_with_a_notice_naming_the_file)
{
    QImage picture(300, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255));
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    }
    const QString complete = path(QStringLiteral("complete.jpg"));
    const QString cut = path(QStringLiteral("cut short.jpg"));
    // The complete file is the control for the cut one. A third of the bytes must still contain
    // the JPEG header, since the width is checked below. Each QFile is closed at the end of its
    // round, which flushes the bytes to disk before anything is loaded.
    for (const auto& [file, bytes] : {std::make_pair(complete, whole), std::make_pair(cut, whole.left(whole.size() / 3))}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An ASSERT inside the lambda leaves just the lambda. The failure is recorded, but the test
    // itself goes on to the next statement.
    EXPECT_TRUE(boxesDuring([&] { ASSERT_TRUE(open(complete)); }).isEmpty());

    const QStringList shown = boxesDuring([&] { ASSERT_TRUE(open(cut)); });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(cut)) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains(QStringLiteral("incomplete")));
    // The part that was read stays open.
    EXPECT_EQ(w().currentFileName, QStringLiteral("cut short.jpg"));
    // The size comes from the header, so the document has the full width of 300 although part of
    // the picture data is gone.
    EXPECT_EQ(w().workSpace.GetDocument()->GetSize().width, 300);
}

// A file whose long name has no break in it is named whole in the refusal and in the notice of
// an incomplete picture: the box wraps the name instead of cutting it at its edge.
TEST_F(WindowOpen, a_long_file_name_is_wrapped_inside_the_message_box)
{
    QImage picture(300, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    }
    // With its extension the name has 204 characters, within the usual limit of 255 for a file
    // name, and a run of one letter offers no place to break a line.
    const QString stem(200, QLatin1Char('W'));
    // The first file has a correct PNG signature followed by bytes that are no PNG chunk, so it is
    // recognised but cannot be read. The second is a JPEG cut to a third, which opens in part.
    // Between them they bring up both kinds of message.
    const struct {
        QString file;
        QByteArray bytes;
        bool opens;
    } cases[] = {{path(stem + QStringLiteral(".png")), QByteArray("\x89PNG\r\n\x1a\n-damaged-"), false},
                 {path(stem + QStringLiteral(".jpg")), jpeg.left(jpeg.size() / 3), true}};
    for (const auto& c : cases) {
        QFile f(c.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // The file object is still in scope during the load, so it is closed by hand to get the
        // buffered bytes to disk first.
        f.close();
        QStringList texts;
        QList<QPair<int, int>> widths;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // U+200B is the zero-width space, an invisible place where a line may break. It is
            // taken out of the text so that a name with such breaks inside still matches the real
            // path.
            texts << box->text().remove(QChar(0x200B));
            // The narrowest the text can be laid out, against the width the label was given.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                widths << qMakePair(label->minimumSizeHint().width(), label->width());
            box->accept();
        });
        poll.start(20);
        ASSERT_TRUE(w().loadImage(c.file, false));
        // The load's end handled here (a spy on the thread's own signal would be written from
        // the thread while this one reads it).
        ASSERT_TRUE(TestSupport::waitUntil([&] { return w().jobState.idle(); }));
        ASSERT_TRUE(TestSupport::waitForQueued());
        ASSERT_EQ(texts.size(), 1) << c.opens;
        EXPECT_TRUE(texts.front().contains(c.file)) << texts.front().toStdString();
        // Also proves that the label was found by its object name. Without it the list would be
        // empty and front() below would have nothing to return.
        ASSERT_EQ(widths.size(), 1);
        EXPECT_LE(widths.front().first, widths.front().second) << c.opens;
        // Compares two truth values: the file's name becomes the current one exactly when the file
        // opens.
        EXPECT_EQ(w().currentFileName == QFileInfo(c.file).fileName(), c.opens);
    }
}

// A file name is shown as it is in the load's messages, also when it looks like markup: not
// rendered (a bold "draft.png" without its "<b>", an image fetched for an <img> tag).
TEST_F(WindowOpen, a_file_name_that_looks_like_markup_shows_as_it_is_in_the_messages)
{
    QImage picture(300, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 5) & 255, (y * 9) & 255, (x + y) & 255));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    }
    // The names cover an open tag, entities that rich text would turn into "a<b>.png", an image
    // tag and a heading. The contents cover a damaged PNG, an empty file, plain text and a cut
    // JPEG, so the name is checked in the failure message and in the notice of a partial image.
    const struct {
        QString name;
        QByteArray bytes;
        bool opens; // the partial image with its notice; else the failure
    } cases[] = {{QStringLiteral("<b>draft.png"), QByteArray("\x89PNG\r\n\x1a\n-damaged-"), false},
                 {QStringLiteral("a&lt;b&gt;.png"), QByteArray(), false},
                 {QStringLiteral("<img src=x.png>.png"), QByteArray("not a picture"), false},
                 {QStringLiteral("<h1>big.jpg"), jpeg.left(jpeg.size() / 3), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = path(c.name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QStringList texts;
        QList<bool> plain;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text().remove(QChar(0x200B));
            // A QLabel shows its text literally when its format is PlainText, or when it is
            // AutoText and Qt does not take the text for rich text. Either is accepted here; an
            // explicit RichText format is not.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                plain << (label->textFormat() == Qt::PlainText ||
                          (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())));
            box->accept();
        });
        poll.start(20);
        ASSERT_TRUE(w().loadImage(file, false));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return w().jobState.idle(); }));
        ASSERT_TRUE(TestSupport::waitForQueued());
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.front().contains(file)) << texts.front().toStdString();
        // Comparing with a list of one demands three things at once: one box, its label found, and
        // that label showing plain text.
        EXPECT_EQ(plain, QList<bool>{true}) << texts.front().toStdString();
        EXPECT_EQ(w().currentFileName == c.name, c.opens);
    }
}

// A load thread the system will not start (no address space left for its stack) ends the open
// at once: the window is usable again, the reason is given, and a later open works.
TEST_F(WindowOpen, a_load_whose_thread_cannot_start_says_so_and_leaves_the_window_usable)
{
    const QString file = path(QStringLiteral("refused.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(30, 140, 220));
    ASSERT_TRUE(picture.save(file, "PNG"));
    QStringList shown;
    {
        // The refusal lasts as long as this object, so the inner block must end before the later
        // open, which needs the thread to start. Checking active() first keeps the test from
        // passing on a thread that could have started.
        ShellTest::RefusedThreadStart refused(*w().loadThread);
        ASSERT_TRUE(refused.active());
        // The result of loadImage is left aside. What counts is the one box it brings up and the
        // state of the window afterwards.
        shown = boxesDuring([&] { w().loadImage(file, false); });
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("Not enough memory"))) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains(QStringLiteral("refused.png"))) << shown.front().toStdString();
    EXPECT_FALSE(w().loadThread->isRunning());
    EXPECT_TRUE(w().serviceTopPanel->isEnabled());
    // Nothing was opened earlier in this session, so an empty name shows that the refused file was
    // not taken for the current one.
    EXPECT_TRUE(w().currentFileName.isEmpty());
    // Nothing of the refused start is left holding the document.
    EXPECT_TRUE(open(file));
    EXPECT_EQ(w().currentFileName, QStringLiteral("refused.png"));
}
