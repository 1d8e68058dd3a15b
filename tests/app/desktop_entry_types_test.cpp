// The desktop entry as the program and the desktop meet in it: the file types it offers the
// program for (every type the desktop knows of the files the main window opens as images, so
// that a file manager's "Open With" lists it), and the entry the program's windows name.
#include "AppSession.h"
#include "app/MattecoreMain.h"
#include "app/PluginUI.h"
#include "formats/registry/FileFormatManager.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The MimeType list of the entry's [Desktop Entry] group.
QSet<QString> offeredTypes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("MimeType="))) {
            const QStringList names = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            return QSet<QString>(names.begin(), names.end());
        }
    }
    return {};
}

TEST(DesktopEntry, offers_the_program_for_every_known_type_it_opens)
{
    ShellTest::ShellSandbox sandbox;
    ShellTest::Arguments arguments;
    QStringList extensions;
    const int code = Tavno::runMattecore(arguments.count(), arguments.vector(), [&](TavnoApplication&, PluginUI& window) {
        namespace FF = Tavno::Document::FileFormat;
        for (const FF::FileFormatManager::CodecInfo& codec : window.imageFormats->Extensions())
            if (window.imageFormats->IsSupportedExtension(codec.extension, FF::FileFormatManager::eLoad))
                extensions << codec.extension;
        QTimer::singleShot(0, &window, [&] { window.close(); });
    });
    EXPECT_EQ(code, 0);
    // JPEG, PNG, BMP, TIFF, the native format and the RAW families.
    ASSERT_GE(extensions.size(), 15) << extensions.join(QLatin1Char(' ')).toStdString();
    const QSet<QString> offered = offeredTypes(QStringLiteral(MATTECORE_DESKTOP_TEMPLATE));
    ASSERT_FALSE(offered.isEmpty());
    const QMimeDatabase types;
    int known = 0;
    for (const QString& extension : extensions) {
        const QMimeType type = types.mimeTypeForFile(QStringLiteral("a.") + extension, QMimeDatabase::MatchExtension);
        // A type the desktop does not know (the native format) it cannot offer the program for.
        if (type.isDefault())
            continue;
        ++known;
        QStringList names = type.aliases();
        names << type.name();
        bool listed = false;
        for (const QString& name : names)
            listed = listed || offered.contains(name);
        EXPECT_TRUE(listed) << extension.toStdString() << ": " << type.name().toStdString();
    }
    EXPECT_GE(known, 10);
    // Nothing is offered that the program does not open.
    for (const QString& name : offered) {
        const QMimeType type = types.mimeTypeForName(name);
        EXPECT_TRUE(type.isValid()) << name.toStdString();
        bool opened = false;
        for (const QString& suffix : type.suffixes())
            opened = opened || extensions.contains(suffix, Qt::CaseInsensitive);
        EXPECT_TRUE(opened) << name.toStdString();
    }
}

// A Wayland compositor finds a window's entry, and so its icon and name, by the application id,
// the entry's file name without ".desktop"; Qt gave the program's file name, which names none.
TEST(DesktopEntry, the_programs_windows_name_its_entry)
{
    ShellTest::AppSession session;
    const QString installed = QFileInfo(QStringLiteral(MATTECORE_DESKTOP_TEMPLATE)).completeBaseName();
    ASSERT_EQ(installed, QStringLiteral("mattecore.desktop"));
    EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), installed);
}

} // namespace
