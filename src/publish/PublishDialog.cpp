/*
 * Carries the part of publishing that the services share: a web view for sign-in, one network
 * manager for the page and the dialog's own requests, stored settings and the texts for failures.
 * Send tags the requests it starts, and every finished reply, tagged or not, passes through
 * DispatchReply, which separates connection failures from answers before the publisher's
 * OnReplyFinished sees them. Button clicks and the first show lead to virtual slots that a
 * publisher overrides. A failure's text waits in notice for LoginStatusText until the next click
 * on Login clears it.
 */
#include "publish/PublishDialog.h"

#include "app/base/AppVars.h"
#include "core/base/StoredSetting.h"
#include "document/MetaData.h"
#include "publish/LegacyScramble.h"
#include "publish/LoaderLabel.h"
#include "publish/PermaNetworkCookieJar.h"
#include "publish/ProtectedValues.h"
#include "publish/PublishNetworkManager.h"
#include "publish/SaveThread.h"
#include "publish/ServiceSettings.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebHistory>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace Tavno {
namespace Publish {

namespace {
// Names of dynamic properties. The first, second and fourth are set on a reply, so that state
// vanishes with it and needs no table to clean up; kShowBegun is set on the dialog.
const char kOwnReply[] = "tavnoPublishOwnReply";
const char kTooLarge[] = "tavnoPublishTooLarge";
const char kShowBegun[] = "tavnoPublishShowBegun";
const char kCertificateError[] = "tavnoPublishCertificateError";
} // namespace

// The order counts here: the manager must be installed on the page before it is read back and
// given its cookie jar, and the slots of btnLogin run in the order they are connected.
PublishDialog::PublishDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), ui(new Ui_publishui),
      settings(QSettings::NativeFormat, QSettings::UserScope, AppVars::companyName(), QStringLiteral("Publish"))
{
    ui->setupUi(this);
    ui->logoLabel->hide();
    ui->copyrightLabel->hide();
    ui->btnBack->setEnabled(false);
    ui->albumCheckBox->hide();
    ui->comboBox->setIconSize(QSize(0, 0));
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    setSizeGripEnabled(true);

    // The buffer works directly on imageData rather than on a copy, so the array must stay alive
    // as long as the buffer.
    imageBuffer = new QBuffer(&imageData);

    QLayout* webLayout = ui->webkitWidget->layout();
    if (!webLayout) {
        auto* box = new QVBoxLayout(ui->webkitWidget);
        box->setContentsMargins(0, 0, 0, 0);
        webLayout = box;
    }
    webView = new QWebView(ui->webkitWidget);
    webView->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The manager lives with the page, so the page never outlives it.
    manager = new PublishNetworkManager(webView->page());
    webView->page()->setNetworkAccessManager(manager);
    // With delegation a clicked link loads nothing by itself; the page only reports it, and
    // linkClicked has to start the load.
    webView->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(webView, &QWebView::linkClicked, this, &PublishDialog::linkClicked);
    webLayout->addWidget(webView);
    connect(webView, &QWebView::loadStarted, this, &PublishDialog::OnLoadStarted);
    connect(webView, &QWebView::loadFinished, this, &PublishDialog::OnLoadFinished);

    loaderLabel = new LoaderLabel(webView);

    networkManager = webView->page()->networkAccessManager();
    cookieJar = new PermaNetworkCookieJar(networkManager);
    // Loaded before the jar is installed, so the first request can already carry the kept cookies.
    // The manager owns the jar, which is why the destructor does not delete it.
    cookieJar->LoadCookies();
    networkManager->setCookieJar(cookieJar);

    // A new attempt starts without the last one's notice (connected first: it runs first).
    connect(ui->btnLogin, &QPushButton::clicked, this, [this] {
        notice.clear();
        notSetUp = false;
    });
    // The slots are virtual, so connecting the base's member still calls the publisher's override.
    connect(ui->btnLogin, &QPushButton::clicked, this, &PublishDialog::OnLoginPressed);
    // Login of a service that is not set up changes nothing on screen: its answer is said.
    connect(ui->btnLogin, &QPushButton::clicked, this, [this] {
        // RequireKeys raises notSetUp inside OnLoginPressed, which has already run by now because
        // it was connected earlier.
        if (notSetUp)
            QMessageBox::warning(this, windowTitle(), notice, QMessageBox::Ok);
    });
    connect(ui->btnUpload, &QPushButton::clicked, this, &PublishDialog::OnUploadPressed);
    connect(ui->btnCancel, &QPushButton::clicked, this, &PublishDialog::OnCancelPressed);
    connect(ui->btnFinish, &QPushButton::clicked, this, &PublishDialog::OnFinishPressed);
    connect(ui->btnEdit, &QPushButton::clicked, this, &PublishDialog::OnEditPressed);
    connect(ui->btnSignOut, &QPushButton::clicked, this, &PublishDialog::OnSignOut);
    connect(ui->btnBack, &QPushButton::clicked, this, &PublishDialog::OnBackPressed);
    connect(ui->albumCheckBox, &QCheckBox::stateChanged, this, &PublishDialog::OnNewAlbumChecked);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PublishDialog::OnComboChanged);
    // This signal also reports the page's own loads, images and scripts included, so DispatchReply
    // has to sort them out.
    connect(networkManager, &QNetworkAccessManager::finished, this, &PublishDialog::DispatchReply);
    connect(networkManager, &QNetworkAccessManager::sslErrors, this, &PublishDialog::OnSslErrors);

    // Two blanks after "with" in the untranslated text, as the description always had.
    ui->textEdit->setText(QCoreApplication::translate("Tavno::Publish", "Made with ") + QLatin1Char(' ') +
                          AppVars::companyName() + QLatin1Char(' ') + AppVars::applicationName());
    ui->comboLabel->hide();
    ui->comboBox->hide();

    QPalette framePalette = palette();
    const QColor frame = framePalette.color(QPalette::Inactive, QPalette::Dark);
    // The same colour goes into all three groups, so the picture's frame does not change when the
    // window gains or loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        framePalette.setBrush(group, QPalette::WindowText, QBrush(frame, Qt::SolidPattern));
    ui->pixmapLabel->setPalette(framePalette);
}

