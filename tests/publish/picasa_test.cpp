// The Google photo publisher against a fake service on the loopback: refresh and code grants,
// the state of the sign-in, the user, the albums with the default album, the Atom entries, the
// upload and its link, and the token kept to the photo service's own host.
#include "PublishFixture.h"
#include "UrlCatcher.h"

#include "publish/PicasaPublisher.h"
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

using Tavno::Publish::PicasaPublisher;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;

// Makes the publisher's handlers and widgets reachable for the tests and overrides nothing, so
// what runs is the publisher's own code.
struct Picasa : PicasaPublisher {
    Picasa() : PicasaPublisher(nullptr) {}
    using PicasaPublisher::OnEditPressed;
    using PicasaPublisher::OnSignOut;
    using PicasaPublisher::OnUploadPressed;
    QWebView* web() const { return webView; }
    Ui_publishui* form() const { return ui; }
    const QByteArray& data() const { return imageData; }
};

// One object plays the accounts, user and photo hosts. It remembers the state from the sign-in
// page and hands it back with the redirect, as a real service would. The tests change its fields
// to make a single step fail; albums created or pictures uploaded are not remembered, so the feed
// keeps listing A1 and A2.
struct Service {
    QString base;
    QString state;
    QByteArray code = "C1";
    int codeStatus = 200;
    int createStatus = 201;
    QString albumHost; // where album entries' ids point; the base when empty
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray path = r.path();
        // Just A1's id follows albumHost. A2, the created album and the uploaded photo stay at
        // base.
        const QString host = albumHost.isEmpty() ? base : albumHost;
        // Both grants come to this path. A refresh succeeds for R1 alone, so a first run, which
        // sends an empty token, gets a 400 and has to go on to the sign-in page. The code grant
        // does not look at the code: codeStatus alone decides whether it is accepted.
        if (path == "/o/oauth2/token") {
            const QUrlQuery form(QString::fromLatin1(r.body));
            if (form.queryItemValue(QStringLiteral("grant_type")) == QLatin1String("refresh_token"))
                return form.queryItemValue(QStringLiteral("refresh_token")) == QLatin1String("R1")
                           ? HttpResponse::text(200, "{\"access_token\": \"AT\", \"expires_in\": 3600}")
                           : HttpResponse::text(400, "{\"error\": \"invalid_grant\"}");
            if (codeStatus != 200)
                return HttpResponse::text(codeStatus, "{\"error\": \"invalid_grant\"}");
            return HttpResponse::text(200, "{\"access_token\": \"AT\", \"refresh_token\": \"R1\"}");
        }
        if (path == "/o/oauth2/auth") {
            state = QUrlQuery(QString::fromLatin1(r.query())).queryItemValue(QStringLiteral("state"));
            return HttpResponse::text(200,
                                      "<html><body style='font:16px sans-serif'><h2>Test photo albums</h2>"
                                      "<p>Allow access to your albums?</p><a id='allow' href='/allow'>Allow</a></body></html>",
                                      "text/html");
        }
        if (path == "/allow") {
            QByteArray location = "http://localhost/?";
            if (!code.isEmpty())
                location += "code=" + code + "&";
            location += "state=" + state.toLatin1();
            return HttpResponse::redirect(302, location);
        }
        // The paths above are asked for before an access token exists, so this check has to come
        // after them. Everything below needs the token that the grants hand out, or it ends in a
        // 401.
        if (r.headers.value("authorization") != "Bearer AT")
            return HttpResponse::text(401, "{\"error\": \"no token\"}");
        if (path == "/oauth2/v1/userinfo")
            return HttpResponse::text(200, "{\"id\": \"U1\", \"name\": \"G\xc3\xbcnter\"}");
        // The same path lists albums on GET and creates one on POST. The title goes out as UTF-8,
        // and A2 carries an album type so that the publisher has something to leave out.
        if (path == "/data/feed/api/user/U1" && r.method == "GET")
            return HttpResponse::text(
                200, ("<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gphoto='http://schemas.google.com/photos/2007'>"
                      "<entry><id>" + host + "/data/entry/api/user/U1/albumid/A1</id><title>F\xc3\xa9rias</title>"
                      "<gphoto:id>A1</gphoto:id></entry>"
                      "<entry><id>" + base + "/data/entry/api/user/U1/albumid/A2</id><title>Profile</title>"
                      "<gphoto:id>A2</gphoto:id><gphoto:albumType>ProfilePhotos</gphoto:albumType></entry></feed>")
                         .toUtf8(),
                "application/atom+xml");
        if (path == "/data/feed/api/user/U1" && r.method == "POST")
            return HttpResponse::text(createStatus,
                                      ("<entry xmlns='http://www.w3.org/2005/Atom' xmlns:gphoto='http://schemas.google.com/photos/2007'>"
                                       "<id>" + base + "/data/entry/api/user/U1/albumid/A9</id><title>TAVNO Software</title>"
                                       "<gphoto:id>A9</gphoto:id></entry>").toLatin1(),
                                      "application/atom+xml");
        // The prefix is 31 characters long, so mid(31) is the album's id: an upload to
        // .../albumid/A9 is answered with .../albumid/A9/photoid/P7.
        if (path.startsWith("/data/feed/api/user/U1/albumid/"))
            return HttpResponse::text(201,
                                      ("<entry xmlns='http://www.w3.org/2005/Atom'><id>" + base + "/data/entry/api/user/U1/albumid/" +
                                       QString::fromLatin1(path.mid(31)) + "/photoid/P7</id></entry>").toLatin1(),
                                      "application/atom+xml");
        return HttpResponse::text(404, "");
    }
};

class PicasaFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        PublishTest::clearStores();
        ASSERT_TRUE(https.certificates.ok());
        service.base = https.server->base();
        // The handler calls the fixture's own service, not a copy, so a field that a test sets
        // later still takes effect and the state lasts from one request to the next.
        https.server->setHandler([this](const HttpRequest& r) { return service(r); });
        configure();
        picture = PublishTest::makePicture(40, 30, false);
    }
    // Kept apart from SetUp because a test that clears the stores again must also set these again.
    // The & in the client secret shows whether form values are encoded.
    void configure()
    {
        const QString base = https.server->base();
        PublishTest::setServiceSettings(QStringLiteral("Google+"),
                                        {{"account_host", base}, {"api_host", base}, {"photo_feed_host", base},
                                         {"photo_page_host", base}, {"client_id", "client-1.apps"},
                                         {"client_secret", "g&secret"}, {"cookie_domains", "127.0.0.1"}});
    }
    // Runs after every test here, so a request to a foreign host fails even a test that does not
    // look for one.
    void TearDown() override { EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString(); }
    // Opening is enough to start the flow; the tests call nothing more before they wait for a
    // state. The picture belongs to the fixture and outlives the dialog, which is local to the
    // test.
    std::unique_ptr<Picasa> open()
    {
        auto d = std::make_unique<Picasa>();
        d->SetDataSource({}, *picture);
        d->show();
        return d;
    }
    // Keeps the event loop running while it waits, which the dialog and the server both need. It
    // polls, so a state that passes quickly can be missed; wait for one that lasts.
    bool waitFor(Picasa& d, PicasaPublisher::ePublisherState s)
    {
        return QTest::qWaitFor([&] { return d.currentState() == s; }, TestSupport::kWaitMs);
    }
    // Presses Allow on the sign-in page. The state can turn to WebLogin before the page has
    // loaded, and a click on a missing element would do nothing, hence the wait for its text. A
    // failed ASSERT leaves this function but not the test, whose next wait then fails. The
    // parameter picture hides the member of that name and is the file name of a screenshot.
    void allow(Picasa& d, const char* picture = nullptr)
    {
        ASSERT_TRUE(waitFor(d, PicasaPublisher::WebLogin)) << d.lastError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
        if (picture)
            d.grab().save(QStringLiteral(MATTECORE_PUBLISH_PICTURES "/") + QLatin1String(picture));
        d.web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
    }
    // The path is compared whole and without its query, so the album feed's path does not take in
    // uploads to an album below it. An empty method matches any.
    QList<HttpRequest> requestsTo(const QByteArray& path, const QByteArray& method = QByteArray()) const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& r : https.server->requests)
            if (r.path() == path && (method.isEmpty() || r.method == method))
                out += r;
        return out;
    }

    TestSupport::RequestWatch watch;
    PublishTest::Https https;
    Service service;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> picture;
};

QStringList fieldNames(const QByteArray& body)
{
    QStringList out;
    for (const auto& item : QUrlQuery(QString::fromLatin1(body)).queryItems())
        out += item.first;
    return out;
}

