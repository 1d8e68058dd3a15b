// The Dropbox publisher against a fake service on the loopback: sign-in through the web view
// (the redirect answered locally), the account, the folder walk with its cache, folder
// creation, chunked upload with commit, the share link, sign-out and hostile replies.
#include "PublishFixture.h"
#include "UrlCatcher.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "publish/DropboxPublisher.h"

#include "ui_publishui.h"

#include <QLabel>
#include <QNetworkReply>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebView>

#include <optional>

namespace {

using Tavno::Publish::DropboxPublisher;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;

// Distinctive enough to be searched for as plain bytes: the tests look for it in request targets,
// in the settings file and in the file of protected values.
const char kToken[] = "tok-DROPBOX-0123456789";
const char kCallback[] = "http://localhost/sign-in-with-dropbox/";

// The using-declarations open the protected slots, so a test can act as the buttons would without
// finding and clicking them. The accessors hand out the dialog's own objects, and data() returns a
// reference, so a test can replace the encoded picture just before an upload.
struct Dropbox : DropboxPublisher {
    Dropbox() : DropboxPublisher(nullptr) {}
    using DropboxPublisher::OnEditPressed;
    using DropboxPublisher::OnLoginPressed;
    using DropboxPublisher::OnSignOut;
    using DropboxPublisher::OnUploadPressed;
    using DropboxPublisher::UploadImage;
    QWebView* web() const { return webView; }
    Ui_publishui* form() const { return ui; }
    QByteArray& data() { return imageData; }
    QNetworkCookieJar* jar() const { return networkManager->cookieJar(); }
};

// The service: a sign-in page whose "Allow" redirects to the callback, an account, a folder
// tree /Photos, /Photos/2014 (and a deleted /Old and a file), chunked uploads and share links.
struct Service {
    QString state;            // from the sign-in page's query
    QString redirectState;    // sent back; "" to send the one received, "-" for none
    bool answer304 = true;    // unchanged folders answer 304 to their hash
    // A value other than 200 goes to every folder listing, the root's included, and takes
    // precedence over rootBody and the hashes.
    int listingStatus = 200;
    // The default stands for a folder that can't be created but can be used: the dialog is
    // expected to go on and upload into it.
    int createStatus = 403;
    // The doubled backslash leaves a JSON escape in the body, so the dialog has to decode it to
    // show the name with its umlaut.
    QByteArray accountBody = "{\"display_name\": \"Test \\u00dcser\", \"uid\": 12}";
    // Put into the JSON reply as it is, without escaping, so it must hold no quotes or
    // backslashes.
    QByteArray shareUrl;
    QList<qint64> chunkOffsets;
    QByteArray received; // the chunks put together
    // When set, the body of every 200 reply of that step in place of the service's own.
    std::optional<QByteArray> createBody, chunkBody, commitBody;
    std::optional<QByteArray> rootBody; // the root's listing, always answered 200
    bool anyFolder = false;             // every other folder is listed, empty

