#pragma once

#include "publish/PublishDialog.h"

#include <QList>
#include <QPair>

namespace Tavno {
namespace Publish {

// Posting to Twitter (API 1.1): OAuth 1.0a sign-in in the web view (request token, the
// authorisation page, the verifier caught at the locally answered callback, access token),
// the service's configuration renewed at most daily, and a status with the image as media.
class TwitterPublisher : public PublishDialog {
    Q_OBJECT

public:
    enum ePublisherState {
        PreparingImage = 0,
        Login = 1,
        VerifyingCredentials = 2,
        GettingConfiguration = 3,
        GettingRequestToken = 4,
        WebLogin = 5,
        GettingAccessToken = 6,
        Compose = 7,
        Uploading = 8,
        Published = 9,
    };
    using Params = QList<QPair<QString, QString>>;
    static const char kBoundary[];

    explicit TwitterPublisher(QWidget* parent);
    ~TwitterPublisher() override;

    ePublisherState currentState() const { return m_state; }
    const QString& lastError() const { return m_error; }
    const QString& result() const { return m_resultLink; }

    QByteArray GetOAuthHeader(Params& params, const QString& url, const QString& method, bool withCallback,
                              bool withToken);
    QString GetTwitterSignature(Params& params, const QString& url, const QString& method,
                                const QString& tokenSecret);
    QString GetConsumerKey() const;
    QString GetConsumerSecret() const;
    QString GetAuthCallback() const;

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
    void RetrieveUsername(QString body);
    void GetAccessToken();

    QString m_error;
    QString m_token;
    QString m_tokenSecret;
    QString m_verifier;
    QString m_resultLink;
    int m_charactersReserved = 0;
    ePublisherState m_state = Login;

private:
    QString endpoint(const char* path) const;
    void sendSigned(const char* path, const char* method, bool withCallback, bool withToken,
                    const QByteArray& body = QByteArray(), bool form = false);
    void readTokenReply(const QString& body);
};

} // namespace Publish
} // namespace Tavno
