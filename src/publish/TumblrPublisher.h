#pragma once

#include "publish/PublishDialog.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace Tavno {
namespace Publish {

// Photo posts to a Tumblr blog (API v2): OAuth 1.0a sign-in in the web view, the user's blogs,
// a caption, and the image as a signed URL-encoded form field (bounded to 10 MiB encoded).
class TumblrPublisher : public PublishDialog {
    Q_OBJECT

public:
    enum ePublisherState {
        PreparingImage = 0,
        Login = 1,
        VerifyingCredentials = 2,
        GettingRequestToken = 3,
        WebLogin = 4,
        GettingAccessToken = 5,
        GettingUserInfo = 6,
        Compose = 7,
        Uploading = 8,
        Published = 9,
    };
    using Params = QList<QPair<QString, QByteArray>>;
    static constexpr int kMaxEncodedImage = 10485760;

    explicit TumblrPublisher(QWidget* parent);
    ~TumblrPublisher() override;

    ePublisherState currentState() const { return m_state; }
    const QString& lastError() const { return m_error; }
    const QString& result() const { return m_resultLink; }
    const QStringList& blogs() const { return m_blogs; }

    QByteArray GetOAuthHeader(Params& params, const QString& url, const QString& method, bool withCallback,
                              bool withToken);
    QString GetTumblrSignature(Params& params, const QString& url, const QString& method, const QString& tokenSecret);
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
    void RetrieveUserdata(QString body);
    void GetAccessToken();
    // Sends an encoded image of that many bytes; tests reach the size bound through it.
    void PostPhoto(const QByteArray& encodedImage);

    QString m_error;
    QString m_token;
    QString m_tokenSecret;
    QString m_verifier;
    QString m_resultLink;
    QString m_lastBlog;
    QStringList m_blogs;
    ePublisherState m_state = Login;

private:
    void sendSigned(const QString& url, const char* method, Params params, bool withCallback, bool withToken,
                    const QByteArray& body, bool form);
    void sendUserInfo();
    void readTokenReply(const QString& body);
};

} // namespace Publish
} // namespace Tavno
