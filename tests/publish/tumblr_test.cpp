// The Tumblr publisher against a fake service on the loopback: the token replies, the signed
// verifier, the blogs, the 10 MiB bound of the encoded image and the post's link.
#include "PublishFixture.h"
#include "UrlCatcher.h"

#include "publish/TumblrPublisher.h"
#include "widgets/TavnoComboBox.h"

#include "ui_publishui.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QWebFrame>
#include <QWebView>

namespace {

using Tavno::Publish::TumblrPublisher;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;

// A real publisher dialog with its web view signs in and posts against a fake service in the same
// process. The path is request token, authorize page, a click on Allow, redirect to this callback
// with a verifier, access token, user info with the blogs, and then the post. Service chooses its
// replies by path, and tests change its two fields to steer the outcome. The fixture points the
// publisher at the loopback server through the settings, and the tests judge both the dialog's
// state and the requests the server recorded.
const char kCallback[] = "http://localhost/sign-in-with-tumblr/";

// Makes the protected slots and PostPhoto callable, so that a test can act as the buttons do, and
// gives access to the web view and the form.
struct Tumblr : TumblrPublisher {
    Tumblr() : TumblrPublisher(nullptr) {}
    using TumblrPublisher::OnEditPressed;
    using TumblrPublisher::OnSignOut;
    using TumblrPublisher::OnUploadPressed;
    using TumblrPublisher::PostPhoto;
    QWebView* web() const { return webView; }
    Ui_publishui* form() const { return ui; }
};

struct Service {
    QByteArray requestTokenBody = "oauth_token=REQ&oauth_token_secret=RS&oauth_callback_confirmed=true";
    int postStatus = 201;
    // Paths are compared exactly, trailing slash included, except for the blog posts, whose path
    // contains the blog's name.
    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray path = r.path();
        const QByteArray auth = r.headers.value("authorization");
        // Blogs are given just to a request signed with the access token and others get a 401, so
        // a dialog that lists them has finished the exchange or loaded a stored token.
        if (path == "/v2/user/info")
            return auth.contains("oauth_token=\"ACCESS\"")
                       ? HttpResponse::text(200, "{\"response\": {\"user\": {\"name\": \"T \\u00fcmbler\", \"blogs\": ["
                                                 "{\"url\": \"http:\\/\\/first.example\\/\"}, {\"url\": \"http:\\/\\/second.example\\/\"}]}}}")
                       : HttpResponse::text(401, "{}");
        if (path == "/oauth/request_token/")
            return HttpResponse::text(200, requestTokenBody, "text/plain");
        if (path == "/oauth/authorize")
            return HttpResponse::text(200,
                                      "<html><body style='font:16px sans-serif'><h2>Test blog service</h2>"
                                      "<p>Let Mattecore post?</p><a id='allow' href='/allow'>Allow</a></body></html>",
                                      "text/html");
        // The verifier is "V+R", with the plus sent as %2B. A publisher that decoded it and didn't
        // encode it again would send something else to the token exchange.
        if (path == "/allow")
            return HttpResponse::redirect(302, QByteArray(kCallback) + "?oauth_token=REQ&oauth_verifier=V%2BR");
        if (path == "/oauth/access_token")
            return HttpResponse::text(200, "oauth_token=ACCESS&oauth_token_secret=AS", "text/plain");
        // Only the HTTP status follows postStatus; the body says 201 in either case. A test can
        // thus tell which of the two the publisher goes by.
        if (path.startsWith("/v2/blog/"))
            return HttpResponse::text(postStatus, "{\"meta\": {\"status\": 201}, \"response\": {\"id\": 12345}}");
        return HttpResponse::text(404, "");
    }
};