PublishDialog::~PublishDialog()
{
    // The page aborts its loads when it goes with the widgets; their replies must not reach a
    // dialog that is half destroyed.
    networkManager->disconnect(this);
    webView->stop();
    // Saved here because the jar belongs to the manager, which goes with the page once the child
    // widgets are destroyed.
    cookieJar->SaveCookies();
    if (saveThread) {
        if (saveThread->isRunning()) {
            // Cancelling only asks the work to stop. The wait is needed because destroying a
            // QThread that still runs ends the program.
            saveThread->progress.cancel();
            saveThread->quit();
            saveThread->wait();
        }
        delete saveThread;
    }
    delete imageBuffer;
    // Frees only the structure of pointers; the widgets themselves are children of the dialog and
    // go with it.
    delete ui;
}

// Empty defaults, so a publisher overrides only the steps it uses.
void PublishDialog::OnShowBegins() {}
void PublishDialog::OnFileSaved() {}
void PublishDialog::OnLoginPressed() {}
void PublishDialog::OnUploadPressed() {}

void PublishDialog::OnCancelPressed()
{
    webView->stop();
    reject();
}

void PublishDialog::OnFinishPressed()
{
    accept();
}

void PublishDialog::OnEditPressed() {}

void PublishDialog::OnBackPressed()
{
    webView->page()->triggerAction(QWebPage::Back);
}

void PublishDialog::OnReplyFinished(QNetworkReply*) {}

// No certificate error is ignored: the request then ends without an HTTP status. The first
// error is kept to tell the user why.
void PublishDialog::OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    if (reply && !errors.isEmpty())
        reply->setProperty(kCertificateError, errors.first().errorString());
}

void PublishDialog::OnUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    // The progress bar counts in int, so both numbers are divided by ten until the total fits:
    // 25,000,000 of 50,000,000 becomes 2,500,000 of 5,000,000, the same share.
    while (bytesTotal > 8000000) {
        bytesSent /= 10;
        bytesTotal /= 10;
    }
    if (ui->progressBar->maximum() != bytesTotal)
        ui->progressBar->setMaximum(int(bytesTotal));
    ui->progressBar->setValue(int(bytesSent));
}

