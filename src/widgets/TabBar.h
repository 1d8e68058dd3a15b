#pragma once

#include <QList>
#include <QPointer>
#include <QTabBar>

namespace Tavno::GUI {

class Movie;

// A tab bar for groups of tabbed panels: per-tab close buttons of the program's look and
// animated icons played by shared movies, triangular shapes, movable tabs, and the current
// tab measured in bold type. Qt's own closable tabs are switched off. GUI thread only.
class TabBar : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(bool dragableTabs READ dragableTabs WRITE setDragableTabs)
    Q_PROPERTY(bool usesContextMenuButton READ usesContextMenuButton WRITE setContextMenuButton)

public:
    struct sExtTabData {
        bool usesCloseButton = false;
        QPointer<Movie> animation;
    };

    explicit TabBar(QWidget* parent = nullptr);
    ~TabBar() override;

    void setDragableTabs(bool on) { setMovable(on); }
    bool dragableTabs() const { return isMovable(); }
    void setContextMenuButton(bool on) { m_ContextMenuButton = on; }
    bool usesContextMenuButton() const { return m_ContextMenuButton; }
    // Always false; the bar's own per-tab buttons stand in for Qt's.
    bool tabsClosable() const { return false; }
    void setTabsClosable(bool) {}

    sExtTabData* ExtTabData(int index) const;
    bool tabUsesCloseButton(int index) const;
    void setTabUsesCloseButton(int index, bool on);
    Movie* tabAnimation(int index) const;
    void setTabAnimation(int index, Movie* movie);
    QSize MaxAnimationSize() const;

signals:
    void contextMenuClicked(QPoint pos);
    void tabCloseClicked(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private slots:
    void _q_closeTab();
    void onNextAnimationFrame();
    void onTabMoved(int from, int to);
    void onCurrentChanged(int index);

private:
    bool movieUsedByOtherTab(const Movie* movie, int index) const;

    bool m_ContextMenuButton = false;
    QList<sExtTabData*> m_Data;
};

} // namespace Tavno::GUI
