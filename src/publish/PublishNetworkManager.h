#pragma once

#include <QNetworkAccessManager>
#include <QStringList>

#include <functional>

namespace Tavno {
namespace Publish {

// The network access manager of a publishing dialog's web page, through which every request of
// the dialog goes. Requests whose address begins with one of the dialog's local answers (the
// loopback sign-in callbacks) never reach a socket: they are answered here with an empty page,
// so a token in such an address is seen by nobody else, even when the web engine follows a
// redirect before the redirecting reply has ended. Every other request is given up when less
// than a kibibyte has moved either way in the request timeout: its reply then ends aborted, and
// carries the property that TimedOut() reads.
class PublishNetworkManager : public QNetworkAccessManager {
    Q_OBJECT

public:
    explicit PublishNetworkManager(QObject* parent);

    // Answers requests to addresses with this prefix locally (case-sensitive text compare).
    void addLocalAnswer(const QString& prefix);
    bool isLocalAnswer(const QUrl& url) const;

    // Seen by tests: every request this kind of manager creates, with whether it was answered
    // locally. Empty (the default) for none.
    using Observer = std::function<void(const QNetworkRequest&, bool local)>;
    static void setObserver(Observer observer);

    // How long a request may go without moving a kibibyte before it is given up: 20 s. Tests shorten it;
    // 0 or less restores the default.
    static void setRequestTimeout(int milliseconds);
    static int requestTimeout();
    // The reply ended because the timeout gave it up.
    static bool TimedOut(const QNetworkReply* reply);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    QStringList m_LocalPrefixes;
};

} // namespace Publish
} // namespace Tavno