void PublishDialog::OnSaveProgressUpdate() {}
void PublishDialog::OnSignOut() {}

void PublishDialog::OnNewAlbumChecked(int state)
{
    const bool editable = state == Qt::Checked;
    ui->comboBox->setEditable(editable);
    if (editable)
        ui->comboBox->setEditText(QCoreApplication::translate("Tavno::Publish", "New Album"));
}

void PublishDialog::OnComboChanged(int)
{
    // Picking an existing album leaves the new-album mode: clearing the box calls
    // OnNewAlbumChecked, which makes the list read-only again.
    ui->albumCheckBox->setChecked(false);
}

void PublishDialog::OnLoadStarted()
{
    loaderLabel->show();
}

void PublishDialog::OnLoadFinished(bool)
{
    loaderLabel->hide();
    // Index 0 is the first page visited, with nothing before it to go back to.
    ui->btnBack->setEnabled(webView->page()->history()->currentItemIndex() > 0);
}

void PublishDialog::linkClicked(const QUrl& url)
{
    webView->load(url);
}

void PublishDialog::reset() {}

// A spontaneous show comes from the window system, such as a restore after minimizing, and is no
// new opening. A real one clears closed, but OnShowBegins is started only for the first, however
// often the dialog is shown again.
void PublishDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        closed = false;
    if (!event->spontaneous() && !property(kShowBegun).toBool()) {
        setProperty(kShowBegun, true);
        // Started from the event loop, so showEvent has returned before the publisher begins its
        // work.
        QTimer::singleShot(50, this, &PublishDialog::OnShowBegins);
    }
}

void PublishDialog::done(int result)
{
    // An upload waits for its encoding while the dialog's events go on: a Cancel pressed then
    // closed the dialog, and the picture went out once encoded all the same.
    closed = true;
    // accept() and reject() both end in done(), so finishing and cancelling alike stop a running
    // save. The thread is not waited for here; the destructor does that.
    if (saveThread && saveThread->isRunning())
        saveThread->progress.cancel();
    QDialog::done(result);
}

void PublishDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Keeps the label in the middle of the view: 800 pixels wide with a label of 100 puts it at
    // 350.
    loaderLabel->move(webView->width() / 2 - loaderLabel->width() / 2,
                      webView->height() / 2 - loaderLabel->height() / 2);
}

QString publishText(const char* source)
{
    return QCoreApplication::translate("Tavno::Publish", source);
}

QString PublishDialog::ServiceSetting(const char* key, const char* fallback) const
{
    return ServiceSettings::Value(serviceName, QString::fromLatin1(key), QString::fromLatin1(fallback));
}

// An absent key gives the default and an empty text stays empty. A marker gives the protected
// value, or an empty string, not the default, when that value cannot be found. Any other text is
// taken for the legacy form and converted on this first read.
QString PublishDialog::GetSettingValue(const QString& group, const QString& key, const QString& defaultValue)
{
    settings.beginGroup(group);
    const bool present = settings.contains(key);
    const QString stored = present ? StoredSetting::text(settings, key, QString()) : QString();
    // The group must be closed before ProtectedValues::Put runs further down: it opens the group
    // itself, and the names would nest as group/group/key.
    settings.endGroup();
    if (!present)
        return defaultValue;
    if (ProtectedValues::IsMarker(stored)) {
        QString value;
        return ProtectedValues::Get(settings, stored, group, key, value) ? value : QString();
    }
    if (stored.isEmpty())
        return stored;
    // A value of the legacy scrambled form: read with the configured key, then kept protected.
    unsigned char scrambleKey = 0;
    // Without the configured key the text cannot be read; it stays in the store untouched for a
    // later run.
    if (!ServiceSettings::ScrambleKey(scrambleKey))
        return defaultValue;
    const QString value = DecryptXOR(stored, scrambleKey);
    // Replaces the scrambled text with a marker, so the next read takes the branch above. If
    // nothing protected could be written, the old text remains and the conversion is tried again
    // next time.
    PutSettingValue(group, key, value);
    return value;
}

void PublishDialog::PutSettingValue(const QString& group, const QString& key, const QString& value)
{
    ProtectedValues::Put(settings, group, key, value);
    // Writes the change out now instead of leaving it to a later automatic sync.
    settings.sync();
}

