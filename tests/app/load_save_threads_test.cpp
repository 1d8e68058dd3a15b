// The window's load and save threads, driven as the window drives them (inputs before start(),
// results read where the queued finished() arrives) with a stand-in parent object, and the two
// layer visitors the load uses. Pixels are checked against independent decoders (QImage) or
// values stated by construction; the Lab copy against the same conversion run on this thread.
#include "RunQueued.h"
#include "Gate.h"
#include "native/TavnoTestSupport.h"

#include "app/ClassifyLayers.h"
#include "app/EnumerateLayers.h"
#include "app/FileLoadThread.h"
#include "app/FileSaveThread.h"
#include "app/progressObject.h"
#include "core/base/ImageLibraryLog.h"

#include "core/progress/ProgressData.h"
#include "document/LayerGroup.h"
#include "document/LayerTypes.h"
#include "document/workspace/WorkSpace.h"
#include "engine/DataUtils.h"
#include "engine/WorkingLayers.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace TavnoTest;

namespace {

// ClassifyLayers finds the working layers by these exact names, so a change in a single letter,
// even of case, makes a layer an ordinary one.
const QString kForeground = QStringLiteral("[_TAVNO_Mattecore_Foreground_]");
const QString kBackground = QStringLiteral("[_TAVNO_Mattecore_Background_]");
const QString kOriginal = QStringLiteral("[_TAVNO_Mattecore_Original_]");

// Width and height differ, so swapping them somewhere changes the result. The width is even, which
// lets the merge test split it into two halves of 48 columns.
constexpr int W = 96;
constexpr int H = 64;

// ---- documents ----------------------------------------------------------------------------------

// A layer kind that paints its own pixels, as text layers do.
class PaintedLayer : public Doc::Layer {
public:
    PaintedLayer() = default;
    // Takes the pixels along with the base part, so that a layer made by Clone() paints the same
    // picture as the one it came from.
    PaintedLayer(const PaintedLayer& o) : Doc::Layer(o), plane(o.plane) { }
    Doc::Scriptable* Clone() const override { return new PaintedLayer(*this); }
    // Reporting the text type makes the visitors treat this layer as not raster, while the
    // capability below says that it can be turned into one. The load tests need both.
    Doc::eLayerType LayerType() const override { return Doc::LT_Text; }
    unsigned LayerCaps() const override { return Doc::LC_Rasterizable; }
    const DS::PixelPlane& RasterPlane() const override { return plane; }
    void DoOpacityBounds(const RectT<int>* changed) const override
    {
        // The layer's extent is taken from the alpha channel of its own plane, so transparent
        // surroundings do not count as content.
        Doc::Layer::DoOpacityBounds(plane.channelReadOnly(DS::Alpha), changed);
    }

    DS::PixelPlane plane;
};

// Built on the first call and shared from then on; callers get a reference to the one static set.
const DS::ChannelSet& rgba()
{
    static const DS::ChannelSet s = DS::ChannelSet::standardChannels(DS::CS_RGB, true);
    return s;
}

// An 8-bit RGBA plane of the document's size, (r, g, b, a) over area, zero elsewhere.
DS::PixelPlane solid(const RectT<int>& area, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    DS::PixelPlane p(rgba(), DS::CT_UInt8, SizeT<int>(W, H));
    const std::uint8_t v[4] = {r, g, b, a};
    // Same order as the values above, so index k pairs a channel with its value; reordering one
    // array alone would mix up the colours.
    const int ids[4] = {DS::Red, DS::Green, DS::Blue, DS::Alpha};
    for (int k = 0; k < 4; ++k)
        p.channelReadWrite(ids[k])->fillRect(area, &v[k]);
    return p;
}

// One layer of a document description: a raster or painted layer, or a group of such.
struct Spec {
    // The kind decides which of the other fields counts: a group uses children and ignores plane,
    // the other two kinds use plane and ignore children.
    enum Kind { Raster, Painted, Group } kind = Raster;
    QString name;
    DS::PixelPlane plane;
    std::vector<Spec> children;
};

// This and the next two helpers fill Spec by position, so the order of its fields must stay kind,
// name, plane, children.
Spec raster(const QString& name, const DS::PixelPlane& plane)
{
    return Spec{Spec::Raster, name, plane, {}};
}
Spec painted(const QString& name, const DS::PixelPlane& plane)
{
    return Spec{Spec::Painted, name, plane, {}};
}
Spec group(const QString& name, std::vector<Spec> topFirst)
{
    return Spec{Spec::Group, name, DS::PixelPlane(), std::move(topFirst)};
}

// Adds the described layers under parent and returns the id of the topmost one, or 0 for an empty
// list. New layers go above those already there, so the list is walked from its end: for {top,
// bottom}, bottom is added first, then top, and top's id is returned. ids maps names to ids; with
// a repeated name a later addition overwrites an earlier one.
unsigned addLayers(Doc::DocumentData& doc, unsigned parent, const std::vector<Spec>& topFirst,
                   std::map<QString, unsigned>& ids)
{
    unsigned top = 0;
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
        Doc::shared_ptr<Doc::Layer> layer;
        if (it->kind == Spec::Raster) {
            auto* r = new Doc::RasterLayer;
            // The layer gets a PixelPlane object of its own, so a description can be built into a
            // document again and again, as the scripted reader does on each read.
            r->SetPlane(DS::PixelPlane::ptr_t(new DS::PixelPlane(it->plane)));
            layer = Doc::shared_ptr<Doc::Layer>(r);
        } else if (it->kind == Spec::Painted) {
            auto* p = new PaintedLayer;
            p->plane = it->plane;
            layer = Doc::shared_ptr<Doc::Layer>(p);
        } else {
            layer = Doc::shared_ptr<Doc::Layer>(new Doc::LayerGroup);
        }
        layer->SetName(it->name);
        layer->SetBlendChannels(rgba());
        layer->SetCombiner(Doc::shared_ptr<Doc::LayerCombiner>(new Doc::LayerCombiner));
        // The id is known only once the layer is in the document, and a group needs it before its
        // children can be added below.
        top = doc.internalAddLayer(layer, parent, 0, Doc::IM_Above);
        ids[it->name] = top;
        // The recursion's result is dropped on purpose: top must stay the id of the group itself,
        // not of the topmost layer inside it.
        if (it->kind == Spec::Group)
            addLayers(doc, top, it->children, ids);
    }
    return top;
}

