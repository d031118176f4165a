#pragma once
// Message boxes and the beep, through the seam (seam.h). Texts are shown exactly as given: each
// window owns its texts. A refusal or failure beeps first, by calling
// beep() before the box; the seam notes the beep with the message, so a test can insist on it.

#include <QString>

#include "ui/seam.h"

class QWidget;

namespace ui {

// The default system beep.
void beep();

// The program's own plain message with OK (refusals and notes).
void showMessage(QWidget* parent, const QString& text);
// A refusal: the beep, then `text` in a box of `kind` (the plain message unless the window's
// own texts call for a warning or an error box).
void refuse(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Plain);
void information(QWidget* parent, const QString& text);
void warning(QWidget* parent, const QString& text);
// An error box for a step that cannot go on, with the one button given: Buttons::Ok or
// Buttons::Cancel.
void error(QWidget* parent, const QString& text, Buttons button = Buttons::Ok);
// An error box with OK whose `details` (why the step failed, in the engine's words) the user may
// open below the text.
void error(QWidget* parent, const QString& text, const QString& details);
// Confirmations: true only on Yes, or on OK.
[[nodiscard]] bool askYesNo(QWidget* parent, const QString& text);
[[nodiscard]] bool askOkCancel(QWidget* parent, const QString& text);

}  // namespace ui
