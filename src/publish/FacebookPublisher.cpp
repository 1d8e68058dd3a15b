/*
 * Signs the user in to Facebook, finds out where the user may post, and leads the dialog from one
 * request to the next as a state machine. SetState records what the pending request is for, and
 * OnReplyFinished uses that state to read the answer and choose the next step. The usual path runs
 * from the token check through permissions, the user's albums and the managed pages to
 * ReadyToUpload, then through the upload to Published. A rejected token leads to the login page,
 * after which the check starts over. SetError returns to LoginRequired, where the login button
 * begins again.
 */
#include "publish/FacebookPublisher.h"

#include "core/base/StoredSetting.h"
#include "publish/JsonItem.h"
#include "publish/RequestSigning.h"
#include "publish/ServiceSettings.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUrl>
#include <QUuid>
#include <QWebPage>
#include <QWebView>

namespace Tavno {
namespace Publish {

const char FacebookPublisher::kBoundary[] = "---------------------------76870192734562382929347231238914";

FacebookPublisher::FacebookPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Facebook");
    setWindowTitle(publishText("%1 Publishing").arg(serviceName));
    pageCombo = new QComboBox(this);
    pageCombo->setObjectName(QStringLiteral("pageCombo"));
    pageCombo->setIconSize(QSize(0, 0));
    ui->usernameLayout->insertWidget(1, pageCombo, 0);
    ui->textEdit->clear();
    connect(pageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FacebookPublisher::OnPageComboChanged);
    // The redirect page is never fetched: the token travels in its address only.
    AddLocalAnswer(ServiceSetting("redirect", "https://www.facebook.com/connect/login_success.html"));
    // SetState touches pageCombo, so the combo box has to exist before this call. Only the display
    // changes here; the token check is sent from OnShowBegins.
    SetState(CheckingToken);
}

FacebookPublisher::~FacebookPublisher() = default;

QString FacebookPublisher::GetAppId() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("app_id"));
}

