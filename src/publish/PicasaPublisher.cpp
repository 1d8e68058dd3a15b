#include "publish/PicasaPublisher.h"

#include "app/base/AppVars.h"
#include "publish/JsonItem.h"
#include "publish/ServiceSettings.h"
#include "publish/UrlEncoding.h"
#include "publish/XmlReply.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QWebPage>
#include <QWebView>

namespace Tavno {
namespace Publish {

namespace {
const char kAtom[] = "http://www.w3.org/2005/Atom";
const char kMedia[] = "http://search.yahoo.com/mrss/";
const char kPhotos[] = "http://schemas.google.com/photos/2007";
const char kKind[] = "http://schemas.google.com/g/2005#kind";

// Character data: ampersands and angle brackets as entities.
QByteArray characterData(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out.toUtf8();
}

QString childText(const QDomElement& parent, const char* name)
{
    return parent.firstChildElement(QString::fromLatin1(name)).text();
}

// Titles come as UTF-8 read one byte per character.
QString titleOf(const QDomElement& entry)
{
    return QString::fromUtf8(childText(entry, "title").toLatin1());
}

QString feedUrlOf(const QDomElement& entry)
{
    return childText(entry, "id").replace(QLatin1String("entry"), QLatin1String("feed"));
}
} // namespace

const char PicasaPublisher::kBoundary[] = "---------------------------76870192734562382929347231238914";
const char PicasaPublisher::kDefaultAlbum[] = "TAVNO Software";

PicasaPublisher::PicasaPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Google+");
    setWindowTitle(publishText("%1 Publishing").arg(serviceName));
    m_refreshToken = GetSettingValue(serviceName, QStringLiteral("refresh_token"), QString());
    m_defaultAlbumId = GetSettingValue(serviceName, QStringLiteral("default_album"), QString());
    m_lastAlbum = GetSettingValue(serviceName, QStringLiteral("last_album"), QString());
    AddLocalAnswer(GetAuthCallback());
    SetState(RefreshingToken);
}

PicasaPublisher::~PicasaPublisher() = default;

QString PicasaPublisher::GetClientId() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("client_id"));
}

QString PicasaPublisher::GetClientSecret() const
{
    return ServiceSettings::Secret(serviceName, QStringLiteral("client_secret"));
}

QString PicasaPublisher::GetAuthCallback() const
{
    return ServiceSetting("redirect", "http://localhost");
}

QByteArray PicasaPublisher::AlbumEntry(const QString& title)
{
    const QString keywords = AppVars::companyName() + QStringLiteral(", ") + AppVars::applicationName();
    return QByteArray("<entry xmlns=\"") + kAtom + "\" xmlns:media=\"" + kMedia + "\" xmlns:gphoto=\"" + kPhotos +
           "\"><title type=\"text\">" + characterData(title) +
           "</title><gphoto:access>public</gphoto:access><media:group><media:keywords>" + characterData(keywords) +
           "</media:keywords></media:group><category scheme=\"" + kKind + "\" term=\"" + kPhotos +
           "#album\"/></entry>";
}

