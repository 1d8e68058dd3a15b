// The publishing dialog frame: upload progress, protected settings and the legacy form, the
// upload image's name, format, size and encoding, and the album controls.
#include "ChildrenAtOnce.h"
#include "PublishFixture.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "publish/LegacyScramble.h"
#include "publish/PublishDialog.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDataStream>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

namespace {

using Tavno::Publish::PublishDialog;

// These tests drive the publishing dialog without a service behind it. Probe opens the dialog's
// protected settings, saving and progress members, and the Dialog fixture clears the stores before
// each of its tests. Values go in through one path and are checked through another: written by the
// dialog, then read back from the settings file, the protected values file or the form's widgets.
// Image tests follow a fixed order: data source, limit, StartSaving, WaitSaving, and then a look
// at the encoded bytes. The two-process test and the keyring test stand outside the fixture and
// prepare their own stores.
struct Probe : PublishDialog {
    Probe() : PublishDialog(nullptr) { serviceName = QStringLiteral("Probe"); }
    using PublishDialog::GetSettingValue;
    using PublishDialog::OnUploadProgress;
    using PublishDialog::PutSettingValue;
    using PublishDialog::RemoveSettingValue;
    using PublishDialog::SavedImageReady;
    using PublishDialog::StartSaving;
    using PublishDialog::WaitSaving;
    Ui_publishui* form() { return ui; }
    // A reference to the dialog's own buffer: read it after WaitSaving and while the dialog lives.
    const QByteArray& data() const { return imageData; }
    // Set it before StartSaving. A limit of 0 x 0 leaves the picture at its own size, as the 300 x
    // 200 case below shows.
    void limit(int w, int h)
    {
        maxUploadSize.width = w;
        maxUploadSize.height = h;
    }
};

// Builds metadata that holds nothing but the original file name, which is what the upload name is
// derived from. The path need not exist on disk.
Tavno::Document::shared_ptr<Tavno::Document::MetaData> withFile(const QString& file)
{
    auto metaData = Tavno::Document::shared_ptr<Tavno::Document::MetaData>(new Tavno::Document::MetaData);
    metaData->rwGetSection("/TMP/FileHints")->SetValue("OriginalFilename", file);
    return metaData;
}

class Dialog : public ::testing::Test {
protected:
    // Clearing before a test rather than after it means that a test which stopped halfway leaves
    // nothing behind for the next one.
    void SetUp() override { PublishTest::clearStores(); }
};

// Totals above 8,000,000 have both numbers divided by ten with the remainder dropped: 12,345,678
// of 25,000,000 shows as 1,234,567 of 2,500,000. The bound itself is not scaled, so 8,000,000
// stays as it is while 8,000,001 becomes 800,000.
TEST_F(Dialog, upload_progress_is_scaled_by_tens_above_eight_million)
{
    struct Case {
        qint64 sent, total;
        int value, maximum;
    };
    const Case cases[] = {
        {9000000, 9000000, 900000, 900000},
        {5, 8000000, 5, 8000000},
        {8000000, 8000000, 8000000, 8000000},
        {8000001, 8000001, 800000, 800000},
        {12345678, 25000000, 1234567, 2500000},
    };
    // One dialog takes all the cases in turn, so the order of its calls matters too. QProgressBar
    // ignores a value outside its range: the last case's 1,234,567 is above the maximum of 800,000
    // left by the case before, and shows only if the new maximum is set first.
    Probe dialog;
    for (const Case& c : cases) {
        dialog.OnUploadProgress(c.sent, c.total);
        EXPECT_EQ(dialog.form()->progressBar->maximum(), c.maximum) << c.total;
        EXPECT_EQ(dialog.form()->progressBar->value(), c.value) << c.total;
    }
}

// Two child processes write to the same settings file and the same protected values file at once,
// under different prefixes. If one copy overwrote the file with a state read before the other's
// change, keys would be missing at the end.
TEST(ProtectedValuesFile, two_running_copies_storing_at_once_keep_every_value)
{
    // Declared before the processes, so it is destroyed after them: when an assertion leaves the
    // test early, the children are gone before their directory is removed.
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Publish.conf"));
    constexpr int kEach = 400;
    QProcess copies[2];
    const char* prefixes[2] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        copies[i].start(QStringLiteral(PROTECTED_VALUES_CHILD),
                        {settings, QLatin1String(prefixes[i]), QString::number(kEach)});
        ASSERT_TRUE(copies[i].waitForStarted(60000));
        // "ready" means that the child is past its start-up and is about to block on its input, so
        // the time a process takes to start doesn't keep the two from overlapping.
        ASSERT_EQ(TestSupport::nextLine(copies[i]), QByteArray("ready"));
    }
    // Both are let go before either is waited for.
    ASSERT_TRUE(TestSupport::letGoTogether(copies));
    // The child prints "done" after its last sync, and waiting for the exit as well means that no
    // writer is left when the files are read below.
    for (QProcess& copy : copies) {
        EXPECT_EQ(TestSupport::nextLine(copy), QByteArray("done"));
        ASSERT_TRUE(copy.waitForFinished(60000));
    }
    QSettings store(settings, QSettings::IniFormat);
    int kept = 0;
    QStringList lost;
    for (const char* prefix : prefixes) {
        for (int n = 0; n < kEach; ++n) {
            const QString key = QLatin1String(prefix) + QString::number(n);
            // The settings file holds just a marker, and Get turns it into the value with the same
            // group and key. A key counts as kept when both halves survived, so a loss in either
            // file shows here.
            const QString marker = store.value(QStringLiteral("Probe/") + key).toString();
            QString value;
            if (Tavno::Publish::ProtectedValues::Get(store, marker, QStringLiteral("Probe"), key, value) &&
                value == QStringLiteral("value-") + key)
                ++kept;
            else if (lost.size() < 5)
                lost << key;
        }
    }
    // 800 in all, 400 from each copy. At most five lost keys are named, to keep the message short.
    EXPECT_EQ(kept, 2 * kEach) << "lost, among others: " << lost.join(QLatin1Char(' ')).toStdString();
}