// An RGBA document of W x H with the layers (top first); the top layer of the root is active
// when asked, as a document saved from a work space has it.
Doc::shared_ptr<Doc::DocumentData> documentOf(const std::vector<Spec>& topFirst, bool topActive,
                                              std::map<QString, unsigned>* idsOut = nullptr)
{
    Doc::shared_ptr<Doc::DocumentData> doc(new Doc::DocumentData);
    doc->SetChannelSet(rgba());
    doc->SetChannelType(DS::CT_UInt8);
    doc->SetSize(SizeT<int>(W, H));
    doc->SetProfile(Doc::DefaultDocumentProfile(DS::CS_RGB));
    doc->SetMetaData(Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData));
    std::map<QString, unsigned> ids;
    // Parent 0 stands for the root of the document.
    const unsigned top = addLayers(*doc, 0, topFirst, ids);
    // An empty description returns 0, which is no layer's id, so there is nothing to make active.
    if (topActive && top)
        doc->rwActiveLayers().SetSingleActiveLayer(top);
    if (idsOut)
        *idsOut = ids;
    return doc;
}

// Reads a plane as tightly packed 8-bit RGBA rows, giving results that can be compared with ==. A
// test plane of 96 x 64 yields 96 * 64 * 4 = 24576 bytes.
std::vector<std::uint8_t> rgbaBytes(const DS::PixelPlane& plane)
{
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * plane.height() * 4);
    DS::getData(plane, plane.rect(), out.data(), unsigned(plane.width() * 4), DS::PixelFormat(rgba(), DS::CT_UInt8));
    return out;
}

// The Lab counterpart of rgbaBytes(): three bytes to a pixel without alpha, so 96 * 64 * 3 = 18432
// bytes for a test plane.
std::vector<std::uint8_t> labBytes(const DS::PixelPlane& lab)
{
    const DS::ChannelSet set(3, DS::L, DS::A, DS::B);
    std::vector<std::uint8_t> out(std::size_t(lab.width()) * lab.height() * 3);
    DS::getData(lab, lab.rect(), out.data(), unsigned(lab.width() * 3), DS::PixelFormat(set, DS::CT_UInt8));
    return out;
}

// The Lab copy the provider makes of a plane, made here on this thread: the reference for what
// the load thread leaves in its provider.
std::vector<std::uint8_t> labReference(const DS::PixelPlane& source)
{
    // A work space and provider of its own keep the reference apart from the fixture's provider,
    // whose srcLab is the value under test.
    Doc::WorkSpace ws;
    Tavno::DataUtils du(&ws);
    // An ASSERT would not compile in a function that returns a value, so a failure is recorded and
    // the copy is returned as it is.
    EXPECT_TRUE(du.makeSrcLab(source, nullptr));
    return labBytes(du.srcLab);
}

// ---- a format whose reader returns what a test scripts ------------------------------------------

// Takes the place of BMP: every read yields one state made by the script, with its
// "/TMP/FileHints" "FileFormat" set to the scripted hint (none when empty), or throws.
class ScriptedFormat : public FakeFormat {
public:
    ScriptedFormat() : FakeFormat(FF::eFileBMP) { }
    // Accepts whatever the file holds, so the scripted tests can write arbitrary bytes to disk.
    bool CanLoadFile(QIODevice*) const override { return true; }
    bool LoadData(QIODevice*, Doc::snapshots_t& states, DS::ProgressData*) const override
    {
        // Checked before make is called, so a test that scripts a failure need not supply a
        // document.
        if (throwText)
            throw std::runtime_error(throwText);
        Doc::shared_ptr<Doc::DocumentData> doc = make();
        // With an empty hint the value is left out entirely, which is not the same as storing an
        // empty string.
        if (!hint.isEmpty())
            doc->GetMetaData()->rwGetSection("/TMP/FileHints")->SetValue("FileFormat", hint);
        made = doc.get();
        states.snapshots.emplace_back(doc, QStringLiteral("read"));
        states.current = -1;
        return true;
    }

    // Called anew on each read, on the thread that does the reading. What a test captures by
    // reference must stay alive until the load has finished.
    std::function<Doc::shared_ptr<Doc::DocumentData>()> make;
    QString hint;
    // Not owned: the text must outlive the read. The tests point it at string literals, and null
    // switches the failure off.
    const char* throwText = nullptr;
    mutable const Doc::DocumentData* made = nullptr;
};

// A plain function, because the format table takes a pointer to a creator function.
FF::FileFormatBase* createScripted()
{
    return new ScriptedFormat;
}

// ---- driving the threads ------------------------------------------------------------------------

// Progress that cancels itself at its first counted step (from inside the reader).
class CancelAtFirstStep : public DS::ProgressData {
public:
    // The base class counts the step first, then the cancel is set on the same thread. Both kinds
    // of step are overridden because a reader may report its progress through either.
    void incStep() override
    {
        DS::ProgressData::incStep();
        cancel();
    }
    void addStep(int n) override
    {
        DS::ProgressData::addStep(n);
        cancel();
    }
};

// Progress of this thread's whose first counted step (on the reader's thread) waits until this
// thread has cancelled it from its event loop, as the bar's Cancel button does.
class CancelFromOwnerAtFirstStep : public progressObject {
public:
    using progressObject::progressObject;
    // Counts the step as usual and then stops the reading thread in hold() until the owner has
    // cancelled.
    void incStep() override
    {
        progressObject::incStep();
        hold();
    }
    void addStep(int n) override
    {
        progressObject::addStep(n);
        hold();
    }
    // Tells the test that a step was reached, so that a load which ended for another reason is not
    // taken for a cancelled one.
    bool held() const { return held_.load(); }

private:
    void hold()
    {
        // The exchange lets the first step through to the waiting part and sends later ones
        // straight back, whichever thread they come from.
        if (held_.exchange(true))
            return;
        // A step on the owner's own thread cannot wait for a cancel that this same thread would
        // have to deliver; it would block for good. So it cancels directly.
        if (QThread::currentThread() == thread()) {
            setCanceled();
            return;
        }
        // The queued functor is made here and called on the owner's thread inside Qt, unseen by
        // the thread sanitizer: it captures nothing, and this object goes over an atomic.
        holder_.store(this, std::memory_order_release);
        QMetaObject::invokeMethod(
            this,
            [] {
                CancelFromOwnerAtFirstStep* self = holder_.load(std::memory_order_acquire);
                // The cancel is set before the gate opens, so the reader finds the flag already
                // raised when it goes on.
                self->setCanceled();
                self->gate_.open();
            },
            Qt::QueuedConnection);
        // Needs the owner's event loop to be running, or the queued functor is not called and the
        // reader stays blocked. The wait also keeps the reader from moving on before the cancel
        // has arrived.
        gate_.wait();
    }

    // Shared by the whole class, so two of these objects must not be waiting at the same time: the
    // second would overwrite the pointer meant for the first.
    static inline std::atomic<CancelFromOwnerAtFirstStep*> holder_{nullptr};
    std::atomic<bool> held_{false};
    TestSupport::Gate gate_;
};

