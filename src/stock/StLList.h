#pragma once
// TStockLineForm: the stock-line picker. It lists the company's stock lines in stored order, can
// add one through the line maintenance window ("New"), and hands the chosen line code back.
//
// Calling contract (ui::ListWindow): set iCoyCode, enable or disable SelectButton as the caller
// can take a line code, ui::showModal it, and when the result is QDialog::Accepted read
// sCodeHolder (also CodeHolder), the chosen `CNTRLCODE`. "Exit" returns nothing.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace stock {

class TStockLineForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TStockLineForm(QWidget* owner);

  int iCoyCode = 0;     // set by the caller: the company
  QString sCodeHolder;  // read by the caller: the chosen line code
  QPushButton* const SelectButton = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void runQuery();
  void newClicked();

  data::Query LinesQu_{connection()};
};

}  // namespace stock