// Follows one token from the dialog to the disk: it must read back unchanged, must not appear in
// the settings file in any of the forms tried, and must lie in a separate file in the same
// directory that only its owner can read or write.
TEST_F(Dialog, protected_values_never_reach_the_settings_file)
{
    const QString token = QStringLiteral("sl.secret-token-\u00e9-4711");
    Probe dialog;
    dialog.PutSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), token);
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QString()), token);

    auto store = PublishTest::publishStore();
    store->sync();
    const QByteArray ini = PublishTest::readAll(store->fileName());
    // An empty file would pass each of the searches below without proving anything.
    ASSERT_FALSE(ini.isEmpty());
    // The ASCII fragment matters because QSettings may write the accented letter as an escape in
    // an INI file. The whole token in UTF-8 would then not be found even if it had been stored in
    // the clear.
    for (const QByteArray& form : {token.toUtf8(), token.toUtf8().toBase64(), QByteArray("secret-token"),
                                   Tavno::Publish::EncryptXOR(token, 0x2A).toLatin1()})
        EXPECT_FALSE(ini.contains(form)) << form.constData();
    const QString secrets = Tavno::Publish::ProtectedValues::FilePath(*store);
    EXPECT_EQ(QFileInfo(secrets).absolutePath(), QFileInfo(store->fileName()).absolutePath());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(secrets).constData(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The default stands in for a key that is absent. A key that is present but empty, as stored
    // next, gives the empty string and not the default.
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    store->setValue(QStringLiteral("Probe/empty"), QString());
    store->sync();
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("empty"), QStringLiteral("dflt")),
              QString());
}

