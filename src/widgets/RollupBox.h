#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QToolButton;

namespace Tavno::GUI {

class RollupBox;

// Drives a rollup box's fixed height through a height animation.
class cAnimationHelper : public QVariantAnimation {
    Q_OBJECT

public:
    explicit cAnimationHelper(QObject* parent = nullptr) : QVariantAnimation(parent) {}

protected:
    void updateCurrentValue(const QVariant& value) override;
};

// A vertical box with a gradient header (title, optional menu button, expand button) above one
// content widget; a click on the header or the expand button folds it to the header's height,
// animated by default. A widget created with the box as parent becomes its content. The box
// always has a fixed height. GUI thread only.
class RollupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit RollupBox(QWidget* parent = nullptr);
    ~RollupBox() override;

    // Replaces the content; the old one is deleted later when `deleteOld`.
    void setContent(QWidget* content, bool deleteOld);
    QWidget* content() const { return m_Content.data(); }
    void setText(const QString& text);
    QString text() const;
    void setExpanded(bool expand, bool animate);
    bool isExpanded() const { return m_Expanded; }
    bool isAnimated() const { return m_Animated; }
    void setAnimated(bool on) { m_Animated = on; }
    int min_height() const;
    int max_height() const;
    QToolButton* expandButton() const { return m_ExpandButton; }
    QToolButton* menuButton() const { return m_MenuButton; }
    QWidget* header() const { return m_Header; }
    cAnimationHelper* animation() const { return m_Animation; }

public slots:
    void doExpand(bool value, bool animate) { setExpanded(value, animate); }
    void doExpand(bool value) { setExpanded(value, true); }
    void doRollup(bool value, bool animate) { setExpanded(!value, animate); }
    void doRollup(bool value) { setExpanded(!value, true); }
    void OnStyleChanged();

signals:
    void expandChanged(bool value, bool animate);
    void expandClicked(bool value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private slots:
    void OnExpandToggled(bool value);

private:
    cAnimationHelper* m_Animation = nullptr;
    QLabel* m_Title = nullptr;
    QToolButton* m_MenuButton = nullptr;
    QToolButton* m_ExpandButton = nullptr;
    QWidget* m_Header = nullptr;
    QWidget* m_Holder = nullptr;
    QPointer<QWidget> m_Content;
    QString m_StyleName;
    bool m_Expanded = false;
    bool m_Animated = true;
    bool m_Updating = true;
};

} // namespace Tavno::GUI
