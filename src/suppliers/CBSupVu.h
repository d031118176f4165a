#pragma once
// TSupplierViewForm: the supplier picker every window shares. It lists the company's suppliers in
// code order, searches them as the user types (the code or the business name containing the text,
// in any letter case), opens supplier maintenance, and hands back the chosen code.
//
// Calling contract (ui::ListWindow): set iCoyNo and the caption, show or hide (or enable or
// disable) BitBtn3 ("Select"), ui::showModal it; only "Select" gives QDialog::Accepted, and then
// sSelCode holds the chosen `SUPPCODE`: empty when the list was empty, which callers ignore. Any
// other close gives QDialog::Rejected and an empty sSelCode.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace suppliers {

class TSupplierViewForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TSupplierViewForm(QWidget* owner);

  int iCoyNo = 0;    // set by the caller: the company (this picker's name for iCoyCode)
  QString sSelCode;  // read by the caller after QDialog::Accepted: the chosen supplier's code
  // "Select"; the caller shows it to get a choice back and hides it for a look-only list.
  QPushButton* const BitBtn3 = selectButton();

 protected:
  void openList() override;
  bool select() override;

 private:
  void displayAll();
  // The company's suppliers whose `field` contains `text` in any letter case, in no set order.
  void search(const QString& field, const QString& text);
  void showSuppliers();
  void suppliersClicked();

  data::Query SuppliersQu_{connection()};
  QLineEdit* CodeSearchEdit_ = nullptr;
  QLineEdit* NameSearchEdit_ = nullptr;
};

}  // namespace suppliers