    // The replies depend on the fields at the moment a request arrives, so a test can change the
    // service between two steps. The sign-in pages are answered ahead of the token check, as the
    // web view asks for them before there is a token.
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray path = r.path();
        const QUrlQuery query(QString::fromLatin1(r.query()));
        if (path == "/1/oauth2/authorize") {
            state = query.queryItemValue(QStringLiteral("state"));
            return HttpResponse::text(200,
                                      "<html><body style='font:16px sans-serif'><h2>Test service sign-in</h2>"
                                      "<p>Mattecore asks to use your files.</p><a id='allow' href='/approve'>Allow</a>"
                                      "</body></html>",
                                      "text/html");
        }
        if (path == "/approve") {
            // The token travels in the fragment, which a browser keeps to itself and never sends
            // to a server. The web view's side alone can therefore learn it.
            QByteArray location = QByteArray(kCallback) + "#access_token=" + kToken + "&token_type=bearer&uid=12";
            // With redirectState empty the received state goes back, which is the good case.
            // "not-the-state" is sent as it stands, and "-" leaves the parameter out altogether.
            const QString s = redirectState.isEmpty() ? state : redirectState;
            if (s != QLatin1String("-"))
                location += "&state=" + s.toLatin1();
            HttpResponse response = HttpResponse::redirect(302, location);
            // This gives the dialog's cookie jar something to hold, which the sign-out test later
            // expects to be gone. Max-Age makes it a cookie with an expiry and not a session
            // cookie.
            response.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("sid=abc; Path=/; Max-Age=3600")));
            return response;
        }
        // The token is demanded for the account, the listings and the chunks. Folder creation,
        // commit and share requests are answered whatever header they bring.
        if (r.headers.value("authorization") != QByteArray("Bearer ") + kToken &&
            (path == "/1/account/info" || path.startsWith("/1/metadata") || path == "/1/chunked_upload"))
            return HttpResponse::text(401, "{\"error\": \"no token\"}");
        if (path == "/1/account/info")
            return HttpResponse::text(200, accountBody);
        if (path.startsWith("/1/metadata/dropbox")) {
            // The prefix "/1/metadata/dropbox" is 19 characters long, so what follows is the
            // folder with its leading slash: "/1/metadata/dropbox/Photos" gives "/Photos", and the
            // root is "/".
            const QString folder = QUrl::fromPercentEncoding(path.mid(19));
            const QString hash = query.queryItemValue(QStringLiteral("hash"));
            if (listingStatus != 200)
                return HttpResponse::text(listingStatus, "{}");
            // Placed ahead of the hash test, so a root listing set by a test is delivered even
            // when the client sends a hash it already knows.
            if (folder == QLatin1String("/") && rootBody)
                return HttpResponse::text(200, *rootBody);
            if (folder == QLatin1String("/")) {
                // A 304 needs the client's hash to match, so a first walk, which has none to send,
                // gets the full listing. The reply has no body, and the client must take the
                // contents from its cache.
                if (answer304 && hash == QLatin1String("h0"))
                    return HttpResponse::text(304, "");
                // The deleted folder and the plain file are there to be passed over; /Photos is
                // the one entry the walk should follow.
                return HttpResponse::text(
                    200, "{\"hash\": \"h0\", \"path\": \"/\", \"is_dir\": true, \"contents\": ["
                         "{\"path\": \"/Photos\", \"is_dir\": true}, {\"path\": \"/Old\", \"is_dir\": true, "
                         "\"is_deleted\": true}, {\"path\": \"/notes.txt\", \"is_dir\": false}]}");
            }
            if (folder == QLatin1String("/Photos")) {
                if (answer304 && hash == QLatin1String("h1"))
                    return HttpResponse::text(304, "");
                return HttpResponse::text(200, "{\"hash\": \"h1\", \"path\": \"/Photos\", \"contents\": ["
                                               "{\"path\": \"/Photos/2014\", \"is_dir\": true}]}");
            }
            // The empty contents end the walk: this folder is listed but leads no further.
            if (folder == QLatin1String("/Photos/2014")) {
                if (answer304 && hash == QLatin1String("h2"))
                    return HttpResponse::text(304, "");
                return HttpResponse::text(200, "{\"hash\": \"h2\", \"path\": \"/Photos/2014\", \"contents\": []}");
            }
            // The reply echoes the requested folder as its own path, so a walk over folders a test
            // made up can finish instead of meeting the 404 below.
            if (anyFolder)
                return HttpResponse::text(200, "{\"hash\": \"hx\", \"path\": \"" + folder.toUtf8() + "\", \"contents\": []}");
            return HttpResponse::text(404, "{\"error\": \"not found\"}");
        }
        if (path == "/1/fileops/create_folder")
            return HttpResponse::text(createStatus, createStatus == 200 ? createBody.value_or("{\"path\": \"/Photos\"}")
                                                                        : QByteArray("{}"));
        if (path == "/1/chunked_upload") {
            // A first chunk has no offset in its query, and the empty string converts to 0, which
            // is the right offset for it.
            chunkOffsets.append(query.queryItemValue(QStringLiteral("offset")).toLongLong());
            // The bytes are collected before chunkBody is looked at, so they are recorded even
            // when the reply is one a test has set.
            received += r.body;
            if (chunkBody)
                return HttpResponse::text(200, *chunkBody);
            // The offset sent back is the total received so far. After a full first chunk it is
            // 20971520, the number the next chunk is expected to name in its query.
            return HttpResponse::text(200, "{\"upload_id\": \"UP-1\", \"offset\": " +
                                               QByteArray::number(received.size()) + "}");
        }
        if (path.startsWith("/1/commit_chunked_upload/dropbox") && commitBody)
            return HttpResponse::text(200, *commitBody);
        // "/1/commit_chunked_upload/dropbox" is 32 characters long, so the reply names the file's
        // decoded path, such as "/Photos/beach.jpeg".
        if (path.startsWith("/1/commit_chunked_upload/dropbox"))
            return HttpResponse::text(200, "{\"path\": \"" + QUrl::fromPercentEncoding(path.mid(32)).toUtf8() + "\"}");
        if (path.startsWith("/1/shares/dropbox"))
            return HttpResponse::text(200, "{\"url\": \"" + shareUrl + "\"}");
        return HttpResponse::text(404, "{}");
    }
};

