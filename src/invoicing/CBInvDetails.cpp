/*
 * Runs the window that adds or edits one invoice line and keeps price, discount, charge and tax in
 * step while the user types. onActivate opens the connection, builds pricing_ for the company,
 * then clears the fields or loads the stored record. A typed or picked stock code goes through
 * codeEdited to lookUp, which fills item_ and breaks_; quantity, price and discount edits then
 * meet in recalcCharge, and the tax follows the charge. saveClicked gathers the fields into a
 * LineValues and closes the window only when saveLineTold succeeds.
 */
#include "invoicing/CBInvDetails.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/InvDetail.h"
#include "stock/ItemsPrompt.h"
#include "stock/StockKeys.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace invoicing {

namespace InvDetail = data::tables::InvDetail;

// The widgets must exist before wire connects their signals, as it uses the pointers that
// buildLayout sets.
TCBInvoiceDetailsForm::TCBInvoiceDetailsForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

// Must run before the window is shown, because onActivate reads both values. For a new line the
// record number is ignored.
void TCBInvoiceDetailsForm::setInvoiceLine(const QString& invoiceNo, uint32_t lineRecno) {
  invoiceNo_ = invoiceNo.trimmed();
  lineRecno_ = lineRecno;
}

void TCBInvoiceDetailsForm::buildLayout() {
  setObjectName(QStringLiteral("CBInvoiceDetailsForm"));
  setGeometryRecord(QStringLiteral("CBInvoiceDetailsForm"));
  DetailsGroup_ =
      ui::makeGroup(this, "DetailsGroup", QStringLiteral("  Details  "), {8, 8, 604, 330});
  ui::makeLabel(DetailsGroup_, QStringLiteral("Description :"), {12, 26, 90, 22});
  DescEdit_ =
      ui::makeEdit(DetailsGroup_, "DescEdit", {104, 26, 488, 22}, InvDetail::LINEDESC.width);

  ContentGroup_ = ui::makeGroup(DetailsGroup_, "ContentGroup", QStringLiteral("  Line Content"),
                                {8, 58, 588, 232});
  ui::makeLabel(ContentGroup_, QStringLiteral("Stock code :"), {10, 24, 90, 22});
  StockCodeEdit_ =
      ui::makeEdit(ContentGroup_, "StockCodeEdit", {104, 24, 170, 22}, InvDetail::STOCKNO.width);
  MatListBtn_ = ui::makeLookupButton(ContentGroup_, "MatListBtn", {278, 24, 26, 22});
  MatListBtn_->setToolTip(QStringLiteral("Select from the stock list"));
  MessageLabel_ = ui::makeLabel(ContentGroup_, QString(), {312, 24, 150, 22}, "MessageLabel");
  MessageLabel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));

  ui::makeLabel(ContentGroup_, QStringLiteral("Unit price :"), {10, 54, 90, 22});
  UnitPriceEdit_ = ui::makeEdit(ContentGroup_, "UnitPriceEdit", {104, 54, 100, 22}, 14);
  ui::makeLabel(ContentGroup_, QStringLiteral("Discount (%) :"), {10, 84, 90, 22});
  DiscountEdit_ = ui::makeEdit(ContentGroup_, "DiscountEdit", {104, 84, 100, 22}, 8);
  ui::makeLabel(ContentGroup_, QStringLiteral("Units : "), {10, 114, 90, 22});
  UnitsEdit_ =
      ui::makeEdit(ContentGroup_, "UnitsEdit", {104, 114, 100, 22}, InvDetail::LINEITEM.width);
  ui::makeLabel(ContentGroup_, QStringLiteral("No of units  :"), {10, 144, 90, 22});
  QtyEdit_ = ui::makeEdit(ContentGroup_, "QtyEdit", {104, 144, 100, 22}, 12);
  ui::makeLabel(ContentGroup_, QStringLiteral("Charge : "), {10, 174, 90, 22});
  ChargeEdit_ = ui::makeEdit(ContentGroup_, "ChargeEdit", {104, 174, 100, 22}, 14);
  // Stays empty until onActivate finds the label by this object name and writes the charge basis
  // into it, so the name must match in both places.
  ui::makeLabel(ContentGroup_, QString(), {208, 174, 90, 22}, "ChargeBasisLabel");
  GSTLabel_ = ui::makeLabel(ContentGroup_, QStringLiteral("Tax :"), {10, 204, 90, 22}, "GSTLabel");
  GSTEdit_ = ui::makeEdit(ContentGroup_, "GSTEdit", {104, 204, 100, 22}, 14);
  for (QLineEdit* e : {UnitPriceEdit_, DiscountEdit_, QtyEdit_, ChargeEdit_, GSTEdit_})
    e->setAlignment(Qt::AlignRight);

  prices_ = addPriceBoxes(ContentGroup_, 226, 50);

  BackOrderCheck_ =
      ui::makeCheckBox(DetailsGroup_, "BackOrderCheck",
                       QStringLiteral("Include \"on back order\"."), {112, 298, 220, 22});
  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save "), {428, 348, 88, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel "), {524, 348, 88, 28});
  setCancelButton(CancelBtn_);
  setExitButton(CancelBtn_);
  ui::chainTabOrder({DescEdit_, StockCodeEdit_, UnitPriceEdit_, DiscountEdit_, UnitsEdit_, QtyEdit_,
                     ChargeEdit_, GSTEdit_, prices_.overRide, BackOrderCheck_, SaveBtn_,
                     CancelBtn_});
  ui::installFocusHighlight(*this);
  resize(620, 386);
}

