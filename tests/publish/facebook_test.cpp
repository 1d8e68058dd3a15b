// The Facebook publisher against a fake service on the loopback: the OAuth dialog with its
// state, the permission check and re-request, pages with their own tokens and albums, album
// creation and the photo upload.
#include "PublishFixture.h"
#include "UrlCatcher.h"

#include "publish/FacebookPublisher.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebView>

namespace {

using Tavno::Publish::FacebookPublisher;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;

// Using-declarations make the inherited members public so that a test can call them directly
// instead of clicking buttons. The null parent leaves ownership with the unique_ptr from open().
struct Facebook : FacebookPublisher {
    Facebook() : FacebookPublisher(nullptr) {}
    using FacebookPublisher::OnLoginPressed;
    using FacebookPublisher::OnSignOut;
    using FacebookPublisher::OnUploadPressed;
    QWebView* web() const { return webView; }
    Ui_publishui* form() const { return ui; }
    const QByteArray& data() const { return imageData; }
};

// Plays both the sign-in page and the graph API. The handler reads these fields at each request,
// so a test can change one while a dialog is open and the next reply follows it.
struct Service {
    QString base;
    // Taken from the dialog's query and sent back by /allow. Each new dialog request overwrites
    // it.
    QString state;
    QStringList dialogQueries;
    // The default grants everything the publisher's full scope asks for. Tests that need a smaller
    // or broken reply replace the whole text.
    QByteArray permissions = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                             "{\"permission\": \"publish_actions\", \"status\": \"granted\"},"
                             "{\"permission\": \"user_photos\", \"status\": \"granted\"},"
                             "{\"permission\": \"manage_pages\", \"status\": \"granted\"},"
                             "{\"permission\": \"publish_pages\", \"status\": \"granted\"}]}";
    int permissionStatus = 200;
    // When false, /me answers 400 even to the right token, which is how a stored token is made to
    // look expired.
    bool acceptToken = true;
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray path = r.path();
        const QByteArray auth = r.headers.value("authorization");
        if (path == "/dialog/oauth") {
            dialogQueries += QString::fromLatin1(r.query());
            state = QUrlQuery(QString::fromLatin1(r.query())).queryItemValue(QStringLiteral("state"));
            return HttpResponse::text(200,
                                      "<html><body style='font:16px sans-serif'><h2>Test social network</h2>"
                                      "<p>Mattecore would like to post photos.</p><a id='allow' href='/allow'>Allow</a>"
                                      "</body></html>",
                                      "text/html");
        }
        // The token travels in the fragment, after the '#'. Browsers do not send fragments to a
        // server, so the publisher has to read it from the web view's address.
        if (path == "/allow")
            return HttpResponse::redirect(302, (base + "/connect/login_success.html#access_token=FBTOKEN&expires_in=5183999&state=" + state).toLatin1());
        // The token counts only as a Bearer header. The doubled backslash puts a JSON escape in
        // the reply, so the client has to decode it to get the umlaut.
        if (path == "/v2.0/me")
            return acceptToken && auth == "Bearer FBTOKEN" ? HttpResponse::text(200, "{\"name\": \"F\\u00e4lk\", \"id\": \"100\"}")
                                                          : HttpResponse::text(400, "{\"error\": {\"code\": 190}}");
        if (path == "/v2.0/me/permissions")
            return HttpResponse::text(permissionStatus, permissions);
        // Of these three albums only Wall shows up in the test's expected list: A2 has the type
        // "app" and A3 does not allow uploads.
        if (path == "/v2.0/me/albums")
            return HttpResponse::text(200, "{\"data\": [{\"id\": \"A1\", \"name\": \"Wall\", \"can_upload\": true, \"type\": \"normal\"},"
                                           "{\"id\": \"A2\", \"name\": \"Apps\", \"can_upload\": true, \"type\": \"app\"},"
                                           "{\"id\": \"A3\", \"name\": \"Closed\", \"can_upload\": false}]}");
        // Each page has its own token. P3 lacks CREATE_CONTENT and must be missing from the
        // publisher's pages.
        if (path == "/v2.0/me/accounts")
            return HttpResponse::text(200, "{\"data\": [{\"id\": \"P1\", \"name\": \"Page One\", \"access_token\": \"PT1\","
                                           " \"perms\": [\"ADMINISTER\", \"CREATE_CONTENT\"]},"
                                           "{\"id\": \"P2\", \"name\": \"Page Two\", \"access_token\": \"PT2\", \"perms\": [\"CREATE_CONTENT\"]},"
                                           "{\"id\": \"P3\", \"name\": \"Page Three\", \"access_token\": \"PT3\", \"perms\": [\"BASIC_ADMIN\"]}]}");
        // Answers only to the page's own token. A request made with the user's FBTOKEN gets a 401
        // and no albums.
        if (path == "/v2.0/P1/albums" && r.method == "GET")
            return auth == "Bearer PT1" ? HttpResponse::text(200, "{\"data\": [{\"id\": \"PA1\", \"name\": \"Page album\", \"can_upload\": true}]}")
                                        : HttpResponse::text(401, "{}");
        if (path == "/v2.0/P2/albums" && r.method == "GET")
            return HttpResponse::text(200, "{\"data\": []}");
        // Listing and creating share this path, so the method decides. The id returned here must
        // then appear in the path of the photo upload.
        if (path == "/v2.0/P1/albums" && r.method == "POST")
            return HttpResponse::text(200, "{\"id\": \"NEWALBUM\"}");
        // Accepts a photo for any album, so a test must check through requestsTo() which album was
        // addressed.
        if (path.endsWith("/photos"))
            return HttpResponse::text(200, "{\"id\": \"PHOTO9\", \"post_id\": \"x\"}");
        return HttpResponse::text(404, "{}");
    }
};

