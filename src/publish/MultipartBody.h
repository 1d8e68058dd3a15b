#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace Tavno {
namespace Publish {

// A multipart/form-data body (RFC 7578) in the publishers' part layout: per part "--", the
// boundary and CRLF, the Content-Disposition line (and a Content-Type line for a file), an
// empty line, the content and CRLF; then "--", the boundary, "--" and CRLF. A file name has
// '"', CR and LF written as %22, %0D and %0A; when a part holds the boundary, another boundary
// is chosen.
class MultipartBody {
public:
    explicit MultipartBody(const QByteArray& boundary);

    void addField(const QByteArray& name, const QByteArray& value);
    // The file name's header line is Latin-1 (other characters become "?").
    void addFile(const QByteArray& name, const QString& fileName, const QByteArray& contentType,
                 const QByteArray& data);

    QByteArray boundary() const;
    QByteArray body() const;
    // "multipart/form-data; boundary=" and the boundary.
    QByteArray contentType() const;

    static QString EscapeFileName(const QString& fileName);

private:
    struct Part {
        QByteArray headers; // without the final empty line
        QByteArray content;
    };
    QByteArray m_Boundary;
    QList<Part> m_Parts;
    mutable QByteArray m_Chosen; // the boundary in use, chosen once the parts are known
};

} // namespace Publish
} // namespace Tavno