// Each test gets its own server, service and stores. A test opens a dialog, signs in through the
// web view, waits for a state and then compares what the dialog shows with what the server
// received. Settings of the service that a step depends on have to be made before that step's
// request goes out.
class DropboxFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes first, as it would otherwise take away the addresses written further
        // down.
        PublishTest::clearStores();
        ASSERT_TRUE(https.certificates.ok()) << https.certificates.error().toStdString();
        // The link points at the fake server, so it is a web address and the dialog may offer it.
        service.shareUrl = https.server->base().toLatin1() + "/s/abc/beach.jpeg";
        // The handler goes through the fixture to its own service object. A copy handed to the
        // server would not see the fields a test changes later.
        https.server->setHandler([this](const HttpRequest& r) { return service(r); });
        const QString base = https.server->base();
        // All three hosts are the same server, so the steps are told apart by their paths alone.
        // The cookie domain is set to the loopback, where the fake service's cookie belongs.
        PublishTest::setServiceSettings(QStringLiteral("Dropbox"),
                                        {{"web_host", base}, {"api_host", base}, {"content_host", base},
                                         {"app_key", "testkey12345678"}, {"cookie_domain", "127.0.0.1"}});
        picture = PublishTest::makePicture(64, 48, false);
        metaData = Tavno::Document::shared_ptr<Tavno::Document::MetaData>(new Tavno::Document::MetaData);
        // The uploaded file is named after this hint: its folder goes and the extension follows
        // the encoded format, so the commit is expected to name beach.jpeg.
        metaData->rwGetSection("/TMP/FileHints")->SetValue("OriginalFilename", QStringLiteral("/pictures/beach.jpg"));
    }
    // Runs after every test, so a request that leaves the loopback fails a test whatever the test
    // itself was about.
    void TearDown() override { EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString(); }

    // The picture and its metadata are handed over before the dialog is shown. The caller owns the
    // dialog, and resetting the pointer destroys it, which is how the tests close one.
    std::unique_ptr<Dropbox> open()
    {
        auto dialog = std::make_unique<Dropbox>();
        dialog->SetDataSource(metaData, *picture);
        dialog->show();
        return dialog;
    }
    // The wait runs the event loop, so the web view and the replies make progress meanwhile. The
    // state is polled, so one that is passed through quickly can be missed; wait for states in
    // which the dialog comes to rest.
    bool waitFor(Dropbox& d, DropboxPublisher::ePublisherState s, int ms = TestSupport::kWaitMs)
    {
        return QTest::qWaitFor([&] { return d.currentState() == s; }, ms);
    }
    // Sign-in in the web view up to the folder choice.
    void signIn(Dropbox& d, const char* picture = nullptr)
    {
        // An ASSERT in here returns from this helper only and the test goes on. Callers therefore
        // wait for the state they need next, which also fails if the sign-in didn't get that far.
        ASSERT_TRUE(waitFor(d, DropboxPublisher::WebLogin));
        // The state is reached before the page has loaded. Until the text is there the script
        // below would find no element to click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
        if (picture)
            d.grab().save(QStringLiteral(MATTECORE_PUBLISH_PICTURES "/") + QLatin1String(picture));
        // The click starts an ordinary navigation to /approve, and the redirect is followed only
        // once the event loop runs again. The token is not there yet when this returns.
        d.web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
    }
    // The prefix is compared with the path without its query. The server's list grows until a test
    // clears it, so a count covers everything since the last clear.
    QList<HttpRequest> requestsTo(const QByteArray& prefix) const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& r : https.server->requests)
            if (r.path().startsWith(prefix))
                out += r;
        return out;
    }
    // Paths come from the data behind the items and not from their visible text, with a parent
    // ahead of its children, so the expected list also fixes the shape of the tree.
    QStringList treePaths(Dropbox& d)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(d.folders()); *it; ++it)
            out += (*it)->data(0, Qt::UserRole).toString();
        return out;
    }

    TestSupport::RequestWatch watch;
    PublishTest::Https https;
    Service service;
    // Dialogs are locals of the test bodies and are destroyed before the fixture, so the picture
    // and the metadata outlive each dialog that was given them.
    std::unique_ptr<Tavno::DataStorage::DataPyramid> picture;
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
};

