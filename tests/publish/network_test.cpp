// The network between the dialogs and the services: a certificate that no client may accept is
// refused and the user told why in a sentence that carries no address, key or token; a server
// that answers a few bytes at a time is given up like one that never answers. The servers are
// the test's own, on the loopback.
#include "PublishFixture.h"
#include "ServiceAddresses.h"
#include "ServiceDialogTest.h"
#include "WaitFor.h"

#include "publish/DropboxPublisher.h"
#include "publish/MakePublishDialog.h"
#include "publish/PublishDialog.h"
#include "publish/PublishNetworkManager.h"

#include <QLabel>
#include <QPushButton>
#include <QSslError>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using PublishTest::joined;
using PublishTest::kServices;
using PublishTest::Service;

const char kToken[] = "tok-NETWORK-0123456789";

// Every message logged while it lives, of any kind.
class AllMessages {
public:
    AllMessages()
    {
        current = this;
        previous = qInstallMessageHandler(&handle);
    }
    ~AllMessages()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    QStringList seen;

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (current)
            current->seen << message;
    }
    static inline AllMessages* current = nullptr;
    QtMessageHandler previous = nullptr;
};

// Answers every request with headers that announce a long body, then sends it a byte every
// 10 ms: never silent for long, never done.
class TrickleServer : public QTcpServer {
public:
    TrickleServer(const QSslCertificate& certificate, const QSslKey& key) : certificate_(certificate), key_(key)
    {
        listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }
    int connections = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        QSslSocket* socket = TestSupport::FakeHttpsServer::serverSocket(this, descriptor, certificate_, key_);
        if (!socket)
            return;
        ++connections;
        auto* drip = new QTimer(socket);
        drip->setInterval(10);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, drip] {
            if (!socket->readAll().contains("\r\n") || drip->isActive())
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n");
            drip->start();
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate certificate_;
    QSslKey key_;
};

class Network : public PublishTest::ServiceDialogTest {
protected:
    // With a token stored by an earlier sign-in, through the dialog's own protected store.
    std::unique_ptr<Tavno::Publish::PublishDialog> open(const Service& s, const QVariantMap& settings,
                                                        bool storedToken = false)
    {
        return ServiceDialogTest::open(s, settings, [storedToken] {
            if (!storedToken)
                return;
            struct Seed : Tavno::Publish::DropboxPublisher {
                Seed() : DropboxPublisher(nullptr) {}
                void put() { PutSettingValue(QStringLiteral("Dropbox"), QStringLiteral("auth_token"), QLatin1String(kToken)); }
            } seed;
            seed.put();
        });
    }
};

TEST_F(Network, a_certificate_no_client_may_accept_is_refused_and_the_user_told_why)
{
    PublishTest::Https https;
    ASSERT_TRUE(https.certificates.ok()) << https.certificates.error().toStdString();
    TestSupport::TestCertificates& made = https.certificates;
    ASSERT_TRUE(made.makeSelfSigned("self") && made.makeExpired("ca", "expired") &&
                made.makeForName("ca", "elsewhere", "elsewhere.test"))
        << made.error().toStdString();
    struct Case {
        const char* certificate;
        QSslError::SslError fault;
    };
    const Case cases[] = {
        {"self", QSslError::SelfSignedCertificate},
        {"expired", QSslError::CertificateExpired},
        {"elsewhere", QSslError::HostNameMismatch},
        {"stranger", QSslError::UnableToGetLocalIssuerCertificate},
    };
    for (const Case& c : cases) {
        TestSupport::FakeHttpsServer server(made.certificate(c.certificate), made.key(c.certificate));
        server.setHandler([](const TestSupport::HttpRequest&) {
            return TestSupport::HttpResponse::text(200, "<html><body>sign in</body></html>", "text/html");
        });
        const QString why = QSslError(c.fault).errorString();
        for (const Service& s : kServices) {
            // Dropbox once more with a stored token: its first request is then its own, not a page.
            for (bool token : {false, true}) {
                if (token && QLatin1String(s.name) != QLatin1String("Dropbox"))
                    continue;
                SCOPED_TRACE(std::string(s.name) + " with a certificate " + c.certificate + (token ? ", token" : ""));
                AllMessages log;
                auto d = open(s, joined(s.addresses(server.base()), s.keys), token);
                ASSERT_TRUE(d);
                ASSERT_TRUE(waitForStatus(*d, QStringLiteral("No secure connection to %1").arg(QLatin1String(s.name))))
                    << status(*d).toStdString();
                EXPECT_TRUE(status(*d).contains(why)) << status(*d).toStdString() << " / " << why.toStdString();
                // Refused: nothing reached the server, and the sign-in page is not left showing
                // an error page of the web view's own.
                EXPECT_TRUE(server.requests.isEmpty());
                EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("webkitWidget"))->isHidden());
                EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("btnLogin"))->isVisibleTo(d.get()));
                QStringList secrets{QLatin1String(kToken), server.base()};
                for (const QVariant& v : s.keys)
                    secrets << v.toString();
                for (const QString& secret : secrets) {
                    EXPECT_FALSE(status(*d).contains(secret)) << secret.toStdString();
                    for (const QString& m : log.seen)
                        EXPECT_FALSE(m.contains(secret)) << m.toStdString();
                }
            }
        }
    }
}

TEST_F(Network, a_service_that_answers_a_few_bytes_at_a_time_is_given_up_after_the_request_timeout)
{
    PublishTest::Https https;
    ASSERT_TRUE(https.certificates.ok()) << https.certificates.error().toStdString();
    TrickleServer trickle(https.certificates.certificate("server"), https.certificates.key("server"));
    ASSERT_TRUE(trickle.isListening());
    // Twenty seconds in the program; shortened here. A byte every 10 ms is far below what a
    // request must move in that time.
    Tavno::Publish::PublishNetworkManager::setRequestTimeout(1000);
    for (const Service& s : kServices) {
        SCOPED_TRACE(s.name);
        const int before = trickle.connections;
        auto d = open(s, joined(s.addresses(trickle.base()), s.keys));
        ASSERT_TRUE(d);
        ASSERT_TRUE(waitForStatus(*d, QStringLiteral("no answer came within 1 second"))) << status(*d).toStdString();
        EXPECT_GT(trickle.connections, before);
        EXPECT_TRUE(status(*d).contains(QStringLiteral("%1 cannot be reached").arg(QLatin1String(s.name))));
        EXPECT_TRUE(d->findChild<QPushButton*>(QStringLiteral("btnLogin"))->isVisibleTo(d.get()));
    }
}

} // namespace
