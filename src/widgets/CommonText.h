#pragma once

class QAbstractButton;

namespace Tavno::GUI {

// The standard buttons whose tooltips and status tips are translated in one place.
enum CommonButton {
    NoText = 0,
    Open = 1,
    SaveResult = 2,
    Print = 3,
    Help = 4,
    About = 5,
    ApplyResult = 6,
    Preferences = 7,
    Run = 8,
    Undo = 9,
    Redo = 10,
    WebPage = 11,
    Batch = 12,
    Share = 13,
};

// Empties the button's text and sets its tooltip and status tip (a hint key that translates
// into the status-bar sentence). A null button is left alone; an unknown id gives empty tips.
void setCommonText(QAbstractButton* button, CommonButton id);

} // namespace Tavno::GUI
