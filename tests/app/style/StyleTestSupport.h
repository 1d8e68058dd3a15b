#pragma once

#include "app/base/ShellServices.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPalette>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <vector>

namespace StyleTest {

// One application for the whole test program (styles need one and Qt allows only one).
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "style_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        QApplication::setDesktopSettingsAware(false);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A palette file written by hand, as a theme's author would: one "color" element per entry of
// `elements` (the attributes given as they are).
inline QByteArray paletteDocument(const QStringList& elements, const QString& doctype = QStringLiteral("palette"))
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (!doctype.isEmpty())
        text += "<!DOCTYPE " + doctype.toUtf8() + ">\n";
    text += "<palette version=\"1.0\">\n";
    for (const QString& element : elements)
        text += "  <color " + element.toUtf8() + "/>\n";
    text += "</palette>\n";
    return text;
}

// A standard-palette element giving one role the same colour in all three groups.
inline QString standardElement(const QString& role, int r, int g, int b)
{
    const QString value = QStringLiteral("%1;%2;%3").arg(r).arg(g).arg(b);
    return QStringLiteral("name=\"%1\" active=\"%2\" inactive=\"%2\" disabled=\"%2\"").arg(role, value);
}

struct ZipEntry {
    QString name;
    QByteArray data;
    QDateTime time = QDateTime(QDate(2015, 6, 15), QTime(12, 30, 10));
    bool compress = true;
};

// Writes an archive with minizip's writer; entries encrypted with `password` when it is set.
inline bool writeZip(const QString& path, const std::vector<ZipEntry>& entries, const QByteArray& password = {})
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        const QDate date = entry.time.date();
        const QTime time = entry.time.time();
        info.tmz_date.tm_year = uInt(date.year());
        info.tmz_date.tm_mon = uInt(date.month() - 1);
        info.tmz_date.tm_mday = uInt(date.day());
        info.tmz_date.tm_hour = uInt(time.hour());
        info.tmz_date.tm_min = uInt(time.minute());
        info.tmz_date.tm_sec = uInt(time.second());
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()), uInt(entry.data.size()));
        const QByteArray name = entry.name.toUtf8();
        ok = ok && zipOpenNewFileInZip3(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        entry.compress ? Z_DEFLATED : 0, entry.compress ? Z_BEST_COMPRESSION : 0, 0,
                                        -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                        password.isEmpty() ? nullptr : password.constData(), crc) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A resource folder in a temporary directory, named as "ResourcePath" in a settings store that
// the shell seam serves for the object's life. Themes go in its "Styles" folder.
class ResourceFolder {
public:
    ResourceFolder()
        : m_Store(m_Dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat), m_Shell(&m_Store)
    {
        application();
        m_Store.setValue(QStringLiteral("ResourcePath"), path());
        Tavno::ShellServices::setInstance(&m_Shell);
    }
    ~ResourceFolder() { Tavno::ShellServices::setInstance(nullptr); }

    QString path() const { return m_Dir.path(); }
    QString styles() const { return path() + QStringLiteral("/Styles"); }
    QSettings& store() { return m_Store; }

    // A folder theme holding `files` (relative name -> contents).
    void addFolderTheme(const QString& name, const QMap<QString, QByteArray>& files = {})
    {
        QDir().mkpath(styles() + QLatin1Char('/') + name);
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(styles() + QLatin1Char('/') + name + QLatin1Char('/') + it.key(), it.value());
    }
    bool addZipTheme(const QString& fileName, const std::vector<ZipEntry>& entries, const QByteArray& password = {})
    {
        QDir().mkpath(styles());
        return writeZip(styles() + QLatin1Char('/') + fileName, entries, password);
    }

private:
    QTemporaryDir m_Dir;
    QSettings m_Store;
    Tavno::ShellServices m_Shell;
};

// Collects every message Qt and the program send while it exists.
class MessageCatcher {
public:
    MessageCatcher() { s_Messages().clear(), m_Previous = qInstallMessageHandler(&MessageCatcher::handle); }
    ~MessageCatcher() { qInstallMessageHandler(m_Previous); }
    QStringList messages() const { return s_Messages(); }

private:
    static QStringList& s_Messages()
    {
        static QStringList list;
        return list;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { s_Messages().append(text); }
    QtMessageHandler m_Previous = nullptr;
};

} // namespace StyleTest
