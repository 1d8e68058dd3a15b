#pragma once

#include <QString>

#include <memory>

namespace Tavno {

namespace Files {
class SafeSaveFile;
}

// The file a print to PDF ends in, written through the one safe save: the printer writes a
// temporary file of its own name beside the file (beside the file at the end of the target's
// links), which takes the target's place with the old file's mode, owner and group only once it
// is a whole PDF; a failed or cancelled job leaves the old file as it was and no temporary
// behind. GUI thread only.
class PdfTarget {
public:
    PdfTarget();
    ~PdfTarget();
    PdfTarget(const PdfTarget&) = delete;
    PdfTarget& operator=(const PdfTarget&) = delete;

    // Reserves a temporary file for `target`; false with the system's reason.
    bool open(const QString& target, QString& error);
    // Where the printer writes until commit().
    const QString& temporaryPath() const { return m_Temporary; }
    // The file the user chose.
    const QString& targetPath() const { return m_Target; }
    // The written file replaces the target when it is a complete PDF; false with the reason
    // (the disk's, when a full disk cut it short), the temporary file then goes.
    bool commit(QString& error);
    // Removes the temporary file, when there is one.
    void discard();

private:
    QString m_Target;
    QString m_Temporary;
    std::unique_ptr<Files::SafeSaveFile> m_File;
};

} // namespace Tavno
