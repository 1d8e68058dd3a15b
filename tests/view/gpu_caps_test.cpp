// The capability probe on Mesa and with injected answers: the viewport's test, its failure
// texts and the failing widget, the record per screen, and the common error report.
#include "EventWaits.h"
#include "GLTestSupport.h"
#include "ViewTestSupport.h"

#include "app/base/ShellServices.h"
#include "view/gpu/GPUCaps.h"

#include <QFile>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <GL/glext.h>

#include <map>
#include <set>
#include <string>

using namespace Tavno::GPU;
using ViewTest::MessageLog;

namespace {

// Runs the viewport's capability test against real OpenGL answers and against answers that have
// been altered one by one, then compares the stored record, the failure text and the painted
// widget with what each answer should lead to. A test sets up a probe, puts it in place through a
// scope object that also resets the shared record, and then asks a viewport or the record itself
// to probe. Because that record outlives a test, the scope fills it again with the previous probe
// when it ends. The last tests leave the injected probe out and check the record lookup by screen
// and the error report.
constexpr unsigned kRequested = FastViewport::kRequestedExtensions;

// The default probe with some answers replaced.
class AnswerProbe : public cCapsProbe {
public:
    // Counts the attempt before deciding, so a refused one is counted as well. With noContext set
    // the real probe is not started at all.
    bool Begin(int screen) override
    {
        ++begins;
        return !noContext && cCapsProbe::Begin(screen);
    }
    // Filters the real extension list instead of supplying a made-up one, so the names that are
    // left are still those of the running driver.
    const char* String(unsigned name) override
    {
        if (name == GL_RENDERER && renderer)
            return renderer;
        if (name == GL_EXTENSIONS && !dropped.empty()) {
            const char* real = cCapsProbe::String(name);
            std::string words = real ? real : "";
            m_Extensions.clear();
            // Splits at single spaces: for "GL_A GL_B" the first word spans 0 to 4, the next
            // search starts at 5 and finds no space, so the word ends at 9 and the loop stops at
            // 10. Doubled or trailing spaces give empty words, which are skipped.
            std::size_t at = 0;
            while (at < words.size()) {
                std::size_t end = words.find(' ', at);
                if (end == std::string::npos)
                    end = words.size();
                const std::string word = words.substr(at, end - at);
                // Whole words are compared, so dropping one name leaves a longer name that starts
                // with it in the list.
                bool drop = false;
                for (const std::string& d : dropped)
                    drop = drop || d == word;
                if (!word.empty() && !drop)
                    m_Extensions += word + ' ';
                at = end + 1;
            }
            // The pointer refers to the member string and stays good until the next filtered
            // request rewrites it or the probe is destroyed.
            return m_Extensions.c_str();
        }
        return cCapsProbe::String(name);
    }
    int Integer(unsigned name) override
    {
        // A negative value means "ask the driver", which leaves 0 usable as an injected answer.
        if (name == GL_MAX_TEXTURE_SIZE && maxTexture >= 0)
            return maxTexture;
        if (name == GL_MAX_TEXTURE_UNITS_ARB && units >= 0)
            return units;
        return cCapsProbe::Integer(name);
    }
    bool FormatSupported(eTexFormat format) override
    {
        if (format == eTexFmt_A8R8G8B8 && noFormat7)
            return false;
        return cCapsProbe::FormatSupported(format);
    }

    int begins = 0;
    bool noContext = false;
    int maxTexture = -1;
    int units = -1;
    bool noFormat7 = false;
    const char* renderer = nullptr;
    std::vector<std::string> dropped;

private:
    // Keeps the filtered list alive after String() returns; a local string would leave the caller
    // with a dangling pointer.
    std::string m_Extensions;
};

// Puts the probe in place with a record that has not been probed; afterwards the real probe
// fills the record again for the tests that follow.
class ProbeScope {
public:
    // The probe is held by pointer and not owned. Declare it before the scope, so that it is
    // destroyed after the scope has put the previous one back.
    explicit ProbeScope(cCapsProbe* probe) : m_Previous(SetCapsProbe(probe))
    {
        // Clears the text and sets the state to 0. Without this an answer kept from an earlier
        // test would be returned and the injected probe never asked.
        GPUCaps::Get(-1)->SetInitsErrorText(QString(), 0);
    }
    ~ProbeScope()
    {
        // The previous probe must be back before Init runs, or the record would be filled from the
        // injected answers once more.
        SetCapsProbe(m_Previous);
        GPUCaps::Get(-1)->Init(OGL::Extensions(int(kRequested)));
    }

private:
    cCapsProbe* m_Previous;
};

// The implementation's own strings, read in a context of our own.
struct sStrings {
    QString vendor, renderer, version;
};

sStrings RealStrings()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    context.create();
    context.makeCurrent(&surface);
    // glGetString needs the context to be current, and the texts are copied into QStrings before
    // doneCurrent() gives it up.
    sStrings s{QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VENDOR))),
               QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_RENDERER))),
               QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VERSION)))};
    context.doneCurrent();
    return s;
}