// An empty key removes the whole group in both places, since QSettings::remove and
// ProtectedValues::Remove treat it alike.
void PublishDialog::RemoveSettingValue(const QString& group, const QString& key)
{
    settings.beginGroup(group);
    settings.remove(key);
    settings.endGroup();
    ProtectedValues::Remove(settings, group, key);
    settings.sync();
}

void PublishDialog::SetWebView(bool show)
{
    ui->webkitWidget->setVisible(show);
    ui->btnBack->setVisible(show);
    loaderLabel->move(webView->width() / 2 - loaderLabel->width() / 2,
                      webView->height() / 2 - loaderLabel->height() / 2);
    // Centred on the screen of the window it belongs to: the whole desktop's centre lies on the
    // seam between two screens.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : this;
    const QScreen* screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // On an area 1920 wide starting at 0 the centre is 959, so a dialog 800 wide moves to 559.
        // Without any screen the dialog stays where it is.
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
}

void PublishDialog::PurgeCookiesForDomain(const QString& domain)
{
    cookieJar->purgeCookiesForDomain(domain);
}

// Starts a request on the shared manager, marks it as the dialog's own and limits the size of its
// answer. The caller gets the reply at once; its result arrives later through DispatchReply.
QNetworkReply* PublishDialog::Send(QNetworkAccessManager::Operation op, const QNetworkRequest& request,
                                   const QByteArray& body)
{
    QNetworkReply* reply = nullptr;
    switch (op) {
    case QNetworkAccessManager::PostOperation:
        reply = networkManager->post(request, body);
        break;
    case QNetworkAccessManager::PutOperation:
        reply = networkManager->put(request, body);
        break;
    case QNetworkAccessManager::DeleteOperation:
        reply = networkManager->deleteResource(request);
        break;
    // Any other operation is sent as a GET, and the body is then ignored, as it is for a DELETE.
    default:
        reply = networkManager->get(request);
        break;
    }
    // Set before control returns to the event loop, so the mark is there when DispatchReply asks
    // for it.
    reply->setProperty(kOwnReply, true);
    // A reply's body is held whole until it is read: one larger than any reply read here, or
    // announced so, is given up. The abort waits for the event loop, out of the reply's signal.
    const auto refuse = [reply] {
        // Progress is reported again and again; the mark lets only the first excess queue an
        // abort.
        if (reply->property(kTooLarge).toBool())
            return;
        reply->setProperty(kTooLarge, true);
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // Checks the announced length as soon as the headers are in. A reply without that header
    // counts as 0 here and is caught by the count of received bytes below.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxReplyBytes)
            refuse();
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [refuse](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            refuse();
    });
    return reply;
}

bool PublishDialog::IsOwnReply(const QNetworkReply* reply)
{
    return reply && reply->property(kOwnReply).toBool();
}

// Gives an empty text for a page load or an oversized reply. Reading consumes the body, so a
// second call does not return the same text.
QString PublishDialog::ReplyText(QNetworkReply* reply)
{
    if (!IsOwnReply(reply) || reply->property(kTooLarge).toBool())
        return QString();
    QByteArray body = reply->read(kMaxReplyBytes);
    // The text ends at the first zero byte: "ab", zero, "cd" gives "ab".
    const int zero = body.indexOf('\0');
    if (zero >= 0)
        body.truncate(zero);
    // Latin-1 turns each byte into one character, so UTF-8 is not decoded here, but toLatin1()
    // gives the exact bytes back.
    return QString::fromLatin1(body);
}

