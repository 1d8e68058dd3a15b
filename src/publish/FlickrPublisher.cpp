/*
 * Takes the user through Flickr's frob sign-in and uploads the saved image as a signed form.
 * SetState records what the pending request is for, and OnReplyFinished uses that to read the
 * answer and send the next request. A stored token that the service confirms leads straight to
 * ReadyToUpload. Otherwise a frob is requested, the user approves access on the login page, and
 * the frob brought back by the redirect is exchanged for a token. Parameters have to be signed
 * with the shared secret before they are encoded or put into the form.
 */
#include "publish/FlickrPublisher.h"

#include "app/base/AppVars.h"
#include "publish/MultipartBody.h"
#include "publish/ServiceSettings.h"
#include "publish/UrlEncoding.h"
#include "publish/XmlReply.h"

#include "ui_publishui.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebPage>
#include <QWebView>

#include <algorithm>

namespace Tavno {
namespace Publish {

namespace {
// A child that does not exist gives a null element with empty text, so callers need only test for
// an empty string.
QString childText(const QDomElement& parent, const char* name)
{
    return parent.firstChildElement(QString::fromLatin1(name)).text();
}
} // namespace

const char FlickrPublisher::kBoundary[] = "---------------------------76870192734562382929347231238914";

// The signature is the MD5, in hex, of the secret followed by the name and value of each parameter
// in sorted order: secret s with b=2 and a=1 hashes sa1b2. The values go in raw, before any URL
// encoding. params is sorted in place, so the caller's list comes back reordered.
QString flickrApiSignature(FlickrPublisher::Params& params, const QString& secret)
{
    std::sort(params.begin(), params.end());
    QString text = secret;
    for (const auto& pair : params)
        text += pair.first + pair.second;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

FlickrPublisher::FlickrPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Flickr");
    setWindowTitle(publishText("%1 Publishing").arg(serviceName));
    ui->copyrightLabel->setText(
        publishText("This product uses the Flickr API but is not endorsed or certified by Flickr."));
    // Empty when no token was stored; the token check is sent all the same, and its refusal starts
    // the sign-in.
    authToken = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    ui->logoLabel->setPixmap(QPixmap(QStringLiteral(":/images/flickr_logo.png")));
    AddLocalAnswer(GetAuthCallback());
    SetState(CheckingToken);
}

FlickrPublisher::~FlickrPublisher() = default;

QString FlickrPublisher::GetApiKey() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("api_key"));
}

QString FlickrPublisher::GetApiSecret() const
{
    return ServiceSettings::Secret(serviceName, QStringLiteral("shared_secret"));
}

// Serves both as the address answered locally and as the prefix that onWebLoginReply looks for, so
// the two cannot drift apart.
QString FlickrPublisher::GetAuthCallback() const
{
    return ServiceSetting("callback", "http://localhost/sign-in-with-flickr/");
}

// Signs first and appends api_sig afterwards, as the signature must not cover itself. Since
// api_sig stays in the list, a list may pass through here only once. Encoding comes last, because
// the signature is made over the plain values.
QString FlickrPublisher::GetParamStr(Params& params) const
{
    const QString signature = flickrApiSignature(params, GetApiSecret());
    params.append({QStringLiteral("api_sig"), signature});
    QStringList pairs;
    for (const auto& pair : params)
        pairs += EncodeValue(pair.first) + QLatin1Char('=') + EncodeValue(pair.second);
    return pairs.join(QLatin1Char('&'));
}

// Takes the list by value, since GetParamStr sorts it and adds to it. The caller sets the state
// that tells what the reply is for.
void FlickrPublisher::postRest(Params params)
{
    QNetworkRequest request{QUrl(ServiceSetting("rest_endpoint", "https://api.flickr.com/services/rest/"))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    currentReply = Send(QNetworkAccessManager::PostOperation, request, GetParamStr(params).toLatin1());
}

void FlickrPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

void FlickrPublisher::OnLoginPressed()
{
    errorText.clear();
    // Every request and the sign-in page carry the key and a signature made with the secret.
    if (!RequireKeys({GetApiKey(), GetApiSecret()})) {
        SetError(QStringLiteral("Missing application key"));
        return;
    }
    postRest({{QStringLiteral("api_key"), GetApiKey()},
              {QStringLiteral("auth_token"), authToken},
              {QStringLiteral("method"), QStringLiteral("flickr.auth.checkToken")}});
    SetState(CheckingToken);
}

void FlickrPublisher::ExchangeFrob()
{
    postRest({{QStringLiteral("api_key"), GetApiKey()},
              {QStringLiteral("frob"), frob},
              {QStringLiteral("method"), QStringLiteral("flickr.auth.getToken")}});
    SetState(GettingToken);
}

// False means that the error is already set and the state is LoginRequired, so the caller just
// returns. Well-formed XML without an rsp root returns true with a null element, whose empty stat
// then fails the ok test.
bool FlickrPublisher::readResponse(const QString& body, QDomElement& response)
{
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!SetXmlReply(document, body, &message, &line, &column)) {
        SetError(QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message);
        return false;
    }
    response = document.firstChildElement(QStringLiteral("rsp"));
    return true;
}