// The opening line of a failure text, built from strings read outside the probe, so the expected
// value does not depend on the code being tested.
QString Header()
{
    const sStrings s = RealStrings();
    return QStringLiteral("Videocard < %1 ( %2 : %3 ) > not supported required caps:\n").arg(s.vendor, s.renderer, s.version);
}

// The address here must equal the one ShellScope stores, since the tests compare the whole text.
const QString kSendLog = QStringLiteral("\nPlease send us the log file \"TAVNO.log\" to help@example.org\n");

// The shell's settings with the support address of the failure texts.
class ShellScope {
public:
    ShellScope()
        : m_Store(m_Dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat), m_Services(&m_Store)
    {
        m_Store.setValue(QLatin1String(FastViewport::kSupportAddressKey), QStringLiteral("help@example.org"));
        Tavno::ShellServices::setInstance(&m_Services);
    }
    // Withdraws the instance before the members are destroyed, so nobody can reach services whose
    // settings are gone.
    ~ShellScope() { Tavno::ShellServices::setInstance(nullptr); }

private:
    // The order of these members matters: the settings file lies in the folder and the services
    // use the settings, so they are built in this order and destroyed in reverse.
    QTemporaryDir m_Dir;
    QSettings m_Store;
    Tavno::ShellServices m_Services;
};

int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    // Alpha is masked off on both sides, so an opaque and a transparent pixel of the same colour
    // count alike.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
    return n;
}

} // namespace

TEST(CapabilityProbe, mesa_passes_the_viewport_test_and_a_second_viewport_does_not_probe_again)
{
    AnswerProbe counting;
    ProbeScope scope(&counting);
    FastViewport first;
    EXPECT_TRUE(first.DoTestDrawCaps());
    const GPUCaps* caps = first.getGPUCaps();
    EXPECT_EQ(caps->initState, 1);
    EXPECT_TRUE(caps->formatSupported[eTexFmt_A8R8G8B8]);
    EXPECT_FALSE(caps->formatSupported[eTexFmt_X8R8G8B8]) << "6 is never probed";
    EXPECT_EQ(unsigned(caps->extensions), kRequested) << "Mesa has every requested extension";
    EXPECT_GE(caps->maxTextureSize, 128);
    EXPECT_GE(caps->textureUnits, 2);
    // These strings come from a separate context that bypasses the probe, so reading them does not
    // raise the begin count checked below.
    const sStrings s = RealStrings();
    EXPECT_EQ(caps->version, s.version);
    EXPECT_EQ(caps->vendor, s.vendor);
    EXPECT_EQ(caps->renderer, s.renderer);
    EXPECT_EQ(caps->pixelOffset[0], 0.375f);
    EXPECT_EQ(counting.begins, 1);

    FastViewport second;
    EXPECT_TRUE(second.DoTestDrawCaps());
    EXPECT_EQ(counting.begins, 1) << "the second viewport takes the stored answer";
}

