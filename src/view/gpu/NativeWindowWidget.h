#pragma once

// A placeholder that carries an ordinary widget above the OpenGL view: while it is shown, the
// carried widget lives in a host raised over its siblings at the placeholder's place.

#include <QWidget>

#include <memory>

namespace Tavno::DataView {

class NativeWindowWidget : public QWidget {
    Q_OBJECT

public:
    // Hidden, at least 200 x 24.
    explicit NativeWindowWidget(QWidget* parent = nullptr);
    // The carried widget goes back to its former parent.
    ~NativeWindowWidget() override;

    // Carries w (the previous one goes back to its former parent); the placeholder takes w's
    // size.
    void setStuff(QWidget* w);
    // Gives the carried widget back to its former parent.
    void dropStuff();

    QWidget* stuff() const;
    // The host over the view while the placeholder is shown, else null.
    QWidget* host() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void fixup_geometry();

    struct sPrivate;
    std::unique_ptr<sPrivate> m_Private;
};

} // namespace Tavno::DataView