// The path is appended as it stands, so ids have to be encoded by the caller. With an empty token
// no Authorization header is sent.
QNetworkRequest FacebookPublisher::graph(const QString& path, const QString& token) const
{
    QNetworkRequest request{QUrl(ServiceSetting("graph_base", "https://graph.facebook.com/v2.0/") + path)};
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

void FacebookPublisher::OnShowBegins()
{
    // The image is saved while the user signs in; UploadImage waits for the end of it.
    StartSaving();
    OnLoginPressed();
}

void FacebookPublisher::OnLoginPressed()
{
    // Without the application's id no sign-in can work: neither the check nor the page is made.
    if (!RequireKeys({GetAppId()})) {
        SetError(QStringLiteral("Missing application key"));
        return;
    }
    // Set when permissions are lacking. A new token check would end at the same point, so the
    // login page is opened directly. The flag is cleared after AskLogin, which reads it to add
    // auth_type=rerequest.
    if (askRerequest) {
        AskLogin();
        askRerequest = false;
        return;
    }
    reset();
    currentReply = Send(QNetworkAccessManager::GetOperation, graph(QStringLiteral("me"), accessToken));
    SetState(CheckingToken);
}

// Drops the results of an earlier run and reloads the token, the last choices and the permissions
// from the settings. The counter has to return to zero here, because a run that failed half-way
// leaves album requests counted.
void FacebookPublisher::reset()
{
    PublishDialog::reset();
    errorText.clear();
    resultLink.clear();
    pendingAlbumLists = 0;
    pageList.clear();
    accessToken = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    lastAlbum = GetSettingValue(serviceName, QStringLiteral("last_album"), QString());
    lastPage = GetSettingValue(serviceName, QStringLiteral("last_page"), QStringLiteral("me"));
    QSettings* store = GetSettings();
    store->beginGroup(serviceName);
    permissionFlags = unsigned(StoredSetting::integer64(*store, QStringLiteral("permissions"), 0, 0, 0xFFFFFFFFll));
    store->endGroup();
}

void FacebookPublisher::AskLogin()
{
    authState = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString query = QStringLiteral("client_id=") + QString::fromLatin1(QUrl::toPercentEncoding(GetAppId())) +
                    QStringLiteral("&redirect_uri=") +
                    ServiceSetting("redirect", "https://www.facebook.com/connect/login_success.html") +
                    QStringLiteral("&scope=publish_actions,user_photos");
    // Page rights are requested when no permission is on record or when both were granted before,
    // so a user who declined them is not asked at each sign-in. Flags of 7 give 7 & 24 = 0 and
    // leave them out; 31 & 24 = 24 puts them in, as does 0.
    if (permissionFlags == 0 || pagesAllowed())
        query += QStringLiteral(",manage_pages,publish_pages");
    query += QStringLiteral("&response_type=token&state=") + authState;
    if (askRerequest)
        query += QStringLiteral("&auth_type=rerequest");
    webView->setContent(QByteArray(), QString(), QUrl());
    webView->load(QUrl(ServiceSetting("oauth_page", "https://www.facebook.com/dialog/oauth") + QLatin1Char('?') + query));
    SetState(WebLogin);
}

// Reads the answer from the pieces of the redirect address. An address followed by
// #access_token=abc&state=xyz gives the address, access_token=abc and state=xyz, so the loop
// starts at 1. A piece that does not hold exactly one = is passed over.
void FacebookPublisher::CheckLoginReply(const QStringList& parts)
{
    webView->page()->triggerAction(QWebPage::Stop);
    QString received;
    bool denied = false, stateSeen = false, stateOk = false;
    for (int i = 1; i < parts.size(); ++i) {
        const QStringList pair = parts.at(i).split(QLatin1Char('='));
        if (pair.size() != 2)
            continue;
        if (pair.at(0) == QLatin1String("access_token"))
            received = pair.at(1);
        else if (pair.at(0) == QLatin1String("error") && pair.at(1) == QLatin1String("access_denied"))
            denied = true;
        else if (pair.at(0) == QLatin1String("state") && !stateSeen) {
            // The first state decides; a second one cannot make up for a mismatch.
            stateSeen = true;
            stateOk = QUrl::fromPercentEncoding(pair.at(1).toLatin1()) == authState;
        }
    }
    // A refusal is tested ahead of the state, so it is reported as such even when no state came
    // back.
    if (denied) {
        SetError(QStringLiteral("Access denied"));
        return;
    }
    // A token is taken only from the answer to this dialog's own request.
    if (!stateOk) {
        webView->stop();
        SetError(QStringLiteral("Invalid state"));
        return;
    }
    if (received.isEmpty()) {
        webView->stop();
        SetError(QStringLiteral("Can't get access token"));
        return;
    }
    accessToken = received;
    // The token must be stored before OnLoginPressed, whose reset() reloads accessToken from the
    // settings; otherwise the old token would be checked.
    PutSettingValue(serviceName, QStringLiteral("auth_token"), accessToken);
    OnLoginPressed();
}

void FacebookPublisher::GetPermissions()
{
    currentReply = Send(QNetworkAccessManager::GetOperation, graph(QStringLiteral("me/permissions"), accessToken));
    SetState(CheckingPermissions);
}

// Rebuilds the flags from the granted entries, so a right withdrawn since the last run disappears.
// public_profile, publish_actions and user_photos give 1 + 2 + 4 = 7, which is Needed; the two
// page rights add 24 and make 31. A reply that does not parse keeps the flags that reset() loaded.
void FacebookPublisher::RetrievePermissions(const QString& text)
{
    JsonItem json;
    if (!json.Parse(text))
        return;
    permissionFlags = 0;
    static const QList<QPair<QString, unsigned>> bits{{QStringLiteral("public_profile"), PublicProfile},
                                                      {QStringLiteral("publish_actions"), PublishActions},
                                                      {QStringLiteral("user_photos"), UserPhotos},
                                                      {QStringLiteral("manage_pages"), ManagePages},
                                                      {QStringLiteral("publish_pages"), PublishPages}};
    const JsonItem* data = json.getMember(QStringLiteral("data"));
    for (int i = 0; data && i < data->getItemsNumber(); ++i) {
        const JsonItem* entry = data->getItem(i);
        if (!entry || entry->getMemberValue(QStringLiteral("status")) != QLatin1String("granted"))
            continue;
        for (const auto& bit : bits)
            if (entry->getMemberValue(QStringLiteral("permission")) == bit.first)
                permissionFlags |= bit.second;
    }
    QSettings* store = GetSettings();
    store->beginGroup(serviceName);
    store->setValue(QStringLiteral("permissions"), permissionFlags);
    store->endGroup();
}

void FacebookPublisher::RetrieveUsername(const QString& text)
{
    JsonItem json;
    if (!json.Parse(text))
        return;
    const QString name = UnescapeUtf8(json.getMemberValue(QStringLiteral("name")));
    ui->usernameLabel->setText(publishText("You've signed in as %1").arg(name));
    // The user becomes entry 0, on which currentPage and the album and page handling rely. If the
    // reply did not parse, the list stays empty and the GettingAlbums step reports the error.
    pageList.clear();
    pageList.append({name, json.getMemberValue(QStringLiteral("id")), accessToken, {}});
}

void FacebookPublisher::redirectCheck(const QUrl& address)
{
    const QStringList parts = address.toString().split(QRegularExpression(QStringLiteral("[?#&]")));
    if (!parts.isEmpty() &&
        parts.first().startsWith(ServiceSetting("redirect", "https://www.facebook.com/connect/login_success.html")))
        CheckLoginReply(parts);
}

// Receives the dialog's own replies and those of the web view. Only own replies are deleted here,
// and deleteLater acts from the event loop, so reply can still be read further down.
void FacebookPublisher::OnReplyFinished(QNetworkReply* reply)
{
    const bool own = IsOwnReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl url = reply->url();
    const QString text = ReplyText(reply);
    if (own)
        reply->deleteLater();
    // Replies to superseded requests are dropped. Two states need more than currentReply: WebLogin
    // follows the page loads of the view, and GettingPageAlbums can have one request per page in
    // flight.
    if (reply != currentReply && state != WebLogin && !(state == GettingPageAlbums && own))
        return;
    if (reply == currentReply)
        currentReply = nullptr;

    // Graph error codes 10 and 200 to 299 mean that a permission is lacking, whatever the step, so
    // this comes ahead of the switch. Code 200 leads to PermissionsRequired; code 190 goes on to
    // the handling of the current state.
    if (status == 403 && own) {
        JsonItem json;
        const JsonItem* error = json.Parse(text) ? json.getMember(QStringLiteral("error")) : nullptr;
        if (error && error->getMember(QStringLiteral("code"))) {
            bool ok = false;
            const int code = error->getMemberValue(QStringLiteral("code")).toInt(&ok);
            if (ok && (code == 10 || (code >= 200 && code <= 299))) {
                SetState(PermissionsRequired);
                askRerequest = true;
                return;
            }
        }
    }

    JsonItem json;
    switch (state) {
    case CheckingToken:
        if (status == 200) {
            RetrieveUsername(text);
            GetPermissions();
        } else {
            AskLogin();
        }
        return;
    case CheckingPermissions:
        if (status != 200) {
            SetError(QStringLiteral("Can't check permissions"));
            return;
        }
        RetrievePermissions(text);
        // All three bits must be set: 15 & 7 = 7 passes, 3 & 7 = 3 does not, and the login button
        // then asks for the permissions again.
        if ((permissionFlags & Needed) == Needed) {
            askRerequest = false;
            GetPageAlbumsList(QStringLiteral("me"), accessToken);
            SetState(GettingAlbums);
        } else {
            SetState(PermissionsRequired);
            askRerequest = true;
        }
        return;
    // The redirect can appear as a loaded page or as a 301 or 302 that points to it; a relative
    // target is resolved against the address of the reply.
    case WebLogin:
        if (status == 200)
            redirectCheck(url);
        else if (status == 301 || status == 302)
            redirectCheck(url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl()));
        return;
    case GettingAlbums:
        if (status != 200) {
            SetError(QStringLiteral("Can't get albums"));
            return;
        }
        if (pageList.isEmpty()) {
            // No user entry to hold the albums (the user reply did not parse): nothing to upload to.
            SetError(QStringLiteral("Can't get albums"));
            return;
        }
        // The request was addressed to me, so the id comes from the user entry. The call also
        // brings the counter back to 0 before the pages add theirs.
        RetrieveAlbums(pageList.first().id, text, true);
        if (!pageList.first().albums.isEmpty())
            pageList.first().albums.first().name = QStringLiteral("TAVNO Software Photos");
        if (pagesAllowed())
            GetPagesList();
        else
            SetState(ReadyToUpload);
        return;
    case GettingPageAlbums: {
        if (status != 200) {
            SetError(QStringLiteral("Can't get page albums"));
            return;
        }
        // The answers can come in any order, so the page is found from the address of the request:
        // in a path ending in v2.0/123/albums, the piece before albums is 123.
        const QStringList parts = url.toString().split(QRegularExpression(QStringLiteral("[?#&/]")));
        const int albums = parts.indexOf(QStringLiteral("albums"));
        const QString id = albums > 0 ? parts.at(albums - 1) : parts.value(parts.size() - 1);
        RetrieveAlbums(QUrl::fromPercentEncoding(id.toLatin1()), text, false);
        if (pendingAlbumLists == 0)
            SetState(ReadyToUpload);
        return;
    }
    case GettingPages:
        if (status != 200) {
            SetError(QStringLiteral("Can't get pages"));
            return;
        }
        RetrievePages(text);
        // RetrievePages has already counted the requests it sent, so zero means there is no list
        // to wait for.
        SetState(pendingAlbumLists == 0 ? ReadyToUpload : GettingPageAlbums);
        return;
    case CreatingAlbum:
        if (status == 200 && json.Parse(text) && !json.getMemberValue(QStringLiteral("id")).isEmpty()) {
            PutSettingValue(serviceName, QStringLiteral("last_album"), lastAlbum);
            PutSettingValue(serviceName, QStringLiteral("last_page"), lastPage);
            UploadImage(json.getMemberValue(QStringLiteral("id")));
            return;
        }
        SetError(QStringLiteral("Can't create custom album"));
        return;
    case Uploading:
        if (status != 200) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        // Without an id in the reply the link stays empty. The photo still counts as published,
        // but SetState then hides btnEdit.
        if (json.Parse(text) && json.getMember(QStringLiteral("id"))) {
            const QString link = ServiceSetting("photo_page", "http://www.facebook.com/photo.php?fbid=") +
                                 QString::fromLatin1(QUrl::toPercentEncoding(json.getMemberValue(QStringLiteral("id"))));
            resultLink = IsWebLink(link) ? link : QString();
        }
        SetState(Published);
        return;
    default:
        return;
    }
}

