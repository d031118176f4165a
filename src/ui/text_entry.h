#pragma once
// Text fields as a user meets them, the same in every window (Window installs this on each of its
// fields when it shows):
//  (1) A field entered by a click whose text the window put there (a zero, a proposed narrative,
//      a stored value) has its text selected, as Tab selects it, so typing replaces it; once the
//      user has typed in the field, a click places the cursor.
//  (2) A character the tables cannot hold (they are Windows-1252: the ō of "Kōwhai") is refused
//      where it is typed or pasted: one question names the letter and the field and offers the
//      letter without its mark ("The letter ō cannot be stored in Address.  Use o?"). Yes puts
//      that in; No, or a character with no plain letter, leaves the text as it was. A field whose
//      text is never stored in a table (a file name, a mail's text) opts out with takesAnyText.
// The field is named by its caption (fieldCaption).

#include <QString>
#include <QStringView>
#include <optional>

class QWidget;

namespace ui {

// `text` with each character the tables cannot hold replaced by its letter without marks ("ō" by
// "o"); none when one of them has no such letter (an emoji, a Chinese character).
[[nodiscard]] std::optional<QString> plainLetters(QStringView text);

// `text` as it may be stored in the field captioned `caption`: itself when it fits; else, after a
// question whose Yes gives plainLetters(text), that; none when the user says No, or when a
// character has no plain letter (told with a beep). `parent` owns the message boxes.
[[nodiscard]] std::optional<QString> storableText(QWidget* parent, const QString& text,
                                                  const QString& caption);

// The caption a message names `field` by, without its colon and accelerator: the label set with
// setFieldCaption, else the label whose buddy it is, else the label just left of it on its line,
// else the one just above it, else the title of the group it stands in, else "this field".
[[nodiscard]] QString fieldCaption(const QWidget& field);
void setFieldCaption(QWidget& field, const QString& caption);

// Gives every line edit and text box of `window` (1) and (2); fields already given keep theirs.
// Spin boxes are passed over; date pickers and masked fields get (1) only, text boxes (2) only.
void installTextEntry(QWidget& window);

// `field` takes any text: (2) is not applied to it. Call before the window first shows.
void takesAnyText(QWidget& field);

}  // namespace ui
