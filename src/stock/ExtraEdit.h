#pragma once
// TExtrasForm: the entry dialog of an item's extras prompt, the text shown when the item is sold.
//
// The caller creates it, sets the caption and sText, shows it modally and, on QDialog::Accepted,
// reads sText ("Save"); "Cancel " closes with QDialog::Rejected.

#include <QString>

#include "ui/window.h"

class QLineEdit;

namespace stock {

class TExtrasForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TExtrasForm(QWidget* owner);

  QString sText;

 protected:
  void onActivate() override;

 private:
  QLineEdit* PromptEdit_ = nullptr;
};

}  // namespace stock
