#pragma once

#include "core/channels/Channel.h"
#include "core/icc/ProfileBase.h"

namespace Tavno::Document {

// The profile a document state of that colour space gets when it has none: the default of the
// process-wide profile manager; null for none.
Tavno::CMM::ProfilePtr DefaultDocumentProfile(Tavno::DataStorage::ColorSpace space);

} // namespace Tavno::Document
