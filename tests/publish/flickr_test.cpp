// The Flickr publisher against a fake service on the loopback: MD5 signatures (Python's hashlib
// as the reference), the token check, frob and token exchange through the web view, the upload
// body byte for byte, and broken replies.
#include "PublishFixture.h"
#include "UrlCatcher.h"

#include "document/MetaData.h"
#include "document/MetaDataSection.h"
#include "publish/FlickrPublisher.h"
#include "publish/MultipartBody.h"
#include "publish/XmlReply.h"

#include "ui_publishui.h"

#include <QDomDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebView>

namespace {

using Tavno::Publish::FlickrPublisher;
using TestSupport::HttpRequest;
using TestSupport::HttpResponse;

// The tests use these values both in the settings and in the signatures they expect, so the two
// cannot drift apart.
const char kKey[] = "0123456789abcdef0123456789abcdef";
const char kSecret[] = "fedcba9876543210";
const char kToken[] = "72157-flickr-token";
// Not built from the fake server's address, so the frob has to be picked out of the redirect's
// URL.
const char kCallback[] = "http://localhost/sign-in-with-flickr/";

// An independent reference, so that the publisher's MD5 is not checked against itself. The text
// goes in as an argument without a shell and needs no quoting. If Python is missing or takes over
// 30 seconds, the result is empty and does not match a real signature.
QString md5ByPython(const QString& text)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import hashlib,sys; print(hashlib.md5(sys.argv[1].encode('utf-8')).hexdigest())"), text});
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Besides the slots, the reply bound is made public so that the size test can build bodies exactly
// at the limit.
struct Flickr : FlickrPublisher {
    Flickr() : FlickrPublisher(nullptr) {}
    using FlickrPublisher::kMaxReplyBytes;
    using FlickrPublisher::OnEditPressed;
    using FlickrPublisher::OnSignOut;
    using FlickrPublisher::OnUploadPressed;
    QWebView* web() const { return webView; }
    Ui_publishui* form() const { return ui; }
    const QByteArray& data() const { return imageData; }
};

// Holds the replies a test may want to break. Empty bodies mean the normal answer, so a test sets
// just the one it is about.
struct Service {
    // Two frobs by default: the exchange below accepts only FROB-1, so taking the first one would
    // fail the sign-in.
    QByteArray frobs = "frob=OLD&frob=FROB-1"; // the callback's query
    QByteArray tokenBody;
    QByteArray checkBody; // empty: "ok" for the good token only
    // Looked at only when checkBody is set too.
    QByteArray checkLength; // when set, the length the check's reply announces
    QByteArray uploadBody = "<rsp stat=\"ok\"><photoid>555</photoid></rsp>";

