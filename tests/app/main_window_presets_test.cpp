// Colour-list presets from the main window: where the dialogs start, the file the save command
// writes, what loading replaces, and the warnings of failed loads and saves.
#include "QtFileDialogUser.h"
#include "WindowFixture.h"
#include "app/PluginUI.h"
#include "app/PluginUIPresets.h"
#include "app/SettingsStore.h"
#include "colour/ProcessingCMM.h"
#include "view/window/WorkSpaceViewLink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

// The preset dialogs as a script: what each was offered, and the answer it gives.
struct ScriptedPresetDialogs {
    // The state is static because dialog() is handed over as a plain function pointer, which has
    // no object to carry it. It therefore outlives a test, and what one test leaves here the next
    // would see unless reset() runs.
    static inline QString answer;
    static inline QStringList captions;
    static inline QStringList starts;
    static inline QStringList filters;
    // One function stands in for both the save and the load dialog, so the three lists hold the
    // dialogs of both kinds in the order they came up. An empty answer plays the user who cancels.
    static QString dialog(QWidget*, const QString& caption, const QString& start, const QString& filter)
    {
        captions << caption;
        starts << start;
        filters << filter;
        return answer;
    }
    // Clearing the answer too means that a dialog nobody scripted counts as cancelled and does not
    // reuse an old path.
    static void reset()
    {
        answer.clear();
        captions.clear();
        starts.clear();
        filters.clear();
    }
};

// Message boxes as they come up: title and text recorded, OK pressed.
class MessageLog {
public:
    // A message box blocks the command that opened it, but its own event loop still runs timers,
    // so this poll every 20 ms can read and close the box from inside. A log must exist before the
    // command that may raise a box, or the click would never return.
    MessageLog()
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // A box that is not on screen is left for a later tick, so that only boxes the
                // user could have seen are recorded.
                if (!box->isVisible())
                    return;
                titles << box->windowTitle();
                texts << box->text();
                // The box's text sits in an inner label that Qt gives this object name. With
                // AutoText the label itself decides by Qt::mightBeRichText, so the same question
                // is asked here; a missing label counts as not plain.
                const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                plain << (label && (label->textFormat() == Qt::PlainText ||
                                    (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))));
                // This comes last because accepting ends the box's event loop, after which the
                // command goes on and may destroy the box.
                box->accept();
            }
        });
        m_Timer.start(20);
    }
    QStringList titles;
    QStringList texts;
    QList<bool> plain; // the text showed as plain text

private:
    QTimer m_Timer;
};

// Snapshot of one colour list as the window reports it: names and values run in parallel, names[i]
// belonging to values[i]. Comparing two snapshots shows whether a command changed colours, check
// states or their order.
struct ListState {
    QStringList names;
    QList<QVariant> values;
    bool operator==(const ListState& o) const { return names == o.names && values == o.values; }
};

// `count` entries of a list's text form.
QByteArray colourText(int count)
{
    // Red and green together count the entries, so all are distinct up to 65536: entry 0 is
    // "0/0/7;", entry 300 is "44/1/7;". The closing semicolon matters to callers, as text appended
    // after it starts a new entry.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i % 256) + '/' + QByteArray::number(i / 256) + "/7;";
    return text;
}

// The text stands second here, while setList puts it first, so these cases hold only if it is
// found by its name. In the third case the 4096 entries come with 12290 semicolons, and the blanks
// between them do not count. In the fourth a single "x" is entry 4097 and tips the list over,
// though it is no colour.
TEST(ColourLists, a_list_fits_with_up_to_4096_entries_empty_ones_not_counted)
{
    const QStringList names{QStringLiteral("(stats)"), QStringLiteral("(value)")};
    const struct {
        QByteArray text;
        bool fits;
    } cases[] = {{"", true},
                 {colourText(4096), true},
                 {";;" + colourText(4096).replace(";", ";;;"), true},
                 {colourText(4096) + "x", false},
                 {colourText(5000), false}};
    for (const auto& c : cases)
        EXPECT_EQ(PluginUI::colourListFits(names, {QVariant(QByteArray()), QVariant(QString::fromLatin1(c.text))}), c.fits)
            << c.text.size();
    // The 9000 check bytes alone do not make the list too long; only entries of the text are
    // counted.
    EXPECT_TRUE(PluginUI::colourListFits({QStringLiteral("(stats)")}, {QVariant(QByteArray(9000, 1))}))
        << "no text form at all is an empty list";
}

