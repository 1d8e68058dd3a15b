#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkCookieJar>
#include <QString>

namespace Tavno {
namespace Publish {

// The cookie jar of the publishing dialogs' web view, kept between dialogs in the INI file
// web.cookie of the cache folder: "jar_ver" 1, "count" and "data" (a data stream of raw
// Set-Cookie forms). Session cookies are never written. The file is private to the user: its
// folder is owner-only and the file owner-read-write at every write, which goes through the one
// safe save (a failed write keeps the old jar). Another running copy may save its jar between
// this one's read and write: a save keeps that copy's state of every cookie this jar left as it
// read it.
class PermaNetworkCookieJar : public QNetworkCookieJar {
    Q_OBJECT

public:
    explicit PermaNetworkCookieJar(QObject* parent);
    ~PermaNetworkCookieJar() override;

    // Replaces the cookies by the file's when it has version 1.
    void LoadCookies();
    // Drops expired cookies, then writes every cookie with an expiry date.
    void SaveCookies();
    void purgeOldCookies();
    // Removes every cookie whose domain contains the text (case-sensitive; empty: all).
    void purgeCookiesForDomain(const QString& domain);

private:
    bool m_Read = false;                     // the file was read or written by this jar
    QHash<QByteArray, QByteArray> m_Stored; // the file's cookies then, whole forms by identity
};

// The cookie file's path; creates the cache folder (owner-only) when it is missing.
QString cookieFilePath();

} // namespace Publish
} // namespace Tavno
