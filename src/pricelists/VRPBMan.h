#pragma once
// TPriceBreaksForm: the prices of one stock item's quantity price breaks. Only the prices its row
// holds are shown and saved; the break quantities are not changed here. "Delete" removes the row
// at once, without a question. Writes go through PriceBreakRules.h.
//
// Calling contract: the stock window creates it, sets iCoyCode, sMatCode and the caption, shows it
// through ui::showModal and destroys it; nothing is read back.

#include <QString>
#include <array>

#include "data/connection.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pricelists {

class TPriceBreaksForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TPriceBreaksForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sMatCode;  // set by the caller: the item's code

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void save();
  void remove();

  data::Connection conn_;
  std::array<bool, 3> rowShown_{};

  std::array<QLabel*, 3> BreakLabels_{};
  std::array<QLineEdit*, 3> PriceEdits_{};
  QPushButton* SaveButton_ = nullptr;
  QPushButton* DeleteButton_ = nullptr;
};

}  // namespace pricelists
