#pragma once

#include "core/datachannel/DataChannel.h"

#include <QMetaType>

// The stroke channel travels in document metadata as a QVariant of this type (section
// "/Mattecore", value "Strokes"), also in project files.
Q_DECLARE_METATYPE(Tavno::DataStorage::DataChannel::shared_ptr_t)

namespace Tavno {

// Registers the type under "Tavno::DataStorage::DataChannel::shared_ptr_t" when that has not
// been done yet; returns its id. Any thread.
int StrokesMetaTypeId();

} // namespace Tavno
