#pragma once

#include "publish/PublishDialog.h"

namespace Tavno {
namespace Publish {

// The dialog of a service whose publisher is not written yet: the frame with a notice and
// Cancel only; it sends nothing.
class StandInPublisher : public PublishDialog {
    Q_OBJECT

public:
    StandInPublisher(const QString& service, QWidget* parent);
};

} // namespace Publish
} // namespace Tavno
