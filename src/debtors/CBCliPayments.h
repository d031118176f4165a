#pragma once
// TPaymentsListForm: the receipts list. It shows the company's payments journal (`Tranjou`:
// client receipts and supplier refunds alike), all of it or one client's, and hands one
// receipt's invoice number back to the receipts window.
//
// Calling contract (ui::ListWindow): set iCoyCode and the caption; enable BitBtn1 ("Select") only
// for a list to choose from; ui::showModal it; on QDialog::Accepted read CodeHolder (`INVOICENO`)
// and sCliCode. Enter presses "Close".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLabel;
class QLineEdit;

namespace debtors {

class TPaymentsListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TPaymentsListForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sCliCode;  // read by the caller: `CLICODE` of the chosen row
  // CodeHolder (ui::ListWindow): `INVOICENO` of the chosen row.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void show(const QStringList& sql, const QString& cliCode = {});
  void codeChanged();
  void listClicked();

  data::Query PaymentsQu_{connection()};
  QLineEdit* CliCodeEdit_ = nullptr;
  QLabel* CliNameLabel_ = nullptr;
};

}  // namespace debtors