    HttpResponse operator()(const HttpRequest& r)
    {
        const QByteArray path = r.path();
        if (path == "/services/rest/") {
            // All REST calls share one path; the method field in the posted form tells them apart.
            const QUrlQuery form(QString::fromLatin1(r.body));
            const QString method = form.queryItemValue(QStringLiteral("method"));
            if (method == QLatin1String("flickr.auth.checkToken")) {
                // A prepared body wins over the token check, so it is sent whatever token the
                // request carries.
                if (!checkBody.isEmpty()) {
                    HttpResponse response = HttpResponse::text(200, checkBody, "text/xml");
                    if (!checkLength.isEmpty())
                        response.headers.append(qMakePair(QByteArray("Content-Length"), checkLength));
                    return response;
                }
                // A new dialog with nothing stored sends an empty token and gets the failure
                // below, which starts the frob exchange.
                if (form.queryItemValue(QStringLiteral("auth_token")) == QLatin1String(kToken))
                    return HttpResponse::text(200, "<rsp stat=\"ok\"><auth><user username=\"J\xc3\xbcrgen\"/></auth></rsp>",
                                              "text/xml");
                return HttpResponse::text(200, "<rsp stat=\"fail\"><err code=\"98\"/></rsp>", "text/xml");
            }
            if (method == QLatin1String("flickr.auth.getFrob"))
                return HttpResponse::text(200, "<rsp stat=\"ok\"><frob>FROB-1</frob></rsp>", "text/xml");
            // The exchange is the step that proves which frob the publisher took from the
            // callback.
            if (method == QLatin1String("flickr.auth.getToken")) {
                if (form.queryItemValue(QStringLiteral("frob")) != QLatin1String("FROB-1"))
                    return HttpResponse::text(200, "<rsp stat=\"fail\"/>", "text/xml");
                // The additions bind tighter than the conditional, so the whole default reply is
                // one branch and tokenBody the other. The name is written as UTF-8 bytes.
                return HttpResponse::text(200, tokenBody.isEmpty() ? QByteArray("<rsp stat=\"ok\"><auth><token>") + kToken +
                                                                         "</token><user username=\"J\xc3\xbcrgen\"/></auth></rsp>"
                                                                   : tokenBody,
                                          "text/xml");
            }
        }
        if (path == "/services/auth/")
            return HttpResponse::text(200,
                                      "<html><body style='font:16px sans-serif'><h2>Test photo service</h2>"
                                      "<p>Allow Mattecore to upload?</p><a id='allow' href='/allow'>Allow</a></body></html>",
                                      "text/html");
        if (path == "/allow")
            return HttpResponse::redirect(302, QByteArray(kCallback) + "?" + frobs);
        if (path == "/services/upload/")
            return HttpResponse::text(200, uploadBody, "text/xml");
        // REST methods without a branch above also end up here.
        return HttpResponse::text(404, "");
    }
};

// Works like the Facebook fixture but also gives the dialog metadata, from which the title and
// file name of the upload come.
class FlickrFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        PublishTest::clearStores();
        ASSERT_TRUE(https.certificates.ok()) << https.certificates.error().toStdString();
        https.server->setHandler([this](const HttpRequest& r) { return service(r); });
        const QString base = https.server->base();
        // Each endpoint points at the local server, so the publisher runs its normal code without
        // reaching the real service.
        PublishTest::setServiceSettings(QStringLiteral("Flickr"),
                                        {{"rest_endpoint", base + "/services/rest/"},
                                         {"upload_endpoint", base + "/services/upload/"},
                                         {"auth_page", base + "/services/auth/"},
                                         {"photo_page", base + "/photos/upload/edit/?ids="},
                                         {"api_key", kKey},
                                         {"shared_secret", kSecret},
                                         {"cookie_domains", "127.0.0.1"}});
        // With true the picture has a transparent pixel, which makes the publisher choose PNG.
        picture = PublishTest::makePicture(40, 30, true);
        metaData = Tavno::Document::shared_ptr<Tavno::Document::MetaData>(new Tavno::Document::MetaData);
        // Holds a directory, an extension, a Latin-1 letter and a character outside Latin-1. The
        // title keeps both characters and drops the directory and extension.
        metaData->rwGetSection("/TMP/FileHints")->SetValue("OriginalFilename", QStringLiteral("/p/caf\u00e9 \u65e5.jpg"));
    }
    void TearDown() override { EXPECT_TRUE(watch.foreign.isEmpty()) << watch.foreign.value(0).toString().toStdString(); }

    // The dialog belongs to the test body, so it is gone before the fixture's picture, metadata
    // and server are.
    std::unique_ptr<Flickr> open()
    {
        auto d = std::make_unique<Flickr>();
        d->SetDataSource(metaData, *picture);
        d->show();
        return d;
    }
    bool waitFor(Flickr& d, FlickrPublisher::ePublisherState s)
    {
        return QTest::qWaitFor([&] { return d.currentState() == s; }, TestSupport::kWaitMs);
    }
    // Drives the sign-in as a user would. The click leads to /allow, whose redirect carries the
    // frobs.
    void allow(Flickr& d, const char* picture = nullptr)
    {
        ASSERT_TRUE(waitFor(d, FlickrPublisher::WebLogin));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.web()->page()->mainFrame()->toPlainText().contains("Allow"); }, TestSupport::kWaitMs));
        if (picture)
            d.grab().save(QStringLiteral(MATTECORE_PUBLISH_PICTURES "/") + QLatin1String(picture));
        d.web()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('allow').click()"));
    }
    // Returns copies in the order of arrival, so tests can address requests by position.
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
    Tavno::Document::shared_ptr<Tavno::Document::MetaData> metaData;
};