class TumblrFlow : public ::testing::Test {
protected:
    // The stores are cleared before configure() writes to them. The handler reads the service
    // member at each request, so a test can change the replies after this point.
    void SetUp() override
    {
        PublishTest::clearStores();
        ASSERT_TRUE(https.certificates.ok());
        https.server->setHandler([this](const HttpRequest& r) { return service(r); });
        configure();
        picture = PublishTest::makePicture(50, 40, false);
    }
    // Kept apart from SetUp because a test that clears the stores between cases has to write these
    // settings again. The key contains a space and the secret a plus, characters that OAuth has to
    // percent-encode.
    void configure()
    {
        PublishTest::setServiceSettings(QStringLiteral("Tumblr"),
                                        {{"api_host", https.server->base()}, {"oauth_host", https.server->base()},
                                         {"consumer_key", "tumblr key"}, {"consumer_secret", "tumblr+secret"},
                                         {"cookie_domain", "127.0.0.1"}});
    }
    // Checked after each test of the fixture, so a test whose own expectations hold still fails if
    // watch.foreign has an entry.
    void TearDown() override { EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString(); }
    // Opening is enough to start the sign-in, or to go on to the blogs if a token is stored; the
    // tests press nothing first. The picture belongs to the fixture and has to outlive the dialog.
    std::unique_ptr<Tumblr> open()
    {
        auto d = std::make_unique<Tumblr>();
        d->SetDataSource({}, *picture);
        d->show();
        return d;
    }
    // Runs the event loop while it polls, which is what lets network replies arrive. It suits
    // states in which the dialog rests, since one passed through quickly could be missed between
    // two polls.
    bool waitFor(Tumblr& d, TumblrPublisher::ePublisherState s)
    {
        return QTest::qWaitFor([&] { return d.currentState() == s; }, TestSupport::kWaitMs);
    }
    // A failed assertion in here ends just this helper and not the test, so callers go on to
    // assert the state they expect next.
    void allow(Tumblr& d, const char* picture = nullptr)
    {
        ASSERT_TRUE(waitFor(d, TumblrPublisher::WebLogin)) << d.lastError().toStdString();
        // The login state can come before the page has loaded, and without the link in place the
        // click below would find no element.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
        if (picture)
            d.grab().save(QStringLiteral(MATTECORE_PUBLISH_PICTURES "/") + QLatin1String(picture));
        d.web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
    }
    // Matches by prefix, so "/oauth" covers every step of the sign-in. The result is a copy and
    // stays valid when the server's list is cleared.
    QList<HttpRequest> requestsTo(const QByteArray& prefix) const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& r : https.server->requests)
            if (r.path().startsWith(prefix))
                out += r;
        return out;
    }

    TestSupport::RequestWatch watch;
    PublishTest::Https https;
    Service service;
    std::unique_ptr<Tavno::DataStorage::DataPyramid> picture;
};

// Goes through the whole path once, then opens a second dialog to show what was stored.
TEST_F(TumblrFlow, signs_in_with_a_signed_verifier_and_lists_the_blogs)
{
    auto d = open();
    allow(*d, "tumblr_sign_in.png");
    ASSERT_TRUE(waitFor(*d, TumblrPublisher::Compose)) << d->lastError().toStdString();
    const QList<HttpRequest> access = requestsTo("/oauth/access_token");
    ASSERT_EQ(access.size(), 1);
    // What is signed is sent: the verifier percent-encoded in the body and in the header.
    EXPECT_EQ(access.first().body, QByteArray("oauth_verifier=V%2BR"));
    EXPECT_TRUE(access.first().headers.value("authorization").contains("oauth_verifier=\"V%2BR\""));
    EXPECT_TRUE(access.first().headers.value("authorization").contains("oauth_token=\"REQ\""));
    const QList<HttpRequest> request = requestsTo("/oauth/request_token/");
    ASSERT_EQ(request.size(), 1);
    EXPECT_TRUE(request.first().headers.value("authorization").contains("oauth_callback="));
    // At the first step there is no token yet, so the header carries the callback but no
    // oauth_token.
    EXPECT_FALSE(request.first().headers.value("authorization").contains("oauth_token="));
    EXPECT_EQ(d->blogs(), QStringList({"first.example", "second.example"}));
    EXPECT_TRUE(d->form()->comboBox->isVisible());
    EXPECT_EQ(d->form()->comboLabel->text(), QStringLiteral("Select Blog:"));
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as T \u00fcmbler"));
    EXPECT_FALSE(PublishTest::readAll(PublishTest::publishStore()->fileName()).contains("ACCESS"));

    d->form()->comboBox->setCurrentIndex(1);
    d->form()->textEdit->setPlainText(QStringLiteral("A caption & more"));
    // In place before the upload, so that links the dialog opens from here on are recorded in
    // browser.opened.
    PublishTest::UrlCatcher browser;
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, TumblrPublisher::Published)) << d->lastError().toStdString();
    const QList<HttpRequest> posts = requestsTo("/v2/blog/");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().path(), QByteArray("/v2/blog/second.example/post"));
    // The caption is percent-encoded, a space as %20 and the ampersand as %26, so it can't end its
    // field early. %FF%D8 are the first two bytes of a JPEG.
    EXPECT_TRUE(posts.first().body.startsWith("type=photo&caption=A%20caption%20%26%20more&data=%FF%D8"));
    EXPECT_EQ(d->result(), QStringLiteral("http://second.example/post/12345"));
    d->OnEditPressed();
    ASSERT_EQ(browser.opened.size(), 1);
    // The first dialog is gone before the second one opens, so what the second knows comes from
    // the stores.
    d.reset();

    // Stored: the next dialog goes straight to the blogs and preselects the last one.
    https.server->requests.clear();
    auto again = open();
    ASSERT_TRUE(waitFor(*again, TumblrPublisher::Compose));
    // No sign-in step was repeated: the stored token was enough.
    EXPECT_TRUE(requestsTo("/oauth").isEmpty());
    EXPECT_EQ(again->form()->comboBox->currentText(), QStringLiteral("second.example"));
}

