/*
 * Running openssl yields key and certificate files, which are loaded into Qt objects and handed to
 * the server and to the process-wide trust setting. An accepted connection becomes a TLS socket
 * with a byte buffer of its own; complete requests are cut from that buffer, stored in `requests`,
 * passed to the handler and answered on the same connection. Without a handler the answer is a
 * 404. A test checks that the certificates were made, sets the trusted CA before its clients open
 * connections, and installs a handler before the first request. Separately, an observer on the
 * client side sorts outgoing URLs, so traffic that never reaches the server is seen too.
 */
#pragma once

// A fake HTTPS server on 127.0.0.1 for the publishing tests: QTcpServer over QSslSocket (Qt 5
// has no QSslServer), with a certificate of a test-time OpenSSL CA that only the test's default
// SSL configuration trusts. It records every request and answers through a handler. Also
// watches every request of the publishing network managers: one for any host other than the
// loopback (a local answer aside) is recorded as foreign, and a test fails on it.

#include "publish/PublishNetworkManager.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace TestSupport {

struct HttpRequest {
    QByteArray method;
    QByteArray target; // the raw request target: path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // Splits at the first '?': "/v1/items?page=2" gives "/v1/items", and a target without '?' is
    // returned whole. Percent-encoding is left as sent.
    QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    // For "/v1/items?page=2" this is "page=2". A target ending in '?' and one without it both give
    // an empty result.
    QByteArray query() const { return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1); }
};

struct HttpResponse {
    int status = 200;
    // A list rather than a map, so headers go out in this order and a name may appear more than
    // once.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    static HttpResponse text(int status, const QByteArray& body, const QByteArray& type = "application/json")
    {
        HttpResponse r;
        r.status = status;
        r.body = body;
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(type)));
        return r;
    }
    // The body stays empty, so the server announces a length of 0 and the client need not wait for
    // more bytes.
    static HttpResponse redirect(int status, const QByteArray& location)
    {
        HttpResponse r;
        r.status = status;
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray(location)));
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
        return r;
    }
};

// Certificates made by the openssl program in a temporary folder.
class TestCertificates {
public:
    TestCertificates()
    {
        // Each CA comes before the certificate it signs, because signing reads the CA's .crt and
        // .key files. The first failure stops the chain. "stranger" is as well formed as "server"
        // but chains to "other", so a client trusting only "ca" must reject it.
        ok_ = makeCa("ca") && makeServer("ca", "server") && makeCa("other") && makeServer("other", "stranger");
    }
    bool ok() const { return ok_; }
    QSslCertificate ca(const char* name = "ca") const { return load(name, ".crt"); }
    QSslCertificate certificate(const char* name) const { return load(name, ".crt"); }
    // Works only for the unencrypted elliptic-curve PEM keys made here; a key of another algorithm
    // would load as null.
    QSslKey key(const char* name) const
    {
        QFile f(path(name, ".key"));
        f.open(QIODevice::ReadOnly);
        return QSslKey(f.readAll(), QSsl::Ec, QSsl::Pem);
    }
    const QString& error() const { return error_; }