// Runs the real dialog against the local HTTPS server. A test opens a dialog, signs in with
// allow(), waits for a state and then inspects the recorded requests.
class FacebookFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stores outlive a single dialog, so a token left by an earlier test would skip the
        // sign-in that most tests here go through.
        PublishTest::clearStores();
        ASSERT_TRUE(https.certificates.ok());
        service.base = https.server->base();
        // The lambda calls the fixture's own service object, so changes made after SetUp() still
        // take effect.
        https.server->setHandler([this](const HttpRequest& r) { return service(r); });
        const QString base = https.server->base();
        PublishTest::setServiceSettings(QStringLiteral("Facebook"),
                                        {{"graph_base", base + "/v2.0/"}, {"oauth_page", base + "/dialog/oauth"},
                                         {"redirect", base + "/connect/login_success.html"},
                                         {"photo_page", base + "/photo.php?fbid="}, {"app_id", "123456789012345"},
                                         {"cookie_domain", "127.0.0.1"}});
        // Here false leads to a JPEG upload; the Flickr fixture passes true, gets a transparent
        // pixel and with it a PNG.
        picture = PublishTest::makePicture(40, 30, false);
    }
    // Fails a test if any request was recorded as foreign. On an empty list, value(0) gives a
    // default value instead of asserting.
    void TearDown() override { EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString(); }
    std::unique_ptr<Facebook> open()
    {
        auto d = std::make_unique<Facebook>();
        d->SetDataSource({}, *picture);
        d->show();
        return d;
    }
    // qWaitFor keeps the event loop running while it polls. Replies and page loads arrive through
    // that loop, so a blocking wait would never see the state change.
    bool waitFor(Facebook& d, FacebookPublisher::ePublisherState s)
    {
        return QTest::qWaitFor([&] { return d.currentState() == s; }, TestSupport::kWaitMs);
    }
    // A failed ASSERT leaves just this helper, not the calling test, so callers still wait for the
    // state they expect afterwards. The parameter hides the fixture's member of the same name.
    void allow(Facebook& d, const char* picture = nullptr)
    {
        ASSERT_TRUE(waitFor(d, FacebookPublisher::WebLogin)) << d.lastError().toStdString();
        // The WebLogin state alone does not prove that the page is loaded. Without the link in
        // place, the script below would find no element to click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
        if (picture)
            d.grab().save(QStringLiteral(MATTECORE_PUBLISH_PICTURES "/") + QLatin1String(picture));
        d.web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
    }
    QList<HttpRequest> requestsTo(const QByteArray& path) const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& r : https.server->requests)
            if (r.path() == path)
                out += r;
        return out;
    }

    TestSupport::RequestWatch watch;
    PublishTest::Https https;
    Service service;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> picture;
};