class LoadSaveThreads : public FormatsTestBase {
protected:
    // The registry is built here, after whatever format creators a derived fixture has set, which
    // is why ScriptedLoads sets its creator before calling this.
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
        images = std::make_unique<FF::FileFormatManager>();
        images->SetSilentMode(true);
        du = std::make_unique<Tavno::DataUtils>(&ws);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A load as the window starts it; the thread is the window's child.
    FileLoadThread& load(const QString& file, const FF::FileFormatManager* manager = nullptr)
    {
        // The inputs are set afresh before each start. Clearing labReady and the progress matters
        // because the one loader serves a test's successive loads, and an old result or cancel
        // would carry over.
        loader.fileName = file;
        loader.manager = manager ? manager : images.get();
        loader.dataUtils = du.get();
        loader.progress = &progress;
        loader.labReady = false;
        progress.reset();
        // Returns once the thread's run is over, so the results can be read on this thread
        // afterwards. EXPECT is used because the function returns a reference.
        EXPECT_TRUE(TestSupport::runQueued(loader, 120000));
        // The isolation the load opened is closed on every way out.
        EXPECT_EQ(progress.isolationDepth(), 0);
        // This is the same object on each call: a reference kept from an earlier load shows the
        // results of the latest one.
        return loader;
    }

    // The single layer of the loaded current state.
    const Doc::Layer* onlyLayer() const
    {
        // The snapshot list must not be empty, so callers check its size first. The returned
        // pointer lasts as long as the loader keeps these snapshots.
        const auto& state = loader.snapshots.snapshots.back();
        const auto& children = state.document->GetRootGroup()->Children();
        // Null when the root holds no layer or more than one, which makes an unmerged document
        // fail in the caller.
        return children.size() == 1 ? children.front().get() : nullptr;
    }

    QTemporaryDir dir;
    std::unique_ptr<FF::FileFormatManager> images;
    Doc::WorkSpace ws;
    // Declared after the work space it points to, so it is destroyed first.
    std::unique_ptr<Tavno::DataUtils> du;
    // Must stay above its three children below. Members are destroyed in reverse order, so the
    // children leave the window before it goes; the other way round the window would delete
    // objects that are not on the heap.
    QObject window;
    progressObject progress{&window};
    FileLoadThread loader{&window};
    FileSaveThread saver{&window};
};

// ---- the visitors -------------------------------------------------------------------------------

TEST(LayerVisitors, enumerate_counts_layers_inside_groups_and_the_non_raster_ones_apart)
{
    FormatsTest::application();
    const DS::PixelPlane p = solid(RectT<int>(0, 0, W, H), 1, 2, 3);
    struct Case {
        const char* what;
        std::vector<Spec> layers;
        int layerCount;
        int otherCount;
    };
    // Groups themselves are not counted, and a painted layer counts in both numbers. For the group
    // of two with a painted layer beside it, a, b and t make 3 layers, of which t alone is the
    // other kind.
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"one raster", {raster("a", p)}, 1, 0},
        {"one painted", {painted("t", p)}, 1, 1},
        {"empty group", {group("g", {})}, 0, 0},
        {"group of two and a painted beside",
         {group("g", {raster("a", p), raster("b", p)}), painted("t", p)}, 3, 1},
        {"nested groups", {group("g", {group("h", {raster("a", p), painted("t", p)}), raster("b", p)})}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = documentOf(c.layers, false);
        EnumerateLayers counter;
        // The walk's direction and order are part of the visitor's contract: when a name occurs
        // twice, they decide which layer is met last.
        EXPECT_TRUE(counter.visitOnEntry);
        EXPECT_TRUE(counter.forward);
        doc->GetRootGroup()->Accept(&counter);
        EXPECT_EQ(counter.layerCount, c.layerCount);
        EXPECT_EQ(counter.otherCount, c.otherCount);
    }
}

