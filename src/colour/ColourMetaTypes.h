#pragma once

// The colour types that travel through queued signals. The profile manager registers them
// under these names on first use.

#include "colour/ColorExchange.h"
#include "colour/ColourValues.h"
#include "colour/Profile.h"
#include "colour/XForm.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Tavno::CMM::sCIELab)
Q_DECLARE_METATYPE(Tavno::CMM::cProfile::ptr_t)
Q_DECLARE_METATYPE(Tavno::CMM::cXForm::ptr_t)
Q_DECLARE_METATYPE(Tavno::DataStorage::ColorExchange)
