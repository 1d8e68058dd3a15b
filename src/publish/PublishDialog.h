#pragma once

#include "document/ScriptablePtr.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSslError>
#include <QString>
#include <QUrl>

class QBuffer;
class QLabel;
class QNetworkReply;
class QNetworkRequest;
class QWebView;
class Ui_publishui;

namespace Tavno {
namespace DataStorage {
class DataPyramid;
}
namespace Document {
class MetaData;
}

namespace Publish {

class PermaNetworkCookieJar;
class PublishNetworkManager;
class SaveThread;

// A text of the publishing dialogs, in their translation context.
QString publishText(const char* source);

// The base of every publishing dialog: the shared form, the sign-in web view and its network
// manager (every request of the dialog goes through it, so sign-in pages and API calls share
// one cookie jar), the persistent cookies, the store "Publish" with its protected values, the
// background saving of the upload image, upload progress, the loading indicator and the
// Cancel, Close and Back buttons. Publishers override the virtual slots. GUI thread only.
class PublishDialog : public QDialog {
    Q_OBJECT

public:
    explicit PublishDialog(QWidget* parent);
    ~PublishDialog() override;

    // Keeps the metadata and the address of the image (the caller keeps it alive while the
    // dialog lives) and derives the image's name and format.
    void SetDataSource(Document::shared_ptr<Document::MetaData> metaData, const DataStorage::DataPyramid& image);

    // What the dialog was given and is for, for its callers.
    const QString& service() const { return serviceName; }
    const Document::shared_ptr<Document::MetaData>& sourceMetaData() const { return metaData; }
    const DataStorage::DataPyramid* image() const { return sourcePyramid; }
    const QString& uploadFormat() const { return imageFormat; }
    const QString& uploadName() const { return imageName; }

protected slots:
    virtual void OnShowBegins();
    virtual void OnFileSaved();
    virtual void OnLoginPressed();
    virtual void OnUploadPressed();
    virtual void OnCancelPressed();
    virtual void OnFinishPressed();
    virtual void OnEditPressed();
    virtual void OnBackPressed();
    virtual void OnReplyFinished(QNetworkReply* reply);
    virtual void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);
    virtual void OnUploadProgress(qint64 bytesSent, qint64 bytesTotal);
    virtual void OnSaveProgressUpdate();
    virtual void OnSignOut();
    virtual void OnNewAlbumChecked(int state);
    virtual void OnComboChanged(int index);
    virtual void OnLoadStarted();
    virtual void OnLoadFinished(bool ok);
    virtual void linkClicked(const QUrl& url);
    virtual void reset();

protected:
    void showEvent(QShowEvent* event) override;
    // Closed (Cancel, Escape, the window's close, Finish): an encoding under way stops, and no
    // upload starts after it.
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

    QSettings* GetSettings() { return &settings; }
    QString GetSettingValue(const QString& group, const QString& key, const QString& defaultValue);
    // A value of this service's group in the service settings, or the fallback.
    QString ServiceSetting(const char* key, const char* fallback) const;
    void PutSettingValue(const QString& group, const QString& key, const QString& value);
    // An empty key removes the whole group, its protected values included.
    void RemoveSettingValue(const QString& group, const QString& key);

    void StartSaving();
    void WaitSaving();
    // After WaitSaving: the save ran, succeeded and produced bytes, and the dialog is still open.
    // Publishers send nothing otherwise.
    bool SavedImageReady() const;
    void SetWebView(bool show);
    void PurgeCookiesForDomain(const QString& domain);

    // Sends a request of the dialog's own through the network manager and marks its reply as
    // the dialog's, so that the reply slot reads and deletes only those; the web page's own
    // replies are the page's.
    QNetworkReply* Send(QNetworkAccessManager::Operation op, const QNetworkRequest& request,
                        const QByteArray& body = QByteArray());
    static bool IsOwnReply(const QNetworkReply* reply);
    // The largest body of a reply of the dialog's own (the JSON reader's longest text); a
    // longer one, or one announced longer, is aborted and reads as empty.
    static constexpr qint64 kMaxReplyBytes = 16 << 20;
    // The body of a reply of the dialog's own, one character per byte up to the first zero
    // byte; empty for any other reply and for one past kMaxReplyBytes.
    static QString ReplyText(QNetworkReply* reply);
    // Answers requests to this address prefix (a loopback sign-in callback) without the network.
    void AddLocalAnswer(const QString& prefix);
    // A request of the dialog's own (the one it waits for) or the sign-in page's own load could
    // not be made: no network, no such host, no answer within the request timeout, a sign-in
    // page whose certificate is refused (a refused request of the dialog's own reaches
    // OnReplyFinished, as a failed request, with the same message kept). The base
    // keeps `message` to show in the sign-in state; a publisher goes to that state from here,
    // where Login tries again.
    virtual void OnNetworkFailure(const QString& message);
    // False when any of the service's application keys or secrets is empty: the base keeps the
    // message that says so, and no sign-in page or request is worth making.
    bool RequireKeys(const QStringList& values);
    // The status line of the sign-in state: what the base keeps to say (a failure of the
    // network, a missing key), else "An error occurred!" after a failure, else the prompt.
    QString LoginStatusText(bool failed) const;
    const QString& Notice() const { return notice; }

    // Opens a link of a reply in the system's browser, only when it is http(s) with a host.
    static bool OpenExternalLink(const QString& link);
    // True for an absolute http or https address with a host.
    static bool IsWebLink(const QString& link);

    Ui_publishui* ui = nullptr;
    QString imageFormat;
    QString imageName;
    QString serviceName;
    QNetworkAccessManager* networkManager = nullptr;
    struct {
        int width = 0;
        int height = 0;
    } maxUploadSize;
    QWebView* webView = nullptr;
    QLabel* loaderLabel = nullptr;
    QBuffer* imageBuffer = nullptr;
    QByteArray imageData;
    SaveThread* saveThread = nullptr;
    // Since the dialog was last shown.
    bool closed = false;
    const DataStorage::DataPyramid* sourcePyramid = nullptr;
    QNetworkReply* currentReply = nullptr;
    PermaNetworkCookieJar* cookieJar = nullptr;
    Document::shared_ptr<Document::MetaData> metaData;
    QSettings settings;

private slots:
    // Every finished reply: a failure of the network ends in OnNetworkFailure, the rest reach
    // OnReplyFinished.
    void DispatchReply(QNetworkReply* reply);

private:
    // The message for a reply that could not be made, empty for any other.
    QString NetworkFailureText(QNetworkReply* reply) const;

    PublishNetworkManager* manager = nullptr;
    QString notice;
    // The last RequireKeys found a key missing.
    bool notSetUp = false;
};

} // namespace Publish
} // namespace Tavno
