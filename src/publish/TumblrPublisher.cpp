/*
 * Signs the user in to Tumblr, lets them pick a blog and posts the image there, driven by network
 * replies. Each request is signed and stored in currentReply, and OnReplyFinished uses m_state to
 * decide what that reply means and which request follows. A saved token is tried first; if it is
 * refused, the request token, the web page and the access token follow in turn. Errors lead back
 * to Login through SetError. The image is encoded in the background from the moment the dialog
 * shows, and OnUploadPressed waits for it.
 */
#include "publish/TumblrPublisher.h"

#include "publish/JsonItem.h"
#include "publish/OAuthSigner.h"
#include "publish/RequestSigning.h"
#include "publish/ServiceSettings.h"
#include "publish/UrlEncoding.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QWebPage>
#include <QWebView>

namespace Tavno {
namespace Publish {

TumblrPublisher::TumblrPublisher(QWidget* parent) : PublishDialog(parent)
{
    // Set before the settings are read, because the service name selects their group.
    serviceName = QStringLiteral("Tumblr");
    setWindowTitle(publishText("%1 Publishing").arg(serviceName));
    m_token = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    m_tokenSecret = GetSettingValue(serviceName, QStringLiteral("auth_secret"), QString());
    m_lastBlog = GetSettingValue(serviceName, QStringLiteral("last_blog"), QString());
    AddLocalAnswer(GetAuthCallback());
    // No request has gone out yet; this sets the "Connecting..." look until OnShowBegins starts
    // the check.
    SetState(VerifyingCredentials);
}

TumblrPublisher::~TumblrPublisher() = default;

QString TumblrPublisher::GetConsumerKey() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("consumer_key"));
}

QString TumblrPublisher::GetConsumerSecret() const
{
    return ServiceSettings::Secret(serviceName, QStringLiteral("consumer_secret"));
}

QString TumblrPublisher::GetAuthCallback() const
{
    return ServiceSetting("callback", "http://localhost/sign-in-with-tumblr/");
}

QByteArray TumblrPublisher::GetOAuthHeader(Params& params, const QString& url, const QString& method,
                                           bool withCallback, bool withToken)
{
    // Filled anew for each request, because m_token and m_tokenSecret change from the saved pair
    // to the request token and then to the access token during one sign-in.
    OAuthSigner::Credentials credentials;
    credentials.consumerKey = GetConsumerKey();
    credentials.consumerSecret = GetConsumerSecret();
    credentials.callback = GetAuthCallback();
    credentials.token = m_token;
    credentials.tokenSecret = m_tokenSecret;
    credentials.encodeKeyTokenTime = true;
    return OAuthSigner::Header(params, url, method, withCallback, withToken, credentials);
}

QString TumblrPublisher::GetTumblrSignature(Params& params, const QString& url, const QString& method,
                                            const QString& tokenSecret)
{
    return OAuthSigner::Signature(params, url, method, GetConsumerSecret(), tokenSecret);
}

// For form posts, params and body must carry the same already encoded values, or the service
// computes another signature. params is a copy because GetOAuthHeader takes it by non-const
// reference. Any method other than exactly "POST" is sent as GET.
void TumblrPublisher::sendSigned(const QString& url, const char* method, Params params, bool withCallback,
                                 bool withToken, const QByteArray& body, bool form)
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", GetOAuthHeader(params, url, QString::fromLatin1(method), withCallback, withToken));
    if (form)
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    currentReply = Send(QByteArray(method) == "POST" ? QNetworkAccessManager::PostOperation
                                                     : QNetworkAccessManager::GetOperation,
                        request, body);
}

void TumblrPublisher::sendUserInfo()
{
    sendSigned(ServiceSetting("api_host", "https://api.tumblr.com") + QStringLiteral("/v2/user/info"), "GET", {}, false, true,
               QByteArray(), false);
}

// Encoding starts before the sign-in so that both run side by side; OnUploadPressed joins them
// again.
void TumblrPublisher::OnShowBegins()
{
    StartSaving();
    OnLoginPressed();
}