TEST(FlickrSignature, is_pythons_md5_of_the_secret_and_the_sorted_pairs)
{
    // The pairs are given out of order and the name "a" appears twice, so both the names and the
    // values of equal names must be sorted.
    FlickrPublisher::Params params{{QStringLiteral("method"), QStringLiteral("flickr.auth.checkToken")},
                                   {QStringLiteral("auth_token"), QStringLiteral("t\u00f6k")},
                                   {QStringLiteral("api_key"), QStringLiteral("KEY")},
                                   {QStringLiteral("a"), QStringLiteral("2")},
                                   {QStringLiteral("a"), QStringLiteral("10")}};
    const QString signature = Tavno::Publish::flickrApiSignature(params, QStringLiteral("SECRET"));
    // Names and values follow the secret without separators. The values of "a" sort as text, so
    // "10" comes before "2".
    EXPECT_EQ(signature, md5ByPython(QStringLiteral("SECRETa10a2api_keyKEYauth_tokent\u00f6kmethodflickr.auth.checkToken")));
    // The caller's own list is sorted too, which lets the publisher send the parameters in the
    // signed order.
    EXPECT_EQ(params.first().first, QStringLiteral("a"));
    EXPECT_EQ(params.first().second, QStringLiteral("10"));
}

TEST_F(FlickrFlow, a_refused_token_leads_through_frob_and_web_view_to_a_stored_token)
{
    auto d = open();
    allow(*d, "flickr_sign_in.png");
    ASSERT_TRUE(waitFor(*d, FlickrPublisher::ReadyToUpload)) << d->lastError().toStdString();

    const QList<HttpRequest> rest = requestsTo("/services/rest/");
    // Token check, frob request and token exchange, in that order.
    ASSERT_EQ(rest.size(), 3);
    // The token check pairs api_key, auth_token, method, api_sig in this order.
    const QList<QPair<QString, QString>> check = QUrlQuery(QString::fromLatin1(rest.at(0).body)).queryItems();
    // The empty auth_token still counts as a pair, since it is sent with a name and no value.
    ASSERT_EQ(check.size(), 4);
    EXPECT_EQ(check.at(0).first, QStringLiteral("api_key"));
    EXPECT_EQ(check.at(1).first, QStringLiteral("auth_token"));
    EXPECT_EQ(check.at(2).first, QStringLiteral("method"));
    EXPECT_EQ(check.at(3).first, QStringLiteral("api_sig"));
    // The empty token adds only its name to the signed text, so "auth_token" is followed directly
    // by "method".
    EXPECT_EQ(check.at(3).second,
              md5ByPython(QString::fromLatin1(kSecret) + "api_key" + kKey + "auth_token" + "method" + "flickr.auth.checkToken"));
    const QUrlQuery exchange(QString::fromLatin1(rest.at(2).body));
    // Of two frobs in the callback the last one counts.
    EXPECT_EQ(exchange.queryItemValue(QStringLiteral("frob")), QStringLiteral("FROB-1"));
    EXPECT_EQ(exchange.queryItemValue(QStringLiteral("api_sig")),
              md5ByPython(QString::fromLatin1(kSecret) + "api_key" + kKey + "frob" + "FROB-1" + "method" +
                          "flickr.auth.getToken"));
    // The name came as two UTF-8 bytes for the umlaut; read as Latin-1 it would show two wrong
    // characters.
    EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as J\u00fcrgen"));
    auto store = PublishTest::publishStore();
    // The token must not stand readable in the settings file.
    EXPECT_FALSE(PublishTest::readAll(store->fileName()).contains(kToken));
    d.reset();

    // Stored: the next dialog goes straight to the description.
    https.server->requests.clear();
    // The request list was emptied first, so the counts below belong to this dialog alone.
    auto again = open();
    ASSERT_TRUE(waitFor(*again, FlickrPublisher::ReadyToUpload));
    // The one request is the check of the stored token; no frob is asked for and no sign-in page
    // is loaded.
    EXPECT_EQ(requestsTo("/services/rest/").size(), 1);
    EXPECT_TRUE(requestsTo("/services/auth/").isEmpty());
}