// QDataStream writes a QString as two bytes a character, so the padding of 8 << 20 characters
// takes 16,777,216 bytes, exactly 16 MiB. The tag, the map's keys and the other value then push
// the file past the bound.
TEST_F(Dialog, a_protected_values_file_past_sixteen_mebibytes_is_not_read)
{
    // It was read whole into memory, whatever its size. A value it cannot give reads as empty.
    struct Case {
        const char* what;
        int padding; // characters of another value, two bytes each
        bool read;
    };
    const Case cases[] = {{"a few kilobytes", 1000, true}, {"past 16 MiB", 8 << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture clears once per test, but each case needs a fresh start.
        PublishTest::clearStores();
        Probe dialog;
        // Storing through the dialog leaves the marker in the settings file. The protected values
        // file is then replaced by hand beneath it, so the marker stays valid while the content
        // changes.
        dialog.PutSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QStringLiteral("tok-one"));
        auto store = PublishTest::publishStore();
        QFile file(Tavno::Publish::ProtectedValues::FilePath(*store));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        {
            // The layout of the file: a quint32 tag, then a map from "group/key" to the value. A
            // change of that layout has to be made here as well. The braces end the stream before
            // the file is closed.
            QDataStream out(&file);
            out << quint32(0x54505631)
                << QMap<QString, QString>{{QStringLiteral("Probe/auth_token"), QStringLiteral("tok-one")},
                                          {QStringLiteral("Probe/other"), QString(c.padding, QLatin1Char('p'))}};
        }
        file.close();
        // With the marker still there, an unreadable file gives the empty string. "none" would
        // mean that the key itself was gone.
        EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QStringLiteral("none")),
                  c.read ? QStringLiteral("tok-one") : QString());
    }
}

// The old form is recognised by having no marker, and is decoded with the key under
// Services/scramble_key. Reading it also rewrites it, so the first read below takes the old path
// and the second goes through the marker.
TEST_F(Dialog, a_legacy_scrambled_value_reads_back_exactly_and_is_then_held_protected)
{
    const QString value = QStringLiteral("old-t\u00f6ken-\u65e5");
    PublishTest::setServiceSettings(QString(), {});
    {
        auto store = PublishTest::publishStore();
        store->setValue(QStringLiteral("Services/scramble_key"), 0x37);
        store->setValue(QStringLiteral("Probe/auth_token"), Tavno::Publish::EncryptXOR(value, 0x37));
        store->sync();
    }
    Probe dialog;
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QString()), value);
    // Opened after the read, so it shows what the dialog put in place of the scrambled text.
    auto store = PublishTest::publishStore();
    const QString stored = store->value(QStringLiteral("Probe/auth_token")).toString();
    EXPECT_TRUE(Tavno::Publish::ProtectedValues::IsMarker(stored)) << stored.toStdString();
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QString()), value);
}

// An empty key stands for the whole group. Both of Probe's values must go, while the value of the
// same key in the group Other has to survive.
TEST_F(Dialog, removing_the_group_removes_its_protected_values_too)
{
    Probe dialog;
    dialog.PutSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QStringLiteral("tok-one"));
    dialog.PutSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_secret"), QStringLiteral("sec-two"));
    dialog.PutSettingValue(QStringLiteral("Other"), QStringLiteral("auth_token"), QStringLiteral("tok-other"));
    dialog.RemoveSettingValue(QStringLiteral("Probe"), QString());
    auto store = PublishTest::publishStore();
    EXPECT_TRUE(store->childKeys().isEmpty() && !store->childGroups().contains(QStringLiteral("Probe")));
    const QByteArray secrets = PublishTest::readAll(Tavno::Publish::ProtectedValues::FilePath(*store));
    EXPECT_FALSE(secrets.contains("tok-one"));
    EXPECT_FALSE(QString::fromUtf8(secrets).contains(QStringLiteral("tok-one")));
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Other"), QStringLiteral("auth_token"), QString()),
              QStringLiteral("tok-other"));
    // The default comes back because the marker is gone too. A marker left without its value would
    // read as empty.
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QStringLiteral("none")),
              QStringLiteral("none"));
}