TEST(CapabilityProbe, failure_texts_name_each_missing_requirement)
{
    struct sCase {
        const char* name;
        void (*setup)(AnswerProbe&);
        QString lines;
        // Whether the request to send the log closes the text. In the table it goes with a dropped
        // extension, not with a limit or a format that falls short.
        bool sendLog;
    };
    const sCase cases[] = {
        {"small texture, one unit, every extension",
         [](AnswerProbe& p) {
             p.maxTexture = 64;
             p.units = 1;
         },
         QStringLiteral(" Too small texture size: 64x64\n Not enough blend stages: 1\n"), false},
        {"no 32-bit BGRA", [](AnswerProbe& p) { p.noFormat7 = true; },
         QStringLiteral(" Not supported texture format: 32BGRA\n"), false},
        {"no multitexturing", [](AnswerProbe& p) { p.dropped = {"GL_ARB_multitexture"}; },
         QStringLiteral(" Not enough blend stages: 1\n ARB_multitexture\n"), true},
        {"no texture-environment combine",
         [](AnswerProbe& p) { p.dropped = {"GL_ARB_texture_env_combine", "GL_EXT_texture_env_combine"}; },
         QStringLiteral(" XXX_texture_env_combine\n"), true},
        {"an optional extension missing besides",
         [](AnswerProbe& p) {
             // The small texture makes the test fail; the dropped extension adds no line of its
             // own but still brings the closing request.
             p.maxTexture = 64;
             p.dropped = {"GL_NV_blend_square"};
         },
         QStringLiteral(" Too small texture size: 64x64\n"), true},
    };
    ShellScope shell;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerProbe probe;
        c.setup(probe);
        ProbeScope scope(&probe);
        // Made after the probe scope and therefore destroyed first, so messages from the scope's
        // final probing do not reach it.
        MessageLog log;
        FastViewport viewport;
        EXPECT_FALSE(viewport.DoTestDrawCaps());
        // The log is checked for the text without the closing request, while the record holds
        // both.
        const QString english = Header() + c.lines;
        EXPECT_EQ(viewport.getGPUCaps()->initState, -1);
        EXPECT_EQ(viewport.getGPUCaps()->InitsErrorText(), english + (c.sendLog ? kSendLog : QString()));
        EXPECT_TRUE(log.Has(english)) << "the English text goes to the log";
        EXPECT_FALSE(viewport.DoTestDrawCaps()) << "the answer is kept";
    }
}

TEST(CapabilityProbe, without_a_context_no_accelerator_is_found)
{
    ShellScope shell;
    AnswerProbe probe;
    probe.noContext = true;
    ProbeScope scope(&probe);
    MessageLog log;
    FastViewport viewport;
    EXPECT_FALSE(viewport.DoTestDrawCaps());
    // No strings can be read without a context, so the expected text has no line naming the card.
    const QString english = QStringLiteral("No graphic 3d accelerator has been found.\n");
    EXPECT_EQ(viewport.getGPUCaps()->InitsErrorText(), english + kSendLog);
    EXPECT_TRUE(log.Has(english));
}

// Notes every text the viewport looks up and answers nothing, so the source text is used.
class RecordingTranslator : public QTranslator {
public:
    // A translator with no catalogue loaded counts as empty; answering false makes Qt treat this
    // one as having content.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "Tavno::GPU::FastViewport")
            asked.insert(QString::fromUtf8(source));
        // The null string matters: Qt then goes on to the next translator and at last to the
        // source text, whereas an empty but non-null string would be taken as the translation.
        return QString();
    }

    // Mutable because translate() is const. As a set it holds a text once, however often it is
    // looked up.
    mutable std::set<QString> asked;
};

// The finished translations of one context in a shipped catalogue, by source text.
std::map<QString, QString> ShippedTranslations(const QString& path, const QString& context)
{
    std::map<QString, QString> out;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    // These keep their values between elements: a context's name is read once and applies to the
    // messages that follow, and a message is judged when its end tag arrives.
    QString name, source, translation;
    bool unfinished = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("name")) {
                name = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // Any type attribute rules the entry out, so obsolete and vanished entries are
                // left out along with unfinished ones.
                unfinished = !xml.attributes().value(QLatin1String("type")).isEmpty();
                // A translation may contain child elements, which readElementText() would
                // otherwise report as an error.
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message")) {
            if (name == context && !unfinished && !translation.isEmpty())
                out[source] = translation;
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return out;
}

TEST(CapabilityProbe, every_failure_text_is_translated_in_every_listed_language)
{
    // Every way the test fails, so that every line it can show is asked for.
    const std::vector<void (*)(AnswerProbe&)> failures = {
        [](AnswerProbe& p) { p.noContext = true; },
        [](AnswerProbe& p) {
            p.maxTexture = 64;
            p.units = 1;
            p.noFormat7 = true;
            p.dropped = {"GL_ARB_multitexture", "GL_ARB_texture_env_combine", "GL_EXT_texture_env_combine"};
        },
    };
    ShellScope shell;
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    for (auto setup : failures) {
        AnswerProbe probe;
        setup(probe);
        ProbeScope scope(&probe);
        MessageLog log;
        FastViewport viewport;
        EXPECT_FALSE(viewport.DoTestDrawCaps());
    }
    // Removed before the catalogues are read, so later lookups do not add to the set being
    // checked.
    QCoreApplication::removeTranslator(&recorder);
    // Guards the loops below, which would pass without checking anything if no text had been
    // recorded.
    ASSERT_GE(recorder.asked.size(), 7u) << "the failure texts were looked up";

    for (const char* code : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        SCOPED_TRACE(code);
        const std::map<QString, QString> shipped = ShippedTranslations(
            QStringLiteral(MATTECORE_SOURCE_DIR "/resources/TavnoLib/Translations/tavnolib_%1.ts").arg(QLatin1String(code)),
            QStringLiteral("Tavno::GPU::FastViewport"));
        for (const QString& text : recorder.asked) {
            const auto found = shipped.find(text);
            EXPECT_TRUE(found != shipped.end()) << "no translation of \"" << text.toStdString() << '"';
            // The lines are joined as they stand: a translation keeps the source's line breaks.
            if (found != shipped.end())
                EXPECT_EQ(found->second.endsWith(QLatin1Char('\n')), text.endsWith(QLatin1Char('\n'))) << text.toStdString();
        }
    }
}

