#include "app/PrintFilterCore.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tavno {

PrintFilterCore::PrintFilterCore(QObject* parent) : QObject(parent) {}

PrintFilterCore::~PrintFilterCore()
{
    // The panel lives in the window's parameter stack while the page is shown; whoever still
    // holds it then deletes it, else the controller does.
    if (panel_ && !panel_->parent())
        delete panel_.data();
}

QWidget* PrintFilterCore::MakePropertyUI(bool withCancel) const
{
    if (!panel_) {
        panel_ = new QWidget;
        panel_->setObjectName(QStringLiteral("PrintPanel"));
        auto* layout = new QVBoxLayout(panel_);
        auto* note = new QLabel(QCoreApplication::translate("PrintFilter", "Printing is not available."), panel_);
        note->setObjectName(QStringLiteral("lblPrintParams"));
        note->setWordWrap(true);
        layout->addWidget(note);
        auto* cancel = new QPushButton(QCoreApplication::translate("PrintFilter", "Cancel"), panel_);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        layout->addWidget(cancel);
        layout->addStretch(1);
        connect(cancel, &QPushButton::clicked, this, &PrintFilterCore::CloseClicked);
    }
    if (QWidget* cancel = panel_->findChild<QWidget*>(QStringLiteral("btnCancel")))
        cancel->setVisible(withCancel);
    ParamsToUI();
    return panel_;
}

void PrintFilterCore::ParamsToUI() const
{
    ++paramsShown_;
}

void PrintFilterCommon::OnConnect(const DataStorage::DataPyramid& image, DataView::ImageWindow* window,
                                  DataView::Navigator* navigator)
{
    image_ = &image;
    window_ = window;
    navigator_ = navigator;
}

void PrintFilterCommon::OnDisconnect()
{
    navigator_ = nullptr;
    window_ = nullptr;
    image_ = nullptr;
}

} // namespace Tavno
