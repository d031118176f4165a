#include "invoicing/CBInvDetails.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/InvDetail.h"
#include "invoicing/CBVRBarCode.h"
#include "invoicing/InvoiceKeys.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "stock/ItemsPrompt.h"
#include "stock/StockKeys.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;
namespace InvDetail = data::tables::InvDetail;

namespace {

const QString kNotSaved = QStringLiteral("Save not successful, try again.");

QString money(double v) { return common::formatFloat(u"0.00", v); }

// A quantity with more than two decimals keeps them.
QString quantityText(double q) {
  return common::roundCents(q) == q ? money(q) : QString::number(q, 'f', 3);
}

// The number a field holds when it holds one that is not 0: the test every recalculation makes
// before it runs ("", "-" and "." alone change nothing).
std::optional<double> nonZero(const QLineEdit* e) {
  const auto v = common::readNumber(e->text());
  if (!v || *v == 0) return std::nullopt;
  return v;
}

QLabel* priceCaption(QWidget* parent, const char* name, int y) {
  QLabel* l = ui::makeLabel(parent, QStringLiteral("0.00"), {110, y, 70, 20}, name);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace

TCBInvoiceDetailsForm::TCBInvoiceDetailsForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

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
  GSTLabel_ = ui::makeLabel(ContentGroup_, QStringLiteral("Tax :"), {10, 204, 90, 22}, "GSTLabel");
  GSTEdit_ = ui::makeEdit(ContentGroup_, "GSTEdit", {104, 204, 100, 22}, 14);
  for (QLineEdit* e : {UnitPriceEdit_, DiscountEdit_, QtyEdit_, ChargeEdit_, GSTEdit_})
    e->setAlignment(Qt::AlignRight);

  PricesGroup_ = ui::makeGroup(ContentGroup_, "PricesGroup", QString(), {226, 50, 190, 120});
  ui::makeLabel(PricesGroup_, QStringLiteral("Retail price :"), {8, 6, 100, 20});
  RetailLabel_ = priceCaption(PricesGroup_, "RetailLabel", 6);
  ui::makeLabel(PricesGroup_, QStringLiteral("Buy price :"), {8, 34, 100, 20});
  BuyLabel_ = priceCaption(PricesGroup_, "BuyLabel", 34);
  ui::makeLabel(PricesGroup_, QStringLiteral("Trade price :"), {8, 62, 100, 20});
  TradeLabel_ = priceCaption(PricesGroup_, "TradeLabel", 62);
  ui::makeLabel(PricesGroup_, QStringLiteral("Dist. price :"), {8, 90, 100, 20});
  DistLabel_ = priceCaption(PricesGroup_, "DistLabel", 90);
  PricesGroup_->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));

  VolumeGroup_ = ui::makeGroup(ContentGroup_, "VolumeGroup", QStringLiteral("  Volume discounts  "),
                               {226, 50, 190, 130});
  Break1Label_ = ui::makeLabel(VolumeGroup_, QString(), {12, 24, 160, 20}, "Break1Label");
  Break2Label_ = ui::makeLabel(VolumeGroup_, QString(), {12, 48, 160, 20}, "Break2Label");
  Break3Label_ = ui::makeLabel(VolumeGroup_, QString(), {12, 72, 160, 20}, "Break3Label");
  OverRideCheck_ = ui::makeCheckBox(VolumeGroup_, "OverRideCheck", QStringLiteral("Over ride"),
                                    {12, 100, 120, 22});
  VolumeGroup_->setVisible(false);

  BackOrderCheck_ =
      ui::makeCheckBox(DetailsGroup_, "BackOrderCheck",
                       QStringLiteral("Include \"on back order\"."), {112, 298, 220, 22});
  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save "), {428, 348, 88, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel "), {524, 348, 88, 28});
  setCancelButton(CancelBtn_);
  setExitButton(CancelBtn_);
  ui::chainTabOrder({DescEdit_, StockCodeEdit_, UnitPriceEdit_, DiscountEdit_, UnitsEdit_, QtyEdit_,
                     ChargeEdit_, GSTEdit_, OverRideCheck_, BackOrderCheck_, SaveBtn_, CancelBtn_});
  ui::installFocusHighlight(*this);
  resize(620, 386);
}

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
    if (company)
      setWindowTitle(QStringLiteral("Invoice details maintenance for : ") + company->busCode +
                     u' ' + company->busName);
    data::Query header(conn_);
    header.setSql({QStringLiteral("SELECT ZERORATED FROM CBINVOICE WHERE INVCLICOY = :sKey"),
                   QStringLiteral("ORDER BY RECNO LIMIT 1")});
    header.setString(QStringLiteral("sKey"), invoiceLinkKey(invoiceNo_, sCliCode, iCoyCode));
    header.open();
    const bool zeroRated = !header.isEmpty() && header.asInteger(CBInvoice::ZERORATED) == 1;
    pricing_ = company ? LinePricing(*company, zeroRated) : LinePricing();
    breaksInUse_ = priceBreaksInUse(conn_);
    clothing_ = stock::readStockMode(conn_, iCoyCode) == stock::StockMode::kClothing;
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not open all tables."));
  }
  BackOrderCheck_->setVisible(false);
  MessageLabel_->clear();
  GSTLabel_->setVisible(pricing_.registered);
  GSTEdit_->setVisible(pricing_.registered);
  if (adding()) {
    DetailsGroup_->setTitle(QStringLiteral(" Adding "));
    clearFields();
    DescEdit_->setFocus();
  } else {
    DetailsGroup_->setTitle(QStringLiteral(" Editing "));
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
  if (!pricing_.registered) GSTEdit_->setText(QStringLiteral("0"));
  showBreaks(false);
  OverRideCheck_->setChecked(false);
  filling_ = false;
}