    // Certificates that no client may accept, each for 127.0.0.1 unless it says otherwise:
    // signed by itself, expired (signed by `ca`), or signed by `ca` for another name.
    bool makeSelfSigned(const char* name)
    {
        const QString n = QString::fromLatin1(name);
        return run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    n + ".key", "-out", n + ".crt", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-addext", "basicConstraints=CA:FALSE"});
    }
    bool makeExpired(const char* ca, const char* name)
    {
        // Only openssl's ca command sets dates in the past.
        const QString n = QString::fromLatin1(name), c = QString::fromLatin1(ca);
        // The ca command keeps its records in files, so each expired certificate gets a folder for
        // its index, its serial number and the copy openssl stores of what it issues.
        QDir(dir_.path()).mkpath(n + ".db");
        QFile index(dir_.filePath(n + ".db/index")), serial(dir_.filePath(n + ".db/serial")),
            config(dir_.filePath(n + ".cnf")), ext(dir_.filePath(n + ".ext"));
        if (!index.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly) ||
            !config.open(QIODevice::WriteOnly) || !ext.open(QIODevice::WriteOnly))
            return false;
        serial.write("01\n");
        // The paths are relative and resolve because openssl runs with the temporary folder as its
        // working directory. The policy demands nothing but a common name, which is all the
        // signing request carries.
        config.write(("[ca]\ndefault_ca = c\n[c]\ndatabase = " + n + ".db/index\nnew_certs_dir = " + n +
                      ".db\nserial = " + n + ".db/serial\ndefault_md = sha256\npolicy = p\n[p]\ncommonName = supplied\n")
                         .toLatin1());
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        // Closing flushes the buffered text; openssl is another process and would otherwise find
        // the files empty or cut short.
        index.close();
        serial.close();
        config.close();
        ext.close();
        // The request and its key come first, then the CA signs it for a single day, 1 to 2
        // January 2020. The name and the chain are right, so the validity period is what a client
        // has to object to.
        return run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", n + ".key",
                    "-out", n + ".csr", "-subj", "/CN=127.0.0.1"}) &&
               run({"ca", "-batch", "-notext", "-config", n + ".cnf", "-cert", c + ".crt", "-keyfile", c + ".key", "-in",
                    n + ".csr", "-out", n + ".crt", "-startdate", "20200101000000Z", "-enddate", "20200102000000Z",
                    "-extfile", n + ".ext"});
    }
    bool makeForName(const char* ca, const char* name, const char* host)
    {
        return makeServer(ca, name, QStringLiteral("DNS:") + QLatin1String(host), QLatin1String(host));
    }

private:
    QString path(const char* name, const char* ext) const { return dir_.filePath(QString::fromLatin1(name) + QLatin1String(ext)); }
    QSslCertificate load(const char* name, const char* ext) const
    {
        // A file that is missing or holds no certificate gives a null certificate instead of a
        // failure, so callers should check ok() or the make function's result first.
        const QList<QSslCertificate> list = QSslCertificate::fromPath(path(name, ext));
        return list.isEmpty() ? QSslCertificate() : list.first();
    }
    bool run(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(QStringLiteral("openssl"), args);
        // A program that cannot be started, or that runs longer than 30 seconds, counts as a
        // failure just like a nonzero exit code. Error text accumulates over calls.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            error_ += QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        return true;
    }
    bool makeCa(const char* name)
    {
        const QString n = QString::fromLatin1(name);
        // The name is part of the subject, so the two CAs differ in their subjects as well as in
        // their keys.
        return run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    n + ".key", "-out", n + ".crt", "-days", "2", "-subj", "/CN=Mattecore test CA " + n});
    }
    // The defaults fit a server reached by address: clients match an IP against an alternative
    // name of type IP, not DNS.
    bool makeServer(const char* ca, const char* name, const QString& altName = QStringLiteral("IP:127.0.0.1"),
                    const QString& commonName = QStringLiteral("127.0.0.1"))
    {
        const QString n = QString::fromLatin1(name), c = QString::fromLatin1(ca);
        QFile ext(dir_.filePath(n + ".ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write(("subjectAltName=" + altName + "\nbasicConstraints=CA:FALSE\n").toLatin1());
        ext.close();
        return run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", n + ".key",
                    "-out", n + ".csr", "-subj", "/CN=" + commonName}) &&
               run({"x509", "-req", "-in", n + ".csr", "-CA", c + ".crt", "-CAkey", c + ".key", "-CAcreateserial",
                    "-out", n + ".crt", "-days", "2", "-extfile", n + ".ext"});
    }

    // Removes the folder with all keys and certificates on destruction. Objects already loaded
    // from it stay usable, as they hold their data in memory.
    QTemporaryDir dir_;
    QString error_;
    bool ok_ = false;
};

