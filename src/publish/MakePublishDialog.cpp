#include "publish/MakePublishDialog.h"

#include "publish/DropboxPublisher.h"
#include "publish/FlickrPublisher.h"
#include "publish/StandInPublisher.h"
#include "publish/TwitterPublisher.h"

namespace Tavno {
namespace Publish {

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent)
{
    if (service == QLatin1String("Facebook"))
        return new StandInPublisher(service, parent);
    if (service == QLatin1String("Twitter"))
        return new TwitterPublisher(parent);
    if (service == QLatin1String("Flickr"))
        return new FlickrPublisher(parent);
    if (service == QLatin1String("Tumblr"))
        return new StandInPublisher(service, parent);
    if (service == QLatin1String("Google+"))
        return new StandInPublisher(service, parent);
    if (service == QLatin1String("Dropbox"))
        return new DropboxPublisher(parent);
    return nullptr;
}

} // namespace Publish
} // namespace Tavno