// Makes a combo box's contents comparable as a list. An entry with an empty id is shown as "--",
// the mark between a user's albums and the pages.
QStringList albumNames(const FacebookPublisher::PageItem& page)
{
    QStringList out;
    for (const auto& album : page.albums)
        out += album.id.isEmpty() ? QStringLiteral("--") : album.name;
    return out;
}

TEST_F(FacebookFlow, pages_bring_their_albums_and_tokens_and_a_new_album_name_arrives_intact)
{
    auto d = open();
    allow(*d, "facebook_sign_in.png");
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::ReadyToUpload)) << d->lastError().toStdString();
    ASSERT_EQ(service.dialogQueries.size(), 1);
    EXPECT_TRUE(service.dialogQueries.first().contains("scope=publish_actions,user_photos,manage_pages,publish_pages"));
    EXPECT_FALSE(service.dialogQueries.first().contains("auth_type=rerequest"));
    // The token belongs in the authorization header; in a request target it could end up in logs.
    for (const HttpRequest& r : https.server->requests)
        EXPECT_FALSE(r.target.contains("access_token")) << r.target.constData();

    // The user's own entry plus P1 and P2.
    ASSERT_EQ(d->pages().size(), 3);
    EXPECT_EQ(albumNames(d->pages().at(0)), QStringList({"TAVNO Software Photos", "Wall", "--", "Page One", "Page Two"}));
    EXPECT_EQ(albumNames(d->pages().at(1)), QStringList({"Page One", "Page album"}));
    EXPECT_TRUE(d->pagesCombo()->isVisible());
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("Publish on behalf of "));
    // Five rows match the five entries of the first page, the separator included.
    EXPECT_EQ(d->form()->comboBox->count(), 5);

    // Choosing Page One has to refill the album box, so row 1 now holds that page's album instead
    // of Wall.
    d->pagesCombo()->setCurrentIndex(1);
    EXPECT_EQ(d->form()->comboBox->itemText(1), QStringLiteral("Page album"));
    // QComboBox ignores setEditText() unless it is editable, so the box is ticked before the name
    // is entered.
    d->form()->albumCheckBox->setChecked(true);
    d->form()->comboBox->setEditText(QStringLiteral("A&B=C"));
    PublishTest::UrlCatcher browser;
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::Published)) << d->lastError().toStdString();
    QList<HttpRequest> created;
    // The same path was also asked with GET for the album list; only the POST is the creation.
    for (const HttpRequest& r : requestsTo("/v2.0/P1/albums"))
        if (r.method == "POST")
            created += r;
    ASSERT_EQ(created.size(), 1);
    // Unencoded, the name would split into a field "A" and a second field "B" with the value "C".
    // As %26 and %3D it stays one value.
    EXPECT_EQ(created.first().body, QByteArray("name=A%26B%3DC&message=&privacy={'value':'EVERYONE'}"));
    EXPECT_EQ(created.first().headers.value("authorization"), QByteArray("Bearer PT1"));
    const QList<HttpRequest> photos = requestsTo("/v2.0/NEWALBUM/photos");
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos.first().headers.value("authorization"), QByteArray("Bearer PT1"));
    const QByteArray b = FacebookPublisher::kBoundary;
    // The message is empty: after its header line come the blank line and then the line end that
    // closes the empty value, hence three line ends in a row.
    EXPECT_EQ(photos.first().body,
              "--" + b + "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n\r\n--" + b +
                  "\r\nContent-Disposition: form-data; name=\"submit\"\r\n\r\nUpload\r\n--" + b +
                  "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"Image.jpeg\"\r\n"
                  "Content-Type: image/jpeg\r\n\r\n" + d->data() + "\r\n--" + b + "--\r\n");
    EXPECT_EQ(d->result(), https.server->base() + QStringLiteral("/photo.php?fbid=PHOTO9"));
    auto store = PublishTest::publishStore();
    EXPECT_FALSE(PublishTest::readAll(store->fileName()).contains("FBTOKEN"));
}

