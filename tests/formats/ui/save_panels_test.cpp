/*
 * Builds save-option records together with their Qt panels, works the child widgets by object name
 * and checks what reaches the record's fields, its lost-feature flags and the Attention signal.
 * The panel is borrowed from the record, so a test keeps the record alive for as long as it
 * touches a widget. The later tests drive the registry's open and save calls with scripted dialogs
 * in place of real ones. Those dialogs share three globals: the script they consume, a count of
 * how often they ran and the last save request. ScriptedDialogs resets the globals and installs
 * the factories for the length of one scope.
 */
#include "../FormatsTestSupport.h"

#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/hdr/FileSaveOptionsHDR.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/native/FileSaveOptionsTavno.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/registry/FileFormatManager.h"
#include "formats/FormatUiHooks.h"
#include "formats/ui/FormatUi.h"
#include "document/DocumentData.h"
#include "document/Snapshots.h"

#include "MarkedTexts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QTranslator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include <functional>
#include <memory>
#include <thread>

using namespace FormatsTest;

namespace {

class SavePanels : public FormatsTestBase {
protected:
    void SetUp() override
    {
        FormatsTestBase::SetUp();
        // Runs before any record exists, because the tests expect a record to have its panel as
        // soon as it is constructed.
        FF::initFormatUi();
    }
};

// The fullest document used here. A JPEG record built with it has lost its alpha before anyone
// clicks, which the signal checks below rely on.
const FF::BaseCapsFlags kAlphaProfileExif(FF::eCapAlpha | FF::eCapProfile | FF::eCapExif);

// Puts a null parent in front of the arguments and the panel request (true) behind them. Arguments
// are deduced by value, so a caller must pass the constructor's own types; a plain integer would
// arrive as int. The request is not a guarantee: on a worker thread the record still comes without
// a panel.
template <class R, class... A>
Tavno::SmartPtr<R> withPanel(A... args)
{
    return Tavno::SmartPtr<R>(new R(nullptr, args..., true));
}

// Gives null when the record has no panel or when it is not a widget. The pointer is borrowed: a
// panel without a parent goes away with its record.
QWidget* panelOf(const FF::FileSaveOptionsBase& r)
{
    return qobject_cast<QWidget*>(r.Panel());
}

// Finds a widget anywhere below the panel by type and object name, so renaming a widget in a form
// breaks the tests that ask for it. The record must have a panel, since the result of panelOf is
// used unchecked.
template <class W>
W* child(const FF::FileSaveOptionsBase& r, const char* name)
{
    W* w = panelOf(r)->findChild<W*>(QString::fromLatin1(name));
    // ASSERT_TRUE needs a void function, so a missing widget is only recorded here, with its name,
    // and the caller still receives null.
    EXPECT_TRUE(w) << name;
    return w;
}

// The loss mark is the button's icon, so any icon at all counts as a warning.
bool hasWarning(QAbstractButton* box)
{
    return !box->icon().isNull();
}

// The TIFF record also takes the image size, which decides whether JPEG can be offered. A width of
// 3000 is well below libjpeg's limit of 65500, so in tests using this helper only depth and
// transparency can rule JPEG out.
Tavno::SmartPtr<FF::FileSaveOptionsTiff> tiffPanel(DS::ChannelType type, FF::BaseCapsFlags features)
{
    return Tavno::SmartPtr<FF::FileSaveOptionsTiff>(new FF::FileSaveOptionsTiff(
        nullptr, DS::CS_RGB, type, SizeT<int>(3000, 2000), features, FF::LostFeaturesFlags(), true));
}

} // namespace

