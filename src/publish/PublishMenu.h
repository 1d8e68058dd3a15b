#pragma once

#include <QObject>
#include <QString>

class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Tavno {
namespace GUI {

// The share button's menu: a panel of one icon button per service ("Facebook" and "Tumblr"
// made, then hidden), each carrying its service name in the property "Service". A click hides
// the menu and reports the name. GUI thread only.
class PublishMenu : public QObject {
    Q_OBJECT

public:
    explicit PublishMenu(QObject* parent);

    // Builds the menu on the tool button (its Qt parent); called once.
    void MakeMenu(QToolButton* button);

signals:
    void ServiceClicked(const QString& service);

protected slots:
    void publishMenuExec();
    void OnPublishClicked();
    void OnServiceClicked();
    void Retranslate();

protected:
    QToolButton* addButton(QWidget* parent, QLayout* layout, const char* icon, const QString& service);

private:
    QToolButton* facebookButton = nullptr;
    QToolButton* twitterButton = nullptr;
    QToolButton* flickrButton = nullptr;
    QToolButton* tumblrButton = nullptr;
    QToolButton* googleButton = nullptr;
    QToolButton* dropboxButton = nullptr;
    QMenu* menu = nullptr;
};

} // namespace GUI
} // namespace Tavno
