/*
 * Collects form parts in memory and renders them as one request body. The boundary is settled on
 * first use and then kept, so body and contentType agree in whichever order they are called, as
 * long as no part is added between them.
 */
#include "publish/MultipartBody.h"

#include <QUuid>

namespace Tavno {
namespace Publish {

MultipartBody::MultipartBody(const QByteArray& boundary) : m_Boundary(boundary) {}

QString MultipartBody::EscapeFileName(const QString& fileName)
{
    // A raw quote would end the quoted file name early, and a raw line break would start a new
    // header line.
    QString out = fileName;
    out.replace(QLatin1Char('"'), QLatin1String("%22"));
    out.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    out.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return out;
}

void MultipartBody::addField(const QByteArray& name, const QByteArray& value)
{
    m_Parts.append({"Content-Disposition: form-data; name=\"" + name + "\"\r\n", value});
    // The new part may contain the boundary chosen earlier, so the choice is made again at the
    // next use.
    m_Chosen.clear();
}

void MultipartBody::addFile(const QByteArray& name, const QString& fileName, const QByteArray& contentType,
                            const QByteArray& data)
{
    QByteArray headers = "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"";
    headers += EscapeFileName(fileName).toLatin1();
    headers += "\"\r\nContent-Type: " + contentType + "\r\n";
    m_Parts.append({headers, data});
    m_Chosen.clear();
}

// Tries the given boundary first and checks it against the headers and content of the parts, since
// a match inside a part would be read as its end.
QByteArray MultipartBody::boundary() const
{
    if (!m_Chosen.isEmpty())
        return m_Chosen;
    QByteArray candidate = m_Boundary;
    for (;;) {
        bool clash = false;
        for (const Part& part : m_Parts)
            if (part.headers.contains(candidate) || part.content.contains(candidate))
                clash = true;
        if (!clash) {
            m_Chosen = candidate;
            return candidate;
        }
        // Each retry appends 32 fresh hexadecimal digits to the given boundary, not to the failed
        // candidate, so the length stays bounded.
        candidate = m_Boundary + QUuid::createUuid().toRfc4122().toHex();
    }
}

QByteArray MultipartBody::body() const
{
    const QByteArray b = boundary();
    QByteArray out;
    for (const Part& part : m_Parts) {
        out += "--" + b + "\r\n";
        out += part.headers;
        out += "\r\n";
        out += part.content;
        out += "\r\n";
    }
    out += "--" + b + "--\r\n";
    return out;
}

QByteArray MultipartBody::contentType() const
{
    return "multipart/form-data; boundary=" + boundary();
}

} // namespace Publish
} // namespace Tavno