// A name is taken when the file name has exactly two non-empty parts around one dot.
// "beach.old.jpg" has three, "beach" has one and ".jpg" has nothing before the dot, so these give
// an empty name.
TEST_F(Dialog, the_image_name_comes_from_a_two_part_file_name_and_transparency_picks_png)
{
    struct NameCase {
        const char* file;
        const char* name;
    };
    const NameCase names[] = {{"/photos/beach.jpg", "beach"}, {"/photos/photo.JPG", "photo"},
                              {"/photos/beach.old.jpg", ""},   {"/photos/beach", ""},
                              {"/photos/.jpg", ""}};
    const auto opaque = PublishTest::makePicture(20, 10, false);
    for (const NameCase& c : names) {
        Probe dialog;
        dialog.SetDataSource(withFile(QString::fromLatin1(c.file)), *opaque);
        EXPECT_EQ(dialog.uploadName(), QString::fromLatin1(c.name)) << c.file;
    }
    // A null metadata pointer is allowed and gives an empty name. The format depends on the
    // picture, so it is still chosen.
    Probe none;
    none.SetDataSource({}, *opaque);
    EXPECT_TRUE(none.uploadName().isEmpty());
    EXPECT_EQ(none.uploadFormat(), QStringLiteral("jpeg"));

    const auto holed = PublishTest::makePicture(20, 10, true);
    Probe png;
    png.SetDataSource({}, *holed);
    EXPECT_EQ(png.uploadFormat(), QStringLiteral("png"));
}

// The larger of the two ratios sets the factor for both sides. 300 x 200 under 100 x 100 has
// ratios 3 and 2, so both sides are divided by 3: 100 x 66, with the fraction dropped. 6000 x 2
// under 1024 x 2048 has a factor of about 5.86, which would leave no row at all, so one is kept.
TEST_F(Dialog, the_upload_is_reduced_to_the_limit_and_encoded_in_the_background)
{
    struct Case {
        int w, h, limitW, limitH, expectW, expectH;
    };
    // 1000 x 3000 under 1024 x 2048: factor 3000 / 2048, 682 x 2048. A strip thinner than the
    // factor keeps one row (or column) rather than none.
    const Case cases[] = {{1000, 3000, 1024, 2048, 682, 2048}, {300, 200, 0, 0, 300, 200}, {300, 200, 100, 100, 100, 66},
                          {6000, 2, 1024, 2048, 1024, 1}, {3, 9000, 1024, 2048, 1, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const auto picture = PublishTest::makePicture(c.w, c.h, false);
        Probe dialog;
        dialog.SetDataSource({}, *picture);
        dialog.limit(c.limitW, c.limitH);
        dialog.StartSaving();
        // The encoding runs in the background, so the bytes are complete only after this wait.
        dialog.WaitSaving();
        ASSERT_TRUE(dialog.SavedImageReady());
        // QBuffer wants a non-const array, but the reader opens it for reading only, so the
        // dialog's bytes stay unchanged.
        QBuffer buffer(const_cast<QByteArray*>(&dialog.data()));
        QImageReader reader(&buffer, "jpeg");
        EXPECT_EQ(reader.size(), QSize(c.expectW, c.expectH));
        const QPixmap shown = dialog.form()->pixmapLabel->pixmap(Qt::ReturnByValue);
        ASSERT_FALSE(shown.isNull());
        // The preview is a picture of its own, at most 200 pixels on its longer side whatever the
        // upload limit.
        EXPECT_LE(std::max(shown.width(), shown.height()), 200);
    }
}

// The dialog lends its upload quality of 90 to the application's settings and takes it back on
// destruction. With 75 stored, a read gives 90 during the dialog's life and 75 afterwards.
TEST_F(Dialog, the_upload_quality_replaces_the_users_only_while_the_dialog_lives)
{
    const auto picture = PublishTest::makePicture(40, 30, false);
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        {
            QSettings main;
            main.remove(QStringLiteral("FileOptions"));
            if (stored)
                main.setValue(QStringLiteral("FileOptions/Jpeg/Quality"), 75);
        }
        {
            Probe dialog;
            dialog.SetDataSource({}, *picture);
            dialog.StartSaving();
            // Overridden while the dialog lives; a store without a value is left without one.
            EXPECT_EQ(QSettings().value(QStringLiteral("FileOptions/Jpeg/Quality"), 90).toInt(), 90);
            // With nothing stored, the 90 above is just the default argument, so this check is the
            // one that shows whether a key was written.
            EXPECT_EQ(QSettings().contains(QStringLiteral("FileOptions/Jpeg/Quality")), stored);
            dialog.WaitSaving();
        }
        QSettings main;
        if (stored)
            EXPECT_EQ(main.value(QStringLiteral("FileOptions/Jpeg/Quality")).toInt(), 75);
        else
            EXPECT_FALSE(main.contains(QStringLiteral("FileOptions/Jpeg/Quality")));
    }
}

