#pragma once

#include "publish/PublishDialog.h"

#include <QList>

class QDomElement;

namespace Tavno {
namespace Publish {

// Upload to the Google photo service ("Google+", Picasa Web Albums): OAuth 2.0 for an installed
// application (code and refresh-token grants, a state value checked on the redirect), the user's
// albums with the default album "TAVNO Software", new albums, and the photo as an Atom entry
// plus the image in one multipart/related request. The access token travels only in
// "Authorization: Bearer" headers, and only to the configured photo-feed host over https.
class PicasaPublisher : public PublishDialog {
    Q_OBJECT

public:
    enum ePublisherState {
        PreparingImage = 0,
        Login = 1,
        RefreshingToken = 2,
        WebLogin = 3,
        ExchangingCode = 4,
        GettingUserInfo = 5,
        GettingAlbums = 6,
        CreatingDefaultAlbum = 7,
        Compose = 8,
        CreatingAlbum = 9,
        Uploading = 10,
        Published = 11,
    };
    struct AlbumItem {
        QString title;
        QString feedUrl;
    };
    static const char kBoundary[];
    static const char kDefaultAlbum[];

    explicit PicasaPublisher(QWidget* parent);
    ~PicasaPublisher() override;

    ePublisherState currentState() const { return m_state; }
    const QString& lastError() const { return m_error; }
    const QString& result() const { return m_photoLink; }
    const QList<AlbumItem>& albums() const { return m_albums; }

    QString GetClientId() const;
    QString GetClientSecret() const;
    QString GetAuthCallback() const;
    // The album entry that creates an album of that title (no XML declaration).
    static QByteArray AlbumEntry(const QString& title);

protected slots:
    void OnShowBegins() override;
    void OnLoginPressed() override;
    void OnUploadPressed() override;
    void OnEditPressed() override;
    void OnReplyFinished(QNetworkReply* reply) override;
    void OnNetworkFailure(const QString& message) override;
    void OnSignOut() override;

protected:
    void SetState(const ePublisherState& state);
    void SetError(const QString& text);
    void ExchangeRefreshToken();
    void ExchangeCode();
    void GetUserInfo();
    void UploadImage(const QString& feedUrl);

    QString m_error;
    QString m_authCode;
    QString m_accessToken;
    QString m_refreshToken;
    QString m_defaultAlbumId;
    QString m_userId;
    QString m_photoLink;
    QString m_lastAlbum;
    ePublisherState m_state = Login;
    QList<AlbumItem> m_albums;

private:
    QNetworkRequest bearer(const QString& url) const;
    void postTokenForm(const QList<QPair<QString, QString>>& fields);
    void createAlbum(const QString& title, ePublisherState next);
    bool readXml(const QString& body, QDomElement& root, const char* rootName);
    bool onPhotoFeedHost(const QString& url) const;
    void onAlbumsReply(int status, const QString& body);
    QString m_authState;
};

} // namespace Publish
} // namespace Tavno