TEST_F(FlickrFlow, the_upload_body_is_the_documented_multipart_form_byte_for_byte)
{
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, FlickrPublisher::ReadyToUpload));
    d->form()->textEdit->setPlainText(QStringLiteral("A \u00e9 description"));
    // Set up before the upload, so that any address the dialog opens from here on is caught.
    PublishTest::UrlCatcher browser;
    d->OnUploadPressed();
    ASSERT_TRUE(waitFor(*d, FlickrPublisher::Published)) << d->lastError().toStdString();
    const QList<HttpRequest> uploads = requestsTo("/services/upload/");
    ASSERT_EQ(uploads.size(), 1);

    const QString title = QStringLiteral("caf\u00e9 \u65e5");
    // Written out instead of taken from the publisher, so a changed boundary shows up as a
    // failure.
    const QByteArray b = "---------------------------76870192734562382929347231238914";
    // The signed text is sorted by name and uses the plain, unescaped values. The picture is not
    // part of it.
    const QString sig = md5ByPython(QString::fromLatin1(kSecret) + "api_key" + kKey + "auth_token" + kToken +
                                    "description" + "A \u00e9 description" + "title" + title);
    QByteArray expected;
    // Appends to expected by reference, so the order of the calls below is the order of the fields
    // in the body. It differs from the signed order: title comes first here but last in the
    // signature.
    const auto field = [&](const char* name, const QByteArray& value) {
        expected += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    };
    field("title", title.toUtf8());
    field("description", QStringLiteral("A \u00e9 description").toUtf8());
    field("api_key", kKey);
    field("auth_token", kToken);
    field("api_sig", sig.toLatin1());
    // The file name is Latin-1, unlike the UTF-8 fields: the accented letter becomes the single
    // byte E9, and the character Latin-1 lacks becomes a question mark. The extension follows the
    // chosen format, not the original .jpg.
    expected += "--" + b + "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"caf\xe9 ?.png\"\r\n";
    // The last boundary ends with two extra dashes, which close the form.
    expected += "Content-Type: image/png\r\n\r\n" + d->data() + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(uploads.first().body, expected);
    EXPECT_EQ(uploads.first().headers.value("content-type"), "multipart/form-data; boundary=" + b);
    EXPECT_TRUE(d->data().startsWith("\x89PNG")); // one transparent pixel: PNG
    // The id 555 from the upload reply is appended to the photo_page setting.
    EXPECT_EQ(d->result(), https.server->base() + QStringLiteral("/photos/upload/edit/?ids=555"));
    d->OnEditPressed();
    // The catcher has been listening since before the upload, so exactly one address may have been
    // opened across both steps.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().toString(), d->result());
}

TEST_F(FlickrFlow, a_callback_without_a_frob_fails)
{
    // The callback still has a query, so this tests a missing frob and not a missing query.
    service.frobs = "other=1";
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, FlickrPublisher::LoginRequired));
    EXPECT_EQ(d->lastError(), QStringLiteral("authFrob is empty"));
    EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!"));
}