class WindowPresets : public ShellTest::WindowFixture {
protected:
    // The order matters: w() needs the session and a shown window, and the script is cleared
    // before it is installed, because its static lists may still hold the dialogs of the previous
    // test.
    void SetUp() override
    {
        startSession();
        ASSERT_TRUE(showWindow());
        ScriptedPresetDialogs::reset();
        setPresetFileDialogs(&ScriptedPresetDialogs::dialog, &ScriptedPresetDialogs::dialog);
    }
    // Null for both hooks brings the standard dialogs back, so the script does not answer for
    // tests that run later.
    void TearDown() override
    {
        setPresetFileDialogs(nullptr, nullptr);
        WindowFixture::TearDown();
    }
    QString path(const QString& name) const { return m_Dir.filePath(name); }
    const ShellTest::ShellSandbox& sandbox() const { return m_Session->sandbox(); }

    // Fills the drop list (keep false) or the keep list (keep true). The colours are "r/g/b"
    // joined by semicolons, and stats holds one byte for each colour in the same order, 1 for
    // checked and 0 for unchecked.
    void setList(bool keep, const QString& colours, const QByteArray& stats)
    {
        w().setColorTree({QStringLiteral("(value)"), QStringLiteral("(stats)")}, {QVariant(colours), QVariant(stats)},
                         keep);
    }
    ListState list(bool keep) const
    {
        ListState state;
        m_Window->getColorTree(state.names, state.values, keep);
        return state;
    }
    // Relies on the window giving the colour text as the first value. With no values at all,
    // value(0) is an invalid QVariant and the result an empty string.
    QString listText(bool keep) const { return list(keep).values.value(0).toString(); }
    void save(const QString& answer)
    {
        // The answer has to be in place before the click, because the command runs, dialog
        // included, before click() returns.
        ScriptedPresetDialogs::answer = answer;
        w().btnSaveColors->click();
    }
    void load(const QString& answer)
    {
        ScriptedPresetDialogs::answer = answer;
        w().btnLoadColors->click();
    }
    static QString lastUsedFolder() { return SettingsStore()->value(QStringLiteral("LastUsedFolder")).toString(); }
    // A failed ASSERT_TRUE returns from this helper only, and the calling test runs on. The file
    // is flushed and closed when the helper ends, so a load that follows reads the whole text.
    void writeText(const QString& name, const QByteArray& text) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A file that cannot be opened reads as empty, so callers that must tell a missing file from
    // an empty one also look at the folder's listing.
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The window is usable again after a command.
    void expectIdle()
    {
        EXPECT_TRUE(w().isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Each test gets a new empty folder, removed with the fixture. Listings of it can therefore be
    // compared as a whole.
    QTemporaryDir m_Dir;
};

// The folder is asserted absent first, so its presence after the cancelled save shows that the
// command itself made it.
TEST_F(WindowPresets, first_dialog_offers_noname_in_the_default_folder_made_even_on_cancel)
{
    const QString folder = sandbox().dataHome() + QStringLiteral("/TAVNO/Mattecore");
    ASSERT_FALSE(QDir(folder).exists());
    MessageLog messages;
    save(QString());
    ASSERT_EQ(ScriptedPresetDialogs::starts.size(), 1);
    EXPECT_EQ(ScriptedPresetDialogs::starts[0], folder + QStringLiteral("/noname.xml"));
    EXPECT_EQ(defaultPresetFolder(), folder);
    EXPECT_FALSE(ScriptedPresetDialogs::starts[0].contains(QStringLiteral("Library")));
    EXPECT_EQ(ScriptedPresetDialogs::captions[0], QStringLiteral("Save current preset as"));
    EXPECT_EQ(ScriptedPresetDialogs::filters[0], QStringLiteral("Mattecore preset (*.xml)"));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(lastUsedFolder().isEmpty()) << "a cancel stores nothing";

    load(QString());
    ASSERT_EQ(ScriptedPresetDialogs::captions.size(), 2);
    EXPECT_EQ(ScriptedPresetDialogs::captions[1], QStringLiteral("Load preset from"));
    // The cancelled save stored no folder, so the load dialog falls back to the same default place
    // and name.
    EXPECT_EQ(ScriptedPresetDialogs::starts[1], folder + QStringLiteral("/noname.xml"));
    EXPECT_TRUE(messages.titles.isEmpty());
    EXPECT_TRUE(QDir(m_Dir.path()).entryList(QDir::Files).isEmpty());
}

// Only the part after the last dot is dropped, so "photo.final.jpg" keeps "photo.final". In
// ".profile" the only dot is the first character; that counts as a name without extension, and
// ".xml" is added to the whole.
TEST_F(WindowPresets, offered_name_is_the_document_name_without_its_extension)
{
    const struct {
        const char* document;
        const char* offered;
    } cases[] = {{"beach.jpg", "beach.xml"}, {"photo.final.jpg", "photo.final.xml"}, {".profile", ".profile.xml"}};
    for (const auto& c : cases) {
        // Cleared for each case, so that exactly one start is expected and starts[0] belongs to
        // this document.
        ScriptedPresetDialogs::reset();
        w().currentFileName = QString::fromLatin1(c.document);
        save(QString());
        ASSERT_EQ(ScriptedPresetDialogs::starts.size(), 1);
        EXPECT_TRUE(ScriptedPresetDialogs::starts[0].endsWith(QLatin1Char('/') + QLatin1String(c.offered)))
            << ScriptedPresetDialogs::starts[0].toStdString();
    }
}

// Trimming comes before the extension check: "set.xml." becomes "set.xml" and gets nothing added.
// The check is case-sensitive, so "set.XML" does not count as having the extension and ends up as
// "set.XML.xml".
TEST_F(WindowPresets, chosen_path_is_trimmed_of_blanks_and_dots_and_gets_one_xml_extension)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"set.", "set.xml"},          {"set...", "set.xml"}, {"set.xml.", "set.xml"},
                 {"set.xml  ", "set.xml"},     {"set", "set.xml"},    {"set.xml", "set.xml"},
                 {"set.XML", "set.XML.xml"}};
    for (const auto& c : cases) {
        // The folder is made afresh for each case, since most cases write the same "set.xml" and a
        // leftover would hide a save that wrote nothing.
        QDir(m_Dir.path()).removeRecursively();
        QDir().mkpath(m_Dir.path());
        save(path(QString::fromLatin1(c.chosen)));
        EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.written)})
            << c.chosen;
    }
    expectIdle();
}

