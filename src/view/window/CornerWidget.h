#pragma once

// The square where the two rulers meet. So far a plain child widget that the assistant
// places; moving and resetting the origin come later. GUI thread only.

#include <QWidget>

namespace Tavno::DataView {

class Assistant;
class ImageWindow;

class CornerWidget : public QWidget {
    Q_OBJECT

public:
    CornerWidget(Assistant* assistant, QWidget* parent);
    ~CornerWidget() override;

    void SetImageWindow(ImageWindow* window) { m_ImageWindow = window; }
    ImageWindow* GetImageWindow() const { return m_ImageWindow; }

private:
    Assistant* m_Assistant;
    ImageWindow* m_ImageWindow = nullptr;
};

} // namespace Tavno::DataView