void FacebookPublisher::OnEditPressed()
{
    OpenExternalLink(resultLink);
}

void FacebookPublisher::OnSignOut()
{
    accessToken.clear();
    RemoveSettingValue(serviceName, QString());
    // The cookies go too, since the login page could otherwise pick up the earlier session.
    // pageList and the permission flags stay until the next reset().
    PurgeCookiesForDomain(ServiceSetting("cookie_domain", "facebook.com"));
    SetState(LoginRequired);
}

void FacebookPublisher::OnNetworkFailure(const QString& message)
{
    PublishDialog::OnNetworkFailure(message);
    SetError(QStringLiteral("The network cannot be reached"));
}

void FacebookPublisher::SetError(const QString& text)
{
    // Set before SetState, which chooses the login text by whether errorText is empty.
    errorText = text;
    SetState(LoginRequired);
}

// Makes the whole dialog match the new state. It reads resultLink, pageList, permissionFlags and
// errorText, so these must be in place before the call.
void FacebookPublisher::SetState(const ePublisherState& newState)
{
    state = newState;
    const bool ready = state == ReadyToUpload;
    const bool showPages = ready && pagesAllowed() && pageList.size() >= 2;
    const int page = currentPage();
    const bool showAlbums = ready && !pageList.isEmpty() && page >= 0 && page < pageList.size() &&
                            !pageList.at(page).albums.isEmpty();
    ui->btnLogin->setVisible(state == LoginRequired || state == PermissionsRequired);
    ui->btnUpload->setVisible(ready);
    ui->btnEdit->setVisible(state == Published && !resultLink.isEmpty());
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == Preparing || state == Uploading);
    ui->textEdit->setVisible(ready);
    ui->textLabel->setVisible(state != WebLogin);
    ui->pixmapLabel->setVisible(ready);
    ui->usernameLabel->setVisible(ready);
    ui->btnSignOut->setVisible(ready);
    pageCombo->setVisible(showPages);
    ui->comboLabel->setVisible(showAlbums);
    ui->comboBox->setVisible(showAlbums);
    ui->albumCheckBox->setVisible(showAlbums);
    if (ready && showAlbums) {
        ui->comboLabel->setText(publishText("Select album:"));
        // Refills the album box and then selects the last album by name; an empty or unknown name
        // selects the first row.
        OnPageComboChanged(page);
        const int last = lastAlbum.isEmpty() ? -1 : ui->comboBox->findText(lastAlbum, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->comboBox->setCurrentIndex(last < 0 ? 0 : last);
    }
    if (showPages)
        ui->usernameLabel->setText(publishText("Publish on behalf of "));
    resize(state == WebLogin ? QSize(1024, 700) : ready ? QSize(450, 280) : QSize(300, 100));
    SetWebView(state == WebLogin);
    switch (state) {
    case Preparing:
        ui->textLabel->setText(publishText("Preparing image..."));
        break;
    case LoginRequired:
        ui->textLabel->setText(LoginStatusText(!errorText.isEmpty()));
        break;
    case GettingPageAlbums:
    case WebLogin:
        break;
    case CreatingAlbum:
    case Uploading:
        ui->textLabel->setText(publishText("Uploading..."));
        break;
    case ReadyToUpload:
        ui->textLabel->setText(publishText("Write something:"));
        break;
    case PermissionsRequired:
        ui->textLabel->setText(publishText("The Program requires access to your photo albums and publish permission "
                                           "to upload photos on your behalf"));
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
