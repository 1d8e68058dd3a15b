#pragma once

#include <QString>

class QWidget;

namespace Tavno {
namespace Publish {

class PublishDialog;

// A new dialog for one of the six services, named exactly ("Facebook", "Twitter", "Flickr",
// "Tumblr", "Google+", "Dropbox"), with the parent; null for any other name. The caller owns it.
PublishDialog* MakePublishDialog(const QString& service, QWidget* parent);

} // namespace Publish
} // namespace Tavno