TEST_F(SavePanels, every_record_made_with_a_panel_gets_its_form)
{
    struct Case {
        // Owning the record keeps its panel alive until the table goes out of scope.
        FF::FileSaveOptionsBase::ptr_t record;
        const char* objectName;
    };
    const FF::BaseCapsFlags none;
    const FF::LostFeaturesFlags noLoss;
    // Later checks index this table by position, so new rows belong at the end. PSD takes one more
    // argument, cast because withPanel forwards the deduced type, and HDR is built with float
    // channels.
    const Case cases[] = {
        {withPanel<FF::FileSaveOptionsTavno>(DS::CS_RGB, DS::CT_UInt8, none, noLoss), "SaveOptionsTavnoClass"},
        {withPanel<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, none, noLoss), "SaveOptionsBMPClass"},
        {withPanel<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, none, noLoss), "SaveOptionsJpegClass"},
        {withPanel<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, none, noLoss), "SaveOptionsPNGClass"},
        {withPanel<FF::FileSaveOptionsPSD>(DS::CS_RGB, DS::CT_UInt8, none, noLoss, (unsigned short)1),
         "SaveOptionsPSDClass"},
        {withPanel<FF::FileSaveOptionsHDR>(DS::CS_RGB, DS::CT_Float, none, noLoss), "SaveOptionsHDRClass"},
        {tiffPanel(DS::CT_UInt8, none), "SaveOptionsTiffClass"},
    };
    for (const Case& c : cases) {
        QWidget* panel = panelOf(*c.record);
        ASSERT_TRUE(panel) << c.objectName;
        EXPECT_EQ(panel->objectName(), QString::fromLatin1(c.objectName));
        // No parent was passed, so the record alone is responsible for the panel.
        EXPECT_FALSE(panel->parent());
    }
    EXPECT_EQ(panelOf(*cases[0].record)->windowTitle(), QStringLiteral("SaveOptionsTavno"));
    // The warning mark's resource came with the panels.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/png/Warning.png")));
    // exists() only proves that the resource is registered; loading it proves that the image
    // decodes too.
    EXPECT_FALSE(QPixmap(QStringLiteral(":/png/Warning.png")).isNull());
    // Index 5 is the HDR row, counting Tavno as 0.
    EXPECT_EQ(panelOf(*cases[5].record)->size(), QSize(143, 16));
}

TEST_F(SavePanels, a_feature_the_document_lacks_is_disabled_unchecked_and_unmarked)
{
    // The document has Exif only. Its missing profile cannot be lost, so that box is disabled
    // without a warning, unlike a feature which the document has and the format cannot keep.
    auto jpeg = withPanel<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, FF::BaseCapsFlags(FF::eCapExif),
                                                   FF::LostFeaturesFlags());
    QCheckBox* profile = child<QCheckBox>(*jpeg, "chProfile");
    EXPECT_FALSE(profile->isEnabled());
    EXPECT_FALSE(profile->isChecked());
    EXPECT_FALSE(hasWarning(profile));
    QCheckBox* exif = child<QCheckBox>(*jpeg, "chExif");
    EXPECT_TRUE(exif->isEnabled());
    EXPECT_TRUE(exif->isChecked());
    auto png =
        withPanel<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, FF::BaseCapsFlags(), FF::LostFeaturesFlags());
    EXPECT_FALSE(child<QCheckBox>(*png, "chAlpha")->isEnabled());
    EXPECT_FALSE(hasWarning(child<QCheckBox>(*png, "chAlpha")));
}

TEST_F(SavePanels, unchecking_profile_marks_the_loss_and_announces_it)
{
    auto jpeg =
        withPanel<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kAlphaProfileExif, FF::LostFeaturesFlags());
    // Attached after construction, so only signals caused by the clicks are counted. The string
    // form of SIGNAL is looked up at run time, which is needed because panelOf returns a plain
    // QWidget that does not declare Attention.
    QSignalSpy spy(panelOf(*jpeg), SIGNAL(Attention(int)));
    QCheckBox* profile = child<QCheckBox>(*jpeg, "chProfile");
    profile->click();
    // Must be an ASSERT: reading spy.at(0) below needs a recorded signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(jpeg->lostFeatures & FF::eLostProfile);
    EXPECT_FALSE(jpeg->usedOptions & FF::eCapProfile);
    // The signal carries the whole set of losses, not just the change. Here that is the profile
    // together with the alpha, which JPEG had lost from the start.
    EXPECT_EQ(spy.at(0).at(0).toInt(), int(jpeg->lostFeatures));
    EXPECT_TRUE(hasWarning(profile));
    // The second click takes back the profile loss and its mark, but the announced value still
    // contains the lost alpha and is not zero.
    profile->click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(jpeg->lostFeatures & FF::eLostProfile);
    EXPECT_FALSE(hasWarning(profile));
    EXPECT_EQ(spy.at(1).at(0).toInt(), int(jpeg->lostFeatures));
}