TEST_F(DropboxFlow, signs_in_through_the_web_view_and_walks_the_folders)
{
    auto d = open();
    signIn(*d, "dropbox_sign_in.png");
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder)) << d->lastError().toStdString();
    // The redirect with the token never reached a socket.
    for (const QUrl& u : watch.seen)
        if (u.toString().startsWith(QLatin1String(kCallback)))
            EXPECT_TRUE(watch.localAnswers.contains(u)) << u.toString().toStdString();
    // Fragments are not sent over HTTP, so this catches a token that was moved into a path or a
    // query.
    for (const HttpRequest& r : https.server->requests)
        EXPECT_FALSE(r.target.contains(kToken)) << r.target.constData();
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as Test \u00dcser"));
    // Neither /Old nor /notes.txt may appear: the one is marked as deleted, the other is not a
    // folder.
    EXPECT_EQ(treePaths(*d), QStringList({"/", "/Photos", "/Photos/2014"}));
    EXPECT_TRUE(d->form()->btnUpload->isVisible());

    auto store = PublishTest::publishStore();
    // The settings file is searched as raw bytes, for the token itself and for its Base64 form, as
    // merely encoding it would still leave it readable.
    const QByteArray ini = PublishTest::readAll(store->fileName());
    EXPECT_FALSE(ini.contains(kToken));
    EXPECT_FALSE(ini.contains(QByteArray(kToken).toBase64()));
    // The cache nests one map per part of the path. "/Photos" splits at its slash into an empty
    // part and "Photos", so h1 lies below those two keys. The key "/hash" contains a slash, which
    // no part of a split path can, so it never collides with a folder's name.
    const QVariantMap cache = store->value(QStringLiteral("Dropbox/folderCache")).toMap();
    EXPECT_EQ(cache.value(QStringLiteral("/hash")).toString(), QStringLiteral("h0"));
    EXPECT_EQ(cache.value(QString()).toMap().value(QStringLiteral("Photos")).toMap().value(QStringLiteral("/hash")),
              QStringLiteral("h1"));
    // With an empty cache there is no hash to offer, so the first walk must ask for full listings.
    for (const HttpRequest& r : requestsTo("/1/metadata"))
        EXPECT_FALSE(r.query().contains("hash="));
    // The first dialog is gone before the second opens, so the second has nothing but the stores
    // to go by.
    d.reset();

    // A stored token skips the sign-in; the second walk sends its hashes and takes the cache.
    https.server->requests.clear();
    auto again = open();
    ASSERT_TRUE(waitFor(*again, DropboxPublisher::ChoosingFolder)) << again->lastError().toStdString();
    EXPECT_TRUE(requestsTo("/1/oauth2").isEmpty());
    const QList<HttpRequest> listings = requestsTo("/1/metadata");
    // Each of the three folders is still asked for, as any of them may have changed. The 304
    // replies carry no contents, so the same tree can only come from the cache.
    ASSERT_EQ(listings.size(), 3);
    for (const HttpRequest& r : listings)
        EXPECT_TRUE(r.query().contains("&hash=")) << r.target.constData();
    EXPECT_EQ(treePaths(*again), QStringList({"/", "/Photos", "/Photos/2014"}));
}

TEST_F(DropboxFlow, the_callback_address_is_answered_without_the_network)
{
    // The manager is used here without a dialog. The address is registered without a fragment and
    // requested with one, and must match all the same, as the real redirect has the token there.
    Tavno::Publish::PublishNetworkManager manager(nullptr);
    manager.addLocalAnswer(QLatin1String(kCallback));
    const QUrl callback(QLatin1String(kCallback) + QStringLiteral("#access_token=secret&state=s"));
    // The caller owns a reply from get(). Declared after the manager, it is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(callback)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, TestSupport::kWaitMs));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_TRUE(reply->readAll().startsWith("<html>"));
    EXPECT_TRUE(watch.localAnswers.contains(callback));
    EXPECT_TRUE(https.server->requests.isEmpty());
}

