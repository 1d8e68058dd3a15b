#pragma once

#include <QString>

namespace Tavno {

// The file a print to PDF ends in. The PDF is written under a temporary name beside the file
// (beside the file a link points at) and takes its place only once it is complete, with the old
// file's mode; a failed or cancelled job leaves the old file as it was and no temporary behind.
// GUI thread only.
class PdfTarget {
public:
    PdfTarget() = default;
    ~PdfTarget();
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    // Reserves a temporary file for `target`; false with the system's reason.
    bool open(const QString& target, QString& error);
    // Where the printer writes until commit().
    const QString& temporaryPath() const { return m_Temporary; }
    // The file the user chose.
    const QString& targetPath() const { return m_Target; }
    // The written file replaces the target; false with the reason (the temporary then goes).
    bool commit(QString& error);
    // Removes the temporary file, when there is one.
    void discard();

private:
    QString m_Target;
    // The file that is replaced: the target, or the file the target links to.
    QString m_Final;
    QString m_Temporary;
};

} // namespace Tavno