TEST_F(FacebookFlow, a_grant_without_page_permissions_drops_them_from_the_next_scope)
{
    service.permissions = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                          "{\"permission\": \"publish_actions\", \"status\": \"granted\"},"
                          "{\"permission\": \"user_photos\", \"status\": \"granted\"},"
                          "{\"permission\": \"manage_pages\", \"status\": \"declined\"}]}";
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::ReadyToUpload));
    EXPECT_FALSE(d->pagesCombo()->isVisible());
    // Only the user's own entry is left, since manage_pages was declined.
    EXPECT_EQ(d->pages().size(), 1);
    // The first dialog goes before the second opens, so what the second knows of the grant comes
    // from the stores.
    d.reset();
    service.acceptToken = false; // the token has expired: a new sign-in
    auto again = open();
    ASSERT_TRUE(waitFor(*again, FacebookPublisher::WebLogin));
    // The dialog may reach WebLogin before its page request reaches the server, so the count is
    // waited for as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.dialogQueries.size() == 2; }, TestSupport::kWaitMs));
    // The closing '&' shows that the scope ends after user_photos, with no page permission behind
    // it.
    EXPECT_TRUE(service.dialogQueries.last().contains("scope=publish_actions,user_photos&"));
}

TEST_F(FacebookFlow, missing_photo_permission_asks_again_with_rerequest)
{
    service.permissions = "{\"data\": [{\"permission\": \"public_profile\", \"status\": \"granted\"},"
                          "{\"permission\": \"publish_actions\", \"status\": \"granted\"}]}";
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::PermissionsRequired));
    EXPECT_TRUE(d->form()->btnLogin->isVisible());
    // The second request starts only with the button; the dialog stays in PermissionsRequired
    // until then.
    d->OnLoginPressed();
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::WebLogin));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.dialogQueries.size() == 2; }, TestSupport::kWaitMs));
    EXPECT_TRUE(service.dialogQueries.last().endsWith("&auth_type=rerequest"));
}

TEST_F(FacebookFlow, a_403_with_a_permission_code_needs_permissions)
{
    struct Case {
        QByteArray body;
        bool permissions;
    };
    // The status is 403 in each case, so the code in the body has to decide: 10 and 250 mean
    // missing permissions, while 5 or an unreadable body is a plain failure.
    const Case cases[] = {{"{\"error\": {\"code\": 10}}", true},
                          {"{\"error\": {\"code\": 250}}", true},
                          {"{\"error\": {\"code\": 5}}", false},
                          {"not json", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        PublishTest::clearStores();
        // Starts each case without the token the last one stored. The previous dialog is already
        // destroyed here, so replacing the picture does not pull it from under a living dialog.
        SetUp();
        service.permissionStatus = 403;
        service.permissions = c.body;
        auto d = open();
        allow(*d);
        if (c.permissions) {
            EXPECT_TRUE(waitFor(*d, FacebookPublisher::PermissionsRequired));
        } else {
            ASSERT_TRUE(waitFor(*d, FacebookPublisher::LoginRequired));
            EXPECT_EQ(d->lastError(), QStringLiteral("Can't check permissions"));
        }
    }
}

TEST_F(FacebookFlow, a_redirect_without_our_state_is_refused)
{
    service.state = QStringLiteral("forged");
    auto d = open();
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::WebLogin));
    // Once the page shows its link, the dialog request has been answered and has overwritten the
    // state set above. Forging it before that point would have no effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
    service.state = QStringLiteral("forged"); // the page's own request set it; forge it now
    d->web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
    ASSERT_TRUE(waitFor(*d, FacebookPublisher::LoginRequired));
    EXPECT_EQ(d->lastError(), QStringLiteral("Invalid state"));
    // A refused redirect must not leave its token behind, or the next dialog would start with it.
    EXPECT_FALSE(PublishTest::publishStore()->contains(QStringLiteral("Facebook/auth_token")));
}

} // namespace
