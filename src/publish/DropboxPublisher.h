#pragma once

#include "publish/PublishDialog.h"

#include <QMap>
#include <QVariant>

class QLineEdit;
class QTreeWidget;

namespace Tavno {
namespace Publish {

// Upload to Dropbox (API version 1): OAuth 2.0 implicit-grant sign-in in the web view, account
// check, a tree of the account's folders (listing hashes cached between runs), creation of a
// typed folder, upload in chunks of 20 MiB with a commit, and a share link that Show opens.
// Tokens travel in "Authorization: Bearer" headers, never in addresses.
class DropboxPublisher : public PublishDialog {
    Q_OBJECT

public:
    enum ePublisherState {
        Preparing = 0,
        LoginRequired = 1,
        GettingAccount = 2,
        ListingFolders = 3,
        WebLogin = 4,
        CreatingFolder = 5,
        GettingShareLink = 6,
        ChoosingFolder = 7,
        UploadingChunks = 8,
        Committing = 9,
        Published = 10,
    };
    static constexpr int kChunkSize = 20971520;
    // The deepest folder walked and cached: a path of more "/" than this is not followed.
    static constexpr int kMaxFolderDepth = 64;

    explicit DropboxPublisher(QWidget* parent);
    ~DropboxPublisher() override;

    ePublisherState currentState() const { return state; }
    const QString& lastError() const { return errorText; }
    QTreeWidget* folders() const { return folderTree; }
    QLineEdit* folderLine() const { return folderEdit; }

    QString GetAppKey() const;
    QString GetAppSecret() const;
    QString GetAuthCallback() const;

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnNetworkFailure(const QString& message) override;
    void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal) override;
    void OnSignOut() override;
    virtual void OnTreeItemActivated();
    virtual void OnLineEditChanged(const QString& text);

protected:
    void GetAccountInfo();
    void UploadImage(const QString& folder);
    void GetShareLink(const QString& path);
    void SetState(const ePublisherState& newState);
    void SetError(const QString& text);
    void GetFoldersTree(const QString& folder);
    void ResetTree();

private:
    QNetworkRequest apiRequest(const QString& address, bool bearer) const;
    void sendChunk(const QString& uploadId);
    void onWebLoginReply(QNetworkReply* reply, int status);
    void onListingReply(int status, const QUrl& url, const QString& body);
    void endWalk();

    QString errorText;
    QString accessToken;
    QString shareLink;
    QString authState;
    QString targetPath;
    int uploadSize = 0;
    int uploadOffset = 0;
    QTreeWidget* folderTree = nullptr;
    QLineEdit* folderEdit = nullptr;
    int pendingListings = 0;
    ePublisherState state = LoginRequired;
    QMap<QString, QVariant> folderCache;
};

} // namespace Publish
} // namespace Tavno