TEST_F(SavePanels, a_jpeg_panel_names_no_alpha_it_cannot_keep_and_loses_the_documents_from_the_start)
{
    auto jpeg =
        withPanel<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kAlphaProfileExif, FF::LostFeaturesFlags());
    // The label says what the file holds; the lost features say that the alpha goes.
    EXPECT_EQ(child<QLabel>(*jpeg, "lbColorSpace")->text(), QStringLiteral("RGB 8"));
    EXPECT_TRUE(jpeg->lostFeatures & FF::eLostAlpha);
    // Only the slider is moved, so the spin box and the record must both follow it to 33.
    child<QSlider>(*jpeg, "SliderQ")->setValue(33);
    EXPECT_EQ(child<QSpinBox>(*jpeg, "spinBoxQ")->value(), 33);
    EXPECT_EQ(jpeg->quality, 33u);
}

TEST_F(SavePanels, png_slider_drives_compression_and_transparency_the_colour_type)
{
    auto png = withPanel<FF::FileSaveOptionsPNG>(DS::CS_Gray, DS::CT_UInt8, FF::BaseCapsFlags(FF::eCapAlpha),
                                                 FF::LostFeaturesFlags());
    QLabel* label = child<QLabel>(*png, "lbColorSpace");
    EXPECT_EQ(label->text(), QStringLiteral("Gray 8 (Alpha)"));
    // PNG colour type 4 is grey with alpha and 0 is plain grey, so dropping the alpha below must
    // turn 4 into 0.
    EXPECT_EQ(png->colorType, 4);
    child<QSlider>(*png, "SliderCompr")->setValue(9);
    EXPECT_EQ(child<QSpinBox>(*png, "spinBoxCompr")->value(), 9);
    EXPECT_EQ(png->compression, 9u);
    child<QCheckBox>(*png, "chAlpha")->click();
    EXPECT_EQ(png->colorType, 0);
    // Unticking transparency changes the colour type but leaves the label's text alone.
    EXPECT_EQ(label->text(), QStringLiteral("Gray 8 (Alpha)"));
    child<QCheckBox>(*png, "chInterlaced")->click();
    EXPECT_TRUE(png->interlaced);
}

TEST_F(SavePanels, bmp_compression_and_flipping_exclude_each_other)
{
    auto grey =
        withPanel<FF::FileSaveOptionsBMP>(DS::CS_Gray, DS::CT_UInt8, FF::BaseCapsFlags(), FF::LostFeaturesFlags());
    QCheckBox* compress = child<QCheckBox>(*grey, "chCompress");
    QCheckBox* flip = child<QCheckBox>(*grey, "chFlip");
    EXPECT_TRUE(compress->isEnabled());
    // Flipping is switched on first so that choosing compression has something to undo, both in
    // the record and in the check box.
    flip->click();
    EXPECT_TRUE(grey->flipped);
    compress->click();
    EXPECT_TRUE(grey->compress);
    EXPECT_FALSE(grey->flipped);
    EXPECT_FALSE(flip->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*grey, "chProfile")->isEnabled());

    auto rgba = withPanel<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, FF::BaseCapsFlags(FF::eCapAlpha),
                                                  FF::LostFeaturesFlags());
    EXPECT_FALSE(child<QCheckBox>(*rgba, "chCompress")->isEnabled());
    // Four channels of 8 bits make 32 bits per pixel; without alpha, three channels make 24.
    EXPECT_EQ(rgba->bitDepth, 32);
    QSignalSpy spy(panelOf(*rgba), SIGNAL(Attention(int)));
    child<QCheckBox>(*rgba, "chAlpha")->click();
    EXPECT_EQ(rgba->bitDepth, 24);
    EXPECT_TRUE(rgba->lostFeatures & FF::eLostAlpha);
    // One click changes both the bit depth and the losses, yet it is announced once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(child<QLabel>(*rgba, "lbColorSpace")->text(), QStringLiteral("RGB 8 (Alpha)"));
}

