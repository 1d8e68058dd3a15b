/*
 * Signs the user in to Twitter and posts a shortened message with the image, one network reply at
 * a time. OnReplyFinished reads m_state to interpret the reply in currentReply, then sends the
 * next request or changes the state. After the credentials are accepted, the service's limits are
 * fetched at most once a day after a successful save, and kept in the settings. Those limits
 * decide how large the image may be and how long the message is, so encoding starts at once when a
 * size is known and otherwise waits for the configuration reply. Errors return to Login through
 * SetError.
 */
#include "publish/TwitterPublisher.h"

#include "core/base/StoredSetting.h"
#include "publish/JsonItem.h"
#include "publish/MultipartBody.h"
#include "publish/OAuthSigner.h"
#include "publish/RequestSigning.h"
#include "publish/ServiceSettings.h"
#include "publish/UrlEncoding.h"

#include "ui_publishui.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebPage>
#include <QWebView>

namespace Tavno {
namespace Publish {

namespace {
// The characters a link takes in a tweet, and the sides of an upload the service may ask for.
constexpr int kMaxReserved = 280;
// 65536 pixels. The same bound checks both the saved size and the service's reply, so what is
// saved from a reply passes when it is read back.
constexpr int kMaxSide = 1 << 16;

// A number of the configuration reply, 0 (as for no number) outside what the store keeps.
int configurationNumber(const JsonItem* item, const char* name, int highest)
{
    // ok stays false when there is no item or the text is not a number. With a highest of 280,
    // "24" gives 24, while "300", "-1" and "abc" all give 0.
    bool ok = false;
    const int value = item ? item->getMemberValue(QLatin1String(name)).toInt(&ok) : 0;
    return ok && value >= 0 && value <= highest ? value : 0;
}
} // namespace

const char TwitterPublisher::kBoundary[] = "---------------------------76870192734562382929347231238914";

TwitterPublisher::TwitterPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QStringLiteral("Twitter");
    setWindowTitle(publishText("%1 Publishing").arg(serviceName));
    m_token = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    m_tokenSecret = GetSettingValue(serviceName, QStringLiteral("auth_secret"), QString());
    QSettings* store = GetSettings();
    // Each beginGroup needs its endGroup, or keys used later through the same store would land
    // inside this group.
    store->beginGroup(serviceName);
    // 25 is the default when the store has no usable number from 0 to 280.
    m_charactersReserved = StoredSetting::integer(*store, QStringLiteral("characters_reserved"), 25, 0, kMaxReserved);
    // A size of 0 by 0 means "not known yet"; OnShowBegins then holds the encoding back.
    const QSize limit = StoredSetting::value(*store, QStringLiteral("size_limit"),
                                             StoredSetting::Rule::typed(QSize(0, 0), [](const QVariant& v) {
                                                 const QSize s = v.toSize();
                                                 // The stored type is checked as well as the range. A
                                                 // default-built QSize is -1 by -1 and so fails the
                                                 // test.
                                                 return v.userType() == QMetaType::QSize && s.width() >= 0 &&
                                                        s.height() >= 0 && s.width() <= kMaxSide &&
                                                        s.height() <= kMaxSide;
                                             }))
                            .toSize();
    store->endGroup();
    maxUploadSize.width = limit.width();
    maxUploadSize.height = limit.height();
    AddLocalAnswer(GetAuthCallback());
    SetState(VerifyingCredentials);
}

TwitterPublisher::~TwitterPublisher() = default;

QString TwitterPublisher::GetConsumerKey() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("consumer_key"));
}

QString TwitterPublisher::GetConsumerSecret() const
{
    return ServiceSettings::Secret(serviceName, QStringLiteral("consumer_secret"));
}

QString TwitterPublisher::GetAuthCallback() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("callback"),
                                  QStringLiteral("http://localhost/sign-in-with-twitter/"));
}

QString TwitterPublisher::endpoint(const char* path) const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("api_host"), QStringLiteral("https://api.twitter.com")) +
           QString::fromLatin1(path);
}

QByteArray TwitterPublisher::GetOAuthHeader(Params& params, const QString& url, const QString& method,
                                            bool withCallback, bool withToken)
{
    // Reads the token members at the time of the call, so a request sent right after
    // readTokenReply is signed with the new pair.
    OAuthSigner::Credentials credentials;
    credentials.consumerKey = GetConsumerKey();
    credentials.consumerSecret = GetConsumerSecret();
    credentials.callback = GetAuthCallback();
    credentials.token = m_token;
    credentials.tokenSecret = m_tokenSecret;
    return OAuthSigner::Header(params, url, method, withCallback, withToken, credentials);
}

