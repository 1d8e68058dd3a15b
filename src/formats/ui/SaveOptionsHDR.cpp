/*
 * Builds the empty panel for Radiance files; it stores the record pointer but neither reads nor
 * changes the record.
 */
#include "formats/ui/SaveOptionsHDR.h"

#include "formats/hdr/FileSaveOptionsHDR.h"

#include "ui_SaveOptionsHDR.h"

namespace Tavno::Document::FileFormat {

SaveOptionsHDR::SaveOptionsHDR(FileSaveOptionsHDR* options)
    : QWidget(nullptr), options_(options), ui_(new Ui_SaveOptionsHDRClass)
{
    ui_->setupUi(this);
}

SaveOptionsHDR::~SaveOptionsHDR()
{
    delete ui_;
}

} // namespace Tavno::Document::FileFormat
