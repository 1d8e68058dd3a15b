/*
 * Builds the share menu on a tool button and turns a click on one of its entries into a single
 * signal. MakeMenu comes first: it creates the entries, wires their clicks and sets the tooltips.
 * A click on the tool button then opens the menu through publishMenuExec, and a click on an entry
 * reaches OnPublishClicked, which finds the service through the sender's "Service" property, so
 * the entries share one slot.
 */
#include "publish/PublishMenu.h"

#include "app/base/ShellServices.h"
#include "app/style/SkinHelpers.h"
#include "app/style/SkinValues.h"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidgetAction>

namespace Tavno {
namespace GUI {

PublishMenu::PublishMenu(QObject* parent) : QObject(parent) {}

void PublishMenu::MakeMenu(QToolButton* button)
{
    menu = new QMenu(button);
    Style::setTavnoShape(menu, Style::tavnoShapeTool);
    // The panel belongs to the widget action, which deletes it with the menu.
    auto* panel = new QWidget(nullptr);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    facebookButton = addButton(panel, layout, ":/style/topbar/facebook", QStringLiteral("Facebook"));
    facebookButton->hide();
    twitterButton = addButton(panel, layout, ":/style/topbar/twitter", QStringLiteral("Twitter"));
    flickrButton = addButton(panel, layout, ":/style/topbar/flickr", QStringLiteral("Flickr"));
    tumblrButton = addButton(panel, layout, ":/style/topbar/tumblr", QStringLiteral("Tumblr"));
    tumblrButton->hide();
    googleButton = addButton(panel, layout, ":/style/topbar/google", QStringLiteral("Google+"));
    dropboxButton = addButton(panel, layout, ":/style/topbar/dropbox", QStringLiteral("Dropbox"));

    auto* action = new QWidgetAction(button);
    action->setDefaultWidget(panel);
    menu->addAction(action);

    button->setMenu(menu);
    // In the delayed popup mode of QToolButton a short click only emits clicked and does not open
    // the attached menu, so the slot opens it.
    connect(button, &QToolButton::clicked, this, &PublishMenu::publishMenuExec);

    Retranslate();
    if (ShellServices* shell = ShellServices::instance())
        connect(shell, &ShellServices::languageChanged, this, &PublishMenu::Retranslate);
}

QToolButton* PublishMenu::addButton(QWidget* parent, QLayout* layout, const char* icon, const QString& service)
{
    auto* button = new QToolButton(parent);
    button->setProperty("Service", service);
    // The object name drops the plus sign, so "Google+" gives btnShareGoogle, while the property
    // keeps the full name for the signal and the tooltip.
    button->setObjectName(QStringLiteral("btnShare") + QString(service).remove(QLatin1Char('+')));
    layout->addWidget(button);
    Style::setStyleIcon(button, icon, Style::tavnoShapeNone);
    connect(button, &QToolButton::clicked, this, &PublishMenu::OnPublishClicked);
    return button;
}

void PublishMenu::publishMenuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !menu)
        return;
    // For a button 40 pixels wide the menu opens at x = 39 + 2 = 41, level with the button's top
    // and one pixel clear of its right edge.
    const QPoint at = button->mapToGlobal(QPoint(button->width() - 1, 0));
    menu->exec(at + QPoint(2, 0));
}

void PublishMenu::OnPublishClicked()
{
    const QString service = sender() ? sender()->property("Service").toString() : QString();
    if (menu)
        menu->hide();
    // Slots connected directly run inside the event loop of menu->exec(), before publishMenuExec
    // returns.
    emit ServiceClicked(service);
}

void PublishMenu::OnServiceClicked() {}

void PublishMenu::Retranslate()
{
    for (QToolButton* button :
         {facebookButton, twitterButton, flickrButton, tumblrButton, googleButton, dropboxButton}) {
        if (button)
            button->setToolTip(QCoreApplication::translate("Tavno::Publish", "Share on %1")
                                   .arg(button->property("Service").toString()));
    }
}

} // namespace GUI
} // namespace Tavno