// evenEmpty separates the two callers: the token check writes the label even for an empty name,
// while the token exchange then leaves it as it was. Without a user element the label is not
// touched.
void FlickrPublisher::setUserName(const QDomElement& response, bool evenEmpty)
{
    const QDomElement user =
        response.firstChildElement(QStringLiteral("auth")).firstChildElement(QStringLiteral("user"));
    if (user.isNull())
        return;
    // Read one character per byte: the name's UTF-8 comes back through Latin-1.
    const QString name = QString::fromUtf8(user.attribute(QStringLiteral("username")).toLatin1());
    if (evenEmpty || !name.isEmpty())
        ui->usernameLabel->setText(publishText("You've signed in as %1").arg(name));
}

void FlickrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    const bool own = IsOwnReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = ReplyText(reply);
    if (own)
        reply->deleteLater();
    // During the login the replies of the web view matter, so this comes ahead of the currentReply
    // test, which would drop them.
    if (state == WebLogin) {
        onWebLoginReply(reply, status);
        return;
    }
    if (reply != currentReply)
        return;
    currentReply = nullptr;

    QDomElement response;
    // Captures response by reference, so it judges what readResponse filled in last.
    const auto ok = [&response] { return response.attribute(QStringLiteral("stat")) == QLatin1String("ok"); };
    switch (state) {
    // The status is not tested here; the XML alone decides. A refused token is removed from the
    // settings and the sign-in starts with a new frob.
    case CheckingToken:
        if (!readResponse(body, response))
            return;
        if (ok()) {
            setUserName(response, true);
            SetState(ReadyToUpload);
            return;
        }
        RemoveSettingValue(serviceName, QStringLiteral("auth_token"));
        postRest({{QStringLiteral("api_key"), GetApiKey()},
                  {QStringLiteral("method"), QStringLiteral("flickr.auth.getFrob")}});
        SetState(GettingFrob);
        return;
    case GettingFrob: {
        if (status != 200) {
            SetError(QStringLiteral("Can't get frob"));
            return;
        }
        frob.clear();
        if (!readResponse(body, response))
            return;
        if (!ok()) {
            SetError(QStringLiteral("Can't get frob"));
            return;
        }
        frob = childText(response, "frob");
        if (frob.isEmpty()) {
            SetError(QStringLiteral("Can't get frob"));
            return;
        }
        // The address of the login page is signed like a request. Sorted, its parameters are
        // api_key, frob and perms, with api_sig at the end.
        Params params{{QStringLiteral("api_key"), GetApiKey()},
                      {QStringLiteral("perms"), QStringLiteral("write")},
                      {QStringLiteral("frob"), frob}};
        webView->load(QUrl(ServiceSetting("auth_page", "https://www.flickr.com/services/auth/") + QLatin1Char('?') +
                           GetParamStr(params)));
        SetState(WebLogin);
        return;
    }
    case GettingToken:
        if (status != 200) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        // Cleared before parsing, so a failed exchange does not leave the old token in use.
        authToken.clear();
        if (!readResponse(body, response))
            return;
        if (!ok()) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        authToken = childText(response.firstChildElement(QStringLiteral("auth")), "token");
        setUserName(response, false);
        if (authToken.isEmpty()) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        PutSettingValue(serviceName, QStringLiteral("auth_token"), authToken);
        SetState(ReadyToUpload);
        return;
    case Uploading:
        if (status != 200) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        resultLink.clear();
        if (!readResponse(body, response))
            return;
        if (!ok()) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        // A photoid of 123 gives a link ending in ids=123, which OnEditPressed opens.
        resultLink = ServiceSetting("photo_page", "https://www.flickr.com/photos/upload/edit/?ids=") +
                     EncodeValue(childText(response, "photoid"));
        SetState(Published);
        return;
    default:
        return;
    }
}