// In the standard save dialog, a typed name is asked about as the preset file it becomes before
// that file is replaced, once: by the dialog ("colours" gets ".xml" there) or after it ("colours."
// loses its dot, "colours.xml  " its blanks, in the clean-up).
TEST_F(WindowPresets, a_typed_name_is_asked_about_as_the_xml_file_it_becomes)
{
    // Undoes the script that SetUp installed, because this test is about the questions the
    // standard dialog asks.
    setPresetFileDialogs(nullptr, nullptr);
    // The stored folder is where the dialog opens, so the bare names typed below end up in the
    // temporary folder.
    SettingsStore()->setValue(QStringLiteral("LastUsedFolder"), m_Dir.path());
    const QString existing = path(QStringLiteral("colours.xml"));
    // In each row, answer is the reply to the replace question and has no effect where asked is
    // false. files is the complete listing afterwards, which shows for "colours." answered with No
    // that no second file appeared under the name as typed.
    const struct {
        const char* typed;
        QMessageBox::StandardButton answer;
        bool asked;
        bool replaced;
        QStringList files;
    } cases[] = {
        {"colours", QMessageBox::No, true, false, {"colours.xml"}},
        {"colours", QMessageBox::Yes, true, true, {"colours.xml"}},
        {"colours.xml", QMessageBox::No, true, false, {"colours.xml"}},
        {"fresh", QMessageBox::No, false, false, {"colours.xml", "fresh.xml"}},
        {"colours.", QMessageBox::No, true, false, {"colours.xml"}},
        {"colours.", QMessageBox::Yes, true, true, {"colours.xml"}},
        {"colours...", QMessageBox::No, true, false, {"colours.xml"}},
        {"colours.xml  ", QMessageBox::No, true, false, {"colours.xml"}},
        {"colours.xml.", QMessageBox::Yes, true, true, {"colours.xml"}},
        {"fresh.", QMessageBox::No, false, false, {"colours.xml", "fresh.xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QDir(m_Dir.path()).removeRecursively();
        QDir().mkpath(m_Dir.path());
        writeText(QStringLiteral("colours.xml"), "old");
        // The helper has to exist before the click, which does not return until the dialog has
        // been dealt with.
        QtFileDialogUser user(QString::fromLatin1(c.typed), c.answer);
        w().btnSaveColors->click();
        EXPECT_EQ(user.questions.size(), c.asked ? 1 : 0) << user.questions.join(QLatin1Char('\n')).toStdString();
        // The question names the final file also where something else was typed, such as
        // "colours." or "colours.xml  ".
        if (c.asked)
            EXPECT_EQ(user.questions.value(0).toStdString(), "colours.xml already exists.\nDo you want to replace it?");
        // A deleted file would also differ from "old"; the listing on the next line rules that
        // out.
        EXPECT_EQ(readAll(existing) != "old", c.replaced);
        EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), c.files);
    }
    expectIdle();
}

