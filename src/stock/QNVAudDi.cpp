/*
 * Lets the user settle on one supplier code and a selection, then builds the matching report
 * layout for preview or print. The edit field holds the code that counts: the navigator and the
 * picker only write into it, and each change of its text looks the name up again. Preview and
 * Print both go through chosenReport(), which checks for items before it fills a layout from the
 * controls. The supplier rows are loaded on activation and released on close, so the name lookup
 * needs no query of its own. Derived dialogs change the layout and the caption through two virtual
 * methods.
 */
#include "stock/QNVAudDi.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/company.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Materials.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "suppliers/CBSupVu.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace stock {

namespace CBSupp = data::tables::CBSupp;

TMatAuditRptForm::TMatAuditRptForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator is a child widget and is deleted by the base class destructor, after the members
// SuppliersQu_ and conn_ are gone. Detaching it here keeps it from outliving the query it reads
// through its source.
TMatAuditRptForm::~TMatAuditRptForm() { SuppNavigator_->setSource(nullptr); }

void TMatAuditRptForm::buildLayout() {
  resize(520, 250);
  ui::makeLabel(this, QStringLiteral("Supplier code :"), {12, 16, 100, 22});
  SuppCodeEdit_ = ui::makeEdit(this, "SuppCodeEdit", {114, 16, 110, 22}, CBSupp::SUPPCODE.width);
  auto* pick = ui::makeLookupButton(this, "SuppPickButton", {226, 16, 26, 22});
  SuppNavigator_ = new ui::Navigator(this);
  SuppNavigator_->setObjectName(QStringLiteral("SuppNavigator"));
  SuppNavigator_->setGeometry(262, 14, 120, 26);
  SuppNameLabel_ = ui::makeLabel(this, QString(), {12, 46, 496, 22}, "SuppNameLabel");

  auto* group = ui::makeGroup(this, "SelectionGroup", QStringLiteral("  Report Selection  "),
                              {12, 80, 300, 110});
  AllRadio_ = ui::makeRadio(group, "AllRadio", QStringLiteral("All"), {10, 22, 160, 22});
  InStockRadio_ =
      ui::makeRadio(group, "InStockRadio", QStringLiteral("In stock"), {10, 48, 160, 22});
  FromRadio_ =
      ui::makeRadio(group, "FromRadio", QStringLiteral("From selected number"), {10, 74, 170, 22});
  // Set before the radio buttons are connected, so selectionChanged() does not run for it; the
  // From controls are therefore hidden by hand below.
  AllRadio_->setChecked(true);
  FromLabel_ = ui::makeLabel(group, QStringLiteral("From :"), {184, 74, 44, 22});
  FromSpin_ = new ui::SpinEdit(group, 0, 999999, 1);
  FromSpin_->setObjectName(QStringLiteral("FromSpin"));
  FromSpin_->setGeometry(228, 74, 64, 22);
  FromLabel_->hide();
  FromSpin_->hide();

  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {398, 86, 110, 30});
  auto* preview =
      ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {398, 124, 110, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {398, 206, 110, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  suppliersSource_ = new ui::QuerySource(SuppliersQu_, this);
  ui::on(SuppNavigator_, &ui::Navigator::clicked, this, [this] { supplierNavigated(); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  // One click toggles two buttons, the old one off and the new one on, so selectionChanged() runs
  // twice and must give the same result both times.
  for (QRadioButton* r : {AllRadio_, InStockRadio_, FromRadio_})
    ui::on(r, &QRadioButton::toggled, this, [this] { selectionChanged(); });
  ui::onClicked(pick, this, [this] { pickSupplier(); });
  ui::onClicked(preview, this, [this] { previewClicked(); });
  ui::onClicked(print, this, [this] { printClicked(); });
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
}

QString TMatAuditRptForm::captionStart() const {
  return QStringLiteral("Stock report by supplier for :  ");
}

// Called for each report asked for, so bIsBooks is read at that moment; an override may ignore it.
std::unique_ptr<SupplierStockLayout> TMatAuditRptForm::makeLayout() const {
  if (bIsBooks) return std::make_unique<TQNVStkBkAuditForm>();
  return std::make_unique<TQNVStkAuditForm>();
}

void TMatAuditRptForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // The caption is set here and not in the constructor, where a call to captionStart() could not
  // reach an override in a derived class.
  setWindowTitle(captionStart() + (company ? company->busName : QString()));
  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT SUPPCODE, BUSNAME FROM CBSUPP"),
                       QStringLiteral("WHERE COYNO = :iCoyCode")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
  suppliersSource_->reload();
  SuppNavigator_->setSource(suppliersSource_);
  // Starts the dialog on the query's current row; without suppliers the code field keeps its text.
  supplierNavigated();
}

// Writing the code triggers codeChanged(), which fills in the name. Nothing works the other way: a
// typed or picked code leaves the navigator on its row.
void TMatAuditRptForm::supplierNavigated() {
  if (!SuppliersQu_.isEmpty()) SuppCodeEdit_->setText(SuppliersQu_.asString(CBSupp::SUPPCODE));
}

void TMatAuditRptForm::pickSupplier() {
  suppliers::TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.BitBtn3->setEnabled(true);
  if (ui::showModal(list) == QDialog::Accepted && !list.sSelCode.isEmpty())
    SuppCodeEdit_->setText(list.sSelCode);
}

// Searches the loaded rows for the exact code, so with a supplier ABC the label says not found at
// "AB" and shows the name once the "C" is typed.
void TMatAuditRptForm::codeChanged() {
  const QString code = SuppCodeEdit_->text();
  if (code.isEmpty()) {
    SuppNameLabel_->clear();
    return;
  }
  for (int row = 0; row < SuppliersQu_.rowCount(); ++row)
    if (SuppliersQu_.valueAt(row, CBSupp::SUPPCODE).toString() == code) {
      SuppNameLabel_->setText(SuppliersQu_.valueAt(row, CBSupp::BUSNAME).toString());
      return;
    }
  SuppNameLabel_->setText(QStringLiteral("Supplier not found."));
}

void TMatAuditRptForm::selectionChanged() {
  const bool from = FromRadio_->isChecked();
  // Starts at 1 only when the field is about to appear; a further toggle signal while it is
  // showing must not overwrite the number the user entered.
  if (from && FromSpin_->isHidden()) FromSpin_->setValue(1);
  FromLabel_->setVisible(from);
  FromSpin_->setVisible(from);
}

std::unique_ptr<SupplierStockLayout> TMatAuditRptForm::chosenReport() {
  const QString supplier = SuppCodeEdit_->text().trimmed();
  data::Query q(conn_);
  // One row is enough to prove that the supplier has an item. The selection plays no part here, so
  // a supplier whose items are all out of stock still gets a layout under "In stock".
  q.setSql({QStringLiteral("SELECT MATCODE FROM MATERIALS"),
            QStringLiteral("WHERE COYCODE = :iCoyCode AND SUPPCODE = :sSuppCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sSuppCode"), supplier);
  q.open();
  if (q.isEmpty()) {
    ui::showMessage(this, QStringLiteral("No stock entries for this supplier."));
    return nullptr;
  }
  auto layout = makeLayout();
  layout->iCoyCode = iCoyCode;
  layout->sSuppCode = supplier;
  layout->selection = InStockRadio_->isChecked() ? SupplierSelection::kInStock
                      : FromRadio_->isChecked()  ? SupplierSelection::kFromNumber
                                                 : SupplierSelection::kAll;
  layout->iFromNumber = FromSpin_->value();
  return layout;
}

void TMatAuditRptForm::previewClicked() {
  auto layout = chosenReport();
  // chosenReport() has already shown the message, so a null layout just ends the click.
  if (!layout) return;
  // The layout reads through a connection of its own: the preview shows page one at once.
  report::showPreview(std::move(layout), this);
}

void TMatAuditRptForm::printClicked() {
  // Unlike the preview, which takes the layout over, printing only borrows it; it is destroyed
  // when this method returns.
  const auto layout = chosenReport();
  if (!layout) return;
  report::printLayout(this, *layout);
}

void TMatAuditRptForm::onClose() {
  // The navigator lets go of the source before its query closes, and the connection goes last
  // because the query runs on it. onActivate() attaches the source again.
  SuppNavigator_->setSource(nullptr);
  SuppliersQu_.close();
  conn_.disconnect();
}

}  // namespace stock