QString TwitterPublisher::GetTwitterSignature(Params& params, const QString& url, const QString& method,
                                              const QString& tokenSecret)
{
    return OAuthSigner::Signature(params, url, method, GetConsumerSecret(), tokenSecret);
}

void TwitterPublisher::sendSigned(const char* path, const char* method, bool withCallback, bool withToken,
                                  const QByteArray& body, bool form)
{
    const QString url = endpoint(path);
    Params params;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Authorization", GetOAuthHeader(params, url, QString::fromLatin1(method), withCallback, withToken));
    if (form)
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    // Replaces currentReply, and with it the one reply that OnReplyFinished will accept outside
    // WebLogin.
    currentReply = Send(QByteArray(method) == "POST" ? QNetworkAccessManager::PostOperation
                                                     : QNetworkAccessManager::GetOperation,
                        request, body);
}

void TwitterPublisher::OnShowBegins()
{
    // The image must not exceed the service's size, so without a known limit the
    // GettingConfiguration case starts the saving instead.
    if (maxUploadSize.width >= 1 && maxUploadSize.height >= 1)
        StartSaving();
    OnLoginPressed();
}

void TwitterPublisher::OnLoginPressed()
{
    m_error.clear();
    // Every request is signed with the consumer's key and secret.
    if (!RequireKeys({GetConsumerKey(), GetConsumerSecret()})) {
        SetError(QStringLiteral("Missing application key"));
        return;
    }
    // Sent even when no token is saved: the refusal is what starts the sign-in in OnReplyFinished.
    sendSigned("/1.1/account/verify_credentials.json", "GET", false, true);
    SetState(VerifyingCredentials);
}

void TwitterPublisher::RetrieveUsername(QString body)
{
    JsonItem json;
    if (!json.Parse(body))
        return;
    const JsonItem* name = json.getMember(QStringLiteral("name"));
    // Anything but a JSON string leaves the label as it was; the sign-in goes on without a name.
    if (!name || name->GetType() != JsonItem::JsonString)
        return;
    ui->usernameLabel->setText(publishText("You've signed in as %1").arg(UnescapeUtf8(name->getValue())));
}

// Values are percent-decoded, so "oauth_token=a%2Fb" gives "a/b". Nothing is cleared here: a
// caller that needs to know whether a token came must clear m_token first, as both callers do.
void TwitterPublisher::readTokenReply(const QString& body)
{
    for (const QString& piece : body.split(QLatin1Char('&'))) {
        const QStringList pair = piece.split(QLatin1Char('='));
        if (pair.size() != 2)
            continue;
        const QString value = QUrl::fromPercentEncoding(pair.at(1).toLatin1());
        if (pair.at(0) == QLatin1String("oauth_token"))
            m_token = value;
        else if (pair.at(0) == QLatin1String("oauth_token_secret"))
            m_tokenSecret = value;
    }
}

void TwitterPublisher::GetAccessToken()
{
    // The request token that the callback brought signs this exchange, and the verifier proves
    // that the user agreed to it.
    sendSigned("/oauth/access_token", "POST", true, true, ("oauth_verifier=" + EncodeValue(m_verifier)).toLatin1(), true);
    SetState(GettingAccessToken);
}

