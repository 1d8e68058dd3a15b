// The Twitter publisher against a fake service on the loopback: a first sign-in through request
// token, web view and access token, the daily configuration, the message limit, the media
// upload, the result link and sign-out.
#include "PublishFixture.h"
#include "UrlCatcher.h"

#include "publish/TwitterPublisher.h"

#include "ui_publishui.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebView>

namespace {

using Tavno::Publish::TwitterPublisher;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;

const char kCallback[] = "http://localhost/sign-in-with-twitter/";

struct Twitter : TwitterPublisher {
    Twitter() : TwitterPublisher(nullptr) {}
    using TwitterPublisher::OnEditPressed;
    using TwitterPublisher::OnSignOut;
    using TwitterPublisher::OnUploadPressed;
    QWebView* web() const { return webView; }
    Ui_publishui* form() const { return ui; }
    const QByteArray& data() const { return imageData; }
};

// Chooses a reply by path and, where a step depends on an earlier one, by token or verifier. It
// keeps no session state: tests steer it through the fields, which the fixture's handler reads at
// each request, so they can be changed after SetUp.
struct Service {
    bool photoSizes = true;
    QByteArray configBody; // when set, the configuration's reply
    // JSON may write a slash as \/. Once parsed, the link ends in /status/1/photo/1, and the
    // message limit test expects the result without /photo/1.
    QByteArray uploadBody = "{\"entities\":{\"media\":[{\"expanded_url\":\"https:\\/\\/127.0.0.1\\/u\\/status\\/1\\/photo\\/1\"}]}}";
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray path = r.path();
        const QByteArray auth = r.headers.value("authorization");
        // A request that still carries the request token REQ gets 401, so the user's name can only
        // arrive once the token exchange has taken effect.
        if (path == "/1.1/account/verify_credentials.json")
            return auth.contains("oauth_token=\"ACCESS\"") ? HttpResponse::text(200, "{\"name\": \"Tw \\u00e9\"}")
                                                            : HttpResponse::text(401, "{}");
        if (path == "/1.1/help/configuration.json" && !configBody.isEmpty())
            return HttpResponse::text(200, configBody);
        if (path == "/1.1/help/configuration.json")
            return HttpResponse::text(200, photoSizes ? "{\"characters_reserved_per_media\": 23, \"photo_sizes\": "
                                                        "{\"large\": {\"w\": 1024, \"h\": 2048, \"resize\": \"fit\"}}}"
                                                      : "{\"characters_reserved_per_media\": 23}");
        if (path == "/oauth/request_token")
            return HttpResponse::text(200, "oauth_token=REQ&oauth_token_secret=REQSECRET&oauth_callback_confirmed=true",
                                      "text/plain");
        if (path == "/oauth/authenticate")
            return HttpResponse::text(200,
                                      "<html><body style='font:16px sans-serif'><h2>Test microblog</h2>"
                                      "<p>Authorise Mattecore?</p><a id='allow' href='/allow'>Allow</a></body></html>",
                                      "text/html");
        // %2B is an encoded plus. The verifier has to come back at the access token step in the
        // same encoded form: a body with a bare plus, V+R, gets 401.
        if (path == "/allow")
            return HttpResponse::redirect(302, QByteArray(kCallback) + "?oauth_token=REQ&oauth_verifier=V%2BR");
        if (path == "/oauth/access_token")
            return r.body == "oauth_verifier=V%2BR" ? HttpResponse::text(200, "oauth_token=ACCESS&oauth_token_secret=ACCSECRET")
                                                     : HttpResponse::text(401, "");
        if (path == "/1.1/statuses/update_with_media.json")
            return HttpResponse::text(200, uploadBody);
        return HttpResponse::text(404, "");
    }
};

