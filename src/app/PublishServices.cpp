#include "app/PublishServices.h"

#include "document/MetaData.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tavno {
namespace GUI {

PublishMenu::PublishMenu(QObject* parent) : QObject(parent) {}

QStringList PublishMenu::services()
{
    return {QStringLiteral("Facebook"), QStringLiteral("Twitter"), QStringLiteral("Flickr"),
            QStringLiteral("Tumblr"),   QStringLiteral("Google+"), QStringLiteral("Dropbox")};
}

QMenu* PublishMenu::MakeMenu(QToolButton* button)
{
    auto* menu = new QMenu(button);
    for (const QString& service : services()) {
        QAction* action = menu->addAction(service);
        action->setData(service);
        if (service == QLatin1String("Facebook") || service == QLatin1String("Tumblr"))
            action->setVisible(false);
    }
    // The menu has closed by the time an entry reports its service.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { emit ServiceClicked(action->data().toString()); });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

} // namespace GUI

namespace Publish {

PublishDialog::PublishDialog(const QString& service, QWidget* parent) : QDialog(parent), service_(service)
{
    setObjectName(QStringLiteral("PublishDialog"));
    setWindowTitle(service);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QCoreApplication::translate("Publish", "Publishing is not available."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PublishDialog::SetDataSource(Document::shared_ptr<Document::MetaData> metaData,
                                  const DataStorage::DataPyramid& image)
{
    metaData_ = std::move(metaData);
    image_ = &image;
}

PublishDialog* MakePublishDialog(const QString& service, QWidget* parent)
{
    if (!GUI::PublishMenu::services().contains(service))
        return nullptr;
    return new PublishDialog(service, parent);
}

} // namespace Publish
} // namespace Tavno
