/*
 * Shows a company's suppliers one at a time with their invoices in a grid, and returns the invoice
 * chosen. The navigator or findSupplier moves the supplier source, whose currentRowChanged signal
 * calls showSupplier, and that reopens the invoice query for the new supplier. openList sets this
 * up in a fixed order, and viewSelectClicked lets a separate picker choose the supplier. The
 * navigator works on the supplier source owned by the window, so it is detached before the source
 * is destroyed.
 */
#include "suppliers/CBSpCha.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"
#include "suppliers/CBSupVu.h"
#include "suppliers/SupplierRules.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

TSupplierChargesForm::TSupplierChargesForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("SupplierChargesForm"),
                             .size = {700, 440},
                             .grid = {8, 72, 684, 290},
                             .navigator = {8, 370},
                             .select = {"BitBtn1", QStringLiteral("Select"), {508, 400, 88, 28}},
                             .close = {"ExitBitBtn", QStringLiteral("Exit"), {604, 400, 88, 28}}}) {
  auto* supplier = ui::makeGroup(this, nullptr, QStringLiteral(" Supplier "), {8, 4, 684, 60});
  ui::makeLabel(supplier, QStringLiteral("Supplier Code :"), {10, 24, 100, 22});
  SuppCodeLabel_ = ui::makeLabel(supplier, QString(), {112, 24, 100, 22}, "SuppCodeLabel");
  ui::makeLabel(supplier, QStringLiteral("Name : "), {220, 24, 50, 22});
  SuppNameLabel_ = ui::makeLabel(supplier, QString(), {272, 24, 190, 22}, "SuppNameLabel");
  SuppNav_ = new ui::Navigator(supplier);
  SuppNav_->setObjectName(QStringLiteral("DBNavigator2"));
  SuppNav_->setGeometry(466, 20, 120, 26);
  auto* viewSelect =
      ui::makeButton(supplier, "ViewSelBitBtn", QStringLiteral("View/Select"), {592, 18, 84, 28});
  grid()->setRowSelect(true);
  ui::onClicked(viewSelect, this, [this] { viewSelectClicked(); });
}

// The window's members, the supplier source among them, are destroyed before QWidget deletes the
// child widgets, so the navigator must let go of the source first.
TSupplierChargesForm::~TSupplierChargesForm() { SuppNav_->setSource(nullptr); }

void TSupplierChargesForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  busName_ = company ? company->busName : QString();
  setWindowTitle(QStringLiteral("Viewing unpaid invoices for : ") + busName_ +
                 QStringLiteral("  by Supplier."));

  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT SUPPCODE, BUSNAME, SUPPCOY FROM CBSUPP"),
                       QStringLiteral("WHERE COYNO = :iCoyCode"),
                       QStringLiteral("ORDER BY SUPPCOY")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
  suppliersSource_ = std::make_unique<ui::QuerySource>(SuppliersQu_);
  SuppNav_->setSource(suppliersSource_.get());
  // Done before the signal is connected, because showSupplier needs the invoice statement, which
  // is set further down; the call at the end then shows the row found. A key that is not found
  // leaves the current row as it is.
  if (!sSuppCoy.trimmed().isEmpty()) findSupplier(sSuppCoy.trimmed());
  ui::on(suppliersSource_.get(), &ui::GridSource::currentRowChanged, this,
         [this] { showSupplier(); });

  // Set once per opening; showSupplier binds the company and supplier code and reopens the query
  // as the supplier changes.
  CreditorsQu_.setSql({QStringLiteral("SELECT INVOICENO, \"DESC\", DUEDATE, AMTPAID, AMOUNT, "
                                      "GSTAMOUNT, INVSUPCOY, SUPPCODE FROM CREDITORS"),
                       QStringLiteral("WHERE COYCODE = :sCoyCode AND SUPPCODE = :sSuppCode"),
                       QStringLiteral("ORDER BY INVOICENO")});
  showSupplier();
}

// Walks the rows by index and compares the key exactly, so the caller's key must have no padding.
// On a match the row change, once connected, leads to showSupplier; otherwise nothing moves and
// the result is false.
bool TSupplierChargesForm::findSupplier(const QString& suppCoy) {
  for (int r = 0; r < SuppliersQu_.rowCount(); ++r) {
    if (SuppliersQu_.valueAt(r, CBSupp::SUPPCOY).toString() == suppCoy) {
      suppliersSource_->setCurrentRow(r);  // shown at once once the window is open
      return true;
    }
  }
  return false;
}

void TSupplierChargesForm::showSupplier() {
  const bool any = !SuppliersQu_.isEmpty();
  sSuppCode = any ? SuppliersQu_.asString(CBSupp::SUPPCODE) : QString();
  SuppCodeLabel_->setText(sSuppCode);
  SuppNameLabel_->setText(any ? SuppliersQu_.asString(CBSupp::BUSNAME) : QString());

  CreditorsQu_.close();
  CreditorsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  CreditorsQu_.setString(QStringLiteral("sSuppCode"), sSuppCode);
  CreditorsQu_.open();
  // The first call finds the grid without a source and goes on to define the columns; later calls
  // just reload the rows.
  if (grid()->source()) {
    reloadRows();
    return;
  }
  showRows(
      CreditorsQu_,
      {{Creditors::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
       {Creditors::DESC, QStringLiteral("Description"), {}, 170, {}},
       {Creditors::DUEDATE, QStringLiteral("Due Date"), QStringLiteral("dd mmmm yyyy"), 120, {}},
       {Creditors::AMTPAID, QStringLiteral("Amount Paid"), QStringLiteral("0.00"), 90, {}},
       {Creditors::AMOUNT, QStringLiteral("Total Charged"), QStringLiteral("0.00"), 90, {}},
       {Creditors::GSTAMOUNT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}}});
}

void TSupplierChargesForm::viewSelectClicked() {
  TSupplierViewForm picker(this);
  picker.iCoyNo = iCoyCode;
  picker.BitBtn3->setVisible(true);
  picker.setWindowTitle(QStringLiteral("View/select Supplier for : ") + busName_);
  // Accepted without a code counts as no choice, so the supplier shown stays.
  if (ui::showModal(picker) != QDialog::Accepted || picker.sSelCode.isEmpty()) return;
  // The picker may have added the supplier chosen.
  SuppliersQu_.refresh();
  // The source is reloaded after the query is refreshed and before the search, so that a row index
  // found in SuppliersQu_ also fits the source. supplierKey turns company and code into the key
  // that findSupplier compares with SUPPCOY.
  suppliersSource_->reload();
  (void)findSupplier(supplierKey(iCoyCode, picker.sSelCode));
}

// Returns true even with no invoice; the three results are then empty strings, so the caller has
// to test for that. sSuppCode is cleared too in that case, although a supplier may be showing.
bool TSupplierChargesForm::select() {
  const bool any = !CreditorsQu_.isEmpty();
  sInvSupCoy = any ? CreditorsQu_.asString(Creditors::INVSUPCOY) : QString();
  sSuppCode = any ? CreditorsQu_.asString(Creditors::SUPPCODE) : QString();
  sSuppInv = any ? CreditorsQu_.asString(Creditors::INVOICENO) : QString();
  return true;
}

// The navigator is detached before the source goes, and both steps come before the base class
// closes.
void TSupplierChargesForm::onClose() {
  SuppNav_->setSource(nullptr);
  suppliersSource_.reset();
  ui::ListWindow::onClose();
}

}  // namespace suppliers