// Returns the sentence for the user, or an empty string when the reply is not a connection failure
// the dialog should report. A 404 carries a status and gives an empty string; a refused connection
// on the current request gives a sentence.
QString PublishDialog::NetworkFailureText(QNetworkReply* reply) const
{
    const QNetworkReply::NetworkError error = reply->error();
    const bool timedOut = PublishNetworkManager::TimedOut(reply);
    // An answer of the server (even an error status) is the publisher's to judge, unless it came
    // too slowly to be waited for.
    if (error == QNetworkReply::NoError ||
        (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !timedOut))
        return QString();
    // The connection, proxy and handshake errors; a load the dialog stopped itself is no failure.
    if (int(error) >= 200 || (error == QNetworkReply::OperationCanceledError && !timedOut))
        return QString();
    // Only the page itself counts, and only while the web view is shown: an image or script that
    // fails inside it has another address than the main frame asked for.
    const bool pageLoad = !IsOwnReply(reply) && !ui->webkitWidget->isHidden() && webView->page() &&
                          reply->url() == webView->page()->mainFrame()->requestedUrl();
    // An own request that is no longer the current one has been superseded, so its failure is not
    // reported.
    if (IsOwnReply(reply) ? reply != currentReply : !pageLoad)
        return QString();
    if (error == QNetworkReply::SslHandshakeFailedError) {
        // Qt's own sentence of the certificate's fault, never the address (it may carry a token).
        QString reason = reply->property(kCertificateError).toString();
        if (reason.isEmpty())
            reason = reply->errorString();
        return publishText("No secure connection to %1 could be made, so nothing was sent: %2. Press 'Login' to try again.")
            .arg(serviceName, reason);
    }
    // Rounds milliseconds up to whole seconds: 1500 gives 2, and 30000 stays 30.
    const int seconds = (PublishNetworkManager::requestTimeout() + 999) / 1000;
    const QString reason = timedOut
        ? QCoreApplication::translate("Tavno::Publish", "no answer came within %n second(s)", nullptr, seconds)
        : reply->errorString();
    return publishText("%1 cannot be reached: %2. Check the network connection, then press 'Login' to try again.")
        .arg(serviceName, reason);
}

// Takes one of three ways: no failure goes to the publisher, a failed handshake goes there too but
// with notice set, and any other failure ends in OnNetworkFailure without the publisher seeing the
// reply.
void PublishDialog::DispatchReply(QNetworkReply* reply)
{
    const QString failure = NetworkFailureText(reply);
    if (failure.isEmpty()) {
        OnReplyFinished(reply);
        return;
    }
    // A refused certificate of the dialog's own request stays the publisher's failed request;
    // its sign-in status says why.
    if (IsOwnReply(reply) && reply->error() == QNetworkReply::SslHandshakeFailedError) {
        // Set before the call, so a publisher that asks for LoginStatusText while handling the
        // reply already gets the reason.
        notice = failure;
        OnReplyFinished(reply);
        return;
    }
    if (IsOwnReply(reply)) {
        // OnReplyFinished is skipped on this path, so the reply is released here. The pointer is
        // cleared first so it cannot dangle, and deletion is deferred because the reply's finished
        // signal is still being handled.
        currentReply = nullptr;
        reply->deleteLater();
    } else {
        // The page's error page is no sign-in page.
        webView->stop();
    }
    OnNetworkFailure(failure);
}

// Keeps only the text; a publisher overrides this to react further.
void PublishDialog::OnNetworkFailure(const QString& message)
{
    notice = message;
}

// Stops at the first blank value, and one of spaces alone counts as blank. Raising notSetUp makes
// the Login click show the notice in a message box.
bool PublishDialog::RequireKeys(const QStringList& values)
{
    for (const QString& value : values) {
        if (!value.trimmed().isEmpty())
            continue;
        notice = publishText("Publishing to %1 is not set up: the application key or secret of %1 is missing.")
                       .arg(serviceName);
        notSetUp = true;
        return false;
    }
    return true;
}

// A kept notice takes precedence over both general texts, even when failed is false.
QString PublishDialog::LoginStatusText(bool failed) const
{
    if (!notice.isEmpty())
        return notice;
    return failed ? publishText("An error occurred!") : publishText("Press 'Login' to log in %1").arg(serviceName);
}

void PublishDialog::AddLocalAnswer(const QString& prefix)
{
    manager->addLocalAnswer(prefix);
}

// Accepts only an absolute http or https address with a host; a file: or mailto: link fails at the
// scheme. OpenExternalLink relies on this because the desktop would pass other schemes to whatever
// program handles them.
bool PublishDialog::IsWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// False means either that the link was refused or that the desktop could not open it.
bool PublishDialog::OpenExternalLink(const QString& link)
{
    if (!IsWebLink(link))
        return false;
    return QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}

} // namespace Publish
} // namespace Tavno