TEST_F(DropboxFlow, a_dialog_closed_while_its_sign_in_page_loads_goes_quietly)
{
    // The page aborts its loads as it goes; their replies must not reach the half-destroyed
    // dialog (this crashed before).
    for (int round = 0; round < 3; ++round) {
        auto d = open();
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::WebLogin));
        // Once the server has the request, the page is being loaded and the dialog is closed in
        // the middle of it. Closing earlier might find no load to abort.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo("/1/oauth2/authorize").isEmpty(); }, TestSupport::kWaitMs));
        d.reset();
        // Without this the next round would find the previous round's request and close its dialog
        // too early.
        https.server->requests.clear();
    }
}

TEST_F(DropboxFlow, a_wrong_or_missing_state_is_refused_and_the_token_kept)
{
    for (const char* sent : {"not-the-state", "-"}) {
        SCOPED_TRACE(sent);
        // Each round needs the sign-in page that signIn waits for, and a token left in the store
        // would skip it. The settings go with the stores, so they are written again.
        PublishTest::clearStores();
        PublishTest::setServiceSettings(QStringLiteral("Dropbox"),
                                        {{"web_host", https.server->base()}, {"api_host", https.server->base()},
                                         {"content_host", https.server->base()}, {"app_key", "testkey12345678"}});
        service.redirectState = QString::fromLatin1(sent);
        auto d = open();
        signIn(*d);
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::LoginRequired));
        EXPECT_EQ(d->lastError(), QStringLiteral("Invalid state"));
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!"));
        // The state is checked before the token is put to use: nothing is stored under auth_token
        // and the account is never asked for.
        EXPECT_FALSE(PublishTest::publishStore()->contains(QStringLiteral("Dropbox/auth_token")));
        EXPECT_TRUE(requestsTo("/1/account").isEmpty());
    }
}

TEST_F(DropboxFlow, a_typed_folder_is_created_and_a_403_uploads_into_it)
{
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder));
    // Typed without a slash; the request below must carry the absolute path, encoded as %2FPhotos.
    d->folderLine()->setText(QStringLiteral("Photos"));
    // The line and the tree are two ways to name the target. Typing has to clear the selection, so
    // that just one of them applies.
    EXPECT_TRUE(d->folders()->selectedItems().isEmpty());
    // It has to be in place before the link is opened, or the system's browser would start. Its
    // destructor gives the schemes back.
    PublishTest::UrlCatcher browser;
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::Published)) << d->lastError().toStdString();
    // The service refuses the creation with its default 403, yet the upload and the commit below
    // must follow, into the folder that was asked for.
    const QList<HttpRequest> create = requestsTo("/1/fileops/create_folder");
    ASSERT_EQ(create.size(), 1);
    EXPECT_TRUE(create.first().body.contains("&path=%2FPhotos"));
    const QList<HttpRequest> commit = requestsTo("/1/commit_chunked_upload");
    ASSERT_EQ(commit.size(), 1);
    EXPECT_EQ(commit.first().path(), QByteArray("/1/commit_chunked_upload/dropbox/Photos/beach.jpeg"));
    EXPECT_TRUE(commit.first().body.contains("upload_id=UP-1"));
    EXPECT_EQ(service.received, d->data());
    EXPECT_TRUE(service.received.startsWith("\xFF\xD8")); // a JPEG: the picture is opaque
    // The folder is remembered for next time in its absolute form and not as it was typed.
    EXPECT_EQ(PublishTest::publishStore()->value(QStringLiteral("Dropbox/lastPath")).toString(), QStringLiteral("/Photos"));
    ASSERT_TRUE(d->form()->btnEdit->isVisible());
    d->OnEditPressed();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), QString::fromLatin1(service.shareUrl));
}