TEST(CapabilityProbe, a_failing_viewport_shows_white_text_on_blue_and_the_navigator_only_blue)
{
    AnswerProbe probe;
    probe.maxTexture = 64;
    probe.units = 1;
    ProbeScope scope(&probe);
    // Both viewports run under one scope, so the second is shown with the failure already on
    // record. The object name is the one thing that differs between them.
    for (const char* name : {"FastViewport", "NavigatorViewport"}) {
        SCOPED_TRACE(name);
        FastViewport viewport;
        viewport.setObjectName(QLatin1String(name));
        viewport.resize(320, 120);
        viewport.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport, TestSupport::kLongWaitMs));
        EXPECT_FALSE(viewport.IsValidGPU());
        EXPECT_EQ(viewport.Context(), nullptr);
        EXPECT_FALSE(viewport.PaintAttributeGPU()) << "painted by Qt, background included";
        const QImage image = viewport.grab().toImage();
        image.save(QStringLiteral(MATTECORE_VIEW_SCREENSHOTS "/failing_%1.png").arg(QLatin1String(name)));
        const int blue = CountColour(image, qRgb(0, 0, 255));
        const int white = CountColour(image, qRgb(255, 255, 255));
        // Taken from the grabbed image rather than 320 by 120, because on a scaled screen the
        // image has more pixels than the widget's logical size.
        const int all = image.width() * image.height();
        if (std::string(name) == "NavigatorViewport") {
            EXPECT_EQ(blue, all);
        } else {
            EXPECT_GT(white, 50) << "the text is drawn";
            // At a scale of 1 this asks for more than 19200 of 38400 pixels. Smoothed glyph edges
            // are neither pure white nor pure blue, so the two counts need not add up to the
            // whole.
            EXPECT_GT(blue, all / 2);
            // Text sits at the top left: the bottom right quarter stays blue.
            EXPECT_EQ((image.pixel(image.width() - 2, image.height() - 2) & 0xFFFFFFu), 0x0000FFu);
        }
    }
}

TEST(CapabilityProbe, a_renderer_named_generic_loses_the_one_and_two_byte_formats)
{
    AnswerProbe probe;
    probe.renderer = "generic";
    ProbeScope scope(&probe);
    GPUCaps* caps = GPUCaps::Get(-1);
    ASSERT_TRUE(caps->Init(OGL::Extensions(int(kRequested))));
    EXPECT_FALSE(caps->formatSupported[eTexFmt_A8]);
    EXPECT_FALSE(caps->formatSupported[eTexFmt_L8]);
    EXPECT_FALSE(caps->formatSupported[eTexFmt_A8L8]);
    EXPECT_TRUE(caps->formatSupported[eTexFmt_A8R8G8B8]);
    // The driver's own name is back. Calling Init directly probes again although the record is
    // already filled, so the formats must return.
    probe.renderer = nullptr;
    ASSERT_TRUE(caps->Init(OGL::Extensions(int(kRequested))));
    EXPECT_TRUE(caps->formatSupported[eTexFmt_L8]) << "Mesa makes 8-bit luminance textures";
}

TEST(CapabilityProbe, either_combine_extension_will_do_when_both_are_asked_for)
{
    struct sCase {
        std::vector<std::string> dropped;
        // The bit left after asking for both: with the EXT name dropped the ARB bit 0x8000
        // remains, and with the ARB name dropped the EXT bit 0x10000 does.
        unsigned found;
        int notFoundLines;
    } cases[] = {
        {{"GL_EXT_texture_env_combine"}, 0x8000, 0},
        {{"GL_ARB_texture_env_combine"}, 0x10000, 0},
        {{"GL_ARB_texture_env_combine", "GL_EXT_texture_env_combine"}, 0, 1},
    };
    for (const sCase& c : cases) {
        AnswerProbe probe;
        probe.dropped = c.dropped;
        ProbeScope scope(&probe);
        MessageLog log;
        GPUCaps* caps = GPUCaps::Get(-1);
        // 0x18000 is 0x8000 and 0x10000 together. Init succeeds even when neither extension is
        // there; the lack shows in the cleared bits and the log.
        ASSERT_TRUE(caps->Init(OGL::Extensions(0x18000)));
        EXPECT_EQ(unsigned(caps->extensions), c.found);
        EXPECT_EQ(log.Count(QStringLiteral("OGL extention XXX_texture_env_combine not found\n")), c.notFoundLines);
        EXPECT_FALSE(log.Mentions(QStringLiteral("OGL extention 'GL_"))) << "asked together, neither reports itself";
    }
}

