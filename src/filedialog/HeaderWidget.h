#pragma once

#include <QWidget>

class Ui_HeaderWidgetClass;

namespace Tavno::Document::FileFormat {

// The thumbnail-size strip above the file dialog's views: label, minus, slider, plus. A change
// reaches the header's own valueChanged(int) only through the event loop (queued), after the
// call that changed the value has returned.
class HeaderWidget : public QWidget {
    Q_OBJECT

public:
    explicit HeaderWidget(QWidget* parent = nullptr);
    ~HeaderWidget() override;

    int GetValue() const;
    int GetMinimum() const;
    int GetMaximum() const;
    // Ignored when high is below low; clamped to 0 .. 1000.
    void SetRange(int low, int high);
    void SetInterval(int step);

signals:
    void valueChanged(int value);

public slots:
    // Clamped to the slider's range.
    void SetValue(int v);
    void OnSliderChanged(int v);

private slots:
    void OnPlus(bool);
    void OnMinus(bool);

private:
    void Update();
    int clamped(int v) const;

    int value_ = 96;
    Ui_HeaderWidgetClass* form_;
};

} // namespace Tavno::Document::FileFormat
