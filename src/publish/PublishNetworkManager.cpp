/*
 * Decides for each request of the manager whether it is answered in memory or sent out under a
 * stall timer. createRequest compares the address with the manager's own prefixes, tells the
 * observer, and returns either a LocalReply or the base class's reply with watch attached. A
 * stalled reply is marked with a property and then aborted, and TimedOut reads that mark to tell
 * it from other failures. The observer and the timeout are static and shared by all managers,
 * while the prefixes belong to one.
 */
#include "publish/PublishNetworkManager.h"

#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Tavno {
namespace Publish {

namespace {
PublishNetworkManager::Observer& observer()
{
    static PublishNetworkManager::Observer o;
    return o;
}

constexpr int kDefaultTimeout = 20000;
// Read when a request is created, so a change affects later requests and leaves running timers
// alone.
int g_Timeout = kDefaultTimeout;
const char kTimedOut[] = "tavnoPublishTimedOut";

// Bytes a reply must move, either way, within each timeout: a server that trickles a few bytes
// at a time would otherwise hold the dialog for as long as it likes.
constexpr qint64 kMinBytesPerTimeout = 1024;

// Gives a reply up when it has moved less than kMinBytesPerTimeout for the timeout; the answer's
// headers, the end of the upload and enough bytes start it again.
void watch(QNetworkReply* reply, int milliseconds)
{
    // As a child of the reply and the context of the progress connections, the timer takes those
    // connections with it when the reply is deleted.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(milliseconds);
    struct Moved {
        qint64 sent = 0, received = 0, atStart = 0;
    };
    const auto moved = std::make_shared<Moved>();
    const auto again = [timer, moved] {
        // Progress is measured from the last restart: at 1000 bytes in total the timer runs on, at
        // 1100 it restarts, and the next restart needs 2124.
        moved->atStart = moved->sent + moved->received;
        timer->start();
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [moved, again](qint64 sent, qint64 total) {
        // The end of the upload gives the server the whole timeout to answer.
        const bool ended = total > 0 && sent == total && moved->sent != sent;
        // Stored only after ended was worked out: the comparison with the old count keeps a
        // repeated final signal from restarting the timer.
        moved->sent = sent;
        if (ended || moved->sent + moved->received - moved->atStart >= kMinBytesPerTimeout)
            again();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, [moved, again](qint64 received, qint64) {
        moved->received = received;
        if (moved->sent + moved->received - moved->atStart >= kMinBytesPerTimeout)
            again();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, again);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        // The mark is set before abort(), which itself emits finished(), so slots of that signal
        // already see TimedOut() as true.
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    timer->start();
}

// A finished reply of status 200 with a short empty page, made without the network.
class LocalReply : public QNetworkReply {
public:
    LocalReply(QObject* parent, QNetworkAccessManager::Operation op, const QNetworkRequest& request)
        : QNetworkReply(parent), m_Body(QByteArrayLiteral("<html><body></body></html>"))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArrayLiteral("OK"));
        setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/html"));
        setHeader(QNetworkRequest::ContentLengthHeader, m_Body.size());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // Deferred to the event loop so that the caller can connect to the reply first. The
        // finished state is set before finished() is emitted, as slots may ask for it.
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            emit readyRead();
            setFinished(true);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_Body.size() - m_Read + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_Body.size() - m_Read);
        // Before the end 0 means nothing to read now, and afterwards -1 means end of data. Reading
        // the 26-byte body in steps of 16 gives 16, then 10, then one of these.
        if (n <= 0)
            return isFinished() ? -1 : 0;
        std::copy(m_Body.constData() + m_Read, m_Body.constData() + m_Read + n, data);
        m_Read += n;
        return n;
    }

private:
    QByteArray m_Body;
    qint64 m_Read = 0;
};
} // namespace

PublishNetworkManager::PublishNetworkManager(QObject* parent) : QNetworkAccessManager(parent) {}

void PublishNetworkManager::addLocalAnswer(const QString& prefix)
{
    // An empty prefix would match every address and keep all requests off the network, so it is
    // ignored.
    if (!prefix.isEmpty() && !m_LocalPrefixes.contains(prefix))
        m_LocalPrefixes += prefix;
}

bool PublishNetworkManager::isLocalAnswer(const QUrl& url) const
{
    const QString text = url.toString();
    for (const QString& prefix : m_LocalPrefixes)
        if (text.startsWith(prefix))
            return true;
    return false;
}

void PublishNetworkManager::setObserver(Observer o)
{
    observer() = std::move(o);
}

void PublishNetworkManager::setRequestTimeout(int milliseconds)
{
    g_Timeout = milliseconds > 0 ? milliseconds : kDefaultTimeout;
}

int PublishNetworkManager::requestTimeout()
{
    return g_Timeout;
}

bool PublishNetworkManager::TimedOut(const QNetworkReply* reply)
{
    return reply && reply->property(kTimedOut).toBool();
}

QNetworkReply* PublishNetworkManager::createRequest(Operation op, const QNetworkRequest& request,
                                                    QIODevice* outgoingData)
{
    const bool local = isLocalAnswer(request.url());
    if (observer())
        observer()(request, local);
    if (local)
        return new LocalReply(this, op, request);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    watch(reply, g_Timeout);
    return reply;
}

} // namespace Publish
} // namespace Tavno