// In WebLogin the replies come from the web view and only the callback address matters; in the
// other states just the reply to the latest request is handled.
void TwitterPublisher::OnReplyFinished(QNetworkReply* reply)
{
    const bool own = IsOwnReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl url = reply->url();
    // Read before the reply is handed to deleteLater, and before the switch sends anything new.
    const QString body = ReplyText(reply);
    if (own)
        reply->deleteLater();

    if (m_state == WebLogin) {
        // The callback is answered locally; its reply's own address carries the verifier.
        if (!url.toString().startsWith(GetAuthCallback()))
            return;
        webView->page()->triggerAction(QWebPage::Stop);
        m_verifier.clear();
        for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (item.first == QLatin1String("oauth_token"))
                m_token = item.second;
            else if (item.first == QLatin1String("oauth_verifier"))
                m_verifier = item.second;
        }
        // No verifier means that access was not granted, and there is nothing to exchange for an
        // access token.
        if (m_verifier.isEmpty())
            SetError(QStringLiteral("Can't get token"));
        else
            GetAccessToken();
        return;
    }
    // Answers to requests that have been replaced are ignored, or they would be read as the answer
    // to the current step.
    if (reply != currentReply)
        return;
    // Reset first, because the cases below may put the next request here.
    currentReply = nullptr;

    switch (m_state) {
    case VerifyingCredentials: {
        if (status != 200) {
            // The refused token's secret must not enter the signing key of the request-token call,
            // which is made without a token.
            m_tokenSecret.clear();
            sendSigned("/oauth/request_token", "POST", true, false, QByteArray(), true);
            SetState(GettingRequestToken);
            return;
        }
        RetrieveUsername(body);
        QSettings* store = GetSettings();
        store->beginGroup(serviceName);
        // A missing or mistyped entry gives the invalid default date, which differs from today and
        // so leads to a new fetch.
        const QDate last = StoredSetting::value(*store, QStringLiteral("last_update"),
                                                StoredSetting::Rule::typed(QDate(), [](const QVariant& v) {
                                                    return v.userType() == QMetaType::QDate;
                                                }))
                               .toDate();
        store->endGroup();
        if (last != QDate::currentDate()) {
            sendSigned("/1.1/help/configuration.json", "GET", false, true);
            SetState(GettingConfiguration);
        } else {
            SetState(Compose);
        }
        return;
    }
    case GettingConfiguration: {
        // Noted before the reply overwrites the size: it tells whether OnShowBegins has held the
        // saving back.
        const bool missing = maxUploadSize.width < 1 || maxUploadSize.height < 1;
        JsonItem json;
        if (status == 200 && json.Parse(body)) {
            m_charactersReserved = configurationNumber(&json, "characters_reserved_per_media", kMaxReserved);
            const JsonItem* sizes = json.getMember(QStringLiteral("photo_sizes"));
            const JsonItem* large = sizes ? sizes->getMember(QStringLiteral("large")) : nullptr;
            if (large) {
                // A side that is missing or out of range becomes 0, which the checks below treat
                // as unknown.
                maxUploadSize.width = configurationNumber(large, "w", kMaxSide);
                maxUploadSize.height = configurationNumber(large, "h", kMaxSide);
            }
            // The three entries are written together and only when all numbers are usable.
            // Otherwise last_update keeps its old date and the next sign-in asks again.
            if (m_charactersReserved != 0 && maxUploadSize.width >= 1 && maxUploadSize.height >= 1) {
                QSettings* store = GetSettings();
                store->beginGroup(serviceName);
                store->setValue(QStringLiteral("characters_reserved"), m_charactersReserved);
                store->setValue(QStringLiteral("size_limit"), QSize(maxUploadSize.width, maxUploadSize.height));
                store->setValue(QStringLiteral("last_update"), QDate::currentDate());
                store->endGroup();
            }
        }
        // Saving starts here exactly when it was held back, with 1024 by 2048 standing in if the
        // reply gave no size. If a size was known from the start, the encoding is already under
        // way and is not started twice.
        if (missing) {
            if (maxUploadSize.width < 1 || maxUploadSize.height < 1) {
                maxUploadSize.width = 1024;
                maxUploadSize.height = 2048;
            }
            StartSaving();
        }
        SetState(Compose);
        return;
    }
    case GettingRequestToken:
        if (status != 200) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        // Cleared so that the token from before the sign-in cannot pass for a new one in the check
        // below.
        m_token.clear();
        readTokenReply(body);
        if (m_token.isEmpty()) {
            SetError(QStringLiteral("Can't get token"));
            return;
        }
        webView->load(QUrl(endpoint("/oauth/authenticate?") + QStringLiteral("oauth_token=") + EncodeValue(m_token)));
        SetState(WebLogin);
        return;
    case GettingAccessToken:
        if (status != 200) {
            SetError(QStringLiteral("Can't get access token"));
            return;
        }
        m_token.clear();
        readTokenReply(body);
        if (m_token.isEmpty() || m_tokenSecret.isEmpty()) {
            SetError(QStringLiteral("Can't get access token"));
            return;
        }
        PutSettingValue(serviceName, QStringLiteral("auth_token"), m_token);
        PutSettingValue(serviceName, QStringLiteral("auth_secret"), m_tokenSecret);
        // Verifies the new token from the start, which also brings the user name and the daily
        // configuration check.
        OnLoginPressed();
        return;
    case Uploading: {
        if (status != 200) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        // Emptied so that an unreadable reply leaves no link from an earlier upload; the post
        // still counts as published.
        m_resultLink.clear();
        JsonItem json;
        if (json.Parse(body)) {
            const JsonItem* entities = json.getMember(QStringLiteral("entities"));
            const JsonItem* media = entities ? entities->getMember(QStringLiteral("media")) : nullptr;
            const JsonItem* first = media ? media->getItem(0) : nullptr;
            if (first && first->getMember(QStringLiteral("expanded_url"))) {
                QString link = first->getMemberValue(QStringLiteral("expanded_url"));
                const int cut = link.indexOf(QLatin1String("\\/photo"));
                if (cut >= 0)
                    link.truncate(cut);
                link.replace(QLatin1String("\\/"), QLatin1String("/"));
                // Only a web address is ever offered to the browser.
                if (IsWebLink(link))
                    m_resultLink = link;
            }
        }
        SetState(Published);
        return;
    }
    default:
        return;
    }
}

