#pragma once

#include <QIcon>
#include <QPixmap>

#include <map>
#include <memory>

namespace Tavno::Document::FileFormat {

// The largest thumbnail ever asked for, in pixels of the larger side.
constexpr int FileDialogMaxThumbnailSize = 256;

// The pixmaps behind one icon the provider handed out: the platform's icon of the file and
// the thumbnails that have arrived, by size (larger side in pixels). GUI thread only.
struct IconPropertyes {
    QIcon baseIcon;
    std::map<int, QPixmap> pixmaps;
};

// Never null.
class PIconPropertyes : public std::shared_ptr<IconPropertyes> {
public:
    PIconPropertyes() : std::shared_ptr<IconPropertyes>(std::make_shared<IconPropertyes>()) { }
    explicit PIconPropertyes(const QIcon& icon) : std::shared_ptr<IconPropertyes>(std::make_shared<IconPropertyes>())
    {
        get()->baseIcon = icon;
    }
    QIcon Icon() const { return get()->baseIcon; }
};

} // namespace Tavno::Document::FileFormat