void TumblrPublisher::OnLoginPressed()
{
    m_error.clear();
    // Every request is signed with the consumer's key and secret.
    if (!RequireKeys({GetConsumerKey(), GetConsumerSecret()})) {
        SetError(QStringLiteral("Missing application key"));
        return;
    }
    sendUserInfo();
    SetState(VerifyingCredentials);
}

// Splits a form-encoded reply: "oauth_token=abc&oauth_token_secret=def&x=1" sets the token to abc
// and the secret to def and ignores x. The token is cleared first, so an empty m_token afterwards
// tells the caller that the reply held none. Pieces without exactly one "=" are skipped.
void TumblrPublisher::readTokenReply(const QString& body)
{
    m_token.clear();
    for (const QString& piece : body.split(QLatin1Char('&'))) {
        const QStringList pair = piece.split(QLatin1Char('='));
        if (pair.size() != 2)
            continue;
        if (pair.at(0) == QLatin1String("oauth_token"))
            m_token = pair.at(1);
        else if (pair.at(0) == QLatin1String("oauth_token_secret"))
            m_tokenSecret = pair.at(1);
    }
}

// Reports no result of its own: the callers look at m_blogs afterwards and treat an empty list as
// failure.
void TumblrPublisher::RetrieveUserdata(QString body)
{
    JsonItem json;
    if (!json.Parse(body))
        return;
    m_blogs.clear();
    const JsonItem* response = json.getMember(QStringLiteral("response"));
    const JsonItem* user = response ? response->getMember(QStringLiteral("user")) : nullptr;
    if (!user)
        return;
    ui->usernameLabel->setText(
        publishText("You've signed in as %1").arg(UnescapeUtf8(user->getMemberValue(QStringLiteral("name")))));
    const JsonItem* blogs = user->getMember(QStringLiteral("blogs"));
    for (int i = 0; blogs && i < blogs->getItemsNumber(); ++i) {
        const JsonItem* blog = blogs->getItem(i);
        if (!blog)
            continue;
        QString url = blog->getMemberValue(QStringLiteral("url"));
        // The text still carries its JSON escapes here, so "//" appears as the four characters
        // "\/\/". For "http:\/\/name.tumblr.com\/" the match is at 5, mid(9) leaves
        // "name.tumblr.com\/", and chop(2) takes off the escaped final slash. The bare host name
        // is what the post address and the blog list use.
        const int at = url.indexOf(QLatin1String("\\/\\/"));
        if (at >= 0)
            url = url.mid(at + 4);
        url.chop(2);
        m_blogs.append(url);
    }
}

void TumblrPublisher::GetAccessToken()
{
    // What is signed is sent: the verifier goes out percent-encoded in both.
    const QByteArray verifier = EncodeValue(m_verifier).toLatin1();
    // Signed with the request token that the callback brought and the secret from the
    // request-token reply; the reply replaces both.
    sendSigned(ServiceSetting("oauth_host", "https://www.tumblr.com") + QStringLiteral("/oauth/access_token"), "POST",
               {qMakePair(QStringLiteral("oauth_verifier"), verifier)}, false, true, "oauth_verifier=" + verifier, true);
    SetState(GettingAccessToken);
}

