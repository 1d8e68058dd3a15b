/*
 * Maps a service name to a newly allocated dialog of the matching class, comparing the known names
 * one after another.
 */
#include "publish/MakePublishDialog.h"

#include "publish/DropboxPublisher.h"
#include "publish/FacebookPublisher.h"
#include "publish/FlickrPublisher.h"
#include "publish/PicasaPublisher.h"
#include "publish/TumblrPublisher.h"
#include "publish/TwitterPublisher.h"

namespace Tavno {
namespace Publish {

// The comparison is case-sensitive, so "flickr" gives null, and a caller must check the result
// before using it.
PublishDialog* MakePublishDialog(const QString& service, QWidget* parent)
{
    if (service == QLatin1String("Facebook"))
        return new FacebookPublisher(parent);
    if (service == QLatin1String("Twitter"))
        return new TwitterPublisher(parent);
    if (service == QLatin1String("Flickr"))
        return new FlickrPublisher(parent);
    if (service == QLatin1String("Tumblr"))
        return new TumblrPublisher(parent);
    // Here the service name and the class name differ: "Google+" selects PicasaPublisher.
    if (service == QLatin1String("Google+"))
        return new PicasaPublisher(parent);
    if (service == QLatin1String("Dropbox"))
        return new DropboxPublisher(parent);
    return nullptr;
}

} // namespace Publish
} // namespace Tavno
