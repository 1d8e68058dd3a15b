#pragma once

// The widgets of the thumbnail-size strip: a value label, a minus button, a slider and a plus
// button, pushed to the right edge.

class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QToolButton;
class QWidget;

class Ui_HeaderWidgetClass {
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QLabel* label = nullptr;
    QToolButton* buttonMinus = nullptr;
    QSlider* slider = nullptr;
    QToolButton* buttonPlus = nullptr;

    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
};