TEST_F(SavePanels, a_grey_bmp_offers_no_transparency_and_says_it_is_lost)
{
    // Grey rows have no alpha: the panel neither offers to keep it nor hides the loss, and the
    // stored choice of colour documents survives.
    QSettings().setValue(QStringLiteral("FileOptions/BMP/UsedAlpha"), true);
    {
        // The inner block ends this record's life before the settings are read back, so anything
        // stored up to its destruction is covered by the check that follows.
        auto grey = withPanel<FF::FileSaveOptionsBMP>(DS::CS_Gray, DS::CT_UInt8, FF::BaseCapsFlags(FF::eCapAlpha),
                                                      FF::LostFeaturesFlags());
        QCheckBox* alpha = child<QCheckBox>(*grey, "chAlpha");
        EXPECT_FALSE(alpha->isEnabled());
        EXPECT_FALSE(alpha->isChecked());
        EXPECT_TRUE(hasWarning(alpha));
        EXPECT_TRUE(grey->lostFeatures & FF::eLostAlpha);
        // One grey channel of 8 bits; the document's alpha adds nothing to the depth.
        EXPECT_EQ(grey->bitDepth, 8);
    }
    // The grey panel's box was unticked because it was unavailable, not by choice, so that state
    // must not overwrite the stored true.
    EXPECT_TRUE(QSettings().value(QStringLiteral("FileOptions/BMP/UsedAlpha")).toBool());
    auto rgba = withPanel<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, FF::BaseCapsFlags(FF::eCapAlpha),
                                                  FF::LostFeaturesFlags());
    EXPECT_TRUE(child<QCheckBox>(*rgba, "chAlpha")->isChecked());
    EXPECT_FALSE(rgba->lostFeatures & FF::eLostAlpha);
}

TEST_F(SavePanels, tiff_jpeg_follows_transparency_and_brings_its_rules)
{
    auto t = tiffPanel(DS::CT_UInt8, FF::BaseCapsFlags(FF::eCapAlpha));
    QRadioButton* jpeg = child<QRadioButton>(*t, "radioButtonJPEG");
    QCheckBox* alpha = child<QCheckBox>(*t, "chAlpha");
    // Alpha is still kept at this point, and that alone holds JPEG back: unticking it below
    // enables the button.
    EXPECT_FALSE(jpeg->isEnabled());
    // isVisibleTo asks whether the widget would show if the panel did. The panel is never shown
    // here, so isVisible would be false for every child and prove nothing.
    EXPECT_FALSE(child<QCheckBox>(*t, "chLayers")->isVisibleTo(panelOf(*t)));
    EXPECT_FALSE(child<QGroupBox>(*t, "groupDivision")->isVisibleTo(panelOf(*t)));
    alpha->click();
    EXPECT_TRUE(jpeg->isEnabled());
    jpeg->click();
    // These are the values of the TIFF compression tag: 1 is none, 7 is JPEG and 8 is Deflate.
    EXPECT_EQ(t->compression, 7);
    EXPECT_TRUE(child<QGroupBox>(*t, "groupJpegQuality")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(*t, "radioButtonContig")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(*t, "radioButtonPlanar")->isEnabled());
    // Choosing JPEG fixes the strip height at 16 rows, so the 2000 rows of this image make 125
    // strips. It also forces interleaved samples, which is planar configuration 1.
    EXPECT_EQ(t->rowsPerStrip, 16u);
    EXPECT_EQ(t->planar, 1);
    // Keeping alpha again while JPEG is selected must move the choice elsewhere, here to Deflate,
    // and hand the planar option back.
    alpha->click();
    EXPECT_TRUE(child<QRadioButton>(*t, "radioButtonDeflate")->isChecked());
    EXPECT_EQ(t->compression, 8);
    EXPECT_FALSE(jpeg->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(*t, "radioButtonPlanar")->isEnabled());
}

