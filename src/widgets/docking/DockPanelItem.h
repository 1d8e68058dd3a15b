#pragma once

#include <QLayoutItem>

namespace Tavno::GUI {

class DockPanel;

// The layout item of one panel of a group: sizes and placement follow the panel's rules.
class DockPanelItem : public QLayoutItem {
public:
    explicit DockPanelItem(DockPanel* panel) : m_Panel(panel) {}
    ~DockPanelItem() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;
    bool isEmpty() const override;
    QWidget* widget() override;

    DockPanel* dockPanel() { return m_Panel; }
    const DockPanel* dockPanel() const { return m_Panel; }

private:
    DockPanel* m_Panel;
};

} // namespace Tavno::GUI
