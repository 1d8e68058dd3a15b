// Every service without the network and without its keys: a request that cannot be made ends
// (at once when the connection is refused, after the request timeout when nothing answers)
// with a message that names the service and the network's reason and offers Login to try
// again; a service whose application key or secret is not set says so and opens no sign-in
// page. The services' addresses point at the loopback only.
#include "PublishFixture.h"
#include "ServiceAddresses.h"
#include "ServiceDialogTest.h"
#include "WaitFor.h"
#include "WhenShown.h"

#include "publish/MakePublishDialog.h"
#include "publish/PublishDialog.h"
#include "publish/PublishNetworkManager.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestSupport::HttpRequest;
using TestSupport::HttpResponse;
using PublishTest::joined;
using PublishTest::kServices;
using PublishTest::Service;

// A loopback port that nothing listens on.
quint16 closedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Takes connections and never says a word: not even the TLS handshake.
class SilentServer : public QTcpServer {
public:
    SilentServer() { listen(QHostAddress(QStringLiteral("127.0.0.1")), 0); }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }
    int connections = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        ++connections;
    }
};

class Offline : public PublishTest::ServiceDialogTest {};

TEST_F(Offline, with_the_service_switched_off_each_one_says_the_network_cannot_be_reached_and_login_tries_again)
{
    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(closedPort());
    for (const Service& s : kServices) {
        SCOPED_TRACE(s.name);
        auto d = open(s, joined(s.addresses(base), s.keys));
        ASSERT_TRUE(d);
        // At once: the connection is refused, long before any timeout.
        ASSERT_TRUE(waitForStatus(*d, QStringLiteral("cannot be reached"))) << status(*d).toStdString();
        EXPECT_TRUE(status(*d).contains(QString::fromLatin1(s.name)));
        EXPECT_TRUE(status(*d).contains(QStringLiteral("Connection refused"))) << status(*d).toStdString();
        ASSERT_TRUE(login(*d)->isVisibleTo(d.get()));
        // Login is a new attempt, which ends the same way.
        const int before = watch.seen.size();
        login(*d)->click();
        EXPECT_FALSE(status(*d).contains(QStringLiteral("cannot be reached")));
        ASSERT_TRUE(waitForStatus(*d, QStringLiteral("cannot be reached"))) << status(*d).toStdString();
        EXPECT_GT(watch.seen.size(), before);
    }
}

TEST_F(Offline, a_service_that_never_answers_is_given_up_after_the_request_timeout)
{
    // Twenty seconds in the program; shortened here.
    EXPECT_EQ(Tavno::Publish::PublishNetworkManager::requestTimeout(), 20000);
    Tavno::Publish::PublishNetworkManager::setRequestTimeout(400);
    SilentServer silent;
    ASSERT_TRUE(silent.isListening());
    for (const Service& s : kServices) {
        SCOPED_TRACE(s.name);
        const int before = silent.connections;
        auto d = open(s, joined(s.addresses(silent.base()), s.keys));
        ASSERT_TRUE(d);
        ASSERT_TRUE(waitForStatus(*d, QStringLiteral("no answer came within 1 second"))) << status(*d).toStdString();
        // The request did reach the server, which never answered: it was given up, not refused.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return silent.connections > before; }));
        EXPECT_TRUE(status(*d).contains(QStringLiteral("cannot be reached")));
        EXPECT_TRUE(login(*d)->isVisibleTo(d.get()));
    }
    EXPECT_GE(silent.connections, 6);
}

TEST_F(Offline, without_its_application_key_no_service_opens_a_sign_in_page)
{
    PublishTest::Https https;
    ASSERT_TRUE(https.certificates.ok()) << https.certificates.error().toStdString();
    // Whatever is asked, a page: had a sign-in page been opened, it would have loaded.
    https.server->setHandler(
        [](const HttpRequest&) { return HttpResponse::text(200, "<html><body>sign in</body></html>", "text/html"); });
    for (const Service& s : kServices) {
        for (const QString& missing : s.keys.keys()) {
            SCOPED_TRACE(std::string(s.name) + " without " + missing.toStdString());
            QVariantMap keys = s.keys;
            keys.remove(missing);
            watch.seen.clear();
            auto d = open(s, joined(s.addresses(https.server->base()), keys));
            ASSERT_TRUE(d);
            ASSERT_TRUE(waitForStatus(*d, QStringLiteral("is not set up"))) << status(*d).toStdString();
            EXPECT_TRUE(status(*d).contains(QString::fromLatin1(s.name)));
            // Every request is seen as it is made; whatever the start queued has run.
            ASSERT_TRUE(TestSupport::waitForQueued());
            for (const QUrl& url : watch.seen)
                EXPECT_FALSE(url.path().contains(QLatin1String("auth"))) << url.toString().toStdString();
            EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("webkitWidget"))->isHidden());
            // Login, pressed anyway, answers with the same sentence: it would change nothing on
            // screen otherwise.
            ASSERT_TRUE(login(*d)->isVisible());
            QString said;
            TestSupport::WhenShown<QMessageBox> box([&](QMessageBox* m) {
                said = m->text();
                m->accept();
            });
            login(*d)->click();
            EXPECT_TRUE(box.ran());
            EXPECT_EQ(said, status(*d));
            EXPECT_TRUE(said.contains(QString::fromLatin1(s.name)));
            EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("webkitWidget"))->isHidden());
        }
    }
}

} // namespace
