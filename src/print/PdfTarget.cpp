#include "print/PdfTarget.h"

#include "core/files/FileErrorText.h"
#include "core/files/SafeSaveFile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Tavno {

namespace {

// The end of every PDF the printer writes: "startxref", the offset of the cross-reference
// table, "%%EOF". A file cut short (the printer does not report its write errors) lacks it, or
// its offset names no table.
bool isCompletePdf(const QString& path, qint64& size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    size = file.size();
    constexpr qint64 kTail = 1024;
    if (size < 16 || !file.seek(std::max<qint64>(0, size - kTail)))
        return false;
    const QByteArray tail = file.read(kTail).trimmed();
    if (!tail.endsWith("%%EOF"))
        return false;
    const int at = tail.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    const qint64 table = tail.mid(at + 9, tail.size() - 5 - at - 9).trimmed().toLongLong(&ok);
    if (!ok || table <= 0 || table >= size || !file.seek(table))
        return false;
    const QByteArray head = file.read(32);
    // A table, or a cross-reference stream's object.
    return head.startsWith("xref") || (!head.isEmpty() && head.at(0) >= '0' && head.at(0) <= '9');
}

// Why the printer's file was cut short: a disk that cannot take more now is the likely reason;
// 0 when it can.
int diskShortage(const QString& path, qint64 size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int error = ::posix_fallocate(fd, off_t(size), off_t(1) << 20);
    ::close(fd);
    return error == ENOSPC || error == EDQUOT ? error : 0;
}

} // namespace

PdfTarget::PdfTarget() = default;

PdfTarget::~PdfTarget()
{
    discard();
}

bool PdfTarget::open(const QString& target, QString& error)
{
    discard();
    m_Target = target;
    auto file = std::make_unique<Files::SafeSaveFile>(target);
    file->setNamedTemporary(true);
    if (!file->open(QIODevice::WriteOnly)) {
        error = file->failureReason();
        return false;
    }
    m_Temporary = file->temporaryFileName();
    m_File = std::move(file);
    return true;
}

bool PdfTarget::commit(QString& error)
{
    if (!m_File) {
        error = Files::SystemErrorText(ENOENT);
        return false;
    }
    qint64 size = 0;
    if (!isCompletePdf(m_Temporary, size)) {
        const int shortage = diskShortage(m_Temporary, size);
        if (shortage)
            error = Files::SystemErrorText(shortage);
        else if (size == 0)
            error = QCoreApplication::translate("PrintFilter", "nothing was written");
        else
            error = Files::SystemErrorText(EIO);
        discard();
        return false;
    }
    const bool committed = m_File->commit();
    if (!committed)
        error = m_File->failureReason();
    m_File.reset();
    m_Temporary.clear();
    return committed;
}

void PdfTarget::discard()
{
    m_File.reset();
    m_Temporary.clear();
}

} // namespace Tavno
