#include "widgets/ButtonIcons.h"

#include "widgets/TavnoToolButtonStyle.h"

#include <QToolButton>

namespace Tavno::GUI {

QPixmap loadPixmapForButton(const QString& name)
{
    QPixmap pixmap(QStringLiteral(":/png/Resources/") + name);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/png/") + name);
    return pixmap;
}

QIcon iconByPrefix(const QString& prefix)
{
    struct StateImage {
        const char* suffix;
        QIcon::Mode mode;
        QIcon::State state;
    };
    static const StateImage kStates[] = {
        {"-normal.png", QIcon::Normal, QIcon::Off},
        {"-pressed.png", QIcon::Normal, QIcon::On},
        {"-pressed.png", QIcon::Active, QIcon::On},
        {"-hot.png", QIcon::Active, QIcon::Off},
        {"-disabled.png", QIcon::Disabled, QIcon::Off},
        {"-pressed-disabled.png", QIcon::Disabled, QIcon::On},
    };
    QIcon icon;
    for (const StateImage& image : kStates) {
        const QPixmap pixmap = loadPixmapForButton(prefix + QLatin1String(image.suffix));
        if (!pixmap.isNull())
            icon.addPixmap(pixmap, image.mode, image.state);
    }
    return icon;
}

void initButton(QToolButton* button, const char* prefix)
{
    // Made on first use, destroyed at exit; the buttons do not own it.
    static TavnoToolButtonStyle sharedStyle;
    button->setIcon(iconByPrefix(QString::fromUtf8(prefix)));
    button->setStyle(&sharedStyle);
}

} // namespace Tavno::GUI