void TwitterPublisher::OnUploadPressed()
{
    SetState(PreparingImage);
    // Must precede SavedImageReady and the use of imageData, since the saving thread may still be
    // writing. The state is changed before it so that the dialog switches to "Preparing image...".
    WaitSaving();
    if (!SavedImageReady()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    QString message = ui->textEdit->toPlainText();
    // With 25 characters reserved for the image link, 115 remain. size() counts UTF-16 units, so a
    // character outside the basic plane takes two.
    const int limit = 140 - m_charactersReserved;
    if (message.size() > limit) {
        // Cut where a whole character ends: half a surrogate pair goes out as "?", and a letter
        // without its combining mark is another letter.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, message);
        // Leaves room for the three dots: with a limit of 115 the cut is at 112 and the result is
        // 115 long, or a little shorter when the cut moves back to a boundary. More than 137
        // reserved characters would make the position negative, hence the floor at 0.
        characters.setPosition(std::max(0, limit - 3));
        // toPreviousBoundary gives -1 when there is no earlier boundary; the floor in the next
        // line turns that into an empty text before the dots.
        const int cut = characters.isAtBoundary() ? characters.position() : characters.toPreviousBoundary();
        message = message.left(std::max(0, cut)) + QStringLiteral("...");
    }
    const QString fileName = (imageName.isEmpty() ? QStringLiteral("Image") : imageName) + QLatin1Char('.') + imageFormat;
    MultipartBody form(kBoundary);
    form.addField("status", message.toUtf8());
    form.addFile("media[]", fileName, "application/octet-stream", imageData);
    // Kept in one variable so that Content-Length describes the very bytes that are sent.
    const QByteArray body = form.body();
    const QString url = endpoint("/1.1/statuses/update_with_media.json");
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Content-Type", form.contentType());
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    // Left empty on purpose: OAuth 1.0a signs body parameters only for URL-encoded forms, so the
    // multipart fields stay out of the signature.
    Params params;
    request.setRawHeader("Authorization", GetOAuthHeader(params, url, QStringLiteral("POST"), false, true));
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body);
    // The reply exists only after Send, so the progress signal is connected here.
    connect(currentReply, &QNetworkReply::uploadProgress, this, &TwitterPublisher::OnUploadProgress);
    ui->progressBar->setValue(0);
    SetState(Uploading);
}

void TwitterPublisher::OnEditPressed()
{
    OpenExternalLink(m_resultLink);
}

void TwitterPublisher::OnSignOut()
{
    m_token.clear();
    m_tokenSecret.clear();
    m_verifier.clear();
    // The empty key removes the whole group, including the size limit and last_update, so the next
    // sign-in fetches the configuration again.
    RemoveSettingValue(serviceName, QString());
    // The web view's cookies would otherwise keep the user signed in on the service's own page.
    PurgeCookiesForDomain(ServiceSettings::Value(serviceName, QStringLiteral("cookie_domain"), QStringLiteral("twitter.com")));
    SetState(Login);
}

void TwitterPublisher::OnNetworkFailure(const QString& message)
{
    PublishDialog::OnNetworkFailure(message);
    // Leaves the waiting state, so the user gets the login button back and can try again.
    SetError(QStringLiteral("The network cannot be reached"));
}

void TwitterPublisher::SetError(const QString& text)
{
    // Stored first, because SetState picks the Login text by whether m_error is empty.
    m_error = text;
    SetState(Login);
}

// Sets every control from the state alone plus m_resultLink and m_error, so these two must be
// final before the call. A new state needs a look at each line here, as those not named fall back
// to the small window and "Connecting...".
void TwitterPublisher::SetState(const ePublisherState& state)
{
    m_state = state;
    const bool compose = state == Compose;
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
    resize(state == WebLogin ? QSize(1024, 700) : compose ? QSize(450, 280) : QSize(300, 100));
    // The web view is on in WebLogin alone, together with the larger window that the sign-in page
    // needs.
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
    default:
        ui->textLabel->setText(publishText("Connecting..."));
        break;
    }
}

} // namespace Publish
} // namespace Tavno