// textEdited comes only from typing, not from setText. The handlers can therefore write into each
// other's fields without starting a loop, and code that sets a field has to call the handler
// itself when the change should count.
void TCBInvoiceDetailsForm::wire() {
  ui::on(StockCodeEdit_, &QLineEdit::textEdited, this, [this] { codeEdited(); });
  ui::onClicked(MatListBtn_, this, [this] { pickClicked(); });
  ui::on(QtyEdit_, &QLineEdit::textEdited, this, [this] { quantityEdited(); });
  ui::on(UnitPriceEdit_, &QLineEdit::textEdited, this, [this] { unitPriceChanged(false); });
  ui::on(DiscountEdit_, &QLineEdit::textEdited, this, [this] { discountEdited(); });
  ui::on(ChargeEdit_, &QLineEdit::textEdited, this, [this] { chargeChanged(); });
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { reject(); });
}

void TCBInvoiceDetailsForm::onActivate() {
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    if (company) setWindowTitle(lineWindowTitle(*company));
    const bool zeroRated = invoiceZeroRated(conn_, invoiceNo_, sCliCode, iCoyCode);
    // Without a company record the pricing falls back to its default state. The invoice's zero
    // rating is settled here once, for all later calculations.
    pricing_ = company ? LinePricing(*company, zeroRated) : LinePricing();
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("ChargeBasisLabel")))
      l->setText(pricing_.chargeBasis());
    breaksInUse_ = priceBreaksInUse(conn_);
    clothing_ = stock::readStockMode(conn_, iCoyCode) == stock::StockMode::kClothing;
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not open all tables."));
  }
  BackOrderCheck_->setVisible(false);
  MessageLabel_->clear();
  GSTLabel_->setVisible(pricing_.registered);
  GSTEdit_->setVisible(pricing_.registered);
  // Any sActType other than "ED" counts as adding.
  if (adding()) {
    DetailsGroup_->setTitle(QStringLiteral(" Adding "));
    clearFields();
    DescEdit_->setFocus();
  } else {
    DetailsGroup_->setTitle(QStringLiteral(" Editing "));
    // Disabling the group locks the stock code, price, quantity, charge and tax together; the
    // description lies outside it and can still be changed on an invoice with payments.
    ContentGroup_->setEnabled(!bBilled);
    showLine();
    DescEdit_->setFocus();
  }
}

void TCBInvoiceDetailsForm::onClose() { conn_.disconnect(); }

void TCBInvoiceDetailsForm::clearFields() {
  filling_ = true;
  DescEdit_->clear();
  StockCodeEdit_->clear();
  UnitsEdit_->clear();
  for (QLineEdit* e : {UnitPriceEdit_, QtyEdit_, DiscountEdit_, ChargeEdit_, GSTEdit_})
    e->setText(QStringLiteral("0.00"));
  // The tax field is hidden for an unregistered company, but saveClicked still reads it, so it has
  // to hold a number.
  if (!pricing_.registered) GSTEdit_->setText(QStringLiteral("0"));
  showBreaks(false);
  prices_.overRide->setChecked(false);
  filling_ = false;
}

