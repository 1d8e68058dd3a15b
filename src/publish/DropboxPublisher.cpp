#include "publish/DropboxPublisher.h"

#include "core/base/StoredSetting.h"
#include "publish/JsonItem.h"
#include "publish/RequestSigning.h"
#include "publish/ServiceSettings.h"
#include "publish/UrlEncoding.h"

#include "ui_publishui.h"

#include <QCoreApplication>
#include <QTextEdit>
#include <QVBoxLayout>
#include "widgets/TavnoComboBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUuid>
#include <QWebPage>
#include <QWebView>

namespace Tavno {
namespace Publish {

namespace {
const char kService[] = "Dropbox";

// The cached folder tree: maps of maps, as deep as folders nest and as wide as they are many.
// The walk over it recurses by depth, so a damaged cache is bounded in both.
constexpr int kMaxCacheDepth = DropboxPublisher::kMaxFolderDepth;
constexpr int kMaxCacheEntries = 100000;

bool isFolderLevel(const QVariant& v, int depth, int& entries)
{
    if (v.userType() != QMetaType::QVariantMap || depth > kMaxCacheDepth)
        return false;
    const QVariantMap level = v.toMap();
    entries += level.size();
    if (entries > kMaxCacheEntries)
        return false;
    for (auto it = level.constBegin(); it != level.constEnd(); ++it) {
        const int type = it.value().userType();
        // Leaves hold texts (the folder's hash); inner entries are maps.
        if (type == QMetaType::QVariantMap ? !isFolderLevel(it.value(), depth + 1, entries)
                                           : type != QMetaType::QString)
            return false;
    }
    return true;
}

bool isFolderCache(const QVariant& v)
{
    int entries = 0;
    return isFolderLevel(v, 0, entries);
}

QString decodedPath(const QString& text)
{
    return UnescapeUtf8(text).normalized(QString::NormalizationForm_C);
}
} // namespace

DropboxPublisher::DropboxPublisher(QWidget* parent) : PublishDialog(parent)
{
    serviceName = QString::fromLatin1(kService);
    setWindowTitle(publishText("%1 Publishing").arg(serviceName));
    accessToken = GetSettingValue(serviceName, QStringLiteral("auth_token"), QString());
    AddLocalAnswer(GetAuthCallback());

    // The folder widgets take the places of the description and the album list.
    delete ui->textEdit;
    ui->textEdit = nullptr;
    delete ui->comboBox;
    ui->comboBox = nullptr;
    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    ui->contentLayout->insertWidget(0, folderEdit);
    connect(folderEdit, &QLineEdit::textChanged, this, &DropboxPublisher::OnLineEditChanged);
    folderTree = new QTreeWidget(this);
    folderTree->setObjectName(QStringLiteral("folderTree"));
    folderTree->setHeaderHidden(true);
    ResetTree();
    ui->contentLayout->addWidget(folderTree);
    connect(folderTree, &QTreeWidget::itemSelectionChanged, this, &DropboxPublisher::OnTreeItemActivated);

    QSettings* store = GetSettings();
    store->beginGroup(serviceName);
    const bool blocked = folderEdit->blockSignals(true);
    folderEdit->setText(StoredSetting::text(*store, QStringLiteral("lastPath"), QStringLiteral("/Tavno Software")));
    folderEdit->blockSignals(blocked);
    folderCache = StoredSetting::value(*store, QStringLiteral("folderCache"),
                                       StoredSetting::Rule::typed(QVariantMap(), &isFolderCache))
                      .toMap();
    store->endGroup();

    SetState(ListingFolders);
}

DropboxPublisher::~DropboxPublisher() = default;

QString DropboxPublisher::GetAppKey() const
{
    return ServiceSettings::Value(serviceName, QStringLiteral("app_key"));
}

QString DropboxPublisher::GetAppSecret() const
{
    return ServiceSettings::Secret(serviceName, QStringLiteral("app_secret"));
}

QString DropboxPublisher::GetAuthCallback() const
{
    return ServiceSetting("redirect", "http://localhost/sign-in-with-dropbox/");
}

QNetworkRequest DropboxPublisher::apiRequest(const QString& address, bool bearer) const
{
    QNetworkRequest request{QUrl(address)};
    if (bearer && !accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    return request;
}

void DropboxPublisher::OnShowBegins()
{
    StartSaving();
    if (!accessToken.isEmpty())
        GetAccountInfo();
    else
        OnLoginPressed();
}

void DropboxPublisher::OnLoginPressed()
{
    errorText.clear();
    // Without the application's key the sign-in page cannot work: it is not opened.
    if (!RequireKeys({GetAppKey()})) {
        SetError(QStringLiteral("Missing application key"));
        return;
    }
    authState = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString address = ServiceSetting("web_host", "https://www.dropbox.com") +
                            QStringLiteral("/1/oauth2/authorize?response_type=token&client_id=") +
                            EncodeValue(GetAppKey()) + QStringLiteral("&redirect_uri=") +
                            EncodeValue(GetAuthCallback()) + QStringLiteral("&state=") + authState;
    webView->load(QUrl(address));
    SetState(WebLogin);
}

void DropboxPublisher::GetAccountInfo()
{
    errorText.clear();
    currentReply = Send(QNetworkAccessManager::GetOperation,
                        apiRequest(ServiceSetting("web_host", "https://www.dropbox.com") + QStringLiteral("/1/account/info"),
                                   true));
    SetState(GettingAccount);
}

void DropboxPublisher::OnUploadPressed()
{
    const QList<QTreeWidgetItem*> selected = folderTree->selectedItems();
    if (selected.size() == 1) {
        UploadImage(selected.first()->data(0, Qt::UserRole).toString());
        return;
    }
    targetPath = folderEdit->text();
    if (targetPath.isEmpty()) {
        UploadImage(QStringLiteral("/"));
        return;
    }
    if (!targetPath.startsWith(QLatin1Char('/')))
        targetPath.prepend(QLatin1Char('/'));
    QNetworkRequest request = apiRequest(
        ServiceSetting("api_host", "https://api.dropbox.com") + QStringLiteral("/1/fileops/create_folder"), false);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QString body = QStringLiteral("access_token=") + EncodeValue(accessToken) +
                         QStringLiteral("&root=dropbox&path=") + EncodeValue(targetPath);
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body.toLatin1());
    SetState(CreatingFolder);
}

void DropboxPublisher::UploadImage(const QString& folder)
{
    SetState(Preparing);
    WaitSaving();
    if (!SavedImageReady()) {
        SetError(QStringLiteral("Can't upload image"));
        return;
    }
    QSettings* store = GetSettings();
    store->beginGroup(serviceName);
    store->setValue(QStringLiteral("lastPath"), folder);
    store->endGroup();
    targetPath = folder + QLatin1Char('/') + (imageName.isEmpty() ? QStringLiteral("Image") : imageName) +
                 QLatin1Char('.') + imageFormat;
    uploadSize = imageData.size();
    uploadOffset = 0;
    sendChunk(QString());
    ui->progressBar->setValue(0);
    SetState(UploadingChunks);
}

// The chunk at the upload offset; the first one (no upload id yet) carries no query.
void DropboxPublisher::sendChunk(const QString& uploadId)
{
    QString address = ServiceSetting("content_host", "https://api-content.dropbox.com") + QStringLiteral("/1/chunked_upload");
    if (!uploadId.isEmpty())
        address += QStringLiteral("?upload_id=") + EncodeValue(uploadId) + QStringLiteral("&offset=") +
                   QString::number(uploadOffset);
    const QByteArray chunk = imageData.mid(uploadOffset, kChunkSize);
    QNetworkRequest request = apiRequest(address, true);
    request.setRawHeader("Content-Length", QByteArray::number(chunk.size()));
    currentReply = Send(QNetworkAccessManager::PutOperation, request, chunk);
    connect(currentReply, &QNetworkReply::uploadProgress, this, &DropboxPublisher::OnUploadProgress);
}

void DropboxPublisher::GetShareLink(const QString& path)
{
    QNetworkRequest request = apiRequest(
        ServiceSetting("api_host", "https://api.dropbox.com") + QStringLiteral("/1/shares/dropbox") + EncodePath(path), false);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QString body = QStringLiteral("access_token=") + EncodeValue(accessToken) + QStringLiteral("&short_url=false");
    currentReply = Send(QNetworkAccessManager::PostOperation, request, body.toLatin1());
    SetState(GettingShareLink);
}

void DropboxPublisher::OnReplyFinished(QNetworkReply* reply)
{
    const bool own = IsOwnReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl url = reply->url();
    const QString body = ReplyText(reply);
    if (own)
        reply->deleteLater();

    if (state == WebLogin) {
        onWebLoginReply(reply, status);
        return;
    }
    if (state == ListingFolders) {
        if (own)
            onListingReply(status, url, body);
        return;
    }
    if (reply != currentReply)
        return;
    currentReply = nullptr;

    JsonItem json;
    switch (state) {
    case GettingAccount:
        if (status != 200 || !json.Parse(body)) {
            pendingListings = 0;
            SetError(QStringLiteral("Can't get account info"));
            return;
        }
        if (json.getMember(QStringLiteral("error"))) {
            pendingListings = 0;
            OnLoginPressed();
            return;
        }
        if (!json.getMember(QStringLiteral("display_name"))) {
            // Neither an error nor an account: nothing would follow, so the step fails.
            SetError(QStringLiteral("Can't get account info"));
            return;
        }
        ui->usernameLabel->setText(
            publishText("You've signed in as %1").arg(UnescapeUtf8(json.getMemberValue(QStringLiteral("display_name")))));
        GetFoldersTree(QStringLiteral("/"));
        return;
    case CreatingFolder:
        if (status == 200) {
            // A reply that names neither an error nor the folder leaves nothing to wait for.
            if (!json.Parse(body)) {
                pendingListings = 0;
                SetError(QStringLiteral("Can't create folder"));
                return;
            }
            if (json.getMember(QStringLiteral("error"))) {
                pendingListings = 0;
                SetError(QStringLiteral("CreatingFolder Error: %s")
                             .replace(QLatin1String("%s"), json.getMemberValue(QStringLiteral("error"))));
            } else if (json.getMember(QStringLiteral("path"))) {
                UploadImage(decodedPath(json.getMemberValue(QStringLiteral("path"))));
            } else {
                SetError(QStringLiteral("Can't create folder"));
            }
        } else if (status == 403) {
            UploadImage(targetPath);
        } else {
            SetError(QStringLiteral("Can't create folder"));
        }
        return;
    case UploadingChunks: {
        if (status != 200) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        if (!json.Parse(body)) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        if (json.getMember(QStringLiteral("error"))) {
            SetError(QStringLiteral("Uploading Error: %s")
                         .replace(QLatin1String("%s"), json.getMemberValue(QStringLiteral("error"))));
            return;
        }
        const QString uploadId = json.getMemberValue(QStringLiteral("upload_id"));
        if (uploadId.isEmpty()) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        uploadOffset += kChunkSize;
        if (uploadOffset < uploadSize) {
            sendChunk(uploadId);
            return;
        }
        QNetworkRequest request =
            apiRequest(ServiceSetting("content_host", "https://api-content.dropbox.com") +
                           QStringLiteral("/1/commit_chunked_upload/dropbox") + EncodePath(targetPath),
                       false);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        const QString form = QStringLiteral("access_token=") + EncodeValue(accessToken) +
                             QStringLiteral("&upload_id=") + EncodeValue(uploadId);
        currentReply = Send(QNetworkAccessManager::PostOperation, request, form.toLatin1());
        SetState(Committing);
        return;
    }
    case Committing:
        if (status != 200) {
            SetError(QStringLiteral("Can't upload image"));
            return;
        }
        if (!json.Parse(body))
            SetError(QStringLiteral("Can't upload image"));
        else if (json.getMember(QStringLiteral("error")))
            SetError(QStringLiteral("Uploading Error: %s")
                         .replace(QLatin1String("%s"), json.getMemberValue(QStringLiteral("error"))));
        else if (json.getMember(QStringLiteral("path")))
            GetShareLink(decodedPath(json.getMemberValue(QStringLiteral("path"))));
        else // without the stored path no share link can be asked for
            SetError(QStringLiteral("Can't upload image"));
        return;
    case GettingShareLink:
        if (!json.Parse(body)) {
            pendingListings = 0;
        } else if (json.getMember(QStringLiteral("url"))) {
            // Only a web address is ever offered to the browser.
            const QString link = json.getMemberValue(QStringLiteral("url"));
            shareLink = IsWebLink(link) ? link : QString();
        }
        SetState(Published);
        return;
    default:
        return;
    }
}

void DropboxPublisher::onWebLoginReply(QNetworkReply* reply, int status)
{
    if (status != 301 && status != 302)
        return;
    const QUrl target = reply->url().resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    const QStringList pieces = target.toString().split(QRegularExpression(QStringLiteral("[?#&]")));
    if (pieces.isEmpty() || !pieces.first().startsWith(GetAuthCallback()))
        return;
    webView->page()->triggerAction(QWebPage::Stop);
    QString received, failure;
    bool failed = false, stateSeen = false;
    for (int i = 1; i < pieces.size(); ++i) {
        const QStringList pair = pieces.at(i).split(QLatin1Char('='));
        if (pair.size() != 2)
            continue;
        const QString value = QUrl::fromPercentEncoding(pair.at(1).toLatin1());
        if (pair.at(0) == QLatin1String("access_token")) {
            received = value;
        } else if (pair.at(0) == QLatin1String("error")) {
            failed = true;
        } else if (pair.at(0) == QLatin1String("error_description")) {
            failure = value;
        } else if (pair.at(0) == QLatin1String("state")) {
            stateSeen = true;
            if (value != authState) {
                failed = true;
                failure = QStringLiteral("Invalid state");
            }
        }
    }
    if (!stateSeen) {
        failed = true;
        failure = QStringLiteral("Invalid state");
    }
    const QString token = received.isEmpty() ? accessToken : received;
    if (!failed && !token.isEmpty()) {
        if (!received.isEmpty()) {
            accessToken = received;
            PutSettingValue(serviceName, QStringLiteral("auth_token"), accessToken);
        }
        GetAccountInfo();
        return;
    }
    SetError(failure.isEmpty() ? QStringLiteral("Unknown error") : failure);
}

void DropboxPublisher::OnUploadProgress(qint64 bytesSent, qint64)
{
    qint64 maximum = uploadSize, base = uploadOffset, sent = bytesSent;
    while (maximum > 8000000) {
        maximum /= 10;
        base /= 10;
        sent /= 10;
    }
    if (ui->progressBar->maximum() != maximum)
        ui->progressBar->setMaximum(int(maximum));
    ui->progressBar->setValue(int(std::min(maximum, sent + base)));
}

void DropboxPublisher::OnEditPressed()
{
    OpenExternalLink(shareLink);
}

void DropboxPublisher::OnSignOut()
{
    accessToken.clear();
    ResetTree();
    RemoveSettingValue(serviceName, QString());
    PurgeCookiesForDomain(ServiceSetting("cookie_domain", "dropbox.com"));
    SetState(LoginRequired);
}

void DropboxPublisher::OnNetworkFailure(const QString& message)
{
    PublishDialog::OnNetworkFailure(message);
    SetError(QStringLiteral("The network cannot be reached"));
}

void DropboxPublisher::SetError(const QString& text)
{
    errorText = text;
    SetState(LoginRequired);
}

void DropboxPublisher::SetState(const ePublisherState& newState)
{
    state = newState;
    const bool choosing = state == ChoosingFolder;
    ui->btnLogin->setVisible(state == LoginRequired);
    ui->btnUpload->setVisible(choosing);
    ui->btnEdit->setVisible(state == Published && !shareLink.isEmpty());
    ui->btnFinish->setVisible(state == Published);
    ui->btnCancel->setVisible(state != Published);
    ui->progressBar->setVisible(state == Preparing || state == UploadingChunks);
    ui->textLabel->setVisible(state != WebLogin);
    ui->pixmapLabel->setVisible(choosing);
    ui->usernameLabel->setVisible(choosing);
    ui->btnSignOut->setVisible(choosing);
    folderTree->setVisible(choosing);
    folderEdit->setVisible(choosing);

    switch (state) {
    case WebLogin:
        resize(1024, 700);
        break;
    case ChoosingFolder:
        resize(450, 280);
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
    case GettingAccount:
    case ListingFolders:
    case WebLogin:
        ui->textLabel->setText(publishText("Connecting..."));
        break;
    case CreatingFolder:
    case GettingShareLink:
    case UploadingChunks:
        ui->textLabel->setText(publishText("Uploading..."));
        break;
    case ChoosingFolder:
        ui->textLabel->setText(publishText("Upload Directory"));
        break;
    case Published:
        ui->textLabel->setText(publishText("Image published. Press 'Show' to check it out"));
        break;
    case Committing:
        break;
    }
}

} // namespace Publish
} // namespace Tavno