// Each test starts with empty stores, a local HTTPS service and a 3000 x 1000 picture. The usual
// path is open(), signIn() up to Compose, text into the form, OnUploadPressed(),
// waitFor(Published), then a look at the recorded requests. Tests that loop over cases call
// startAfresh() before each open().
class TwitterFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        PublishTest::clearStores();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with a null picture.
        ASSERT_TRUE(https.certificates.ok());
        https.server->setHandler([this](const HttpRequest& r) { return service(r); });
        PublishTest::setServiceSettings(QStringLiteral("Twitter"),
                                        {{"api_host", https.server->base()}, {"consumer_key", "ck22lettersanddigits00"},
                                         {"consumer_secret", "cs&with+reserved%chars"}, {"cookie_domain", "127.0.0.1"}});
        picture = PublishTest::makePicture(3000, 1000, false);
    }
    void TearDown() override { EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString(); }
    std::unique_ptr<Twitter> open()
    {
        auto d = std::make_unique<Twitter>();
        d->SetDataSource({}, *picture);
        d->show();
        return d;
    }
    // Runs the event loop while it polls, so the dialog's own work goes on meanwhile. Returns true
    // once the state is seen, false after kWaitMs.
    bool waitFor(Twitter& d, TwitterPublisher::ePublisherState s)
    {
        return QTest::qWaitFor([&] { return d.currentState() == s; }, TestSupport::kWaitMs);
    }
    QList<HttpRequest> requestsTo(const QByteArray& path) const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& r : https.server->requests)
            if (r.path() == path)
                out += r;
        return out;
    }
    // A case of a table as a first start: no stored sign-in, no requests seen.
    void startAfresh()
    {
        PublishTest::clearStores();
        PublishTest::setServiceSettings(QStringLiteral("Twitter"),
                                        {{"api_host", https.server->base()}, {"consumer_key", "ck"},
                                         {"consumer_secret", "cs"}, {"cookie_domain", "127.0.0.1"}});
        // Without this the second case of a loop would find two uploads, and statusSent() would
        // report none.
        https.server->requests.clear();
    }
    // The status text of the one upload made, or "<no upload>".
    QByteArray statusSent() const
    {
        const QList<HttpRequest> uploads = requestsTo("/1.1/statuses/update_with_media.json");
        // Two uploads give the same answer as none, so a message sent twice fails the comparison
        // too.
        if (uploads.size() != 1)
            return "<no upload>";
        const QByteArray& body = uploads.first().body;
        const QByteArray start = "name=\"status\"\r\n\r\n";
        // The marker is 17 bytes long and the text begins right after it. It runs up to the line
        // break and two dashes that open the next part, so a test message must not contain that
        // sequence itself.
        const int from = body.indexOf(start) + start.size();
        return body.mid(from, body.indexOf("\r\n--", from) - from);
    }
    // Takes the dialog from WebLogin to Compose through the real page. The parameter picture is a
    // file name for a screenshot and hides the fixture's member of the same name.
    void signIn(Twitter& d, const char* picture = nullptr)
    {
        ASSERT_TRUE(waitFor(d, TwitterPublisher::WebLogin)) << d.lastError().toStdString();
        EXPECT_EQ(d.size(), QSize(1024, 700));
        // Reaching WebLogin does not by itself show that the page has loaded, and without its link
        // the script below would have nothing to click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
        if (picture)
            d.grab().save(QStringLiteral(MATTECORE_PUBLISH_PICTURES "/") + QLatin1String(picture));
        // The click loads /allow, whose 302 leads to the callback with the verifier. The dialog
        // then trades that for the access token and reaches Compose.
        d.web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
        ASSERT_TRUE(waitFor(d, TwitterPublisher::Compose)) << d.lastError().toStdString();
    }

    TestSupport::RequestWatch watch;
    PublishTest::Https https;
    Service service;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> picture;
};

// The first dialog goes through the whole exchange and stores what it learns. The second, opened
// on the same day, must reach Compose without asking for a request token or the configuration
// again.
TEST_F(TwitterFlow, signs_in_with_request_and_access_tokens_and_renews_the_configuration_daily)
{
    auto d = open();
    signIn(*d, "twitter_sign_in.png");
    EXPECT_TRUE(d->lastError().isEmpty());
    const QList<HttpRequest> access = requestsTo("/oauth/access_token");
    ASSERT_EQ(access.size(), 1);
    EXPECT_TRUE(access.first().headers.value("authorization").contains("oauth_callback="));
    EXPECT_TRUE(access.first().headers.value("authorization").contains("oauth_token=\"REQ\""));
    EXPECT_EQ(requestsTo("/1.1/help/configuration.json").size(), 1);
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as Tw \u00e9"));
    // The callback with the verifier never reached a socket.
    bool local = false;
    for (const QUrl& u : watch.localAnswers)
        local = local || u.toString().startsWith(QLatin1String(kCallback));
    EXPECT_TRUE(local);
    auto store = PublishTest::publishStore();
    const QByteArray ini = PublishTest::readAll(store->fileName());
    EXPECT_FALSE(ini.contains("ACCESS"));
    EXPECT_FALSE(ini.contains("ACCSECRET"));
    EXPECT_EQ(store->value(QStringLiteral("Twitter/last_update")).toDate(), QDate::currentDate());
    EXPECT_EQ(store->value(QStringLiteral("Twitter/size_limit")).toSize(), QSize(1024, 2048));
    // The first dialog has to be gone before the next one opens, so that the sign-in can only come
    // from the stores.
    d.reset();

    // The same day: no configuration request, straight to the message.
    https.server->requests.clear();
    auto again = open();
    ASSERT_TRUE(waitFor(*again, TwitterPublisher::Compose));
    EXPECT_TRUE(requestsTo("/1.1/help/configuration.json").isEmpty());
    EXPECT_TRUE(requestsTo("/oauth/request_token").isEmpty());
}