TEST(LayerVisitors, classify_finds_the_working_raster_layers_at_any_depth_by_exact_name)
{
    FormatsTest::application();
    const DS::PixelPlane p = solid(RectT<int>(0, 0, W, H), 1, 2, 3);
    struct Case {
        const char* what;
        std::vector<Spec> layers;
        // Names whose ids are expected in the foreground, background, original fields ("" = 0).
        const char* foreground;
        const char* background;
        const char* original;
    };
    // Short names for the table below and for the lambda that looks up the ids.
    const QString fg = kForeground, bg = kBackground, og = kOriginal;
    const Case cases[] = {
        {"all three", {raster(og, p), raster(fg, p), raster(bg, p)}, "fg", "bg", "og"},
        {"inside nested groups", {group("g", {raster(og, p), group("h", {raster(fg, p)})}), raster(bg, p)},
         "fg", "bg", "og"},
        {"case differs", {raster(og.toLower(), p), raster(fg, p)}, "fg", "", ""},
        {"a painted layer of that name does not count", {painted(bg, p), raster(fg, p)}, "fg", "", ""},
        {"none", {raster("photo", p)}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<QString, unsigned> ids;
        const auto doc = documentOf(c.layers, false, &ids);
        // Turns a table key into the id expected in the classifier. An empty key means 0, the
        // value a field keeps when no layer matches; a key whose layer is not in the document
        // throws from at().
        auto idOf = [&](const char* key) -> unsigned {
            const std::string k = key;
            if (k.empty())
                return 0u;
            return ids.at(k == "fg" ? fg : k == "bg" ? bg : og);
        };
        // A new classifier for each document, so ids found in an earlier case cannot fill a gap in
        // this one.
        ClassifyLayers classifier;
        doc->GetRootGroup()->Accept(&classifier);
        EXPECT_EQ(classifier.foregroundId, idOf(c.foreground));
        EXPECT_EQ(classifier.backgroundId, idOf(c.background));
        EXPECT_EQ(classifier.originalId, idOf(c.original));
    }
}

TEST(LayerVisitors, classify_keeps_the_last_of_two_layers_with_one_name)
{
    FormatsTest::application();
    const DS::PixelPlane p = solid(RectT<int>(0, 0, W, H), 1, 2, 3);
    const auto doc = documentOf({raster(kForeground, p), group("g", {raster(kForeground, p)})}, false);
    // The walk goes first to last and into groups: the one inside the group comes last.
    const auto& root = doc->GetRootGroup()->Children();
    // Read from the document, because the name map cannot tell the two apart: the group, being
    // lowest, is added first, and the outer layer then overwrites the inner one's entry.
    const unsigned inner =
        static_cast<const Doc::LayerGroup*>(root.back().get())->Children().front()->Id();
    ClassifyLayers classifier;
    doc->GetRootGroup()->Accept(&classifier);
    EXPECT_EQ(classifier.foregroundId, inner);
}

// ---- the progress object ------------------------------------------------------------------------

TEST(ProgressObject, the_bar_cancel_reaches_the_flag_and_a_meta_cast_finds_the_progress_part)
{
    FormatsTest::application();
    QObject window;
    // Belongs to the window, which deletes it at the end of the test.
    auto* progress = new progressObject(&window);
    EXPECT_EQ(progress->parent(), &window);
    EXPECT_FALSE(progress->isCancelled());
    EXPECT_EQ(progress->isolationDepth(), 0);
    EXPECT_DOUBLE_EQ(progress->weight(), 1.0);
    EXPECT_DOUBLE_EQ(progress->scale(), 1.0);

    // The cast is asked for by the class name as a string, so it depends on the interface being
    // declared in the class's meta-object. A missing declaration gives null.
    void* part = progress->qt_metacast("Tavno::DataStorage::ProgressData");
    // The result must point at the ProgressData part of the object, whose address may differ from
    // that of the object itself, hence the static_cast on the other side.
    EXPECT_EQ(part, static_cast<DS::ProgressData*>(progress));

    // The bar's button is connected directly to the slot by its name.
    QTimer bar;
    // With the string form a misspelt or missing slot shows only at run time, as a connection that
    // tests false.
    ASSERT_TRUE(QObject::connect(&bar, SIGNAL(timeout()), progress, SLOT(setCanceled()), Qt::DirectConnection));
    // Fires the signal through the meta-object without starting the timer, so no event loop is
    // needed.
    QMetaObject::invokeMethod(&bar, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(progress->isCancelled());
    // A cancelled object can be used for another run after reset(), which the fixture's load()
    // relies on.
    progress->reset();
    EXPECT_FALSE(progress->isCancelled());
}

// ---- loading ------------------------------------------------------------------------------------

TEST_F(LoadSaveThreads, a_png_becomes_one_state_and_the_provider_gets_the_lab_copy_of_its_pixels)
{
    // Written and read back by Qt's own PNG codec: the pixels the reader must deliver.
    const Image im = photo(W, H, 4, 7);
    QImage written(W, H, QImage::Format_RGBA8888);
    // Copied row by row through scanLine(), so the code does not depend on how QImage lays out its
    // rows in memory.
    for (int y = 0; y < H; ++y)
        std::memcpy(written.scanLine(y), &im.samples[std::size_t(y) * W * 4], std::size_t(W) * 4);
    ASSERT_TRUE(QImageWriter(path("photo.png")).write(written));
    // The expected pixels come from reading the file back with Qt, so an error in the program's
    // own reader cannot hide in the reference.
    const QImage decoded = QImage(path("photo.png")).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(decoded.size(), QSize(W, H));
    std::vector<std::uint8_t> expected(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        std::memcpy(&expected[std::size_t(y) * W * 4], decoded.constScanLine(y), std::size_t(W) * 4);

    FileLoadThread& t = load(path("photo.png"));
    EXPECT_TRUE(t.labReady);
    EXPECT_FALSE(t.isProject);
    EXPECT_TRUE(t.errorText.isEmpty()) << t.errorText.toStdString();
    ASSERT_EQ(t.snapshots.snapshots.size(), 1u);
    const Doc::Layer* layer = onlyLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(rgbaBytes(layer->RasterPlane()), expected);

    DS::PixelPlane reference = planeFrom(rgba(), DS::CT_UInt8, W, H, expected);
    // The conversion to Lab depends on the profile, so the reference must carry the one the loaded
    // document ended up with.
    reference.setProfile(t.snapshots.snapshots.back().document->GetProfile());
    EXPECT_EQ(labBytes(du->srcLab), labReference(reference));
}

TEST_F(LoadSaveThreads, a_layered_native_file_is_merged_into_one_state_and_keeps_the_list_metadata)
{
    // Red over the left half on top of opaque blue: merged, red left and blue right.
    const DS::PixelPlane top = solid(RectT<int>(0, 0, W / 2, H), 255, 0, 0);
    // The bottom layer is opaque and covers the whole picture, so the merged result has full alpha
    // everywhere and can be stated exactly.
    const DS::PixelPlane bottom = solid(RectT<int>(0, 0, W, H), 0, 0, 255);
    struct Case {
        const char* what;
        std::vector<Spec> layers;
    };
    // In the last case the foreground and background names are there but the original is not, so
    // the file must be merged like an ordinary picture.
    const Case cases[] = {
        {"two raster layers", {raster("top", top), raster("bottom", bottom)}},
        {"two raster layers in a group", {group("g", {raster("top", top), raster("bottom", bottom)})}},
        {"working layers but one missing", {raster(kForeground, top), raster(kBackground, bottom)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc::snapshots_t states;
        // The state's name is checked after the load: merging replaces the layers but must keep
        // the name.
        states.snapshots.emplace_back(documentOf(c.layers, true), QStringLiteral("painted"));
        states.fileMetaData = Doc::shared_ptr<Doc::MetaData>(new Doc::MetaData);
        // A value of the whole list rather than of one state, so that it shows whether the merge
        // carries the list's own metadata along.
        states.fileMetaData->rwGetSection("/List")->SetValue("note", QStringLiteral("kept"));
        QString error;
        ASSERT_TRUE(saveThroughRegistry(path("layers.tavno"), states, top, &error)) << error.toStdString();

        FileLoadThread& t = load(path("layers.tavno"));
        EXPECT_TRUE(t.labReady);
        EXPECT_FALSE(t.isProject);
        EXPECT_TRUE(t.errorText.isEmpty()) << t.errorText.toStdString();
        ASSERT_EQ(t.snapshots.snapshots.size(), 1u);
        EXPECT_EQ(t.snapshots.current, -1);
        EXPECT_EQ(t.snapshots.snapshots[0].name, QStringLiteral("painted"));
        ASSERT_TRUE(t.snapshots.fileMetaData);
        const auto& list = t.snapshots.fileMetaData->GetSection("/List");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->GetValue("note").toString(), QStringLiteral("kept"));

        const Doc::Layer* merged = onlyLayer();
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->LayerType(), Doc::LT_Raster);
        // The merged layer must also be the active one, since the ids of the layers it replaces no
        // longer mean anything.
        EXPECT_EQ(t.snapshots.snapshots[0].ActiveLayers().SingleLayer(), merged->Id());
        const DS::PixelPlane& plane = merged->RasterPlane();
        const std::vector<std::uint8_t> bytes = rgbaBytes(plane);
        ASSERT_EQ(bytes.size(), std::size_t(W) * H * 4);
        std::vector<std::uint8_t> expected(bytes.size());
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t* px = &expected[(std::size_t(y) * W + x) * 4];
                // The border lies between columns 47 and 48: x = 47 gives (255, 0, 0, 255) and x =
                // 48 gives (0, 0, 255, 255).
                px[0] = x < W / 2 ? 255 : 0;
                px[1] = 0;
                px[2] = x < W / 2 ? 0 : 255;
                px[3] = 255;
            }
        EXPECT_EQ(bytes, expected);
        DS::PixelPlane reference = planeFrom(rgba(), DS::CT_UInt8, W, H, expected);
        reference.setProfile(t.snapshots.snapshots[0].document->GetProfile());
        EXPECT_EQ(labBytes(du->srcLab), labReference(reference));
        // The loader is reused for the next case; emptying its list keeps this result from being
        // taken for the next one.
        t.snapshots = Doc::snapshots_t();
    }
}

TEST_F(LoadSaveThreads, a_saved_masking_project_opens_as_a_project_with_its_original_as_source)
{
    // The working layers as the window makes them from an opened photograph.
    const DS::PixelPlane photoPixels = photoPlane(W, H, 3);
    Doc::shared_ptr<Doc::DocumentData> state = documentOf({raster("photo", photoPixels)}, true);
    Tavno::WorkingLayers layers;
    // Turns the document with its single photo layer into one with the three working layers,
    // changing state in place. This has to come before the state is put into the list and saved.
    ASSERT_TRUE(Tavno::MakeWorkingLayers(state, layers));
    Doc::snapshots_t states;
    states.snapshots.emplace_back(state, QStringLiteral("project"));
    ASSERT_TRUE(saveThroughRegistry(path("job.tavno"), states, photoPixels));

    // Opened through the project registry and through the image registry alike.
    const auto projects = projectRegistry();
    // Both pointers are brought to the base type because the braced list needs elements of one
    // type.
    for (const FF::FileFormatManager* manager : {static_cast<const FF::FileFormatManager*>(projects.get()),
                                                 static_cast<const FF::FileFormatManager*>(images.get())}) {
        FileLoadThread& t = load(path("job.tavno"), manager);
        EXPECT_TRUE(t.isProject);
        EXPECT_TRUE(t.labReady);
        // Nothing merged: the three layers are there, and the ids are theirs (the file may
        // number them anew).
        ASSERT_EQ(t.snapshots.snapshots.size(), 1u);
        const auto& root = t.snapshots.snapshots[0].document->GetRootGroup()->Children();
        ASSERT_EQ(root.size(), 3u);
        std::map<QString, unsigned> loadedIds;
        for (const auto& layer : root)
            loadedIds[layer->Name()] = layer->Id();
        // The ids are looked up by name in the loaded document, not taken from the one that was
        // saved.
        EXPECT_EQ(t.classifier.foregroundId, loadedIds[kForeground]);
        EXPECT_EQ(t.classifier.backgroundId, loadedIds[kBackground]);
        EXPECT_EQ(t.classifier.originalId, loadedIds[kOriginal]);
        // The Lab source must be the original photograph, not a merge of the original with the
        // foreground and background.
        EXPECT_EQ(labBytes(du->srcLab), labReference(photoPixels));
        t.snapshots = Doc::snapshots_t();
    }
}

class ScriptedLoads : public LoadSaveThreads {
protected:
    void SetUp() override
    {
        // Has to precede the base SetUp(), which builds the registry; a creator set later would
        // not be used for it.
        FF::SetFormatCreator(FF::eFileBMP, &createScripted);
        LoadSaveThreads::SetUp();
        // The registry makes the format objects itself, so the scripted one is found among them by
        // its type.
        for (FF::FileFormatBase* f : images->Formats())
            if (auto* s = dynamic_cast<ScriptedFormat*>(f))
                scripted = s;
        ASSERT_TRUE(scripted);
        // The file has to exist to be opened, but its contents do not matter, as the scripted
        // reader does not look at them.
        writeFile(path("file.bmp"), QByteArray("any bytes"));
    }
    void TearDown() override
    {
        // The registry goes first, while the scripted creator is still set; then the creator is
        // withdrawn so that it does not serve other tests in the process.
        images.reset();
        FF::SetFormatCreator(FF::eFileBMP, nullptr);
        LoadSaveThreads::TearDown();
    }

    // Not owned: it points to a format inside images and is invalid once TearDown() has reset
    // that.
    ScriptedFormat* scripted = nullptr;
};

TEST_F(ScriptedLoads, only_the_exact_native_hints_with_all_three_working_layers_make_a_project)
{
    const DS::PixelPlane original = photoPlane(W, H, 5);
    const DS::PixelPlane fg = solid(RectT<int>(0, 0, W, H), 10, 200, 30);
    // The background starts fully transparent: its alpha is zero, like its colours.
    const DS::PixelPlane bg = solid(RectT<int>(0, 0, W, H), 0, 0, 0, 0);
    const std::vector<Spec> working = {raster(kOriginal, original), raster(kForeground, fg), raster(kBackground, bg)};
    struct Case {
        const char* hint;
        std::vector<Spec> layers;
        bool project;
    };
    // The hint is compared with its case, so "Tavno" makes a project and "tavno" does not. A right
    // hint is not enough either: the last case lacks the background layer.
    const Case cases[] = {
        {"TVN", working, true},
        {"Tavno", working, true},
        {"Tavno", {group("g", {raster(kOriginal, original), raster(kForeground, fg)}), raster(kBackground, bg)}, true},
        {"tavno", working, false},
        {"TAVNO", working, false},
        {"tvn", working, false},
        {"", working, false},
        {"PNG", working, false},
        {"TVN", {raster(kOriginal, original), raster(kForeground, fg)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hint) + " with " + std::to_string(c.layers.size()) + " root layers");
        std::map<QString, unsigned> ids;
        // Captures the case and ids by reference, which holds because load() returns only after
        // the thread has run, within the same turn of the loop.
        scripted->make = [&] { return documentOf(c.layers, true, &ids); };
        scripted->hint = QString::fromLatin1(c.hint);
        FileLoadThread& t = load(path("file.bmp"));
        EXPECT_EQ(t.isProject, c.project);
        EXPECT_TRUE(t.labReady);
        EXPECT_TRUE(t.errorText.isEmpty()) << t.errorText.toStdString();
        ASSERT_EQ(t.snapshots.snapshots.size(), 1u);
        const auto& root = t.snapshots.snapshots[0].document->GetRootGroup()->Children();
        if (c.project) {
            // The document is passed on in memory without being written and read back, so the ids
            // given when it was built can be compared directly.
            EXPECT_EQ(t.classifier.originalId, ids.at(kOriginal));
            EXPECT_EQ(t.classifier.foregroundId, ids.at(kForeground));
            EXPECT_EQ(t.classifier.backgroundId, ids.at(kBackground));
            // In the grouped case this is 2, not 3: a project keeps its groups and is not
            // flattened.
            EXPECT_EQ(root.size(), c.layers.size());
            EXPECT_EQ(labBytes(du->srcLab), labReference(original));
        } else {
            // Reduced to one raster layer, which is the source.
            ASSERT_EQ(root.size(), 1u);
            EXPECT_EQ(root.front()->LayerType(), Doc::LT_Raster);
            // The expected source is the layer that the merge left, as its pixels are not stated
            // here; the earlier merge test checks those.
            EXPECT_EQ(labBytes(du->srcLab), labReference(root.front()->RasterPlane()));
        }
        t.snapshots = Doc::snapshots_t();
    }
}

TEST_F(ScriptedLoads, a_single_layer_is_taken_as_read_and_a_single_painted_layer_is_rasterised)
{
    const DS::PixelPlane pixels = photoPlane(W, H, 9);

    // One raster layer: no work space touches the state, the reader's document stays.
    scripted->make = [&] { return documentOf({raster("only", pixels)}, true); };
    // Not a native hint, so neither load in this test can be taken for a project.
    scripted->hint = QStringLiteral("PNG");
    {
        FileLoadThread& t = load(path("file.bmp"));
        EXPECT_TRUE(t.labReady);
        ASSERT_EQ(t.snapshots.snapshots.size(), 1u);
        EXPECT_EQ(t.snapshots.snapshots[0].name, QStringLiteral("read"));
        // A merge would make a new layer; the old name shows that the reader's own layer was kept.
        EXPECT_EQ(onlyLayer()->Name(), QStringLiteral("only"));
        EXPECT_EQ(labBytes(du->srcLab), labReference(pixels));
        t.snapshots = Doc::snapshots_t();
    }

    // One painted layer: rasterised to a raster layer of its pixels.
    scripted->make = [&] { return documentOf({painted("caption", pixels)}, true); };
    {
        FileLoadThread& t = load(path("file.bmp"));
        EXPECT_TRUE(t.labReady);
        EXPECT_TRUE(t.errorText.isEmpty()) << t.errorText.toStdString();
        ASSERT_EQ(t.snapshots.snapshots.size(), 1u);
        const Doc::Layer* layer = onlyLayer();
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->LayerType(), Doc::LT_Raster);
        // Rasterising replaces the painted layer, so the active id has to follow to the new one.
        EXPECT_EQ(t.snapshots.snapshots[0].ActiveLayers().SingleLayer(), layer->Id());
        // The pixels must come through unchanged, since a single layer has nothing to be mixed
        // with.
        EXPECT_EQ(rgbaBytes(layer->RasterPlane()), rgbaBytes(pixels));
        EXPECT_EQ(labBytes(du->srcLab), labReference(pixels));
        t.snapshots = Doc::snapshots_t();
    }
}

TEST_F(ScriptedLoads, a_state_without_a_single_source_layer_ends_unready_with_a_message)
{
    const DS::PixelPlane pixels = photoPlane(W, H, 2);
    struct Case {
        const char* what;
        std::function<Doc::shared_ptr<Doc::DocumentData>()> make;
    };
    // Three ways to have no source: no active layer, an active id without a layer, and no layer at
    // all. The first two differ from a working load only in the active id.
    const Case cases[] = {
        {"one raster layer, none active",
         [&] {
             auto doc = documentOf({raster("a", pixels)}, false);
             doc->rwActiveLayers().Clear();
             return doc;
         }},
        {"the active id names no layer",
         [&] {
             auto doc = documentOf({raster("a", pixels)}, false);
             // The document has a single layer, and this id is not its own.
             doc->rwActiveLayers().SetSingleActiveLayer(99);
             return doc;
         }},
        {"no layers at all", [&] { return documentOf({}, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted->make = c.make;
        scripted->hint = QStringLiteral("PNG");
        FileLoadThread& t = load(path("file.bmp"));
        EXPECT_FALSE(t.labReady);
        EXPECT_FALSE(t.isProject);
        // The message must be there, but its wording is left open.
        EXPECT_FALSE(t.errorText.isEmpty());
        t.snapshots = Doc::snapshots_t();
    }
}

TEST_F(ScriptedLoads, an_exception_out_of_a_reader_is_reported_and_the_program_goes_on)
{
    scripted->throwText = "reader broke";
    FileLoadThread& t = load(path("file.bmp"));
    EXPECT_FALSE(t.labReady);
    // The text is that of the exception's what(), passed on unchanged.
    EXPECT_EQ(t.errorText, QStringLiteral("reader broke"));

    // The same thread object serves the next load, with nothing left of the failure.
    scripted->throwText = nullptr;
    const DS::PixelPlane pixels = photoPlane(W, H, 4);
    scripted->make = [&] { return documentOf({raster("only", pixels)}, true); };
    load(path("file.bmp"));
    // t refers to the fixture's loader, so it shows the second load's results, although the value
    // returned by that load is not used.
    EXPECT_TRUE(t.labReady);
    EXPECT_TRUE(t.errorText.isEmpty());
}

TEST_F(LoadSaveThreads, unreadable_and_damaged_files_leave_the_registrys_message)
{
    // A good PNG and a good native file to damage.
    QImage good(W, H, QImage::Format_RGB888);
    good.fill(QColor(10, 20, 30));
    ASSERT_TRUE(QImageWriter(path("good.png")).write(good));
    const QByteArray png = readFile(path("good.png"));
    Doc::snapshots_t states;
    states.snapshots.emplace_back(documentOf({raster("a", photoPlane(W, H, 1))}, true), QStringLiteral("s"));
    ASSERT_TRUE(saveThroughRegistry(path("good.tavno"), states, photoPlane(W, H, 1)));
    const QByteArray native = readFile(path("good.tavno"));

    // The first half keeps the PNG signature, so the file is still recognised and the damage is
    // met only while decoding. The noise files have no valid beginning.
    writeFile(path("cut.png"), png.left(png.size() / 2));
    writeFile(path("noise.png"), QByteArray(300, '\x5a'));
    writeFile(path("cut.tavno"), native.left(native.size() / 2));
    writeFile(path("noise.xyz"), QByteArray(300, '\x11'));

    struct Case {
        const char* name;
        // The device's own message when the file cannot be opened, else the registry's.
        bool unopenable;
    };
    const Case cases[] = {{"missing.png", true}, {"cut.png", false}, {"noise.png", false}, {"cut.tavno", false},
                          {"noise.xyz", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString expected;
        if (c.unopenable) {
            // The same failing open is repeated here to obtain the system's own text, so no
            // wording has to be written into the test.
            QFile f(path(c.name));
            EXPECT_FALSE(f.open(QIODevice::ReadOnly));
            expected = f.errorString();
        } else {
            // A separate registry reads the same file on this thread, and its message is the
            // reference for what the load thread must report.
            FF::FileFormatManager direct;
            direct.SetSilentMode(true);
            Doc::snapshots_t ignored;
            EXPECT_FALSE(direct.LoadData(path(c.name), ignored, nullptr));
            expected = direct.LastError();
        }
        // Without this, two empty messages would compare equal and the case would prove nothing.
        ASSERT_FALSE(expected.isEmpty());
        FileLoadThread& t = load(path(c.name));
        EXPECT_FALSE(t.labReady);
        EXPECT_FALSE(t.isProject);
        EXPECT_EQ(t.errorText, expected);
        t.snapshots = Doc::snapshots_t();
    }
}

// Collects what the image libraries report through the message channel.
class ImageLibraryMessages {
public:
    // The list is cleared before the handler is installed, so it holds only messages from this
    // object's lifetime. The handler it replaces is kept for the destructor to put back.
    ImageLibraryMessages()
    {
        s_Texts.clear();
        m_Previous = qInstallMessageHandler(&collect);
    }
    ~ImageLibraryMessages() { qInstallMessageHandler(m_Previous); }
    // Returns a copy made under the lock, because messages arrive on the thread that runs the
    // image library.
    static QStringList texts()
    {
        QMutexLocker lock(&s_Lock);
        return s_Texts;
    }

private:
    // Qt takes a plain function pointer, so the collector is static and its storage must be too.
    // Only warnings of the image library's category are kept, and nothing is passed on to the
    // previous handler.
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The category may be null and is therefore tested before it is compared.
        if (type == QtWarningMsg && context.category &&
            QLatin1String(context.category) == QLatin1String(Tavno::imageLibraryLog().categoryName())) {
            QMutexLocker lock(&s_Lock);
            s_Texts << text;
        }
    }
    static inline QMutex s_Lock;
    static inline QStringList s_Texts;
    QtMessageHandler m_Previous = nullptr;
};

TEST_F(LoadSaveThreads, a_truncated_jpeg_reports_libjpegs_warning_to_the_image_library_channel)
{
    QImage good(W, H, QImage::Format_RGB888);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            good.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    ASSERT_TRUE(QImageWriter(path("whole.jpg")).write(good));
    const QByteArray jpeg = readFile(path("whole.jpg"));
    // Two thirds of the file keep the JPEG headers while the picture data break off, which makes
    // the decoder warn.
    writeFile(path("cut.jpg"), jpeg.left(jpeg.size() * 2 / 3));
    // Must exist before the load starts, as the warning is issued while the file is being decoded.
    ImageLibraryMessages messages;
    // Whether the load succeeds is left open; the test is about the warning.
    FileLoadThread& t = load(path("cut.jpg"));
    (void)t;
    const QStringList texts = messages.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front().startsWith(QStringLiteral("libjpeg: "))) << texts.front().toStdString();
    // libjpeg's own wording of data that end early ("Premature end of JPEG file" or "Corrupt
    // JPEG data: premature end of data segment", as the cut falls).
    EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QStringLiteral("premature end"), Qt::CaseInsensitive))
        << texts.join(QLatin1Char('|')).toStdString();
    loader.snapshots = Doc::snapshots_t();
}

TEST_F(LoadSaveThreads, a_load_cancelled_while_reading_ends_without_a_message)
{
    const Image im = photo(W, H, 3, 2);
    QImage written(W, H, QImage::Format_RGB888);
    for (int y = 0; y < H; ++y)
        std::memcpy(written.scanLine(y), &im.samples[std::size_t(y) * W * 3], std::size_t(W) * 3);
    ASSERT_TRUE(QImageWriter(path("photo.png")).write(written));

    // The loader is set up by hand in this test because load() would put the fixture's own
    // progress in place of this one.
    CancelAtFirstStep cancelling;
    loader.fileName = path("photo.png");
    loader.manager = images.get();
    loader.dataUtils = du.get();
    loader.progress = &cancelling;
    loader.labReady = false;
    ASSERT_TRUE(TestSupport::runQueued(loader, 120000));
    EXPECT_TRUE(cancelling.isCancelled());
    // Even when the read is broken off, the isolation opened on the progress must have been closed
    // again.
    EXPECT_EQ(cancelling.isolationDepth(), 0);
    // The registry did stop the read with its cancel message; the thread passes none on.
    EXPECT_EQ(images->LastError(), QStringLiteral("Canceled by user"));
    // A cancel is the user's own doing, so it must not show up as an error: not ready, but without
    // a text.
    EXPECT_TRUE(loader.errorText.isEmpty()) << loader.errorText.toStdString();
    EXPECT_FALSE(loader.labReady);
    EXPECT_FALSE(loader.isProject);
}

TEST_F(LoadSaveThreads, cancelling_through_the_progress_object_from_this_thread_stops_the_load_quietly)
{
    // The cancel lands while the thread works: its first step waits for it.
    const int w = 3000, h = 2000;
    QImage big(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = big.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The casts keep the low eight bits: x = 100, y = 50 gives 750, stored as 238. The
            // values vary across the picture, so it is not one flat colour.
            row[3 * x] = std::uint8_t(x * 7 + y);
            row[3 * x + 1] = std::uint8_t(y * 3);
            row[3 * x + 2] = std::uint8_t(x ^ y);
        }
    }
    ASSERT_TRUE(QImageWriter(path("big.png")).write(big));

    loader.fileName = path("big.png");
    loader.manager = images.get();
    loader.dataUtils = du.get();
    // Created on this thread, which makes this thread its owner: the queued cancel is delivered
    // here, while the load runs on its own thread.
    CancelFromOwnerAtFirstStep cancelling(&window);
    loader.progress = &cancelling;
    ASSERT_TRUE(TestSupport::runQueued(loader, 120000));
    // Proves that the reader reached a counted step. Without it, a load that failed early would
    // look the same as a quiet cancel.
    EXPECT_TRUE(cancelling.held());
    EXPECT_TRUE(cancelling.isCancelled());
    EXPECT_EQ(cancelling.isolationDepth(), 0);
    EXPECT_FALSE(loader.labReady);
    EXPECT_TRUE(loader.errorText.isEmpty()) << loader.errorText.toStdString();
    // The local progress object is destroyed when the test returns, but the loader belongs to the
    // fixture and lives longer, so it gets the fixture's progress back.
    loader.progress = &progress;
}

