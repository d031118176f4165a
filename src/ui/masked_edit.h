#pragma once
// The masked edit: a line edit with the platform's edit mask, "ccc-ccc-ccc" or
// "!99/99/0000;1;_", translated to a Qt input mask.
//
// The platform's mask is `mask[;save[;blank]]`:
//  (1) mask characters: L letter, l optional letter, A letter or digit, a optional one, C any
//      character, c optional one, 0 digit, 9 optional digit, # optional digit or sign;
//      > upper case from here, < lower case, <> neither; \ takes the next character as it is;
//      _ stands for a blank; ! (blanks at the start instead of the end) has no Qt equal and is
//      dropped; anything else is a literal ('/' and ':' too: the system's separators are fixed).
//  (2) save: 0 stores the text without its literals, 1 (the default) with them.
//  (3) blank: the character shown in an empty position, '_' by default.

#include <QLineEdit>
#include <QString>
#include <QStringView>
#include <vector>

namespace ui {

struct EditMask {
  QString inputMask;          // for QLineEdit::setInputMask, blank included (";_")
  bool saveLiterals = true;   // (2)
  QChar blank = u'_';         // (3)
  std::vector<bool> literal;  // per shown position: a literal of the mask
};

[[nodiscard]] EditMask translateEditMask(QStringView mask);

class MaskedEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskedEdit(QWidget* parent = nullptr, const QString& editMask = QString());

  // An empty mask leaves a plain line edit.
  void setEditMask(const QString& editMask);
  [[nodiscard]] const EditMask& editMask() const { return mask_; }

  // The text as the field stores it: empty positions as blanks, literals only when the mask
  // saves them (2), trailing blanks removed.
  [[nodiscard]] QString value() const;
  // Shows a stored value: where it holds the mask's literals, each part between them goes into its
  // own block of the mask, so "49-091-850" in ccc-ccc-ccc shows as "49 -091-850", not cut.
  void setValue(const QString& value);

 protected:
  // A literal of the mask typed where the mask has it moves past it ("-" in ccc-ccc-ccc), instead
  // of being taken as the character of an optional position.
  void keyPressEvent(QKeyEvent* e) override;
  // A click past what is typed puts the cursor just after it, where the next character goes: at the
  // end of the mask, every position taken, typing was lost.
  void mousePressEvent(QMouseEvent* e) override;

 private:
  // The first input position after the last one that holds a character (0: none does).
  [[nodiscard]] int typedEnd() const;

  EditMask mask_;
};

}  // namespace ui