TEST_F(WindowPresets, saved_preset_holds_drop_then_keep_colours_with_their_check_states)
{
    // The lengths are given because a byte of 0 would end the C string, and the unchecked second
    // colour would be lost.
    setList(false, QStringLiteral("255/0/0;0/128/255"), QByteArray("\x01\x00", 2));
    setList(true, QStringLiteral("1/2/3"), QByteArray("\x01", 1));
    save(path(QStringLiteral("colours.xml")));
    expectIdle();
    EXPECT_EQ(lastUsedFolder(), m_Dir.path());

    // The file is parsed and not compared as text, so the test fixes the names, order and values
    // but leaves white space and attribute order free.
    QXmlStreamReader xml(readAll(path(QStringLiteral("colours.xml"))));
    QStringList groups;
    QStringList params;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Text parameters carry their content in "value" and byte parameters in "base64".
        // Whichever is present is joined to the name, which puts both kinds into one ordered list.
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("Mattecore_Preset"))
            EXPECT_EQ(a.value(QLatin1String("version")), QLatin1String("1.0"));
        else if (xml.name() == QLatin1String("group_def"))
            groups << a.value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("param_def"))
            params << a.value(QLatin1String("name")).toString() + QLatin1Char('=') +
                          a.value(QLatin1String(a.hasAttribute(QLatin1String("value")) ? "value" : "base64")).toString();
    }
    // The loop also ends on malformed XML, so without this check a file cut short could pass as
    // far as it was read.
    ASSERT_FALSE(xml.hasError());
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Drop Colors"), QStringLiteral("Keep Colors")}));
    // Base64 of the check bytes 1, 0 and of 1.
    EXPECT_EQ(params, (QStringList{QStringLiteral("(value)=255/0/0;0/128/255"), QStringLiteral("(stats)=AQA="),
                                   QStringLiteral("(value)=1/2/3"), QStringLiteral("(stats)=AQ==")}));

    // The next dialog of either kind starts where the last file was chosen.
    ScriptedPresetDialogs::reset();
    load(QString());
    EXPECT_EQ(ScriptedPresetDialogs::starts.value(0), m_Dir.path() + QStringLiteral("/noname.xml"));
}