TEST(CapabilityProbe, a_single_wanted_extension_that_is_missing_is_reported_and_cleared)
{
    AnswerProbe probe;
    probe.dropped = {"GL_NV_blend_square"};
    ProbeScope scope(&probe);
    MessageLog log;
    GPUCaps* caps = GPUCaps::Get(-1);
    // 0x2000001 asks for bit 0x1, the blend-square extension, and for 0x2000000. The first is
    // cleared because its name was dropped, which leaves 0x2000000.
    ASSERT_TRUE(caps->Init(OGL::Extensions(0x2000001)));
    EXPECT_EQ(unsigned(caps->extensions), 0x2000000u) << "a bit nothing tests stays set";
    EXPECT_TRUE(log.Has(QStringLiteral("OGL extention 'GL_NV_blend_square' not found\n")));
}

TEST(CapabilityRecord, every_screen_shares_the_primary_record_and_a_bad_number_says_so)
{
    MessageLog log;
    GPUCaps* primary = GPUCaps::Get(-1);
    EXPECT_EQ(GPUCaps::Get(0), primary);
    // Both -1 and 0 are accepted without a critical message, so the one expected below comes from
    // the number 5.
    EXPECT_TRUE(log.Critical().isEmpty());
    EXPECT_EQ(GPUCaps::Get(5), primary);
    EXPECT_TRUE(log.Has(QStringLiteral("Invalid screen index: 5, switch to parimary screen\n")));
    const sDisplayMode mode = GPUCaps::VideoMode(-1);
    // These values describe the display the test runs on; it has to be 1600 by 1000 with 24-bit
    // colour and no alpha.
    EXPECT_EQ(mode.width, 1600);
    EXPECT_EQ(mode.height, 1000);
    EXPECT_EQ(mode.colorBits, 24);
    EXPECT_EQ(mode.redBits, 8);
    EXPECT_EQ(mode.alphaBits, 0);
}

TEST(ErrorReport, a_pending_gl_error_is_named_and_a_probed_record_keeps_the_message)
{
    ViewTest::GLScope gl(ViewTest::SharedViewport());
    ASSERT_TRUE(gl.ok());
    // Separate records rather than the shared one, so the messages stored here do not disturb what
    // other tests see.
    GPUCaps probed(0);
    probed.initState = 1;
    probed.vendor = QStringLiteral("V");
    probed.renderer = QStringLiteral("R");
    probed.version = QStringLiteral("1.0");
    GPUCaps unprobed(0);

    MessageLog log;
    // Takes an error left from before, since OpenGL keeps the first one and would otherwise report
    // that instead of the one raised next.
    glGetError();
    // Not a capability OpenGL knows, so it raises GL_INVALID_ENUM, the 0x500 in the expected text.
    glEnable(0x1234);
    OGL::SetAndPrintError(&probed, QStringLiteral("text"), false);
    const QString withCard = QStringLiteral("ERROR: text[ 0x500 ]\nVideocard: V ( R : 1.0 )\n");
    EXPECT_TRUE(log.Has(withCard));
    EXPECT_EQ(probed.InitsErrorText(), withCard);
    // Storing the message does not turn a successful probe into a failed one.
    EXPECT_EQ(probed.initState, 1);

    glEnable(0x1234);
    OGL::SetAndPrintError(&unprobed, QStringLiteral("text"), false);
    EXPECT_TRUE(log.Has(QStringLiteral("ERROR: text[ 0x500 ]\n")));
    // A record whose state is still 0 gets the message in the log alone, without a card line, and
    // stores nothing.
    EXPECT_TRUE(unprobed.InitsErrorText().isEmpty());

    glEnable(0x1234);
    // With the last argument true the message carries no error code, although an error is pending.
    OGL::SetAndPrintError(&unprobed, QStringLiteral("skip"), true);
    EXPECT_TRUE(log.Has(QStringLiteral("ERROR: skip\n")));
    // Reads the error flag once more, so that the error raised above is not left for the next user
    // of the shared context.
    glGetError();
}