TEST_F(TumblrFlow, token_replies_need_a_non_empty_token_from_a_two_part_pair)
{
    struct Case {
        QByteArray body;
        bool signsIn;
    };
    // A pair counts when it splits at "=" into exactly two parts. In the second body "a=b=c" has
    // three and "broken" one; both are passed over and the token between them is still found. An
    // empty token is as bad as none.
    const Case cases[] = {
        {"oauth_token=REQ&oauth_token_secret=RS&third=x", true},
        {"a=b=c&oauth_token=REQ&broken", true},
        {"oauth_token=&oauth_token_secret=RS", false},
        {"oauth_token&oauth_token_secret=RS", false},
        {"<html>not a token reply</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        // Each case starts signed out, with its own reply to the token request.
        PublishTest::clearStores();
        configure();
        service.requestTokenBody = c.body;
        auto d = open();
        if (c.signsIn) {
            EXPECT_TRUE(waitFor(*d, TumblrPublisher::WebLogin)) << d->lastError().toStdString();
        } else {
            ASSERT_TRUE(waitFor(*d, TumblrPublisher::Login));
            EXPECT_EQ(d->lastError(), QStringLiteral("Can't get token"));
        }
    }
}

TEST_F(TumblrFlow, an_encoded_image_above_ten_mebibytes_is_refused_unsent)
{
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, TumblrPublisher::Compose));
    // The bound is inclusive: exactly kMaxEncodedImage bytes are posted, and one more is refused.
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        https.server->requests.clear();
        // Marks where this round starts in the list of seen requests, so that the accepted post of
        // the round before isn't counted against the refusal.
        const int seenBefore = watch.seen.size();
        d->PostPhoto(QByteArray(TumblrPublisher::kMaxEncodedImage + extra, 'A'));
        if (extra) {
            // Read straight after the call, without a wait: the refusal is made inside PostPhoto,
            // before anything goes out.
            EXPECT_EQ(d->lastError(), QStringLiteral("url-encoded image data is too big"));
            // Every request is seen as it is made: none was, once what the refusal queued has run.
            ASSERT_TRUE(TestSupport::waitForQueued());
            for (const QUrl& u : watch.seen.mid(seenBefore))
                EXPECT_FALSE(u.path().startsWith(QLatin1String("/v2/blog/"))) << u.toString().toStdString();
            EXPECT_TRUE(requestsTo("/v2/blog/").isEmpty());
        } else {
            ASSERT_TRUE(waitFor(*d, TumblrPublisher::Published)) << d->lastError().toStdString();
            ASSERT_EQ(requestsTo("/v2/blog/").size(), 1);
            EXPECT_TRUE(requestsTo("/v2/blog/").first().body.endsWith(QByteArray(TumblrPublisher::kMaxEncodedImage, 'A')));
        }
    }
}

TEST_F(TumblrFlow, a_200_to_the_post_fails_and_sign_out_forgets_everything)
{
    // The body still says 201, so the expected failure shows that the HTTP status decides.
    service.postStatus = 200;
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, TumblrPublisher::Compose));
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, TumblrPublisher::Login));
    EXPECT_EQ(d->lastError(), QStringLiteral("Can't upload image"));
    // The chosen blog is remembered even though the post failed. It also gives the sign-out below
    // something to remove besides the tokens.
    EXPECT_TRUE(PublishTest::publishStore()->contains(QStringLiteral("Tumblr/last_blog")));
    d->OnSignOut();
    auto store = PublishTest::publishStore();
    store->beginGroup(QStringLiteral("Tumblr"));
    // Inside the group, so an empty list means that not one Tumblr key is left, last_blog
    // included.
    EXPECT_TRUE(store->allKeys().isEmpty());
    store->endGroup();
    EXPECT_FALSE(PublishTest::readAll(Tavno::Publish::ProtectedValues::FilePath(*store)).contains("ACCESS"));
}

} // namespace
