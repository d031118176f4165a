#pragma once
// The client box of the debtors report dialogs: a code typed or picked from the client list, the
// client's name beside it and a navigator through the company's clients. The dialog wires it up:
// what a code typed or a move of the navigator does differs between them.

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class Navigator;
}

namespace debtors {

struct ClientPanel {
  QWidget* panel = nullptr;
  QLineEdit* codeEdit = nullptr;
  QPushButton* listButton = nullptr;
  QLabel* nameLabel = nullptr;
  ui::Navigator* navigator = nullptr;
};

// The box, 446 wide, with its left edge at 12 and its top at `top` of `parent`.
[[nodiscard]] ClientPanel addClientPanel(QWidget* parent, int top);

// Shows the client list of the company over `owner`; the code chosen is typed into `codeEdit`.
void pickClientInto(QWidget* owner, int coyCode, QLineEdit* codeEdit);

}  // namespace debtors
