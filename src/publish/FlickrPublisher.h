#pragma once

#include "publish/PublishDialog.h"

#include <QList>
#include <QPair>

class QDomElement;

namespace Tavno {
namespace Publish {

// Upload to Flickr (REST API): the frob-and-token sign-in of desktop applications with MD5-signed
// calls, the authorisation page in the web view, a signed multipart upload with title and
// description, and Show for the photo's page.
class FlickrPublisher : public PublishDialog {
    Q_OBJECT

public:
    enum ePublisherState {
        Preparing = 0,
        LoginRequired = 1,
        CheckingToken = 2,
        GettingFrob = 3,
        WebLogin = 4,
        GettingToken = 5,
        ReadyToUpload = 6,
        Uploading = 7,
        Published = 8,
    };
    using Params = QList<QPair<QString, QString>>;
    static const char kBoundary[];

    explicit FlickrPublisher(QWidget* parent);
    ~FlickrPublisher() override;

    ePublisherState currentState() const { return state; }
    const QString& lastError() const { return errorText; }
    const QString& result() const { return resultLink; }

    // Sorts the pairs, appends "api_sig" and renders them as name=value pairs joined by "&",
    // values percent-encoded (the signature is over the raw values).
    QString GetParamStr(Params& params) const;
    QString GetApiKey() const;
    QString GetApiSecret() const;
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
    void ExchangeFrob();
    void SetState(const ePublisherState& newState);
    void SetError(const QString& text);

private:
    void postRest(Params params);
    // Parses the reply into its "rsp" element; false (with the error set) on a syntax error.
    bool readResponse(const QString& body, QDomElement& response);
    void onWebLoginReply(QNetworkReply* reply, int status);
    void setUserName(const QDomElement& response, bool evenEmpty);

    QString errorText;
    QString authToken;
    QString frob;
    QString resultLink;
    ePublisherState state = LoginRequired;
};

// The MD5 signature of the calls: the shared secret and then every pair's name and value, the
// pairs sorted by name and value; 32 lower-case hexadecimal digits. Sorts the caller's list.
QString flickrApiSignature(FlickrPublisher::Params& params, const QString& secret);

} // namespace Publish
} // namespace Tavno