TEST_F(TwitterFlow, the_message_keeps_its_limit_and_the_link_is_cut_before_the_photo)
{
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        startAfresh();
        auto d = open();
        signIn(*d);
        // The service reserves 23 characters per media, which leaves 117. With extra = 0 the
        // message goes out whole; with extra = 1 its 118 characters are cut to 114 plus "...",
        // which is 117 again.
        const int limit = 140 - 23;
        const QString message(limit + extra, QLatin1Char('m'));
        d->form()->textEdit->setPlainText(message);
        PublishTest::UrlCatcher browser;
        d->OnUploadPressed();
        ASSERT_TRUE(waitFor(*d, TwitterPublisher::Published)) << d->lastError().toStdString();
        const QList<HttpRequest> uploads = requestsTo("/1.1/statuses/update_with_media.json");
        ASSERT_EQ(uploads.size(), 1);
        const QString sent = extra ? QString(limit - 3, QLatin1Char('m')) + QStringLiteral("...") : message;
        const QByteArray b = TwitterPublisher::kBoundary;
        // The whole body is compared, so the order of the parts, each line break and the two
        // dashes after the closing boundary all count.
        const QByteArray expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\n" +
                                    sent.toUtf8() + "\r\n--" + b +
                                    "\r\nContent-Disposition: form-data; name=\"media[]\"; filename=\"Image.jpeg\"\r\n"
                                    "Content-Type: application/octet-stream\r\n\r\n" +
                                    d->data() + "\r\n--" + b + "--\r\n";
        EXPECT_EQ(uploads.first().body, expected);
        // No size was stored before the configuration: the image is fitted into 1024 x 2048.
        QImage sentImage = QImage::fromData(d->data(), "JPEG");
        EXPECT_EQ(sentImage.size(), QSize(1024, 341));
        EXPECT_EQ(d->result(), QStringLiteral("https://127.0.0.1/u/status/1"));
        d->OnEditPressed();
        ASSERT_EQ(browser.opened.size(), 1);
    }
}