// Serves two kinds of replies. During WebLogin it watches the web view's traffic for the redirect
// to the callback address; in the other states it accepts just the reply to the latest request.
void TumblrPublisher::OnReplyFinished(QNetworkReply* reply)
{
    // Replies that are not the dialog's own are left to their owner. deleteLater takes effect once
    // control is back in the event loop, so the reply can still be read below.
    const bool own = IsOwnReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = ReplyText(reply);
    if (own)
        reply->deleteLater();

    if (m_state == WebLogin) {
        if (status != 301 && status != 302)
            return;
        // A redirect target may be relative, so it is resolved against the address of the reply
        // before it is compared with the callback.
        const QUrl target =
            reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (!target.toString().startsWith(GetAuthCallback()))
            return;
        // Stops the page before it follows the redirect, as the callback address serves only to
        // deliver the verifier.
        webView->page()->triggerAction(QWebPage::Stop);
        m_verifier.clear();
        for (const auto& item : QUrlQuery(target).queryItems(QUrl::FullyDecoded)) {
            if (item.first == QLatin1String("oauth_token"))
                m_token = item.second;
            else if (item.first == QLatin1String("oauth_verifier"))
                m_verifier = item.second;
        }
        // A callback without a verifier, for example after the user refused access, ends the
        // sign-in.
        if (m_verifier.isEmpty())
            SetError(QStringLiteral("Can't get token"));
        else
            GetAccessToken();
        return;
    }
    // Drops late replies of requests that a newer one has replaced.
    if (reply != currentReply)
        return;
    // Cleared before the switch, because several cases send the next request, which sets
    // currentReply again.
    currentReply = nullptr;

    switch (m_state) {
    case VerifyingCredentials:
        if (status == 200) {
            RetrieveUserdata(body);
            if (m_blogs.isEmpty())
                SetError(QStringLiteral("No blogs aviable"));
            else
                SetState(Compose);
            return;
        }
        // A request token is asked for without any token, so the old secret must not take part in
        // the signing key.
        m_tokenSecret.clear();
        sendSigned(ServiceSetting("oauth_host", "https://www.tumblr.com") + QStringLiteral("/oauth/request_token/"), "POST", {},
                   true, false, QByteArray(), true);
        SetState(GettingRequestToken);
        return;
    case GettingRequestToken:
        if (status != 200) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        readTokenReply(body);
        if (m_token.isEmpty()) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        // The page loads in the web view, where the user grants access; the next step comes from
        // the WebLogin branch above.
        webView->load(QUrl(ServiceSetting("oauth_host", "https://www.tumblr.com") + QStringLiteral("/oauth/authorize?oauth_token=") +
                           EncodeValue(m_token)));
        SetState(WebLogin);
        return;
    case GettingAccessToken:
        if (status == 200) {
            readTokenReply(body);
            // Both halves must be there before they are saved, since a token without its secret
            // cannot sign anything.
            if (!m_token.isEmpty() && !m_tokenSecret.isEmpty()) {
                PutSettingValue(serviceName, QStringLiteral("auth_token"), m_token);
                PutSettingValue(serviceName, QStringLiteral("auth_secret"), m_tokenSecret);
                sendUserInfo();
                // A state apart from VerifyingCredentials, though the request is the same: a
                // failure here ends in an error, whereas there it would start the sign-in over
                // again.
                SetState(GettingUserInfo);
                return;
            }
        }
        SetError(QStringLiteral("Can't get auth token"));
        return;
    case GettingUserInfo:
        RetrieveUserdata(body);
        if (m_blogs.isEmpty())
            SetError(QStringLiteral("No blogs avilable"));
        else
            SetState(Compose);
        return;
    case Uploading: {
        // 201 (Created) is the success status of a new post, so a plain 200 counts as a failure
        // here.
        if (status != 201) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        JsonItem json;
        if (json.Parse(body) && json.getMember(QStringLiteral("response"))) {
            const QString id = json.getMember(QStringLiteral("response"))->getMemberValue(QStringLiteral("id"));
            QString link = QStringLiteral("http://") + ui->comboBox->currentText() + QStringLiteral("/post/") + id;
            link.replace(QLatin1String("\\/"), QLatin1String("/"));
            m_resultLink = IsWebLink(link) ? link : QString();
        }
        SetState(Published);
        return;
    }
    default:
        return;
    }
}