TEST_F(WindowPresets, saved_and_reloaded_lists_come_back_and_empty_lists_empty_them)
{
    setList(false, QStringLiteral("10/20/30"), QByteArray("\x00", 1));
    setList(true, QStringLiteral("200/100/0;0/0/0"), QByteArray("\x01\x01", 2));
    // The expected states are read back from the window and not built from the arguments above, so
    // they have the same names and value types as the lists compared after loading.
    const ListState drop = list(false);
    const ListState keep = list(true);
    save(path(QStringLiteral("both.xml")));
    setList(false, QString(), QByteArray());
    setList(true, QString(), QByteArray());
    // Saved while both lists are empty. It is loaded last, when both.xml has filled them again, so
    // the zero counts at the end come from the preset and not from the clearing above.
    save(path(QStringLiteral("empty.xml")));

    load(path(QStringLiteral("both.xml")));
    EXPECT_EQ(list(false), drop);
    EXPECT_EQ(list(true), keep);
    EXPECT_EQ(w().dataUtils.keepColors.size(), 2);
    EXPECT_EQ(w().dataUtils.dropColors.size(), 0) << "an unchecked colour is not active";

    load(path(QStringLiteral("empty.xml")));
    EXPECT_EQ(w().treeDrop->topLevelItemCount(), 0);
    EXPECT_EQ(w().treeKeep->topLevelItemCount(), 0);
    expectIdle();
}

// The file has no drop group, so the drop list must stay as it was. Its first group differs from
// "Keep Colors" only in case and is ignored, as the exact name is required; its colour 5/5/5 alone
// must not become the keep list.
TEST_F(WindowPresets, preset_replaces_only_the_lists_it_names_exactly)
{
    setList(false, QStringLiteral("9/9/9"), QByteArray("\x01", 1));
    setList(true, QStringLiteral("8/8/8"), QByteArray("\x01", 1));
    const ListState drop = list(false);
    writeText(QStringLiteral("keep.xml"),
              "<?xml version=\"1.0\"?><Mattecore_Preset version=\"1.0\">"
              "<group_def name=\"keep colors\"><param_def type=\"10\" name=\"(value)\" value=\"5/5/5\"/></group_def>"
              "<group_def name=\"Keep Colors\"><param_def type=\"10\" name=\"(value)\" "
              "value=\"1/1/1;2/2/2;3/3/3;4/4/4;5/5/5;6/6/6;7/7/7\"/>"
              "<param_def type=\"12\" name=\"(stats)\" base64=\"AQEBAQEBAA==\"/></group_def></Mattecore_Preset>");
    MessageLog messages;
    load(path(QStringLiteral("keep.xml")));
    EXPECT_EQ(listText(true), QStringLiteral("1/1/1;2/2/2;3/3/3;4/4/4;5/5/5;6/6/6;7/7/7"))
        << "all seven colours, past the limit of five for picking";
    // The tree shows every colour of the list, while keepColors holds the active ones: seven
    // colours with one unchecked give six.
    EXPECT_EQ(w().dataUtils.keepColors.size(), 6) << "the last check byte is 0";
    EXPECT_EQ(list(false), drop);
    EXPECT_TRUE(messages.titles.isEmpty());
}