// The message was cut at a UTF-16 unit: half an emoji went out as "?", and a letter lost the
// combining mark after it.
TEST_F(TwitterFlow, a_message_over_its_limit_is_cut_where_a_whole_character_ends)
{
    // 140 - 23 - 3 = 114 units stay before the dots. The head fills 113 of them, so just the first
    // unit of each case's text lies before the cut.
    const int keep = 140 - 23 - 3;
    const QString head(keep - 1, QLatin1Char('m'));
    struct Case {
        const char* what;
        QString across; // begins one unit before the cut and runs past it
        QString kept;   // of it, before the "..."
    };
    // Each text brings the message to at least 124 units, over the limit of 117, so it is cut. The
    // emoji is two UTF-16 units and the flag four, and the cut at 114 falls inside both, as it
    // falls between the letter and its mark. Nothing of these is kept, and 113 units plus the dots
    // go out. In the last case "a" ends exactly at 114 and stays.
    const Case cases[] = {
        {"an emoji across the cut", QString::fromUtf8("\xF0\x9F\x98\x80") + QString(9, QLatin1Char('x')), QString()},
        {"a letter and its combining mark", QString::fromUtf8("e\xCC\x81") + QString(9, QLatin1Char('x')), QString()},
        {"a flag of two regional indicators", QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7") + QString(9, QLatin1Char('x')), QString()},
        {"a letter ending at the cut", QStringLiteral("ab") + QString(9, QLatin1Char('x')), QStringLiteral("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        auto d = open();
        signIn(*d);
        d->form()->textEdit->setPlainText(head + c.across);
        d->OnUploadPressed();
        ASSERT_TRUE(waitFor(*d, TwitterPublisher::Published)) << d->lastError().toStdString();
        EXPECT_EQ(statusSent(), (head + c.kept + QStringLiteral("...")).toUtf8());
    }
}

// An upload waits for the picture's encoding while the dialog's events go on; a Cancel pressed
// meanwhile closed the dialog, and the picture went out once encoded all the same. Cancel, then
// the upload's wait ending, is that order of events.
TEST_F(TwitterFlow, an_upload_that_comes_after_cancel_sends_nothing)
{
    auto d = open();
    signIn(*d);
    d->form()->textEdit->setPlainText(QStringLiteral("not to be sent"));
    d->form()->btnCancel->click();
    ASSERT_FALSE(d->isVisible());
    d->OnUploadPressed();
    // The request would have been made by now, and the dialog have said so.
    EXPECT_NE(d->currentState(), TwitterPublisher::Uploading);
    // An empty list of uploads proves little until queued work has had its turn, so this comes
    // before the look at the requests.
    ASSERT_TRUE(TestSupport::waitForQueued());
    EXPECT_EQ(statusSent(), QByteArray("<no upload>"));
}

TEST_F(TwitterFlow, configuration_numbers_outside_what_the_store_keeps_count_as_none)
{
    // The reserved count went into 140 - reserved unchecked (an overflow for the lowest int), and
    // a side of 99999999 left the picture unreduced and was stored to be refused at the next start.
    struct Case {
        const char* what;
        QByteArray reserved, width, height;
        int limit;      // of the message
        QSize sent;     // the 3000 x 1000 picture fitted into the limit
        bool stored;
    };
    // A refused reserved count counts as 0, which gives a limit of 140, while a refused side
    // leaves the 23 in force and the limit at 117. Either way no size is stored and the picture
    // still goes out 1024 wide. Sides of 65536 are accepted, and since the picture is smaller than
    // that it is sent unreduced.
    const Case cases[] = {{"reserved: the lowest int", "-2147483648", "1024", "2048", 140, QSize(1024, 341), false},
                          {"reserved: not a number", "\"many\"", "1024", "2048", 140, QSize(1024, 341), false},
                          {"a side of 99999999", "23", "99999999", "2048", 117, QSize(1024, 341), false},
                          {"a negative side", "23", "1024", "-5", 117, QSize(1024, 341), false},
                          {"sides at the bound", "23", "65536", "65536", 117, QSize(3000, 1000), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        // The values go in as they are, so "many" brings its own quotes to be a JSON string. This
        // has to be set before open(), because the configuration is fetched during sign-in.
        service.configBody = "{\"characters_reserved_per_media\": " + c.reserved + ", \"photo_sizes\": {\"large\": {\"w\": " +
                             c.width + ", \"h\": " + c.height + "}}}";
        auto d = open();
        signIn(*d);
        // One more than the largest limit, so the message is cut in each case: a limit of 140
        // sends 137 characters and the dots, a limit of 117 sends 114 and the dots.
        const QString message(141, QLatin1Char('m'));
        d->form()->textEdit->setPlainText(message);
        d->OnUploadPressed();
        ASSERT_TRUE(waitFor(*d, TwitterPublisher::Published)) << d->lastError().toStdString();
        EXPECT_EQ(QString::fromUtf8(statusSent()), message.size() > c.limit ? message.left(c.limit - 3) + QStringLiteral("...") : message);
        EXPECT_EQ(QImage::fromData(d->data(), "JPEG").size(), c.sent);
        EXPECT_EQ(PublishTest::publishStore()->contains(QStringLiteral("Twitter/size_limit")), c.stored);
    }
}

TEST_F(TwitterFlow, a_result_link_that_is_not_a_web_address_is_not_offered)
{
    for (const QByteArray& link : {QByteArray("javascript:alert(1)"), QByteArray("file:\\/\\/\\/etc\\/passwd")}) {
        SCOPED_TRACE(link.constData());
        service.uploadBody = "{\"entities\":{\"media\":[{\"expanded_url\":\"" + link + "\"}]}}";
        startAfresh();
        auto d = open();
        signIn(*d);
        PublishTest::UrlCatcher browser;
        d->OnUploadPressed();
        ASSERT_TRUE(waitFor(*d, TwitterPublisher::Published));
        EXPECT_FALSE(d->form()->btnEdit->isVisible());
        // A hidden button is not enough: the handler is called directly and has to refuse the link
        // on its own.
        d->OnEditPressed();
        EXPECT_TRUE(browser.opened.isEmpty());
    }
}

TEST_F(TwitterFlow, sign_out_removes_the_group_and_its_secrets)
{
    auto d = open();
    signIn(*d);
    d->OnSignOut();
    // Checked without waitFor(), so OnSignOut() has to reach Login before it returns.
    EXPECT_EQ(d->currentState(), TwitterPublisher::Login);
    EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("Press 'Login' to log in Twitter"));
    auto store = PublishTest::publishStore();
    store->beginGroup(QStringLiteral("Twitter"));
    // Within the group, allKeys() also covers last_update and size_limit, which the first test
    // finds there after a sign-in.
    EXPECT_TRUE(store->allKeys().isEmpty());
    store->endGroup();
    EXPECT_FALSE(PublishTest::readAll(Tavno::Publish::ProtectedValues::FilePath(*store)).contains("ACCSECRET"));
}

} // namespace