// WaitSaving must come before SavedImageReady and any use of imageData, because the saving thread
// may still be writing the buffer.
void TumblrPublisher::OnUploadPressed()
{
    SetState(PreparingImage);
    WaitSaving();
    if (m_blogs.isEmpty()) {
        SetError(QStringLiteral("No blogs available for posting"));
        return;
    }
    PutSettingValue(serviceName, QStringLiteral("last_blog"), ui->comboBox->currentText());
    if (!SavedImageReady()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    // Percent-encoding turns each byte outside letters, digits and "-._~" into three, so binary
    // image data grows up to threefold.
    PostPhoto(imageData.toPercentEncoding());
}

void TumblrPublisher::PostPhoto(const QByteArray& data)
{
    // The bound applies to the encoded size: an image of up to 3,495,253 bytes fits whatever it
    // contains, while a larger one depends on how many of its bytes need escaping. Exactly
    // 10,485,760 encoded bytes are still accepted.
    if (data.size() > kMaxEncodedImage) {
        SetError(QStringLiteral("url-encoded image data is too big"));
        return;
    }
    const QString blog = ui->comboBox->currentText();
    const QString url = ServiceSetting("api_host", "https://api.tumblr.com") + QStringLiteral("/v2/blog/") + EncodeValue(blog) +
                        QStringLiteral("/post");
    // The values are encoded once and used for both the signature and the body, which keeps the
    // two identical.
    const QByteArray type = EncodeValue(QStringLiteral("photo")).toLatin1();
    const QByteArray caption = EncodeValue(ui->textEdit->toPlainText()).toLatin1();
    const Params params{qMakePair(QStringLiteral("type"), type), qMakePair(QStringLiteral("caption"), caption),
                        qMakePair(QStringLiteral("data"), data)};
    sendSigned(url, "POST", params, false, true, "type=" + type + "&caption=" + caption + "&data=" + data, true);
    // Connected after sendSigned, which creates the reply that currentReply points to.
    connect(currentReply, &QNetworkReply::uploadProgress, this, &TumblrPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void TumblrPublisher::OnEditPressed()
{
    OpenExternalLink(m_resultLink);
}

void TumblrPublisher::OnSignOut()
{
    m_token.clear();
    m_tokenSecret.clear();
    m_verifier.clear();
    // The empty key stands for the service's whole group, so the saved token, its secret and the
    // last blog go together. The application keys lie under "Services/" and stay.
    RemoveSettingValue(serviceName, QString());
    // Without this the web view could still hold the old session and sign the same user in again.
    PurgeCookiesForDomain(ServiceSetting("cookie_domain", "tumblr.com"));
    SetState(Login);
}

void TumblrPublisher::OnNetworkFailure(const QString& message)
{
    PublishDialog::OnNetworkFailure(message);
    SetError(QStringLiteral("The network cannot be reached"));
}

void TumblrPublisher::SetError(const QString& text)
{
    // Set before SetState, which reads m_error to choose the Login text.
    m_error = text;
    SetState(Login);
}

// The one place that derives the look of the dialog from the state. Members it reads, such as
// m_blogs, m_resultLink and m_error, must be up to date before the call.
void TumblrPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool compose = state == Compose;
    const bool choice = compose && !m_blogs.isEmpty();
    ui->btnLogin->setVisible(state == Login);
    ui->btnUpload->setVisible(compose);
    ui->btnEdit->setVisible(state == Published && !m_resultLink.isEmpty());
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == PreparingImage || state == Uploading);
    ui->textEdit->setVisible(compose);
    ui->textLabel->setVisible(state != WebLogin);
    ui->pixmapLabel->setVisible(compose);
    ui->usernameLabel->setVisible(compose);
    ui->btnSignOut->setVisible(compose);
    ui->comboLabel->setVisible(choice);
    ui->comboBox->setVisible(choice);
    // The list is refilled on entering Compose and otherwise left alone, so the chosen blog can
    // still be read from the hidden box while preparing and uploading.
    if (choice) {
        ui->comboLabel->setText(publishText("Select Blog:"));
        ui->comboBox->clear();
        ui->comboBox->addItems(m_blogs);
        // indexOf gives -1 when the remembered blog is no longer there, and the first one is
        // selected instead.
        const int last = m_blogs.indexOf(m_lastBlog);
        ui->comboBox->setCurrentIndex(last < 0 ? 0 : last);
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
    case Compose:
        ui->textLabel->setText(publishText("Write something:"));
        break;
    case Uploading:
        ui->textLabel->setText(publishText("Uploading..."));
        break;
    case Published:
        ui->textLabel->setText(publishText("Image published. Press 'Show' to check it out"));
        break;
    // Covers the states that wait for a sign-in reply; in WebLogin the label is hidden anyway.
    default:
        ui->textLabel->setText(publishText("Connecting..."));
        break;
    }
}

} // namespace Publish
} // namespace Tavno