TEST_F(SavePanels, tiff_16_bit_never_offers_jpeg_and_falls_back_from_a_stored_jpeg)
{
    // The settings must be stored before the panel is built, because the checks read the state it
    // starts with and no click comes in between.
    QSettings().setValue(QStringLiteral("FileOptions/Tiff/Compression"), 7);
    // 19789 is 0x4D4D, the two letters MM that open a big-endian TIFF.
    QSettings().setValue(QStringLiteral("FileOptions/Tiff/Format"), 19789);
    auto t = tiffPanel(DS::CT_UInt16, FF::BaseCapsFlags(FF::eCapAlpha));
    // The stored JPEG cannot be used at 16 bits, so the panel starts with no compression, value 1.
    // This differs from the move to Deflate when alpha is ticked again in an 8-bit panel.
    EXPECT_TRUE(child<QRadioButton>(*t, "radioButtonNone")->isChecked());
    EXPECT_EQ(t->compression, 1);
    EXPECT_TRUE(child<QRadioButton>(*t, "radioButtonMM")->isChecked());
    EXPECT_EQ(t->format, 0x4D4D);
    QRadioButton* jpeg = child<QRadioButton>(*t, "radioButtonJPEG");
    QCheckBox* alpha = child<QCheckBox>(*t, "chAlpha");
    // Both states of the box are tried, because at 8 bits unticking it is what enables JPEG; here
    // the depth has to win each time.
    alpha->click();
    EXPECT_FALSE(jpeg->isEnabled());
    alpha->click();
    EXPECT_FALSE(jpeg->isEnabled());
    EXPECT_EQ(child<QLabel>(*t, "LabelCS")->text(), QStringLiteral("RGB 16 (Alpha)"));
}

// Strips are as wide as the image, and 70000 exceeds the 65500 that libjpeg accepts. The depth is
// 8 bits, so once alpha is dropped the width is the only obstacle left.
TEST_F(SavePanels, tiff_never_offers_jpeg_for_strips_wider_than_libjpeg_takes)
{
    Tavno::SmartPtr<FF::FileSaveOptionsTiff> t(new FF::FileSaveOptionsTiff(
        nullptr, DS::CS_RGB, DS::CT_UInt8, SizeT<int>(70000, 100), FF::BaseCapsFlags(FF::eCapAlpha),
        FF::LostFeaturesFlags(), true));
    QRadioButton* jpeg = child<QRadioButton>(*t, "radioButtonJPEG");
    EXPECT_FALSE(jpeg->isEnabled());
    child<QCheckBox>(*t, "chAlpha")->click();
    // Confirms that the click took effect; otherwise the disabled button below could be put down
    // to the alpha.
    EXPECT_FALSE(t->Keeps(FF::eCapAlpha));
    EXPECT_FALSE(jpeg->isEnabled());
    EXPECT_EQ(t->allowedCompressions, 0x0F);
}

TEST_F(SavePanels, the_hdr_panel_is_empty_and_silent)
{
    // All three features are passed in, and still no widget appears to warn about any of them.
    auto hdr = withPanel<FF::FileSaveOptionsHDR>(DS::CS_RGB, DS::CT_Float, kAlphaProfileExif, FF::LostFeaturesFlags());
    EXPECT_TRUE(panelOf(*hdr)->findChildren<QWidget*>().isEmpty());
}