void TCBInvoiceDetailsForm::showLine() {
  data::Query line(conn_);
  line.setSql({QStringLiteral("SELECT * FROM INVDETAIL WHERE RECNO = :iRecno")});
  line.setInteger(QStringLiteral("iRecno"), lineRecno_);
  line.open();
  // A record that is not found shows blank fields.
  if (line.isEmpty()) return clearFields();
  filling_ = true;
  const QString code = line.asString(InvDetail::STOCKNO);
  // A stored code made only of blanks means a general line. This must be settled before
  // pricing_.shown, which takes it into account for the charge and unit price to display.
  stock_ = !code.trimmed().isEmpty();
  const double gst = line.asFloat(InvDetail::LINEGST);
  const auto shown = pricing_.shown(stock_, line.asFloat(InvDetail::LINEAMT), gst,
                                    line.asFloat(InvDetail::UNITCHAR));
  DescEdit_->setText(line.asString(InvDetail::LINEDESC));
  StockCodeEdit_->setText(code);
  DiscountEdit_->setText(lineMoney(line.asFloat(InvDetail::LINEDISC)));
  UnitsEdit_->setText(line.asString(InvDetail::LINEITEM));
  QtyEdit_->setText(lineQuantityText(line.asFloat(InvDetail::LINEUNITS)));
  UnitPriceEdit_->setText(lineMoney(shown.unitPrice));
  ChargeEdit_->setText(lineMoney(shown.charge));
  GSTEdit_->setText(pricing_.registered ? lineMoney(gst) : QStringLiteral("0"));
  // No breaks are loaded for a stored line, so a new quantity is charged at the unit price shown
  // until the stock code is looked up again.
  showBreaks(false);
  filling_ = false;
}

// --- the stock code -----------------------------------------------------------------------------

// An emptied code makes the line a general one; it looks nothing up.
void TCBInvoiceDetailsForm::codeEdited() {
  if (filling_) return;
  if (!StockCodeEdit_->text().isEmpty()) return lookUp();
  stock_ = false;
  item_.reset();
  showBreaks(false);
}

// Passing false drops the breaks before the boxes are drawn, so showPriceBreaks then gets a null
// pointer.
void TCBInvoiceDetailsForm::showBreaks(bool on) {
  if (!on) breaks_.reset();
  showPriceBreaks(prices_, breaks_ ? &*breaks_ : nullptr);
}

// Keeps stock_, item_ and breaks_ in step: a code that finds no item clears all three, and breaks_
// is loaded only once item_ is set. quantityEdited relies on this when it reads item_ after
// testing breaks_ alone.
void TCBInvoiceDetailsForm::lookUp() {
  item_ = showLineItem(conn_, iCoyCode, StockCodeEdit_->text(), prices_, MessageLabel_,
                       BackOrderCheck_);
  stock_ = item_.has_value();
  if (!item_) {
    breaks_.reset();
    return;
  }
  filling_ = true;
  UnitsEdit_->setText(item_->units);
  // An edited line keeps its own wording; only a new one takes the item's description.
  if (adding()) DescEdit_->setText(item_->desc);
  filling_ = false;

  // Has to come before the charge is worked out, since recalcCharge picks its formula by whether
  // breaks_ holds a value.
  breaks_ = showItemBreaks(this, conn_, iCoyCode, breaksInUse_, *item_, prices_);

  // The piece prompt is for new lines only, and only for an active item that has pieces while the
  // company is in clothing mode. A count of 0 leaves description and quantity as they are.
  if (item_->active && adding() && clothing_ && item_->hasItems) {
    const stock::PieceChosen piece = stock::promptForPiece(this, iCoyCode, StockCodeEdit_->text(),
                                                           item_->desc, QStringLiteral("INV"));
    if (piece.noItems != 0) {
      filling_ = true;
      DescEdit_->setText(piece.itemDesc);
      QtyEdit_->setText(lineMoney(piece.noItems));
      filling_ = false;
    }
  }

  // The price goes in after any piece quantity, so the charge is worked out from both.
  UnitPriceEdit_->setText(lineMoney(pricing_.unitPrice(item_->retail)));
  unitPriceChanged(false);
  warnUnsellableItem(this, conn_, iCoyCode, *item_);
}