TEST_F(DropboxFlow, chunks_are_twenty_mebibytes_and_the_last_one_carries_its_offset)
{
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder));
    // Exactly one chunk must give one request and no empty second one; one byte more must give
    // two, the second with a single byte.
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        service.chunkOffsets.clear();
        service.received.clear();
        https.server->requests.clear();
        d->data() = QByteArray(DropboxPublisher::kChunkSize + extra, 'x');
        // The last byte differs from the rest. It is at index 20971519 without the extra byte and
        // at 20971520 with it, so in the second round it is the whole second chunk.
        d->data()[DropboxPublisher::kChunkSize - 1 + extra] = 'y';
        // Called directly, past the folder choice. The second round starts from Published, so an
        // upload must work from there as well.
        d->UploadImage(QStringLiteral("/"));
        // Twenty mebibytes go through TLS on one machine here, so the wait has a limit of its own
        // of one minute.
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::Published, 60000)) << d->lastError().toStdString();
        const QList<HttpRequest> chunks = requestsTo("/1/chunked_upload");
        ASSERT_EQ(chunks.size(), 1 + extra);
        // The first chunk names no upload, as the service hands out the id in its reply to it.
        EXPECT_EQ(chunks.first().target, QByteArray("/1/chunked_upload"));
        EXPECT_EQ(chunks.first().headers.value("content-length").toLongLong(), DropboxPublisher::kChunkSize);
        if (extra) {
            // The offset is 20 * 1024 * 1024 = 20971520, the number of bytes sent before this
            // chunk.
            EXPECT_EQ(chunks.last().target, QByteArray("/1/chunked_upload?upload_id=UP-1&offset=20971520"));
            EXPECT_EQ(chunks.last().body, QByteArray("y"));
        }
        EXPECT_EQ(service.received, d->data());
        // Into the root: the folder "/" and "/" and the name.
        EXPECT_EQ(requestsTo("/1/commit_chunked_upload").value(0).path(),
                  QByteArray("/1/commit_chunked_upload/dropbox//beach.jpeg"));
    }
}

TEST_F(DropboxFlow, a_failed_save_sends_nothing)
{
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder));
    d->data().clear(); // what a failed encoding leaves
    https.server->requests.clear();
    // The watch has already seen the sign-in and the folder walk, so its length is noted and only
    // later requests are examined.
    const int seenBefore = watch.seen.size();
    d->UploadImage(QStringLiteral("/Photos"));
    // Checked without waiting: the refusal happens inside the call, before the event loop runs
    // again.
    EXPECT_EQ(d->currentState(), DropboxPublisher::LoginRequired);
    EXPECT_EQ(d->lastError(), QStringLiteral("Can't upload image"));
    // Every request is seen as it is made: none was, once what the refusal queued has run.
    ASSERT_TRUE(TestSupport::waitForQueued());
    for (const QUrl& u : watch.seen.mid(seenBefore))
        EXPECT_FALSE(u.path().startsWith(QLatin1String("/1/chunked_upload")) || u.path().startsWith(QLatin1String("/1/commit")))
            << u.toString().toStdString();
    EXPECT_TRUE(requestsTo("/1/chunked_upload").isEmpty());
    EXPECT_TRUE(requestsTo("/1/commit").isEmpty());
}

TEST_F(DropboxFlow, a_missing_folder_fails_the_walk)
{
    // Every listing fails, starting with the root's, while the sign-in and the account request
    // still succeed.
    service.listingStatus = 404;
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::LoginRequired));
    EXPECT_EQ(d->lastError(), QStringLiteral("Error during folder tree construction"));
    // The failure lies in the listing and not in the sign-in, so the token stays for the next
    // dialog.
    EXPECT_TRUE(PublishTest::publishStore()->contains(QStringLiteral("Dropbox/auth_token")));
}

TEST_F(DropboxFlow, sign_out_forgets_the_group_its_secrets_and_the_cookies)
{
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder));
    // Makes sure that there is a cookie to lose; without one, the check after the sign-out would
    // hold for nothing.
    ASSERT_FALSE(d->jar()->cookiesForUrl(QUrl(https.server->base())).isEmpty());
    d->OnSignOut();
    EXPECT_EQ(d->currentState(), DropboxPublisher::LoginRequired);
    EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("Press 'Login' to log in Dropbox"));
    auto store = PublishTest::publishStore();
    store->beginGroup(QStringLiteral("Dropbox"));
    // The whole group must go, the folder cache as well as the token.
    EXPECT_TRUE(store->allKeys().isEmpty());
    store->endGroup();
    // The protected values are kept in a file of their own, which emptying the settings group does
    // not touch by itself.
    EXPECT_FALSE(PublishTest::readAll(Tavno::Publish::ProtectedValues::FilePath(*store)).contains(kToken));
    EXPECT_TRUE(d->jar()->cookiesForUrl(QUrl(https.server->base())).isEmpty());
    // The addresses are under Services/Dropbox, outside the group that is removed, so the next
    // sign-in still finds its server.
    EXPECT_EQ(store->value(QStringLiteral("Services/Dropbox/api_host")).toString(), https.server->base());
}