void TCBInvoiceDetailsForm::showLine() {
  data::Query line(conn_);
  line.setSql({QStringLiteral("SELECT * FROM INVDETAIL WHERE RECNO = :iRecno")});
  line.setInteger(QStringLiteral("iRecno"), lineRecno_);
  line.open();
  if (line.isEmpty()) return clearFields();
  filling_ = true;
  const QString code = line.asString(InvDetail::STOCKNO);
  stock_ = !code.trimmed().isEmpty();
  const double gst = line.asFloat(InvDetail::LINEGST);
  const auto shown = pricing_.shown(stock_, line.asFloat(InvDetail::LINEAMT), gst,
                                    line.asFloat(InvDetail::UNITCHAR));
  DescEdit_->setText(line.asString(InvDetail::LINEDESC));
  StockCodeEdit_->setText(code);
  DiscountEdit_->setText(money(line.asFloat(InvDetail::LINEDISC)));
  UnitsEdit_->setText(line.asString(InvDetail::LINEITEM));
  QtyEdit_->setText(quantityText(line.asFloat(InvDetail::LINEUNITS)));
  UnitPriceEdit_->setText(money(shown.unitPrice));
  ChargeEdit_->setText(money(shown.charge));
  GSTEdit_->setText(pricing_.registered ? money(gst) : QStringLiteral("0"));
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

void TCBInvoiceDetailsForm::showBreaks(bool on) {
  if (!on) breaks_.reset();
  VolumeGroup_->setVisible(on);
  PricesGroup_->setVisible(!on);
  Break1Label_->setText(on ? breaks_->caption(0) : QString());
  Break2Label_->setText(on ? breaks_->caption(1) : QString());
  Break3Label_->setText(on ? breaks_->caption(2) : QString());
}

void TCBInvoiceDetailsForm::lookUp() {
  item_ = findLineItem(conn_, iCoyCode, StockCodeEdit_->text());
  stock_ = item_.has_value();
  if (!item_) {
    MessageLabel_->setText(QStringLiteral("Non-stock item!"));
    for (QLabel* l : {RetailLabel_, BuyLabel_, TradeLabel_, DistLabel_})
      l->setText(QStringLiteral("0.00"));
    showBreaks(false);
    return;
  }
  MessageLabel_->clear();
  BackOrderCheck_->setChecked(item_->backOrder);
  BackOrderCheck_->setVisible(item_->backOrder);
  RetailLabel_->setText(money(item_->retail));
  BuyLabel_->setText(money(item_->buy));
  TradeLabel_->setText(money(item_->trade));
  DistLabel_->setText(money(item_->distributor));
  filling_ = true;
  UnitsEdit_->setText(item_->units);
  if (adding()) DescEdit_->setText(item_->desc);
  filling_ = false;

  if (breaksInUse_) breaks_ = findPriceBreaks(conn_, iCoyCode, item_->matCode);
  showBreaks(breaks_.has_value());
  if (breaks_ && item_->barCode.isEmpty()) {
    TVoltarosBarCodeForm dialog(this);
    if (ui::showModal(dialog) == QDialog::Accepted && !dialog.sBarCode.isEmpty() &&
        storeItemBarCode(conn_, item_->recno, dialog.sBarCode))
      item_->barCode = dialog.sBarCode;
  }

  if (item_->active && adding() && clothing_ && item_->hasItems) {
    const stock::PieceChosen piece = stock::promptForPiece(this, iCoyCode, StockCodeEdit_->text(),
                                                           item_->desc, QStringLiteral("INV"));
    if (piece.noItems != 0) {
      filling_ = true;
      DescEdit_->setText(piece.itemDesc);
      QtyEdit_->setText(money(piece.noItems));
      filling_ = false;
    }
  }

  UnitPriceEdit_->setText(money(item_->retail));
  unitPriceChanged(false);

  if (!item_->active) {
    ui::refuse(this, QStringLiteral("This item has been discontinued!"));
  } else if (!item_->subGroup.isEmpty() && componentCount(conn_, iCoyCode, *item_) == 0) {
    ui::refuse(this, QStringLiteral("Stock item set as a package but has no components."));
  }
}

void TCBInvoiceDetailsForm::pickClicked() {
  std::unique_ptr<stock::ItemPicker> picker;
  if (hasStockLines(conn_, iCoyCode))
    picker = std::make_unique<stock::TListDisCodesForm>(this);
  else
    picker = std::make_unique<stock::TListMatCodesForm>(this);
  picker->iCoyCode = iCoyCode;
  picker->SelectButton->setEnabled(true);
  if (ui::showModal(*picker) != QDialog::Accepted || !picker->bSelected) return;
  StockCodeEdit_->setFocus();
  StockCodeEdit_->setText(picker->CodeHolder);
  codeEdited();
}

// --- pricing while typing -----------------------------------------------------------------------

void TCBInvoiceDetailsForm::quantityEdited() {
  bChanged = true;
  const auto q = nonZero(QtyEdit_);
  if (!q) return;
  if (breaks_ && !OverRideCheck_->isChecked()) {
    UnitPriceEdit_->setText(money(breaks_->unitRate(*q, item_->retail)));
    return unitPriceChanged(true);
  }
  recalcCharge(true);
}

void TCBInvoiceDetailsForm::unitPriceChanged(bool byQuantity) {
  const auto u = common::readNumber(UnitPriceEdit_->text());
  if (byQuantity) return recalcCharge(true);
  if (!u || *u <= 0) return;
  recalcCharge(false);
}

void TCBInvoiceDetailsForm::discountEdited() {
  const auto d = common::readNumber(DiscountEdit_->text());
  if (d && *d > 100) {
    ui::refuse(this, QStringLiteral("Discount cannot exceed 100 percent!"));
    DiscountEdit_->setText(QStringLiteral("0"));
  }
  // A quantity-break price includes GST whatever the setting, so its discount is taken off it
  // as it stands, with no GST added on top.
  if (common::readNumber(DiscountEdit_->text())) recalcCharge(false);
}

void TCBInvoiceDetailsForm::recalcCharge(bool byQuantity) {
  const auto q = nonZero(QtyEdit_);
  const auto u = nonZero(UnitPriceEdit_);
  if (!u) {
    if (byQuantity && adding() && q)
      ui::refuse(this, QStringLiteral("Please make sure you enter a unit price."));
    return;
  }
  if (!q) return;
  const double d = common::readNumber(DiscountEdit_->text()).value_or(0);
  const double charge =
      breaks_ ? LinePricing::calcVoltarosCharge(*q, *u, d) : pricing_.calcCharge(stock_, *q, *u, d);
  ChargeEdit_->setText(money(charge));
  chargeChanged();
}

void TCBInvoiceDetailsForm::chargeChanged() {
  if (pricing_.zeroRated) return;
  const auto charge = nonZero(ChargeEdit_);
  if (!charge) return;
  GSTEdit_->setText(pricing_.registered ? money(pricing_.lineGst(stock_, *charge))
                                        : QStringLiteral("0"));
}

// --- saving -------------------------------------------------------------------------------------

void TCBInvoiceDetailsForm::saveClicked() {
  LineValues v;
  const std::pair<QLineEdit*, const char*> numbers[] = {{QtyEdit_, "No of units"},
                                                        {UnitPriceEdit_, "Unit price"},
                                                        {DiscountEdit_, "Discount (%)"},
                                                        {ChargeEdit_, "Charge"},
                                                        {GSTEdit_, "Tax"}};
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    const QString text = numbers[i].first->text().trimmed();
    const auto n = text.isEmpty() ? std::optional<double>(0) : common::readNumber(text);
    if (!n) {
      ui::refuse(this, QStringLiteral("'%1' is not a valid number: %2")
                           .arg(text, QString::fromLatin1(numbers[i].second)));
      return;
    }
    values[i] = *n;
  }
  v.quantity = values[0];
  v.unitPrice = values[1];
  v.discount = values[2];
  v.charge = common::roundCents(values[3]);
  v.gst = common::roundCents(values[4]);
  if (v.charge == 0) {
    ui::refuse(this, QStringLiteral("You must enter a line amount."));
    return;
  }
  v.coyCode = iCoyCode;
  v.cliCode = sCliCode;
  v.invoiceNo = invoiceNo_;
  v.lineRecno = adding() ? 0 : lineRecno_;
  v.billed = bBilled;
  v.desc = DescEdit_->text();
  v.backOrder = !BackOrderCheck_->isHidden() && BackOrderCheck_->isChecked();
  v.stockNo = StockCodeEdit_->text();
  v.stockLine = stock_;
  v.unitOfMeasure = UnitsEdit_->text();
  v.today = today;
  LineOutcome out;
  try {
    out = saveInvoiceLine(conn_, v);
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return;
  }
  switch (out.refusal) {
    case LineRefusal::kNone:
      break;
    case LineRefusal::kNoCharge:
      ui::refuse(this, QStringLiteral("You must enter a line amount."));
      return;
    case LineRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      return;
    case LineRefusal::kNoInvoice:
    case LineRefusal::kNoLine:
    case LineRefusal::kNotPosted:
      ui::refuse(this, kNotSaved);
      return;
  }
  if (!out.inventoryUpdated)
    ui::refuse(this, QStringLiteral("Inventory not updated with new stock level for this item."));
  accept();
}

}  // namespace invoicing