// A large transparent picture at compression 9 makes the PNG encoding slow, and the dialog is
// destroyed straight after StartSaving. The picture is declared outside the block and so outlives
// the dialog that reads it.
TEST_F(Dialog, closing_during_the_save_cancels_and_waits_for_it)
{
    const auto picture = PublishTest::makePicture(3000, 2000, true);
    {
        QSettings main;
        main.setValue(QStringLiteral("FileOptions/PNG/Compression"), 9);
    }
    {
        Probe dialog;
        dialog.SetDataSource({}, *picture);
        dialog.StartSaving();
    }
    // The user's own compression is unchanged once the dialog is gone.
    EXPECT_EQ(QSettings().value(QStringLiteral("FileOptions/PNG/Compression")).toInt(), 9);
}

TEST_F(Dialog, the_new_album_switch_makes_the_list_editable_until_another_entry_is_chosen)
{
    Probe dialog;
    Ui_publishui* ui = dialog.form();
    EXPECT_FALSE(ui->btnBack->isEnabled());
    EXPECT_TRUE(ui->albumCheckBox->isHidden());
    EXPECT_TRUE(ui->logoLabel->isHidden());
    ui->comboBox->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    ui->albumCheckBox->setChecked(true);
    EXPECT_TRUE(ui->comboBox->isEditable());
    EXPECT_EQ(ui->comboBox->currentText(), QStringLiteral("New Album"));
    // Choosing an existing entry has to undo both effects of the switch, the tick and the editable
    // list.
    ui->comboBox->setCurrentIndex(1);
    EXPECT_FALSE(ui->albumCheckBox->isChecked());
    EXPECT_FALSE(ui->comboBox->isEditable());
    // The untranslated default description has two blanks after "with".
    EXPECT_EQ(ui->textEdit->toPlainText(), QStringLiteral("Made with  TAVNO Mattecore"));
}

} // namespace

namespace {

// Run only by the test "publish_keyring", on a private bus with an unlocked gnome-keyring.
TEST(Keyring, protected_values_go_to_the_secret_service_when_one_answers)
{
    ASSERT_TRUE(std::getenv("MATTECORE_TEST_KEYRING")) << "needs the throw-away keyring of the publish_keyring test";
    PublishTest::clearStores();
    // Without a service that answers, the values would go to the file and the marker expected
    // below would differ.
    ASSERT_TRUE(Tavno::Publish::SecretService::Available());
    const QString token = QStringLiteral("keyring-token-\u00e9-99");
    Probe dialog;
    dialog.PutSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), token);
    auto store = PublishTest::publishStore();
    // The marker is fixed text and says only where the value is held. The value is found by
    // settings file name, group and key, as the Lookup below does.
    EXPECT_EQ(store->value(QStringLiteral("Probe/auth_token")).toString(), QStringLiteral("@Protected:keyring"));
    EXPECT_FALSE(PublishTest::readAll(store->fileName()).contains("keyring-token"));
    EXPECT_FALSE(PublishTest::readAll(Tavno::Publish::ProtectedValues::FilePath(*store)).contains("keyring-token"));
    EXPECT_EQ(dialog.GetSettingValue(QStringLiteral("Probe"), QStringLiteral("auth_token"), QString()), token);
    dialog.RemoveSettingValue(QStringLiteral("Probe"), QString());
    QString left;
    // The service is asked directly, because with the marker removed the dialog would no longer
    // show whether the secret itself was deleted.
    EXPECT_FALSE(Tavno::Publish::SecretService::Lookup(store->fileName(), QStringLiteral("Probe"),
                                                       QStringLiteral("auth_token"), left));
}

} // namespace
