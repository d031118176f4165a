#pragma once
// TCoyUnpaidInvoiceListForm: the company's unpaid invoices (`Debtors` rows whose outstanding
// balance is not 0.00, over-paid ones included), for all clients or for the first client whose
// code or last name holds the text typed, to hand one invoice number back to the receipts window.
//
// Calling contract (ui::ListWindow): set iCoyCode and the caption; enable BitBtn1 ("Select") only
// for a list to choose from; ui::showModal it; on QDialog::Accepted read CodeHolder (`INVOICENO`
// as text) and sCliCode. Enter presses "Close".

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace debtors {

class TCoyUnpaidInvoiceListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TCoyUnpaidInvoiceListForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sCliCode;  // read by the caller: `CLICODE` of the chosen row
  // CodeHolder (ui::ListWindow): `INVOICENO` of the chosen row, as text.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void showAll();
  void showClient(const QString& cliCode);
  // The first client whose `field` holds `text` anywhere, in either case; empty when none.
  QString findClient(const QString& field, const QString& text);
  void search(const QString& field, const QString& text);
  void show(const QStringList& sql, const QString& cliCode);

  data::Query UnpaidInvQu_{connection()};
  QLineEdit* CliCodeEdit_ = nullptr;
  QLineEdit* LNameEdit_ = nullptr;
};

}  // namespace debtors