TEST_F(SavePanels, a_panel_without_parent_dies_with_its_record_also_on_a_worker)
{
    // QPointer turns null when its object is destroyed, which lets the test see the deletion
    // without owning the panel.
    QPointer<QObject> panel;
    {
        auto jpeg =
            withPanel<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kAlphaProfileExif, FF::LostFeaturesFlags());
        panel = jpeg->Panel();
        ASSERT_TRUE(panel);
    }
    EXPECT_FALSE(panel);

    auto png = withPanel<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt8, kAlphaProfileExif, FF::LostFeaturesFlags());
    panel = png->Panel();
    // The record is moved into the lambda so that the worker drops the last reference. The lambda
    // is mutable because reset() changes the captured pointer.
    std::thread worker([held = std::move(png)]() mutable { held.reset(); });
    worker.join();
    // Widgets may only be destroyed on the GUI thread, so the panel's deletion arrives here as a
    // posted event. No event loop runs in the test, so it is delivered by hand, after join() has
    // made sure that the worker is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);

    // A panel the dialog holds stays with its parent.
    QWidget host;
    {
        auto tiff = tiffPanel(DS::CT_UInt8, FF::BaseCapsFlags());
        // With a parent set, the panel belongs to the host and must survive the record. The host
        // is declared outside the block so that it is still alive for the check.
        panelOf(*tiff)->setParent(&host);
        panel = tiff->Panel();
    }
    EXPECT_TRUE(panel);
}

TEST_F(SavePanels, no_panel_is_made_off_the_gui_thread)
{
    // Starts as true so that the test fails unless the worker really writes false. It is read only
    // after join(), so the two threads never touch it at the same time.
    bool hasPanel = true;
    std::thread worker([&] {
        auto jpeg =
            withPanel<FF::FileSaveOptionsJpeg>(DS::CS_RGB, DS::CT_UInt8, kAlphaProfileExif, FF::LostFeaturesFlags());
        hasPanel = jpeg->Panel() != nullptr;
    });
    worker.join();
    EXPECT_FALSE(hasPanel);
}

// ---- the registry around its file dialogs -----------------------------------------------------

namespace {

// Dialogs behind the registry's seam that answer from a script: each exec() takes the next name
// (an empty one cancels). The save dialog records its request and answers with the options of
// the named file's format.
QStringList g_script;
// Counts exec() calls of both dialog kinds, which shows whether the registry asked again or gave
// up.
int g_shown = 0;
// The most recent save request, kept so that a test can inspect it after the dialog is gone.
FF::SaveDialogRequest g_request;

class ScriptedLoad : public FF::ILoadFileDialog {
public:
    // Has the signature of the load factory; the arguments are ignored because the script alone
    // decides the answer.
    static FF::ILoadFileDialog* make(QWidget*, const FF::FileFormatManager*, const QString&, bool)
    {
        return new ScriptedLoad;
    }
    bool exec() override
    {
        ++g_shown;
        // A used-up script acts like a cancel. That also ends the registry's loop of asking again
        // after a failed load, which could otherwise never finish.
        name_ = g_script.isEmpty() ? QString() : g_script.takeFirst();
        return !name_.isEmpty();
    }
    QStringList fileNames() const override { return {name_}; }

private:
    QString name_;
};

class ScriptedSave : public FF::ISaveFileDialog {
public:
    static FF::ISaveFileDialog* make(const FF::SaveDialogRequest& request)
    {
        // Recorded when the dialog is made, so the request is available even if the dialog is then
        // cancelled.
        g_request = request;
        return new ScriptedSave(request);
    }
    explicit ScriptedSave(const FF::SaveDialogRequest& request) : request_(request) {}
    bool exec() override
    {
        ++g_shown;
        const QString name = g_script.isEmpty() ? QString() : g_script.takeFirst();
        if (name.isEmpty())
            return false;
        const DS::PixelPlane& plane = *request_.plane;
        // The format follows from the answered name's suffix, not from the one suggested in the
        // request. The larger side of the plane is passed as the size, so an 8 by 8 plane asks for
        // 8.
        const FF::FileFormatBase* format = request_.manager->GetCodec(
            QFileInfo(name).suffix(), FF::FileFormatManager::eSave, unsigned(std::max(plane.width(), plane.height())), true);
        // A suffix without a codec for saving ends like a cancel, with no options set.
        if (!format)
            return false;
        options_ = request_.manager->MakeSaveOptions(format, request_.states, plane, request_.metaData, false);
        if (options_)
            options_->fileName = name;
        return bool(options_);
    }
    FF::FileSaveOptionsBase::ptr_t options() const override { return options_; }

private:
    // A copy of its own, because exec() runs after the factory has returned.
    FF::SaveDialogRequest request_;
    FF::FileSaveOptionsBase::ptr_t options_;
};

// Registers the scripted dialogs for one test and clears them after it.
struct ScriptedDialogs {
    explicit ScriptedDialogs(const QStringList& script)
    {
        g_script = script;
        // Cleared along with the request, so nothing left by an earlier test can satisfy a check.
        g_shown = 0;
        g_request = FF::SaveDialogRequest();
        FF::SetFileDialogFactories(&ScriptedLoad::make, &ScriptedSave::make);
    }
    // Being a destructor, it also runs when a failed ASSERT leaves the test early, so the scripted
    // dialogs cannot leak into the next test.
    ~ScriptedDialogs() { FF::SetFileDialogFactories(nullptr, nullptr); }
};

} // namespace

