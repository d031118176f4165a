#pragma once
// TSupplierChargesForm: the invoices of one supplier, every one of them, paid or not, with a
// navigator through the company's suppliers and the supplier picker to choose another; it hands
// back the chosen invoice.
//
// Calling contract (ui::ListWindow): set iCoyCode and sSuppCoy (the supplier key to open on;
// empty or unknown: the company's first supplier), show or hide BitBtn1 ("Select"), ui::showModal
// it. "Select" gives QDialog::Accepted with sInvSupCoy, sSuppCode and sSuppInv of the invoice
// under the cursor, all three empty when the supplier has none; callers act when sInvSupCoy is
// not empty. "Exit" gives QDialog::Rejected.

#include <QString>
#include <memory>

#include "data/query.h"
#include "ui/list_window.h"

class QLabel;

namespace ui {
class QuerySource;
}

namespace suppliers {

class TSupplierChargesForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TSupplierChargesForm(QWidget* owner);
  ~TSupplierChargesForm() override;

  int iCoyCode = 0;    // set by the caller: the company
  QString sSuppCoy;    // set by the caller: the supplier to open on
  QString sInvSupCoy;  // read by the caller: `INVSUPCOY` of the chosen invoice
  QString sSuppCode;   // read by the caller: the supplier shown, `SUPPCODE` of the chosen invoice
  QString sSuppInv;    // read by the caller: `INVOICENO` of the chosen invoice
  // "Select"; the caller hides it for a look-only list.
  QPushButton* const BitBtn1 = selectButton();

 protected:
  void openList() override;
  bool select() override;
  void onClose() override;

 private:
  void showSupplier();
  void viewSelectClicked();
  // Moves to the company's supplier whose key is `suppCoy`; false when there is none.
  bool findSupplier(const QString& suppCoy);

  data::Query SuppliersQu_{connection()};  // the company's suppliers, in key order
  data::Query CreditorsQu_{connection()};  // the invoices of the supplier shown
  std::unique_ptr<ui::QuerySource> suppliersSource_;
  ui::Navigator* SuppNav_ = nullptr;
  QLabel* SuppCodeLabel_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QString busName_;  // the company's
};

}  // namespace suppliers