TEST_F(DropboxFlow, hostile_replies_end_in_the_error_state_and_open_nothing)
{
    struct Case {
        const char* what;
        QByteArray account;
    };
    // One hundred thousand opening brackets and no closing one: a parser that calls itself for
    // each level would go as deep before it noticed the end.
    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += QLatin1Char('[');
    const Case cases[] = {{"truncated", "{\"display_na"}, {"not JSON", "<html><body>oops</body></html>"},
                          {"deep", deep.toLatin1()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A token that survived the previous round would skip the sign-in page, and signIn would
        // wait for it in vain.
        PublishTest::clearStores();
        PublishTest::setServiceSettings(QStringLiteral("Dropbox"),
                                        {{"web_host", https.server->base()}, {"api_host", https.server->base()},
                                         {"content_host", https.server->base()}, {"app_key", "testkey12345678"}});
        service.accountBody = c.account;
        auto d = open();
        signIn(*d);
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::LoginRequired));
        EXPECT_EQ(d->lastError(), QStringLiteral("Can't get account info"));
    }
}

TEST_F(DropboxFlow, folders_deeper_than_the_bound_are_not_walked)
{
    // A path of 100000 parts made the cache operations recurse as deep, each frame holding the
    // rest of the path: the walk ran out of stack or memory.
    const auto path = [](const char* part, int parts) {
        // The first separator is a plain slash and the later ones are the given part, so three
        // parts give "/d/d/d". With the JSON escape as part, the other slashes appear only when
        // the reply is decoded, so counting them in the raw text would not find the depth.
        QByteArray out;
        for (int i = 0; i < parts; ++i)
            out += (i ? part : "/") + QByteArray("d");
        return out;
    };
    const auto folder = [](const QByteArray& p) { return "{\"path\": \"" + p + "\", \"is_dir\": true}"; };
    // The deepest path still walked has one part fewer than the bound. The last case puts a child
    // at this depth beside one a single part deeper, and only the first may appear.
    const int most = DropboxPublisher::kMaxFolderDepth - 1;
    struct Case {
        const char* what;
        QByteArray root;
        QStringList tree;
    };
    // A child that is too deep is left out without ending the walk, so its sibling /Keep is still
    // listed. When the listing itself claims such a path, even /Keep is not followed and the root
    // stands alone.
    const Case cases[] = {
        {"a child 100000 folders deep",
         "{\"path\": \"/\", \"contents\": [" + folder(path("/", 100000)) + ", " + folder("/Keep") + "]}",
         {"/", "/Keep"}},
        {"a child deep through escaped slashes",
         "{\"path\": \"/\", \"contents\": [" + folder(path("\\u002f", 100000)) + ", " + folder("/Keep") + "]}",
         {"/", "/Keep"}},
        {"a listing that names itself 100000 folders deep",
         "{\"hash\": \"hz\", \"path\": \"" + path("/", 100000) + "\", \"contents\": [" + folder("/Keep") + "]}",
         {"/"}},
        {"the deepest child walked and one below it",
         "{\"path\": \"/\", \"contents\": [" + folder(path("/", most)) + ", " + folder(path("/", most + 1)) + "]}",
         {"/", QString::fromLatin1(path("/", most))}},
    };
    // The made-up folders are unknown to the service, and a 404 for any of them would fail the
    // walk.
    service.anyFolder = true;
    {
        // One sign-in stores the token that the dialogs below start with. The root's listing is
        // still the service's own here, so this walk is an ordinary one.
        auto d = open();
        signIn(*d);
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder)) << d->lastError().toStdString();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.rootBody = c.root;
        https.server->requests.clear();
        auto d = open();
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder)) << d->lastError().toStdString();
        EXPECT_EQ(treePaths(*d), c.tree);
        // One request for each folder in the tree: the folders that were passed over were not even
        // asked for.
        EXPECT_EQ(requestsTo("/1/metadata").size(), c.tree.size());
        // The cache is read back as a map, so the walk left something the store can still decode.
        EXPECT_EQ(PublishTest::publishStore()->value(QStringLiteral("Dropbox/folderCache")).userType(),
                  int(QMetaType::QVariantMap));
    }
}

TEST_F(DropboxFlow, a_share_link_that_is_not_a_web_address_is_never_opened)
{
    // Read when the share link is asked for, so it replaces the web address that SetUp put there.
    service.shareUrl = "file:///etc/passwd";
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder));
    PublishTest::UrlCatcher browser;
    d->folderLine()->clear();
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::Published));
    EXPECT_FALSE(d->form()->btnEdit->isVisible());
    // The slot is called although the button is hidden, so the refusal must not rest on the button
    // alone.
    d->OnEditPressed();
    EXPECT_TRUE(browser.opened.isEmpty());
}