TEST_F(FlickrFlow, broken_xml_fails_with_the_parsers_place_and_message)
{
    const QByteArray broken = "<rsp stat=\"ok\">\n<auth><token>x</auth></rsp>";
    // The token check is the dialog's first request, so no sign-in is needed to reach the broken
    // reply.
    service.checkBody = broken;
    auto d = open();
    ASSERT_TRUE(waitFor(*d, FlickrPublisher::LoginRequired));
    QDomDocument reference;
    QString message;
    int line = 0, column = 0;
    // The expected place and message come from Qt's own parser on the same text, so the test does
    // not depend on its wording.
    ASSERT_FALSE(reference.setContent(QString::fromLatin1(broken), &message, &line, &column));
    EXPECT_EQ(d->lastError(), QStringLiteral("XML Syntax error line %1, column %2:\n").arg(line).arg(column) + message);
    // The wrong closing tag stands after the line break, on the second line. This also shows that
    // the reference really reported a place.
    EXPECT_EQ(line, 2);
}

TEST_F(FlickrFlow, xml_nested_past_the_bound_fails_before_a_tree_is_built)
{
    // Each of these ended the program: the document tree recurses by depth.
    const auto nested = [](int depth, bool closed) {
        QByteArray text = "<rsp stat=\"ok\">";
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        // When closed is false the condition fails at once, so no end tags are added.
        for (int i = 0; closed && i < depth; ++i)
            text += "</a>";
        return text + "</rsp>";
    };
    // An entity declared once and referenced often nests far deeper than the reply's own tags.
    QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE rsp [<!ENTITY x \"" + QByteArray(300, 'x').replace("x", "<a>") +
                          "\">]><rsp stat=\"ok\">";
    // The entity holds 300 opening tags; 400 references make 120,000 levels, although the reply's
    // own text is short.
    for (int i = 0; i < 400; ++i)
        entities += "&x;";
    entities += "</rsp>";
    struct Case {
        const char* what;
        QByteArray body;
    };
    // In the third case the rsp element is itself a level, so kMaxXmlDepth tags inside it are one
    // too many.
    const Case cases[] = {{"100000 levels, closed", nested(100000, true)},
                          {"100000 levels, never closed", nested(100000, false)},
                          {"one level past the bound", nested(Tavno::Publish::kMaxXmlDepth, true)},
                          {"markup nested through entities", entities}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.checkBody = c.body;
        auto d = open();
        ASSERT_TRUE(waitFor(*d, FlickrPublisher::LoginRequired));
        // Only the start is compared, since the place differs from case to case.
        EXPECT_TRUE(d->lastError().startsWith(QLatin1String("XML Syntax error line "))) << d->lastError().toStdString();
        EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!"));
    }
}

TEST_F(FlickrFlow, a_reply_past_the_size_bound_is_given_up_unread)
{
    // A body is held whole until it is read: a service could make the program hold gigabytes.
    const auto sized = [](qint64 size) {
        const QByteArray head = "<rsp stat=\"ok\"><auth><user username=\"J\"/></auth>", tail = "</rsp>";
        // Fills the gap with spaces, which XML allows between elements, so the body keeps its
        // meaning at any size. Head and tail take 54 bytes; the rest is padding.
        return head + QByteArray(int(size) - head.size() - tail.size(), ' ') + tail;
    };
    const qint64 bound = Flickr::kMaxReplyBytes;
    struct Case {
        const char* what;
        QByteArray body, length;
        bool read;
    };
    // The first body is just 15 bytes long, so the announced 20 times 2^30 bytes alone must cause
    // the refusal. The other two announce nothing extra, so there the real size decides.
    const Case cases[] = {{"20 GiB announced", "<rsp stat=\"ok\">", "21474836480", false},
                          {"one byte past the bound", sized(bound + 1), QByteArray(), false},
                          {"at the bound", sized(bound), QByteArray(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.checkBody = c.body;
        service.checkLength = c.length;
        auto d = open();
        if (c.read) {
            // The bound is inclusive: a reply of exactly that size is still read, and the name in
            // it is shown.
            ASSERT_TRUE(waitFor(*d, FlickrPublisher::ReadyToUpload)) << d->lastError().toStdString();
            EXPECT_EQ(d->form()->usernameLabel->text(), QStringLiteral("You've signed in as J"));
        } else {
            ASSERT_TRUE(waitFor(*d, FlickrPublisher::LoginRequired));
            // Read as an empty body, not given up for silence.
            EXPECT_TRUE(d->lastError().startsWith(QLatin1String("XML Syntax error line "))) << d->lastError().toStdString();
            EXPECT_EQ(d->form()->textLabel->text(), QStringLiteral("An error occurred!"));
        }
    }
}

TEST(XmlReply, reads_as_the_document_reader_does_up_to_the_bound)
{
    // There is no outer element here, so the depth given is the full depth of the document.
    const auto nested = [](int depth) {
        return QString(QStringLiteral("<a>")).repeated(depth) + QString(QStringLiteral("</a>")).repeated(depth);
    };
    struct Case {
        const char* what;
        QString text;
    };
    // Covers texts that parse and texts that do not, since both the tree and the error report must
    // agree with Qt's.
    const Case cases[] = {{"at the bound", nested(Tavno::Publish::kMaxXmlDepth)},
                          {"a reply", QStringLiteral("<rsp stat=\"ok\">\n<frob>F-1</frob></rsp>")},
                          {"tags that do not match", QStringLiteral("<rsp>\n<auth><token>x</auth></rsp>")},
                          {"cut short", QStringLiteral("<rsp><frob>F")},
                          {"empty", QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDomDocument expected, read;
        QString expectedMessage, message;
        int expectedLine = 0, expectedColumn = 0, line = 0, column = 0;
        // The result is taken from the reference and not written into the cases. False switches
        // off namespace processing, so tag names stay as written.
        const bool ok = expected.setContent(c.text, false, &expectedMessage, &expectedLine, &expectedColumn);
        EXPECT_EQ(Tavno::Publish::SetXmlReply(read, c.text, &message, &line, &column), ok);
        // Comparing the text form compares the whole tree, even when parsing failed.
        EXPECT_EQ(read.toString(), expected.toString());
        EXPECT_EQ(message, expectedMessage);
        EXPECT_EQ(line, expectedLine);
        EXPECT_EQ(column, expectedColumn);
    }
}

TEST(XmlReply, more_elements_and_attributes_than_the_bound_are_refused_before_a_tree_is_built)
{
    // Within the size bound, such replies held some hundred megabytes as a tree.
    const int bound = Tavno::Publish::kMaxXmlNodes;
    // The surrounding rsp element counts as well, so bound elements inside it make one more than
    // allowed.
    const QString elements = QStringLiteral("<a/>").repeated(bound);
    // Each tag counts twice, once as an element and once for its attribute, so half as many tags
    // reach the same total.
    const QString withAttributes = QStringLiteral("<a b=''/>").repeated(bound / 2);
    for (const QString& inside : {elements, withAttributes}) {
        QDomDocument read;
        QString message;
        int line = 0, column = 0;
        EXPECT_FALSE(Tavno::Publish::SetXmlReply(read, QStringLiteral("<rsp>") + inside + QStringLiteral("</rsp>"),
                                                 &message, &line, &column));
        EXPECT_EQ(message, QStringLiteral("more than %1 elements and attributes").arg(bound));
        EXPECT_EQ(line, 1);
        EXPECT_GT(column, 0);
        // A null root shows that the refused reply left no tree behind.
        EXPECT_TRUE(read.documentElement().isNull());
    }
}

TEST(XmlReply, attributes_costing_more_comparisons_than_the_bound_are_refused_at_their_tag)
{
    // Each attribute is compared with all before it in its tag: a million in one took hours.
    // 5793 attributes make 16,776,528 pairs, within 2^24; 5794 pass it, and so does the 15th of
    // tags of 1500 each.
    ASSERT_EQ(Tavno::Publish::kMaxXmlAttributePairs, qint64(1) << 24);
    // The leading line break puts each tag on a line of its own, so the reported line tells which
    // tag was refused. The numbered names keep the attributes distinct, as XML forbids duplicates
    // in a tag.
    const auto tag = [](int count) {
        QString text = QStringLiteral("\n<a");
        for (int i = 0; i < count; ++i)
            text += QStringLiteral(" a%1=''").arg(i);
        return text + QStringLiteral("/>");
    };
    struct Case {
        const char* what;
        QString text;
        bool read;
        int line;
    };
    const Case cases[] = {{"one tag at the bound", QStringLiteral("<rsp>") + tag(5793) + QStringLiteral("</rsp>"), true, 0},
                          {"one tag past it", QStringLiteral("<rsp>") + tag(5794) + QStringLiteral("</rsp>"), false, 2},
                          {"many tags past it", QStringLiteral("<rsp>") + tag(1500).repeated(17) + QStringLiteral("</rsp>"),
                           false, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDomDocument read;
        QString message;
        int line = 0, column = 0;
        EXPECT_EQ(Tavno::Publish::SetXmlReply(read, c.text, &message, &line, &column), c.read);
        if (c.read) {
            // Shows that no attribute is lost when the reply is accepted at the bound.
            EXPECT_EQ(read.documentElement().firstChildElement().attributes().count(), 5793);
        } else {
            EXPECT_EQ(message, QStringLiteral("elements with too many attributes"));
            EXPECT_EQ(line, c.line);
            // Column 1 is where the tag opens: the refusal points to the start of the tag, not to
            // the attribute that went over.
            EXPECT_EQ(column, 1);
            EXPECT_TRUE(read.documentElement().isNull());
        }
    }
}

TEST_F(FlickrFlow, sign_out_removes_the_group_and_purges_the_cookies)
{
    auto d = open();
    allow(*d);
    ASSERT_TRUE(waitFor(*d, FlickrPublisher::ReadyToUpload));
    d->OnSignOut();
    // Checked without waiting, so signing out has to change the state before it returns.
    EXPECT_EQ(d->currentState(), FlickrPublisher::LoginRequired);
    auto store = PublishTest::publishStore();
    store->beginGroup(QStringLiteral("Flickr"));
    EXPECT_TRUE(store->allKeys().isEmpty());
    store->endGroup();
    // The token is kept in a separate file next to the settings, so an empty settings group alone
    // would not prove that it is gone.
    EXPECT_FALSE(PublishTest::readAll(Tavno::Publish::ProtectedValues::FilePath(*store)).contains(kToken));
}

TEST(MultipartBody, escapes_file_names_and_avoids_a_boundary_that_a_part_holds)
{
    // The boundary given here is only a first choice; the field below contains it, so the form
    // must settle on another.
    Tavno::Publish::MultipartBody form("BOUNDARY");
    form.addField("a", "text with BOUNDARY inside");
    form.addFile("f", QStringLiteral("a\"b\r\nc"), "image/png", "data");
    const QByteArray body = form.body();
    EXPECT_NE(form.boundary(), QByteArray("BOUNDARY"));
    EXPECT_TRUE(body.startsWith("--" + form.boundary() + "\r\n"));
    // A raw quote would end the file name early and a raw line break would end the header line.
    // They become %22, %0D and %0A.
    EXPECT_TRUE(body.contains("filename=\"a%22b%0D%0Ac\"\r\n"));
    // The header must name the boundary that the body really uses, not the one first asked for.
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + form.boundary());
}

} // namespace
