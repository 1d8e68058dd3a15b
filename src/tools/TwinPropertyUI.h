#pragma once

// A tool's parameters twice: the docked panel's widgets and their copies in a popup over the
// image. Changes in the popup are copied into the docked widgets at once (the tool then
// re-reads them through PropertyUpdated); closing with Escape puts back the docked values of
// the moment the popup was built. Handles tool buttons, check boxes, combo boxes (empty items
// become separators), TavnoParam and PowerParam; other widgets get no copy. GUI thread only.

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <map>
#include <vector>

class QWidget;

namespace Tavno {

namespace GUI {
class ContextUiEvent;
}

class TwinPropertyUI : public QObject {
    Q_OBJECT

public:
    TwinPropertyUI();
    ~TwinPropertyUI() override;

    // Builds the popup once (a new frameless popup child of parent when popup is null) and
    // returns it; premade maps docked widgets to copies the caller already placed and
    // connected. While the popup lives, later calls return it and keep the first saved values.
    QWidget* MakeContextUI(const std::vector<QWidget*>& widgets, QWidget* parent, QWidget* popup,
                           const std::map<QWidget*, QWidget*>& premade);
    QWidget* ContextUI() const { return contextUI; }
    QWidget* CopyOf(QWidget* docked) const;

signals:
    void PropertyUpdated();
    void SetDefaults();
    void AcceptContext(bool ok);

protected slots:
    // ok false puts back the values saved at the build, then reports PropertyUpdated.
    virtual void AcceptContextUI(bool ok);

public slots:
    // A copy changed: written into its docked widget, then PropertyUpdated; the popup's
    // "Defaults" button instead resets the docked widgets and refreshes the copies silently.
    virtual void ChangeContextUI();

private:
    void connectCopy(QWidget* copy, QWidget* docked);

    QPointer<GUI::ContextUiEvent> contextFilter;
    std::vector<QWidget*> mainWidgets;
    std::vector<QWidget*> contextWidgets;
    std::vector<QVariant> savedValues;
    QPointer<QWidget> contextUI;
};

} // namespace Tavno
