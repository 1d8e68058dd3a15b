#pragma once

#include <QString>

namespace Tavno::Document {

// Texts of history entries and history views are stored untranslated and translated each
// time they are shown, so a change of language retranslates the whole history. Markup
// (all marks case-sensitive):
//   main text        "source" or "source{TC}context"; the context defaults to "UndoRedo"
//   argument n (1..) "{TTn}source{/TTn}" or "{TTn}source{TCn}context{/TTn}"; the main
//                    source holds "%1" where argument 1 goes
//   user tag         "{UT}tag" at the end; lets a command recognise an entry it made
// The undo/redo tree exposes these through UndoRedo::ParseTranslate and
// UndoRedo::DataHolder::ParseInfoText / ClearUserTag.
class HistoryText {
public:
    // Splits a marked-up text into translation context and source text. argument <= 0
    // takes the main text (always true, except false for an empty text); argument n >= 1
    // takes argument segment n and returns false, leaving both outputs as they were, when
    // its opening or closing mark is missing. An empty text gives an empty source, the
    // context "UndoRedo" and false for every argument number.
    static bool ParseTranslate(const QString& text, QString& context, QString& source, int argument);

    // beforeUserTag true: the text before "{UT}" (all of it without a user tag);
    // false: the user tag after "{UT}" (empty without one).
    static QString ParseInfoText(const QString& text, bool beforeUserTag);

    // Removes "{UT}" and the tag after it, up to the next "{" or the end of the text.
    static void ClearUserTag(QString& undoText);

    // The translation of a source text in a context (no disambiguation).
    static QString Translate(const QString& context, const QString& source);

    // How every reader shows a history text: the part before the user tag, translated in
    // its context, with "%1" replaced by the translated argument 1. Later arguments are
    // never shown. (Snapshot names are the exception: the caller shows them as stored.)
    static QString Display(const QString& undoText);

    // Tool tip of the flip between the two views of the history: "Flip State" when no flip
    // is possible, else "Undo %1" with the current view's text (flipping would undo the last
    // change) or "Redo %1" with the alternate view's text, %1 filled with "- " and the
    // displayed text.
    static QString FlipText(bool canFlip, bool flipUndoes, const QString& currentViewText,
                            const QString& alternateViewText);
};

} // namespace Tavno::Document