// Loading is all or nothing. In "broken.xml" the parameter is complete but the closing tags are
// missing, and in "long.xml" the drop list is fine while the keep list has 4097 entries, one over
// the limit. In both, a loader that applied groups as it read them would already have changed a
// list.
TEST_F(WindowPresets, unreadable_preset_warns_once_and_keeps_both_lists)
{
    setList(false, QStringLiteral("9/9/9"), QByteArray("\x01", 1));
    setList(true, QStringLiteral("8/8/8;7/7/7"), QByteArray("\x01\x00", 2));
    const ListState drop = list(false);
    const ListState keep = list(true);
    const struct {
        const char* file;
        QByteArray text;
    } cases[] = {
        {"newer.xml", "<?xml version=\"1.0\"?><Mattecore_Preset version=\"1.1\"><group_def name=\"Keep Colors\"/>"
                      "</Mattecore_Preset>"},
        {"broken.xml", "<?xml version=\"1.0\"?><Mattecore_Preset version=\"1.0\"><group_def name=\"Keep Colors\">"
                       "<param_def type=\"10\" name=\"(value)\" value=\"1/1/1\"/>"},
        {"not.xml", "plain text"},
        // More colours than a list may hold, after a drop list that fits.
        {"long.xml", "<?xml version=\"1.0\"?><Mattecore_Preset version=\"1.0\"><group_def name=\"Drop Colors\">"
                     "<param_def type=\"10\" name=\"(value)\" value=\"1/1/1\"/></group_def>"
                     "<group_def name=\"Keep Colors\"><param_def type=\"10\" name=\"(value)\" value=\"" +
                         colourText(4097) + "\"/></group_def></Mattecore_Preset>"},
    };
    for (const auto& c : cases) {
        writeText(QString::fromLatin1(c.file), c.text);
        MessageLog messages;
        load(path(QString::fromLatin1(c.file)));
        // The warning may come up after the click has returned, so it is waited for. The queued
        // events are then run as well, to give a second warning its chance to appear before the
        // count is checked.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !messages.titles.isEmpty(); })) << c.file;
        ASSERT_TRUE(TestSupport::waitForQueued());
        EXPECT_EQ(messages.titles, QStringList{QStringLiteral("Warning")}) << c.file;
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Error during preset loading")}) << c.file;
        EXPECT_EQ(list(false), drop) << c.file;
        EXPECT_EQ(list(true), keep) << c.file;
        expectIdle();
    }
}

// The command's message boxes have all come and gone when its click returns; the file's name
// shows as it is, also when it looks like markup.
TEST_F(WindowPresets, preset_that_cannot_be_opened_gives_one_message_with_the_reason)
{
    // The second name would lose its "<b>" if shown as rich text, and the third would turn its
    // entities into angle brackets. Both are legal file names here, and the message has to show
    // them letter for letter.
    for (const QString& name : {QStringLiteral("missing.xml"), QStringLiteral("<b>missing.xml"),
                                QStringLiteral("a&lt;b&gt;.xml")}) {
        SCOPED_TRACE(name.toStdString());
        MessageLog messages;
        load(path(name));
        ASSERT_TRUE(TestSupport::waitForQueued());
        // An assertion and not an expectation, because texts[0] below needs at least one recorded
        // box.
        ASSERT_EQ(messages.titles, QStringList{QStringLiteral("Mattecore")}) << messages.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("Could not open the file %1: ").arg(path(name))))
            << messages.texts[0].toStdString();
        EXPECT_EQ(messages.plain, QList<bool>{true}) << messages.texts[0].toStdString();
        // The folder is stored when the user chooses a file, not when the load succeeds.
        EXPECT_EQ(lastUsedFolder(), m_Dir.path()) << "the chosen folder is kept even so";
    }
}

TEST_F(WindowPresets, failing_write_warns_once_with_the_reason_and_keeps_the_old_preset)
{
    writeText(QStringLiteral("old.xml"), "old preset");
    // Colours enough to write well past the limit below.
    QStringList many;
    // arg() replaces all three markers at once, so i = 7 gives "7/7/7". The 200 entries come to
    // 1870 characters and 199 separators, 2069 in all, about twice the limit of 1024 bytes.
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("%1/%1/%1").arg(i);
    setList(true, many.join(QLatin1Char(';')), QByteArray(200, 1));
    MessageLog messages;
    {
        // Writes past 1 KB fail (EFBIG) while the limit holds.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise
        // the soft one again afterwards.
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        save(path(QStringLiteral("old.xml")));
        // The limit covers every file the process writes, so it is lifted before any check runs.
        // The signal handler comes back after it, so that no write can meet the limit with the
        // default action in force.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    ASSERT_TRUE(TestSupport::waitForQueued());
    // The file and the system's reason, and no second, vaguer warning after it.
    EXPECT_EQ(messages.titles, QStringList{QStringLiteral("Mattecore")});
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Could not save the file %1: File too large").arg(path(QStringLiteral("old.xml")))});
    EXPECT_EQ(readAll(path(QStringLiteral("old.xml"))), QByteArray("old preset"));
    // Along with the untouched old content, the listing shows that the failed save left no partial
    // or temporary file beside it.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xml")});
    expectIdle();
}

} // namespace
