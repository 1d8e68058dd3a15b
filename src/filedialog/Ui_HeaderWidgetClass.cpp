/*
 * Lays out a strip of widgets in one row and gives them fixed texts. setupUi() makes the widgets
 * as children of the given widget, which then owns them, and adds them to the layout from left to
 * right; retranslateUi() writes the texts and needs the widgets to exist. No signal is connected
 * here, so slider, buttons and label do not act on each other yet.
 */
#include "filedialog/Ui_HeaderWidgetClass.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QWidget>

void Ui_HeaderWidgetClass::setupUi(QWidget* widget)
{
    // A name the widget already has is kept.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("HeaderWidgetClass"));
    widget->resize(428, 24);
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    widget->setMaximumHeight(181);

    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    horizontalLayout->setContentsMargins(4, 0, 4, 0);
    // A spacer is no QObject and has no parent; the layout owns it once it is added.
    horizontalSpacer = new QSpacerItem(140, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);

    QFont font(QStringLiteral("MS Shell Dlg 2"), 8);
    font.setBold(true);
    font.setWeight(75);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);

    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(font);
    horizontalLayout->addWidget(label);

    buttonMinus = new QToolButton(widget);
    buttonMinus->setObjectName(QStringLiteral("buttonMinus"));
    buttonMinus->setFixedSize(16, 16);
    buttonMinus->setFont(font);
    horizontalLayout->addWidget(buttonMinus);

    slider = new QSlider(widget);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    slider->setMinimumWidth(150);
    // Setting the range lifts the slider's value from 0 to 96. Page steps of 32 cross the span of
    // 160 in five.
    slider->setRange(96, 256);
    slider->setSingleStep(1);
    slider->setPageStep(32);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::NoTicks);
    horizontalLayout->addWidget(slider);

    buttonPlus = new QToolButton(widget);
    buttonPlus->setObjectName(QStringLiteral("buttonPlus"));
    buttonPlus->setFixedSize(16, 16);
    buttonPlus->setFont(font);
    horizontalLayout->addWidget(buttonPlus);

    // Last, since it writes to the label and both buttons.
    retranslateUi(widget);
}

void Ui_HeaderWidgetClass::retranslateUi(QWidget* widget)
{
    // Symbols and a number, not words: nothing to translate.
    widget->setWindowTitle(QStringLiteral("HeaderWidget"));
    label->setText(QStringLiteral("TextLabel"));
    buttonMinus->setText(QStringLiteral("-"));
    buttonPlus->setText(QStringLiteral("+"));
}