void TCBInvoiceDetailsForm::pickClicked() {
  const auto code = pickStockCode(this, conn_, iCoyCode);
  if (!code) return;
  StockCodeEdit_->setFocus();
  StockCodeEdit_->setText(*code);
  codeEdited();
}

// --- pricing while typing -----------------------------------------------------------------------

void TCBInvoiceDetailsForm::quantityEdited() {
  // Set before the number is checked, so the caller learns of typing that gave no usable quantity
  // too.
  bChanged = true;
  const auto q = nonZeroIn(QtyEdit_);
  if (!q) return;
  // The quantity chooses the break price unless the override box is ticked, which leaves the price
  // in the field alone.
  if (breaks_ && !prices_.overRide->isChecked()) {
    UnitPriceEdit_->setText(lineMoney(breaks_->unitRate(*q, item_->retail)));
    return unitPriceChanged(true);
  }
  recalcCharge(true);
}

// After a quantity change recalcCharge runs whatever the price is, so that it can tell the user a
// price is missing. After typing in the price field, a price that does not read or is not above 0
// leaves the charge as it stands.
void TCBInvoiceDetailsForm::unitPriceChanged(bool byQuantity) {
  const auto u = common::readNumber(UnitPriceEdit_->text());
  if (byQuantity) return recalcCharge(true);
  if (!u || *u <= 0) return;
  recalcCharge(false);
}

void TCBInvoiceDetailsForm::discountEdited() {
  const auto d = common::readNumber(DiscountEdit_->text());
  // A typed 120 is refused, the field becomes 0, and the charge is then recalculated with no
  // discount.
  if (d && *d > 100) {
    ui::refuse(this, QStringLiteral("Discount cannot exceed 100 percent!"));
    DiscountEdit_->setText(QStringLiteral("0"));
  }
  // A quantity-break price includes GST whatever the setting, so its discount is taken off it
  // as it stands, with no GST added on top.
  if (common::readNumber(DiscountEdit_->text())) recalcCharge(false);
}

void TCBInvoiceDetailsForm::recalcCharge(bool byQuantity) {
  const auto q = nonZeroIn(QtyEdit_);
  const auto u = nonZeroIn(UnitPriceEdit_);
  // Only a quantity change on a new line brings up the message; other edits without a price just
  // leave the charge alone.
  if (!u) {
    if (byQuantity && adding() && q)
      ui::refuse(this, QStringLiteral("Please make sure you enter a unit price."));
    return;
  }
  if (!q) return;
  // A discount that does not read counts as 0.
  const double d = common::readNumber(DiscountEdit_->text()).value_or(0);
  const double charge =
      breaks_ ? pricing_.breakCharge(*q, *u, d) : pricing_.calcCharge(stock_, *q, *u, d);
  ChargeEdit_->setText(lineMoney(charge));
  chargeChanged();
}

// Serves typed and computed charges alike. The tax field has no handler of its own, so a tax typed
// by hand stands until the charge changes again.
void TCBInvoiceDetailsForm::chargeChanged() {
  taxFollowsCharge(pricing_, stock_, ChargeEdit_, GSTEdit_);
}

// --- saving -------------------------------------------------------------------------------------

void TCBInvoiceDetailsForm::saveClicked() {
  const QString noCharge = QStringLiteral("You must enter a line amount.");
  LineValues v;
  if (!readLineNumbers(this, {QtyEdit_, UnitPriceEdit_, DiscountEdit_, ChargeEdit_, GSTEdit_}, v))
    return;
  if (v.charge == 0) {
    ui::refuse(this, noCharge);
    return;
  }
  v.coyCode = iCoyCode;
  v.cliCode = sCliCode;
  v.invoiceNo = invoiceNo_;
  // A new line goes out with record number 0, even if setInvoiceLine was given another.
  v.lineRecno = adding() ? 0 : lineRecno_;
  v.billed = bBilled;
  v.desc = DescEdit_->text();
  // A tick left on a box that is hidden is not saved.
  v.backOrder = !BackOrderCheck_->isHidden() && BackOrderCheck_->isChecked();
  v.stockNo = StockCodeEdit_->text();
  v.stockLine = stock_;
  v.unitOfMeasure = UnitsEdit_->text();
  v.today = today;
  // A save that does not succeed leaves the window open with the typed values.
  if (saveLineTold(this, conn_, v, noCharge)) accept();
}

}  // namespace invoicing