class FakeHttpsServer : public QTcpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    FakeHttpsServer(const QSslCertificate& certificate, const QSslKey& key)
        : certificate_(certificate), key_(key)
    {
        // Port 0 lets the system choose a free port, so servers can run side by side; base()
        // reports the chosen one.
        listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }
    // Trusts only this CA for the process's default SSL configuration.
    static void trustOnly(const QSslCertificate& ca)
    {
        // Starts from the current default so that its other settings survive. Configurations
        // copied from the default earlier keep their old CA list, so this has to run before the
        // clients are set up.
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setCaCertificates({ca});
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    // "https://127.0.0.1:<port>"
    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Filled before the handler is called, so a handler finds the request it is answering as the
    // last entry.
    QList<HttpRequest> requests;
    int handshakeFailures = 0;

    // A server side of TLS over an accepted connection, its encryption not yet started; null when
    // the descriptor cannot be taken.
    static QSslSocket* serverSocket(QTcpServer* owner, qintptr descriptor, const QSslCertificate& certificate,
                                    const QSslKey& key)
    {
        // The owner is the parent and deletes the socket at the latest with itself.
        auto* socket = new QSslSocket(owner);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return nullptr;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // The server asks for no client certificate; checking identity is the client's part in
        // these tests.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        return socket;
    }

protected:
    // Takes over the raw descriptor because TLS has to be set up on the socket itself. Nothing is
    // queued as a pending connection, so nextPendingConnection() has nothing to return.
    void incomingConnection(qintptr descriptor) override
    {
        QSslSocket* socket = serverSocket(this, descriptor, certificate_, key_);
        if (!socket)
            return;
        // Shared with the lambda below, which keeps it alive as long as the connection. It carries
        // partial requests from one read to the next.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // One read may hold part of a request or several of them, so the loop goes on until no
            // complete request is left.
            for (;;) {
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                HttpRequest request;
                // Splitting at the line feed leaves a carriage return on the lines, which the
                // trimming below removes.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                for (int i = 1; i < lines.size(); ++i) {
                    const int colon = lines.at(i).indexOf(':');
                    if (colon > 0)
                        request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                               lines.at(i).mid(colon + 1).trimmed());
                }
                // A missing or unreadable length counts as 0, meaning no body. With the header end
                // at 50 and a length of 10, the request is complete at 64 bytes, the 4 being the
                // blank-line separator. Until then the buffer stays untouched and the headers are
                // parsed anew on the next read.
                const int length = request.headers.value("content-length").toInt();
                if (buffer->size() < end + 4 + length)
                    return;
                request.body = buffer->mid(end + 4, length);
                // Removes just this request, so bytes of a following one on the kept-alive
                // connection remain.
                buffer->remove(0, end + 4 + length);
                requests.append(request);
                const HttpResponse response = handler_ ? handler_(request) : HttpResponse::text(404, "{}");
                QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
                // This lets a handler announce 100 bytes and send 10, leaving the client waiting
                // for the rest, without a second, contradicting header.
                bool announced = false; // a response may announce a length of its own
                for (const auto& h : response.headers) {
                    out += h.first + ": " + h.second + "\r\n";
                    announced = announced || h.first.toLower() == "content-length";
                }
                if (!announced)
                    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                out += "Connection: keep-alive\r\n\r\n";
                out += response.body;
                socket->write(out);
            }
        });
        QObject::connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), socket,
                         [this](const QList<QSslError>&) { ++handshakeFailures; });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Comes after the connections above, so no signal of the handshake or of the first request
        // is missed.
        socket->startServerEncryption();
    }

private:
    QSslCertificate certificate_;
    QSslKey key_;
    Handler handler_;
};

// Records every request of the publishing network managers while it lives.
class RequestWatch {
public:
    RequestWatch()
    {
        // The observer holds a pointer to this object, so the watch must stay where it was built
        // until its destructor clears the observer.
        Tavno::Publish::PublishNetworkManager::setObserver([this](const QNetworkRequest& request, bool local) {
            const QUrl url = request.url();
            seen.append(url);
            if (local)
                localAnswers.append(url);
            else if ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
                     url.host() != QLatin1String("127.0.0.1"))
                foreign.append(url);
            else if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https") &&
                     url.scheme() != QLatin1String("data") && url.scheme() != QLatin1String("about") &&
                     url.scheme() != QLatin1String("qrc"))
                foreign.append(url);
        });
    }
    ~RequestWatch() { Tavno::Publish::PublishNetworkManager::setObserver({}); }
    // `seen` holds every observed URL in order; a URL is added to at most one of the other two
    // lists.
    QList<QUrl> seen, localAnswers, foreign;
};

} // namespace TestSupport