TEST_F(PicasaFlow, first_use_signs_in_creates_the_default_album_and_uploads_with_a_link)
{
    auto d = open();
    allow(*d, "google_sign_in.png");
    ASSERT_TRUE(waitFor(*d, PicasaPublisher::Compose)) << d->lastError().toStdString();

    // Two grants are expected: a refresh tried although no token is stored, with the field present
    // but empty, then the exchange of the code. An unencoded & in the secret would cut it to g and
    // add a stray field.
    const QList<HttpRequest> grants = requestsTo("/o/oauth2/token");
    ASSERT_EQ(grants.size(), 2);
    EXPECT_EQ(fieldNames(grants.at(0).body), QStringList({"client_id", "client_secret", "refresh_token", "grant_type"}));
    EXPECT_TRUE(grants.at(0).body.contains("&refresh_token=&"));
    EXPECT_TRUE(grants.at(0).body.contains("client_secret=g%26secret"));
    EXPECT_EQ(fieldNames(grants.at(1).body), QStringList({"code", "client_id", "client_secret", "redirect_uri", "grant_type"}));
    for (const HttpRequest& r : https.server->requests)
        EXPECT_FALSE(r.target.contains("access_token")) << r.target.constData();

    // The album with an album type is not offered; the default album was made and appended.
    const QList<HttpRequest> created = requestsTo("/data/feed/api/user/U1", "POST");
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().body,
              QByteArray("<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:media=\"http://search.yahoo.com/mrss/\" "
                         "xmlns:gphoto=\"http://schemas.google.com/photos/2007\"><title type=\"text\">TAVNO Software</title>"
                         "<gphoto:access>public</gphoto:access><media:group><media:keywords>TAVNO, Mattecore</media:keywords>"
                         "</media:group><category scheme=\"http://schemas.google.com/g/2005#kind\" "
                         "term=\"http://schemas.google.com/photos/2007#album\"/></entry>"));
    ASSERT_EQ(d->albums().size(), 2);
    EXPECT_EQ(d->albums().at(0).title, QStringLiteral("F\u00e9rias"));
    EXPECT_EQ(d->albums().at(1).title, QStringLiteral("TAVNO Software"));
    EXPECT_EQ(d->form()->comboBox->currentText(), QStringLiteral("TAVNO Software"));
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as G\u00fcnter"));

    // In place before the upload, it counts links opened by the upload and by OnEditPressed
    // together: one in all.
    PublishTest::UrlCatcher browser;
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, PicasaPublisher::Published)) << d->lastError().toStdString();
    const QList<HttpRequest> uploads = requestsTo("/data/feed/api/user/U1/albumid/A9");
    ASSERT_EQ(uploads.size(), 1);
    const QByteArray b = PicasaPublisher::kBoundary;
    const QByteArray entry = "<entry xmlns=\"http://www.w3.org/2005/Atom\"><title>Image.jpeg</title><summary>Made with  "
                             "TAVNO Mattecore</summary><category scheme=\"http://schemas.google.com/g/2005#kind\" "
                             "term=\"http://schemas.google.com/photos/2007#photo\"/></entry>";
    EXPECT_EQ(uploads.first().body, "--" + b + "\r\nContent-Type: application/atom+xml\r\n\r\n" + entry + "\r\n--" + b +
                                        "\r\nContent-Type: image/jpeg\r\n\r\n" + d->data() + "\r\n--" + b + "--\r\n");
    // The link is put together from the user's id, the album's id and P7, the last part of the id
    // in the upload's answer.
    EXPECT_EQ(d->result(), https.server->base() + QStringLiteral("/photos/U1/albums/A9/P7"));
    d->OnEditPressed();
    EXPECT_EQ(browser.opened.size(), 1);
    // The refresh token must not stand readable in the settings file. That it was stored all the
    // same shows below, where the second dialog gets past the sign-in.
    EXPECT_FALSE(PublishTest::readAll(PublishTest::publishStore()->fileName()).contains("R1"));
    d.reset();

    // The stored refresh token skips the sign-in page; the stored default album is found.
    https.server->requests.clear();
    auto again = open();
    // Both states lie beyond the sign-in, so either proves that R1 was read back and accepted.
    // Compose is looked at too because the polling may miss the shorter state.
    ASSERT_TRUE(waitFor(*again, PicasaPublisher::CreatingDefaultAlbum) || again->currentState() == PicasaPublisher::Compose);
    EXPECT_TRUE(requestsTo("/o/oauth2/auth").isEmpty());
}

TEST_F(PicasaFlow, sign_in_failures_store_nothing)
{
    struct Case {
        const char* what;
        QByteArray code;
        int status;
        QString error;
    };
    // The first case would be granted if it were asked for, so its error must come from the
    // missing code itself. In the second the code arrives and the exchange is refused.
    const Case cases[] = {{"no code", QByteArray(), 200, QStringLiteral("authCode is empty")},
                          {"code refused", "BAD", 400, QStringLiteral("Can't exchange code")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PublishTest::clearStores();
        configure();
        service.code = c.code;
        service.codeStatus = c.status;
        auto d = open();
        allow(*d);
        ASSERT_TRUE(waitFor(*d, PicasaPublisher::Login));
        EXPECT_EQ(d->lastError(), c.error);
        EXPECT_FALSE(PublishTest::publishStore()->contains(QStringLiteral("Google+/refresh_token")));
    }
}

TEST_F(PicasaFlow, a_200_to_the_album_creation_fails)
{
    // The answer still holds a complete entry for A9; with only the status changed, the failure
    // shows that the publisher insists on 201.
    service.createStatus = 200;
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, PicasaPublisher::Login));
    EXPECT_EQ(d->lastError(), QStringLiteral("Can't create default album"));
}

TEST_F(PicasaFlow, an_album_feed_on_another_host_gets_no_token)
{
    service.albumHost = QStringLiteral("https://elsewhere.example");
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, PicasaPublisher::Compose));
    // The default album, created at base, is the one selected after sign-in. Index 0 is A1, whose
    // id points at the other host, and the next line makes sure that the upload would really go by
    // that address.
    d->form()->comboBox->setCurrentIndex(0);
    ASSERT_TRUE(d->form()->comboBox->currentData().toString().startsWith(QLatin1String("https://elsewhere.example")));
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, PicasaPublisher::Login));
    EXPECT_EQ(d->lastError(), QStringLiteral("Can't upload image"));
    // TearDown checks that nothing went to the other host.
}

} // namespace