QNetworkRequest PicasaPublisher::bearer(const QString& url) const
{
    QNetworkRequest request{QUrl(url)};
    if (!m_accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    return request;
}

bool PicasaPublisher::onPhotoFeedHost(const QString& url) const
{
    const QUrl target(url, QUrl::StrictMode);
    const QUrl feed(ServiceSetting("photo_feed_host", "https://picasaweb.google.com"), QUrl::StrictMode);
    return target.isValid() && target.scheme() == QLatin1String("https") && feed.scheme() == QLatin1String("https") &&
           target.host() == feed.host() && target.port(443) == feed.port(443);
}

void PicasaPublisher::postTokenForm(const QList<QPair<QString, QString>>& fields)
{
    QStringList pairs;
    for (const auto& field : fields)
        pairs += field.first + QLatin1Char('=') + EncodeValue(field.second);
    QNetworkRequest request{QUrl(ServiceSetting("account_host", "https://accounts.google.com") + QStringLiteral("/o/oauth2/token"))};
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    currentReply = Send(QNetworkAccessManager::PostOperation, request, pairs.join(QLatin1Char('&')).toLatin1());
}

void PicasaPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

void PicasaPublisher::OnLoginPressed()
{
    m_error.clear();
    // The token exchanges and the sign-in page need the client's id and secret.
    if (!RequireKeys({GetClientId(), GetClientSecret()})) {
        SetError(QStringLiteral("Missing application key"));
        return;
    }
    ExchangeRefreshToken();
}

void PicasaPublisher::ExchangeRefreshToken()
{
    SetState(RefreshingToken);
    postTokenForm({{QStringLiteral("client_id"), GetClientId()},
                   {QStringLiteral("client_secret"), GetClientSecret()},
                   {QStringLiteral("refresh_token"), m_refreshToken},
                   {QStringLiteral("grant_type"), QStringLiteral("refresh_token")}});
}

void PicasaPublisher::ExchangeCode()
{
    SetState(ExchangingCode);
    postTokenForm({{QStringLiteral("code"), m_authCode},
                   {QStringLiteral("client_id"), GetClientId()},
                   {QStringLiteral("client_secret"), GetClientSecret()},
                   {QStringLiteral("redirect_uri"), GetAuthCallback()},
                   {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
}

void PicasaPublisher::GetUserInfo()
{
    SetState(GettingUserInfo);
    currentReply = Send(QNetworkAccessManager::GetOperation,
                        bearer(ServiceSetting("api_host", "https://www.googleapis.com") + QStringLiteral("/oauth2/v1/userinfo")));
}

bool PicasaPublisher::readXml(const QString& body, QDomElement& root, const char* rootName)
{
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!SetXmlReply(document, body, &message, &line, &column)) {
        SetError(QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message);
        return false;
    }
    root = document.firstChildElement(QString::fromLatin1(rootName));
    return true;
}

void PicasaPublisher::createAlbum(const QString& title, ePublisherState next)
{
    QNetworkRequest request = bearer(ServiceSetting("photo_feed_host", "https://picasaweb.google.com") +
                                     QStringLiteral("/data/feed/api/user/") + EncodeValue(m_userId));
    request.setRawHeader("Content-Type", "application/atom+xml");
    currentReply = Send(QNetworkAccessManager::PostOperation, request, AlbumEntry(title));
    SetState(next);
}

void PicasaPublisher::OnReplyFinished(QNetworkReply* reply)
{
    const bool own = IsOwnReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = ReplyText(reply);
    if (own)
        reply->deleteLater();
    // A page's load without an answer is not ours; the request waited for fails below.
    if (status == 0 && reply != currentReply)
        return;
    if (m_state == WebLogin) {
        if (status != 301 && status != 302)
            return;
        const QUrl target =
            reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (!target.toString().startsWith(GetAuthCallback()))
            return;
        webView->page()->triggerAction(QWebPage::Stop);
        m_authCode.clear();
        bool haveCode = false, stateSeen = false;
        QString state;
        for (const auto& item : QUrlQuery(target).queryItems(QUrl::FullyDecoded)) {
            if (item.first == QLatin1String("code") && !haveCode) {
                m_authCode = item.second;
                haveCode = true;
            } else if (item.first == QLatin1String("state") && !stateSeen) {
                state = item.second;
                stateSeen = true;
            }
        }
        if (!stateSeen || state != m_authState)
            SetError(QStringLiteral("Invalid state"));
        else if (m_authCode.isEmpty())
            SetError(QStringLiteral("authCode is empty"));
        else
            ExchangeCode();
        return;
    }
    if (reply != currentReply)
        return;
    currentReply = nullptr;

    switch (m_state) {
    case RefreshingToken: {
        JsonItem json;
        if (json.Parse(body))
            m_accessToken = json.getMemberValue(QStringLiteral("access_token"));
        if (!m_accessToken.isEmpty()) {
            GetUserInfo();
            return;
        }
        m_authCode.clear();
        m_authState = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString address =
            ServiceSetting("account_host", "https://accounts.google.com") + QStringLiteral("/o/oauth2/auth?scope=") +
            EncodeValue(ServiceSetting("scope", "https://picasaweb.google.com/data/ https://www.googleapis.com/auth/userinfo.profile"))
                .replace(QLatin1String("%20"), QLatin1String("+")) +
            QStringLiteral("&redirect_uri=") + EncodeValue(GetAuthCallback()) + QStringLiteral("&response_type=code") +
            QStringLiteral("&client_id=") + EncodeValue(GetClientId()) + QStringLiteral("&state=") + m_authState;
        webView->load(QUrl(address));
        SetState(WebLogin);
        return;
    }
    case ExchangingCode: {
        JsonItem json;
        if (status != 200) {
            SetError(QStringLiteral("Can't exchange code"));
            return;
        }
        if (json.Parse(body)) {
            m_accessToken = json.getMemberValue(QStringLiteral("access_token"));
            m_refreshToken = json.getMemberValue(QStringLiteral("refresh_token"));
        }
        if (m_accessToken.isEmpty()) {
            SetError(QStringLiteral("Can't exchange code"));
            return;
        }
        PutSettingValue(serviceName, QStringLiteral("refresh_token"), m_refreshToken);
        GetUserInfo();
        return;
    }
    case GettingUserInfo: {
        if (status != 200) {
            SetError(QStringLiteral("Can't get user info"));
            return;
        }
        JsonItem json;
        if (!json.Parse(body)) {
            SetError(QStringLiteral("Error in json structure"));
            return;
        }
        if (json.getMember(QStringLiteral("error"))) {
            SetError(QStringLiteral("API returned an error"));
            return;
        }
        m_userId = json.getMemberValue(QStringLiteral("id"));
        const QString name = QString::fromUtf8(json.getMemberValue(QStringLiteral("name")).toLatin1());
        ui->usernameLabel->setText(publishText("You've signed in as %1").arg(name));
        currentReply = Send(QNetworkAccessManager::GetOperation,
                            bearer(ServiceSetting("photo_feed_host", "https://picasaweb.google.com") +
                                   QStringLiteral("/data/feed/api/user/") + EncodeValue(m_userId)));
        SetState(GettingAlbums);
        return;
    }
    case GettingAlbums:
        onAlbumsReply(status, body);
        return;
    case CreatingDefaultAlbum: {
        if (status != 201) {
            SetError(QStringLiteral("Can't create default album"));
            return;
        }
        QDomElement entry;
        if (!readXml(body, entry, "entry"))
            return;
        m_defaultAlbumId = childText(entry, "gphoto:id");
        PutSettingValue(serviceName, QStringLiteral("default_album"), m_defaultAlbumId);
        m_albums.append({titleOf(entry), feedUrlOf(entry)});
        SetState(Compose);
        return;
    }
    case CreatingAlbum: {
        if (status != 201) {
            SetError(QStringLiteral("Can't create custom album"));
            return;
        }
        QDomElement entry;
        if (!readXml(body, entry, "entry"))
            return;
        const QString feedUrl = feedUrlOf(entry);
        if (feedUrl.isEmpty()) {
            SetError(QStringLiteral("Can't create an album"));
            return;
        }
        PutSettingValue(serviceName, QStringLiteral("last_album"), titleOf(entry));
        UploadImage(feedUrl);
        return;
    }
    case Uploading: {
        if (status != 201) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        QDomElement entry;
        if (!readXml(body, entry, "entry"))
            return;
        const QDomElement id = entry.firstChildElement(QStringLiteral("id"));
        if (!entry.isNull() && !id.isNull()) {
            QString link = id.text();
            link.replace(ServiceSetting("photo_feed_host", "https://picasaweb.google.com") + QStringLiteral("/data/entry/api/user/"),
                         ServiceSetting("photo_page_host", "https://picasaweb.google.com") + QStringLiteral("/photos/"));
            link.replace(QLatin1String("albumid"), QLatin1String("albums"));
            link.remove(QLatin1String("photoid/"));
            // Only a web address is ever offered to the browser.
            m_photoLink = IsWebLink(link) ? link : QString();
        }
        SetState(Published);
        return;
    }
    default:
        return;
    }
}

void PicasaPublisher::onAlbumsReply(int status, const QString& body)
{
    if (status != 200) {
        SetError(QStringLiteral("Can't get albums"));
        return;
    }
    QDomElement feed;
    if (!readXml(body, feed, "feed"))
        return;
    m_albums.clear();
    bool found = false;
    for (QDomElement entry = feed.firstChildElement(QStringLiteral("entry")); !feed.isNull() && !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("entry"))) {
        const QString feedUrl = feedUrlOf(entry);
        const QString title = titleOf(entry);
        const QString type = childText(entry, "gphoto:albumType");
        const QString id = childText(entry, "gphoto:id");
        if (!found && id == m_defaultAlbumId)
            found = true;
        if (title == QLatin1String(kDefaultAlbum)) {
            if (m_defaultAlbumId.isEmpty()) {
                m_defaultAlbumId = id;
                PutSettingValue(serviceName, QStringLiteral("default_album"), m_defaultAlbumId);
            }
            found = true;
        }
        if (type.isEmpty())
            m_albums.append({title, feedUrl});
    }
    if (found) {
        SetState(Compose);
        return;
    }
    createAlbum(QString::fromLatin1(kDefaultAlbum), CreatingDefaultAlbum);
}

void PicasaPublisher::OnUploadPressed()
{
    if (ui->albumCheckBox->isChecked()) {
        QString name = ui->comboBox->currentText();
        if (name.isEmpty())
            name = publishText("New Album");
        createAlbum(name, CreatingAlbum);
        return;
    }
    const QString feedUrl = ui->comboBox->currentData(Qt::UserRole).toString();
    PutSettingValue(serviceName, QStringLiteral("last_album"), ui->comboBox->currentText());
    UploadImage(feedUrl);
}

void PicasaPublisher::UploadImage(const QString& feedUrl)
{
    SetState(PreparingImage);
    WaitSaving();
    // The token goes only to the photo service's own host; an album feed from a reply that
    // points elsewhere gets nothing.
    if (!onPhotoFeedHost(feedUrl) || !SavedImageReady()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    const QString title = (imageName.isEmpty() ? QStringLiteral("Image") : imageName) + QLatin1Char('.') + imageFormat;
    const QByteArray entry = QByteArray("<entry xmlns=\"") + kAtom + "\"><title>" + characterData(title) +
                             "</title><summary>" + characterData(ui->textEdit->toPlainText()) +
                             "</summary><category scheme=\"" + kKind + "\" term=\"" + kPhotos + "#photo\"/></entry>";
    const QByteArray b = kBoundary;
    const QByteArray body = "--" + b + "\r\nContent-Type: application/atom+xml\r\n\r\n" + entry + "\r\n--" + b +
                            "\r\nContent-Type: image/" + imageFormat.toLatin1() + "\r\n\r\n" + imageData + "\r\n--" + b +
                            "--\r\n";
    QNetworkRequest request = bearer(feedUrl);
    request.setRawHeader("Content-Type", "multipart/related; boundary=" + b);
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &PicasaPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void PicasaPublisher::OnEditPressed()
{
    OpenExternalLink(m_photoLink);
}

void PicasaPublisher::OnSignOut()
{
    m_accessToken.clear();
    m_refreshToken.clear();
    RemoveSettingValue(serviceName, QString());
    for (const QString& domain : ServiceSetting("cookie_domains", "picasaweb.google.com,google.com").split(QLatin1Char(','), Qt::SkipEmptyParts))
        PurgeCookiesForDomain(domain.trimmed());
    SetState(Login);
}

void PicasaPublisher::OnNetworkFailure(const QString& message)
{
    PublishDialog::OnNetworkFailure(message);
    SetError(QStringLiteral("The network cannot be reached"));
}

void PicasaPublisher::SetError(const QString& text)
{
    m_error = text;
    SetState(Login);
}

void PicasaPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool compose = state == Compose;
    const bool albums = compose && !m_albums.isEmpty();
    ui->btnLogin->setVisible(state == Login);
    ui->btnUpload->setVisible(compose);
    ui->btnEdit->setVisible(state == Published);
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == PreparingImage || state == Uploading);
    ui->textEdit->setVisible(compose);
    ui->textLabel->setVisible(state != WebLogin);
    ui->pixmapLabel->setVisible(compose);
    ui->usernameLabel->setVisible(compose);
    ui->btnSignOut->setVisible(compose);
    ui->comboLabel->setVisible(albums);
    ui->comboBox->setVisible(albums);
    ui->albumCheckBox->setVisible(albums);
    if (albums) {
        ui->comboLabel->setText(publishText("Select album:"));
        ui->comboBox->clear();
        for (const AlbumItem& album : m_albums)
            ui->comboBox->addItem(album.title, album.feedUrl);
        int current = ui->comboBox->findText(m_lastAlbum, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (current < 0)
            current = ui->comboBox->findData(ServiceSetting("photo_feed_host", "https://picasaweb.google.com") +
                                             QStringLiteral("/data/feed/api/user/") + m_userId +
                                             QStringLiteral("/albumid/") + m_defaultAlbumId);
        ui->comboBox->setCurrentIndex(current < 0 ? 0 : current);
    }
    resize(state == WebLogin ? QSize(1024, 700) : compose ? QSize(450, 280) : QSize(300, 100));
    SetWebView(state == WebLogin);
    switch (state) {
    case PreparingImage:
        ui->textLabel->setText(publishText("Preparing image..."));
        break;
    case Login:
        ui->textLabel->setText(LoginStatusText(!m_error.isEmpty()));
        break;
    case WebLogin:
        break;
    case Compose:
        ui->textLabel->setText(publishText("Write something:"));
        break;
    case CreatingAlbum:
        ui->textLabel->setText(publishText("Creating new album..."));
        break;
    case Uploading:
        ui->textLabel->setText(publishText("Uploading..."));
        break;
    case Published:
        ui->textLabel->setText(publishText("Image published. Press 'Show' to check it out"));
        break;
    default:
        ui->textLabel->setText(publishText("Connecting..."));
        break;
    }
}

} // namespace Publish
} // namespace Tavno