TEST_F(SavePanels, save_dialog_gets_the_folder_name_and_format_and_its_options_are_returned)
{
    QTemporaryDir dir;
    FF::FileFormatManager registry;
    const DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(8, 8));
    // The answer is a .jpg while the call suggests a .png, so the test can tell the requested
    // format from the chosen one.
    ScriptedDialogs dialogs({dir.filePath(QStringLiteral("picture.jpg"))});
    FF::FileSaveOptionsBase::ptr_t options =
        registry.GetSaveOptions(static_cast<QWidget*>(nullptr), dir.filePath(QStringLiteral("picture.png")), plane, {});
    // The suggested path must arrive split: the directory as folder and picture.png as name.
    EXPECT_EQ(g_request.folder, QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(g_request.name, QStringLiteral("picture.png"));
    ASSERT_TRUE(g_request.format);
    EXPECT_EQ(g_request.format->FileFormatType(), FF::eFilePNG);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->fileName, dir.filePath(QStringLiteral("picture.jpg")));
    ASSERT_TRUE(options->format);
    EXPECT_EQ(options->format->FileFormatType(), FF::eFileJpeg);
    EXPECT_TRUE(options->plane.fastIsClone(plane));
}

TEST_F(SavePanels, a_cancelled_or_missing_save_dialog_gives_no_options)
{
    QTemporaryDir dir;
    FF::FileFormatManager registry;
    const DS::PixelPlane plane(DS::ChannelSet::standardChannels(DS::CS_RGB, false), DS::CT_UInt8, SizeT<int>(8, 8));
    {
        ScriptedDialogs dialogs({QString()});
        EXPECT_FALSE(registry.GetSaveOptions(static_cast<QWidget*>(nullptr), dir.filePath(QStringLiteral("a.png")), plane, {}));
        // One showing only: a cancelled save is not asked again.
        EXPECT_EQ(g_shown, 1);
    }
    // The block above has ended and cleared the factories, so this call has no dialog to show and
    // must still return empty options.
    EXPECT_FALSE(registry.GetSaveOptions(static_cast<QWidget*>(nullptr), dir.filePath(QStringLiteral("a.png")), plane, {}));
}