// Watches the page loads for the end of the login. A redirect to the callback address stops the
// page and yields the frob; a load from the maker's site ends the sign-in with an error. Other
// replies are ignored, so the login can run over several pages.
void FlickrPublisher::onWebLoginReply(QNetworkReply* reply, int status)
{
    if (status == 301 || status == 302) {
        const QUrl target =
            reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (target.toString().startsWith(GetAuthCallback())) {
            webView->page()->triggerAction(QWebPage::Stop);
            // The frob of the GettingFrob step gives way to the one in the redirect. If the
            // redirect has none, the sign-in fails and does not fall back on the earlier one.
            frob.clear();
            for (const auto& item : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
                if (item.first == QLatin1String("frob"))
                    frob = item.second;
            if (frob.isEmpty())
                SetError(QStringLiteral("authFrob is empty"));
            else
                ExchangeFrob();
            return;
        }
    }
    const QString makerSite =
        ServiceSettings::Value(serviceName, QStringLiteral("maker_site"), AppVars::makerSite() + QLatin1Char('/'));
    if (reply->url().toString().startsWith(makerSite)) {
        webView->stop();
        SetError(QStringLiteral("Can't get frob"));
    }
}

void FlickrPublisher::OnUploadPressed()
{
    SetState(Preparing);
    // The form below takes imageData, so the save begun in OnShowBegins has to be over first.
    WaitSaving();
    if (!SavedImageReady()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    const QString title = imageName.isEmpty() ? QStringLiteral("Image") : imageName;
    const QString description = ui->textEdit->toPlainText();
    // These must be the same names and values as the text fields of the form, apart from api_sig;
    // a field added to only one of the two would make the signature wrong. The photo itself is not
    // signed. GetParamStr is not used because a multipart body carries the values without URL
    // encoding.
    Params signed_{{QStringLiteral("title"), title},
                   {QStringLiteral("description"), description},
                   {QStringLiteral("auth_token"), authToken},
                   {QStringLiteral("api_key"), GetApiKey()}};
    const QString signature = flickrApiSignature(signed_, GetApiSecret());

    MultipartBody form(kBoundary);
    form.addField("title", title.toUtf8());
    form.addField("description", description.toUtf8());
    form.addField("api_key", GetApiKey().toLocal8Bit());
    form.addField("auth_token", authToken.toLocal8Bit());
    form.addField("api_sig", signature.toLocal8Bit());
    form.addFile("photo", title + QLatin1Char('.') + imageFormat, "image/" + imageFormat.toLatin1(), imageData);
    const QByteArray body = form.body();

    QNetworkRequest request{QUrl(ServiceSetting("upload_endpoint", "https://up.flickr.com/services/upload/"))};
    request.setRawHeader("Content-Type", form.contentType());
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &FlickrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void FlickrPublisher::OnEditPressed()
{
    OpenExternalLink(resultLink);
}

void FlickrPublisher::OnSignOut()
{
    authToken.clear();
    frob.clear();
    RemoveSettingValue(serviceName, QString());
    // The setting is a comma-separated list: names are trimmed and empty parts skipped, so "one,
    // two," gives two domains. Cookies left behind could let the login page continue the earlier
    // session.
    for (const QString& domain : ServiceSetting("cookie_domains", "yahoo.com,flickr.com").split(QLatin1Char(','), Qt::SkipEmptyParts))
        PurgeCookiesForDomain(domain.trimmed());
    SetState(LoginRequired);
}

void FlickrPublisher::OnNetworkFailure(const QString& message)
{
    PublishDialog::OnNetworkFailure(message);
    SetError(QStringLiteral("The network cannot be reached"));
}

void FlickrPublisher::SetError(const QString& text)
{
    // Must come before SetState, which reads errorText to choose the login text.
    errorText = text;
    SetState(LoginRequired);
}

// Fits buttons, fields, window size and text to the state. When a request is sent, the matching
// state has to be set before control returns to the event loop, because OnReplyFinished reads the
// reply by it.
void FlickrPublisher::SetState(const ePublisherState& newState)
{
    state = newState;
    const bool ready = state == ReadyToUpload;
    ui->btnLogin->setVisible(state == LoginRequired);
    ui->btnUpload->setVisible(ready);
    ui->btnEdit->setVisible(state == Published);
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == Preparing || state == Uploading);
    ui->textEdit->setVisible(ready);
    ui->textLabel->setVisible(state != WebLogin);
    ui->pixmapLabel->setVisible(ready);
    ui->usernameLabel->setVisible(ready);
    ui->btnSignOut->setVisible(ready);
    ui->logoLabel->setVisible(ready);
    ui->copyrightLabel->setVisible(ready);
    switch (state) {
    case WebLogin:
        resize(1024, 700);
        break;
    case ReadyToUpload:
        resize(450, 310);
        break;
    default:
        resize(300, 100);
        break;
    }
    SetWebView(state == WebLogin);
    switch (state) {
    case Preparing:
        ui->textLabel->setText(publishText("Preparing image..."));
        break;
    case LoginRequired:
        ui->textLabel->setText(LoginStatusText(!errorText.isEmpty()));
        break;
    case CheckingToken:
    case GettingFrob:
    case GettingToken:
        ui->textLabel->setText(publishText("Connecting..."));
        break;
    case ReadyToUpload:
        ui->textLabel->setText(publishText("Write something:"));
        break;
    case Uploading:
        ui->textLabel->setText(publishText("Uploading..."));
        break;
    case Published:
        ui->textLabel->setText(publishText("Image published. Press 'Show' to check it out"));
        break;
    case WebLogin:
        break;
    }
}

} // namespace Publish
} // namespace Tavno
