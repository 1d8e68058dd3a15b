#pragma once

#include "publish/PublishDialog.h"

#include <QList>

class QComboBox;

namespace Tavno {
namespace Publish {

// Upload to Facebook (Graph API 2.0): the OAuth dialog for desktop applications in the web
// view (a state value checked on the redirect), the permission check with re-request, the
// user's albums and the pages the user manages with theirs, album creation and the multipart
// photo upload. Tokens travel in "Authorization: Bearer" headers, never in addresses.
class FacebookPublisher : public PublishDialog {
    Q_OBJECT

public:
    enum ePublisherState {
        Preparing = 0,
        LoginRequired = 1,
        CheckingToken = 2,
        CheckingPermissions = 3,
        WebLogin = 4,
        GettingAlbums = 5,
        GettingPageAlbums = 6,
        GettingPages = 7,
        CreatingAlbum = 8,
        ReadyToUpload = 9,
        Uploading = 10,
        PermissionsRequired = 11,
        Published = 12,
    };
    enum Permission : unsigned {
        PublicProfile = 1,
        PublishActions = 2,
        UserPhotos = 4,
        ManagePages = 8,
        PublishPages = 16,
        Needed = 7,
        Pages = 24,
    };
    struct AlbumItem {
        QString name;
        QString id; // empty: a separator
    };
    struct PageItem {
        QString name;
        QString id;
        QString accessToken;
        QList<AlbumItem> albums;
    };
    static const char kBoundary[];

    explicit FacebookPublisher(QWidget* parent);
    ~FacebookPublisher() override;

    ePublisherState currentState() const { return state; }
    const QString& lastError() const { return errorText; }
    const QString& result() const { return resultLink; }
    const QList<PageItem>& pages() const { return pageList; }
    QComboBox* pagesCombo() const { return pageCombo; }

    QString GetAppId() const;
    int currentPage() const;

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnNetworkFailure(const QString& message) override;
    void OnSignOut() override;
    void reset() override;
    virtual void OnPageComboChanged(int idx);

protected:
    void SetState(const ePublisherState& newState);
    void SetError(const QString& text);
    void AskLogin();
    void CheckLoginReply(const QStringList& parts);
    void GetPermissions();
    void RetrievePermissions(const QString& text);
    void RetrieveUsername(const QString& text);
    void GetPagesList();
    void RetrievePages(const QString& text);
    void GetPageAlbumsList(const QString& id, const QString& token);
    void RetrieveAlbums(const QString& id, const QString& text, bool toUser);
    void CreateAlbum(const QString& name);
    void UploadImage(const QString& albumId);

    QString errorText;
    QString accessToken;
    QString resultLink;
    QString lastAlbum;
    int pendingAlbumLists = 0;
    QString lastPage;
    ePublisherState state = LoginRequired;
    unsigned permissionFlags = 0;
    bool askRerequest = false;
    QList<PageItem> pageList;
    QComboBox* pageCombo = nullptr;

private:
    QNetworkRequest graph(const QString& path, const QString& token) const;
    void redirectCheck(const QUrl& address);
    bool pagesAllowed() const { return (permissionFlags & Pages) == Pages; }
    QString authState;
};

} // namespace Publish
} // namespace Tavno