TEST_F(SavePanels, open_dialog_comes_back_after_a_failed_load_until_cancelled)
{
    QTemporaryDir dir;
    // The name promises a PNG but the content is plain text, so the choice is accepted and the
    // load then fails.
    QFile noise(dir.filePath(QStringLiteral("noise.png")));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write("not an image");
    noise.close();
    FF::FileFormatManager registry;
    registry.SetSilentMode(true);
    // The first showing picks the broken file and the second cancels, which gives the count of two
    // below.
    ScriptedDialogs dialogs({noise.fileName(), QString()});
    Doc::snapshots_t states;
    EXPECT_FALSE(registry.LoadDataWithDialog(nullptr, dir.path(), states, nullptr));
    // The final cancel is what remains as the last error, not the failed load before it.
    EXPECT_EQ(registry.LastError(), QStringLiteral("Canceled by user"));
    EXPECT_EQ(g_shown, 2);
}

TEST_F(SavePanels, open_dialog_loads_the_chosen_image_and_names_it_in_its_metadata)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("red.png"));
    QImage red(5, 3, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(name, "PNG"));
    FF::FileFormatManager registry;
    ScriptedDialogs dialogs({name});
    Doc::snapshots_t states;
    ASSERT_TRUE(registry.LoadDataWithDialog(nullptr, dir.path(), states, nullptr));
    // Stops the test before element 0 is read from an empty list.
    ASSERT_EQ(states.snapshots.size(), 1u);
    const auto& meta = states.snapshots[0].document->GetMetaData();
    ASSERT_TRUE(meta);
    // The hint holds the full path that the dialog returned, not just red.png.
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), name);
    EXPECT_EQ(g_shown, 1);
}

TEST_F(SavePanels, every_panel_names_what_the_file_holds_in_the_language_in_force)
{
    // The expected texts carry square brackets, so a label that bypassed translation would show up
    // by lacking them. The brackets surround the whole label once, including its alpha part.
    TestSupport::MarkedTexts marked("FileFormat");
    // Installed before any panel is built, since the labels are read straight after construction.
    ASSERT_TRUE(QCoreApplication::installTranslator(&marked));
    const FF::BaseCapsFlags alpha(FF::eCapAlpha);
    const FF::BaseCapsFlags none;
    const FF::LostFeaturesFlags lost;
    // The record passed in is a temporary that lives until the caller's expression ends, so the
    // text is copied out before the panel disappears.
    const auto label = [](const auto& options, const char* name) { return child<QLabel>(*options, name)->text(); };
    const struct {
        const char* name;
        // Building the panel is put off until the loop calls this, so a failure inside child() is
        // reported under the trace of its own case.
        std::function<QString()> shown;
        QString expected;
    } cases[] = {
        {"png grey with alpha",
         [&] { return label(withPanel<FF::FileSaveOptionsPNG>(DS::CS_Gray, DS::CT_UInt8, alpha, lost), "lbColorSpace"); },
         QStringLiteral("[Gray 8 (Alpha)]")},
        {"png rgb 16",
         [&] { return label(withPanel<FF::FileSaveOptionsPNG>(DS::CS_RGB, DS::CT_UInt16, none, lost), "lbColorSpace"); },
         QStringLiteral("[RGB 16]")},
        {"png palette",
         [&] { return label(withPanel<FF::FileSaveOptionsPNG>(DS::CS_Indexed, DS::CT_UInt8, none, lost), "lbColorSpace"); },
         QStringLiteral("[Palette 8]")},
        {"bmp with alpha",
         [&] { return label(withPanel<FF::FileSaveOptionsBMP>(DS::CS_RGB, DS::CT_UInt8, alpha, lost), "lbColorSpace"); },
         QStringLiteral("[RGB 8 (Alpha)]")},
        {"jpeg grey",
         [&] { return label(withPanel<FF::FileSaveOptionsJpeg>(DS::CS_Gray, DS::CT_UInt8, none, lost), "lbColorSpace"); },
         QStringLiteral("[Gray 8]")},
        {"tiff rgb 16 with alpha", [&] { return label(tiffPanel(DS::CT_UInt16, alpha), "LabelCS"); },
         QStringLiteral("[RGB 16 (Alpha)]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown(), c.expected);
    }
    // The loop uses EXPECT, which does not leave the test, so this line is reached after a
    // mismatch too and later tests see unmarked texts.
    QCoreApplication::removeTranslator(&marked);
}