TEST_F(DropboxFlow, a_certificate_of_another_ca_fails_the_account_request)
{
    // This server answers like the usual one but shows a certificate of its own, so a failure
    // comes from the connection and not from the replies.
    TestSupport::FakeHttpsServer stranger(https.certificates.certificate("stranger"), https.certificates.key("stranger"));
    stranger.setHandler([this](const HttpRequest& r) { return service(r); });
    PublishTest::setServiceSettings(QStringLiteral("Dropbox"),
                                    {{"web_host", stranger.base()}, {"api_host", stranger.base()}});
    {
        auto store = PublishTest::publishStore();
        // A token stored by an earlier sign-in (through the dialog's own store, protected).
        struct Seed : Dropbox {
            void put() { PutSettingValue(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), QLatin1String(kToken)); }
        } seed;
        // With a token in the store the dialog skips the web view and goes straight to the account
        // request, which is the one under test. Saving it through PutSettingValue keeps it in the
        // form the dialog reads back.
        seed.put();
    }
    auto d = open();
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::LoginRequired));
    EXPECT_EQ(d->lastError(), QStringLiteral("Can't get account info"));
    // The TLS handshake fails before any HTTP is sent, so the server never gets to see the token.
    EXPECT_TRUE(stranger.requests.isEmpty());
}

TEST_F(DropboxFlow, a_200_reply_that_names_neither_an_error_nor_the_result_fails_the_step)
{
    // Each of these left the dialog waiting for nothing, its status line saying "Uploading...".
    struct Case {
        const char* what;
        // A pointer to the member of the service that holds the reply, so each case names the step
        // it spoils and the loop needs no branches for it.
        std::optional<QByteArray> Service::*body;
        QByteArray reply;
        bool typedFolder; // the upload starts with the folder's creation
        const char* error;
    };
    const Case cases[] = {
        {"folder: empty reply", &Service::createBody, "", true, "Can't create folder"},
        {"folder: no path", &Service::createBody, "{\"rev\": 1}", true, "Can't create folder"},
        {"chunk: empty reply", &Service::chunkBody, "", false, "Can't upload image"},
        {"commit: empty reply", &Service::commitBody, "", false, "Can't upload image"},
        {"commit: no path", &Service::commitBody, "{\"rev\": 1}", false, "Can't upload image"},
    };
    // One dialog serves all cases, so each upload after the first starts from the error state the
    // previous one ended in and must work from there.
    auto d = open();
    signIn(*d);
    ASSERT_TRUE(waitFor(*d, DropboxPublisher::ChoosingFolder)) << d->lastError().toStdString();
    // At the default 403 the dialog would go on to the upload without needing a path from the
    // reply, and the two folder cases would test nothing.
    service.createStatus = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reply left from an earlier case would stop a later one too soon: with the empty chunk
        // reply still set, the commit cases would never reach their commit.
        service.createBody.reset();
        service.chunkBody.reset();
        service.commitBody.reset();
        service.*c.body = c.reply;
        https.server->requests.clear();
        if (c.typedFolder) {
            d->folderLine()->setText(QStringLiteral("Photos"));
            // In the second case the line may already hold "Photos", and QLineEdit reports no
            // change when the same text is set again. The selection is therefore cleared directly.
            d->folders()->clearSelection();
            d->OnUploadPressed();
            // Checked right after the call. Later rounds start in LoginRequired, so without this
            // the wait below could succeed at once on the previous round's state.
            ASSERT_EQ(d->currentState(), DropboxPublisher::CreatingFolder);
        } else {
            d->UploadImage(QStringLiteral("/Photos"));
            ASSERT_EQ(d->currentState(), DropboxPublisher::UploadingChunks);
        }
        ASSERT_TRUE(waitFor(*d, DropboxPublisher::LoginRequired));
        EXPECT_EQ(d->lastError(), QLatin1String(c.error));
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!"));
        EXPECT_TRUE(d->form()->btnLogin->isVisible());
        // A spoiled step must end the chain: no share link is asked for a file whose upload was
        // not confirmed.
        EXPECT_TRUE(requestsTo("/1/shares").isEmpty());
    }
}

} // namespace