// ---- saving -------------------------------------------------------------------------------------

TEST_F(LoadSaveThreads, a_save_writes_the_target_through_its_temporary_and_reports_saved)
{
    const DS::PixelPlane pixels = photoPlane(W, H, 6);
    const Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    // The target exists beforehand, so the save has to replace a file and not merely create one.
    writeFile(path("out.png"), QByteArray("old contents"));

    saver.manager = images.get();
    // The options carry the target's path along with the pixels and metadata, so the saver needs
    // no separate file name.
    saver.options = images->GetNativeSaveOptions(path("out.png"), pixels, meta);
    ASSERT_TRUE(saver.options);
    saver.progress = &progress;
    // Starts as false, so that true can only come from this run.
    saver.saved = false;
    progress.reset();
    ASSERT_TRUE(TestSupport::runQueued(saver, 120000));
    EXPECT_TRUE(saver.saved) << images->LastError().toStdString();
    // The temporary next to the target must be gone after a successful save.
    EXPECT_FALSE(QFileInfo::exists(path("out.png.tmp")));
    // Qt's decoder sees the pixels that were saved.
    const QImage back = QImage(path("out.png")).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(back.size(), QSize(W, H));
    std::vector<std::uint8_t> got(std::size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
        std::memcpy(&got[std::size_t(y) * W * 4], back.constScanLine(y), std::size_t(W) * 4);
    EXPECT_EQ(got, rgbaBytes(pixels));
    saver.options = nullptr;

    // A native document the same way, read back by the registry.
    Doc::snapshots_t states;
    states.snapshots.emplace_back(documentOf({raster("a", pixels)}, true), QStringLiteral("s"));
    const auto projects = projectRegistry();
    // The registry and the options are changed together: the options for the native document come
    // from the project registry that will write it.
    saver.manager = projects.get();
    saver.options = projects->GetNativeSaveOptions(path("out.tavno"), states, pixels);
    ASSERT_TRUE(saver.options);
    ASSERT_TRUE(TestSupport::runQueued(saver, 120000));
    EXPECT_TRUE(saver.saved) << projects->LastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out.tavno.tmp")));
    Doc::snapshots_t loaded;
    ASSERT_TRUE(loadThroughRegistry(path("out.tavno"), loaded));
    ASSERT_EQ(loaded.snapshots.size(), 1u);
    const DS::PixelPlane* a = planeNamed(*loaded.snapshots[0].document, QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_EQ(rgbaBytes(*a), rgbaBytes(pixels));
}

TEST_F(LoadSaveThreads, a_save_that_cannot_be_written_fails_naming_the_file_and_the_reason_and_keeps_the_target)
{
    const DS::PixelPlane pixels = photoPlane(W, H, 8);
    const Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    struct Case {
        const char* what;
        // A folder in the target's place is refused before anything is written; a file-size
        // limit makes the kernel refuse the bytes as a full disk would.
        bool folderInTheWay;
        int expectedErrno;
    };
    // The two cases fail at different moments, one before writing and one in the middle of it, and
    // each has its own errno whose text must appear in the message.
    const Case cases[] = {{"a folder in the target's place", true, EISDIR}, {"file-size limit", false, EFBIG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path(c.folderInTheWay ? "folder.png" : "kept.png");
        if (c.folderInTheWay) {
            ASSERT_TRUE(QDir().mkpath(target));
            // A file inside the folder keeps it from being empty, and its contents show afterwards
            // that the folder was left alone.
            writeFile(target + QStringLiteral("/inside"), QByteArray("old contents"));
        } else {
            writeFile(target, QByteArray("old contents"));
        }
        saver.manager = images.get();
        saver.options = images->GetNativeSaveOptions(target, pixels, meta);
        ASSERT_TRUE(saver.options);
        saver.progress = &progress;
        // Starts as true, so a failing save has to set it to false itself.
        saver.saved = true;
        progress.reset();
        struct rlimit old { };
        void (*previous)(int) = SIG_DFL;
        if (!c.folderInTheWay) {
            getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit small = old;
            // Only the soft limit is lowered. The hard limit stays, so the old value can be
            // restored without special rights.
            small.rlim_cur = 1000;
            // The signal is ignored before the limit takes effect: by default SIGXFSZ ends the
            // process, whereas when ignored it lets the write fail with EFBIG.
            previous = signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // The outcome is held back and asserted after the limit and the signal handler are
        // restored. An assertion here would leave the test early, with the limit still on the
        // whole process.
        const bool ran = TestSupport::runQueued(saver, 120000);
        if (!c.folderInTheWay) {
            setrlimit(RLIMIT_FSIZE, &old);
            signal(SIGXFSZ, previous);
        }
        ASSERT_TRUE(ran);
        EXPECT_FALSE(saver.saved);
        // The expected message names the final target, not the temporary, followed by the system's
        // text for the errno. Passing both strings to one arg() call keeps a percent sign in the
        // path from being read as a placeholder.
        EXPECT_EQ(images->LastError(), QStringLiteral("Could not save the file %1: %2")
                                           .arg(target, QString::fromLocal8Bit(std::strerror(c.expectedErrno))));
        EXPECT_EQ(readFile(c.folderInTheWay ? target + QStringLiteral("/inside") : target), QByteArray("old contents"));
        saver.options = nullptr;
    }
    // Nothing but what the test made.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png*"), QStringLiteral(".*png*")},
                                           QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("folder.png"), QStringLiteral("kept.png")}));
}

TEST_F(ScriptedLoads, an_exception_out_of_a_save_fails_it_with_the_exceptions_text)
{
    // Makes the scripted format throw while the pixels are being converted for saving; the text
    // expected below is the exception's.
    scripted->convertThrows = true;
    writeFile(path("out.bmp"), QByteArray("old contents"));
    const Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    saver.manager = images.get();
    saver.options = images->GetNativeSaveOptions(path("out.bmp"), photoPlane(W, H, 1), meta);
    ASSERT_TRUE(saver.options);
    saver.progress = &progress;
    // Set to true beforehand, so the check below shows that the thread itself reports the failure
    // after the exception.
    saver.saved = true;
    ASSERT_TRUE(TestSupport::runQueued(saver, 120000));
    EXPECT_FALSE(saver.saved);
    EXPECT_EQ(images->LastError(), QStringLiteral("conversion failed"));
    // The exception must not cost the user the previous file: its old contents are still there.
    EXPECT_EQ(readFile(path("out.bmp")), QByteArray("old contents"));
    saver.options = nullptr;
}

} // namespace
