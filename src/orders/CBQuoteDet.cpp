/*
 * Prices and saves one quote line as its fields are typed. onActivate() reads the company, builds
 * pricing_ and then clears the fields for a new line or fills them from the stored one, so
 * everything after it depends on pricing_ being set. Typing runs down a chain: the code finds the
 * item and its price breaks, the quantity or unit price gives the charge, and the charge gives the
 * tax. The state shared along the way is stock_, item_ and breaks_, and filling_ stops the chain
 * while the window itself writes the fields. saveClicked() reads the fields back and hands them to
 * saveQuoteLine().
 */
#include "orders/CBQuoteDet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/QuoteDet.h"
#include "orders/QuoteRules.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"

namespace orders {

namespace QuoteDet = data::tables::QuoteDet;

using invoicing::lineMoney;
using invoicing::nonZeroIn;

namespace {

// Shown both for a database error and for a refusal by saveQuoteLine() other than a missing
// charge.
const QString kNotSaved = QStringLiteral("Save not successful, try again.");
const QString kNoCharge = QStringLiteral("You must enter a line amount.");

}  // namespace

TCBQuoteDetailsForm::TCBQuoteDetailsForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

// lineRecno matters only for "ED": when adding, neither the filling of the fields nor the save
// reads it.
void TCBQuoteDetailsForm::setQuoteLine(const QString& quoteNo, uint32_t lineRecno) {
  quoteNo_ = quoteNo.trimmed();
  lineRecno_ = lineRecno;
}

void TCBQuoteDetailsForm::buildLayout() {
  setObjectName(QStringLiteral("CBQuoteDetailsForm"));
  setGeometryRecord(QStringLiteral("CBQuoteDetailsForm"));
  DetailsGroup_ = ui::makeGroup(this, "DetailsGroup", QStringLiteral(" Adding "), {8, 8, 604, 300});
  ui::makeLabel(DetailsGroup_, QStringLiteral("Description :"), {12, 26, 90, 22});
  DescEdit_ = ui::makeEdit(DetailsGroup_, "DescEdit", {104, 26, 488, 22}, QuoteDet::LINEDESC.width);

  ContentGroup_ = ui::makeGroup(DetailsGroup_, "ContentGroup", QStringLiteral("  Line Content"),
                                {8, 58, 588, 232});
  ui::makeLabel(ContentGroup_, QStringLiteral("Stock code :"), {10, 24, 90, 22});
  StockCodeEdit_ =
      ui::makeEdit(ContentGroup_, "StockCodeEdit", {104, 24, 170, 22}, QuoteDet::STOCKNO.width);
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
      ui::makeEdit(ContentGroup_, "UnitsEdit", {104, 114, 100, 22}, QuoteDet::LINEITEM.width);
  ui::makeLabel(ContentGroup_, QStringLiteral("No of units  :"), {10, 144, 90, 22});
  QtyEdit_ = ui::makeEdit(ContentGroup_, "QtyEdit", {104, 144, 100, 22}, 12);
  ui::makeLabel(ContentGroup_, QStringLiteral("Charge : "), {10, 174, 90, 22});
  ChargeEdit_ = ui::makeEdit(ContentGroup_, "ChargeEdit", {104, 174, 100, 22}, 14);
  // The label has no member of its own. onActivate() finds it by the object name given here and
  // sets its text once the company's pricing is known, so the two names must stay equal.
  ui::makeLabel(ContentGroup_, QString(), {208, 174, 90, 22}, "ChargeBasisLabel");
  GSTLabel_ = ui::makeLabel(ContentGroup_, QStringLiteral("Tax :"), {10, 204, 90, 22}, "GSTLabel");
  GSTEdit_ = ui::makeEdit(ContentGroup_, "GSTEdit", {104, 204, 100, 22}, 14);
  for (QLineEdit* e : {UnitPriceEdit_, DiscountEdit_, QtyEdit_, ChargeEdit_, GSTEdit_})
    e->setAlignment(Qt::AlignRight);

  // Quotes show three of the item's prices: the box is cut above its fourth row.
  prices_ = invoicing::addPriceBoxes(ContentGroup_, 226, 50);
  prices_.prices->resize(prices_.prices->width(), 86);
  prices_.dist->setVisible(false);

  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {428, 318, 88, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {524, 318, 88, 28});
  setCancelButton(CancelBtn_);
  setExitButton(CancelBtn_);
  ui::chainTabOrder({DescEdit_, StockCodeEdit_, UnitPriceEdit_, DiscountEdit_, UnitsEdit_, QtyEdit_,
                     ChargeEdit_, GSTEdit_, prices_.overRide, SaveBtn_, CancelBtn_});
  ui::installFocusHighlight(*this);
  resize(620, 356);
}

// textEdited fires for the user's typing, not for setText(). A handler that writes a field must
// therefore call the next step itself, as recalcCharge() calls chargeChanged() and pickClicked()
// calls codeChanged(). No handler is bound here to GSTEdit_ or UnitsEdit_, so typing a tax or a
// unit of measure changes no other field.
void TCBQuoteDetailsForm::wire() {
  ui::on(StockCodeEdit_, &QLineEdit::textEdited, this, [this] { codeChanged(); });
  ui::onClicked(MatListBtn_, this, [this] { pickClicked(); });
  ui::on(QtyEdit_, &QLineEdit::textEdited, this, [this] { quantityChanged(); });
  ui::on(UnitPriceEdit_, &QLineEdit::textEdited, this, [this] { unitPriceChanged(); });
  ui::on(DiscountEdit_, &QLineEdit::textEdited, this, [this] { discountChanged(); });
  ui::on(ChargeEdit_, &QLineEdit::textEdited, this, [this] { chargeChanged(); });
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { reject(); });
}

void TCBQuoteDetailsForm::onActivate() {
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    if (company)
      setWindowTitle(QStringLiteral("Quote details maintenance for : ") + company->busCode + u' ' +
                     company->busName);
    // Built before the fields are filled, because showLine() converts the stored amounts with it.
    // Without a company row the default pricing is used.
    pricing_ = company ? invoicing::LinePricing(*company, false) : invoicing::LinePricing();
    // The quote window's reading of the setting is the one the editor prices with.
    pricing_.stockExTax = bAddTax;
    for (QLabel* l : findChildren<QLabel*>(QStringLiteral("ChargeBasisLabel")))
      l->setText(pricing_.chargeBasis());
    // The starting point for numbering a new line; saveClicked() counts on from it. An edited line
    // is found by its record number, so it needs no such start.
    if (adding()) lineNo_ = lastQuoteLine(conn_, iCoyCode, sCliCode, quoteNo_);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not open all tables."));
  }
  MessageLabel_->clear();
  GSTLabel_->setVisible(pricing_.registered);
  GSTEdit_->setVisible(pricing_.registered);
  if (adding()) {
    DetailsGroup_->setTitle(QStringLiteral(" Adding "));
    clearFields();
  } else {
    DetailsGroup_->setTitle(QStringLiteral(" Editing "));
    showLine();
  }
  DescEdit_->setFocus();
}

void TCBQuoteDetailsForm::onClose() { conn_.disconnect(); }

// Sets the blank state of a new line, and also serves showLine() when the stored line is no longer
// there. Dropping breaks_ makes the next quantity use the typed unit price instead of an earlier
// item's price breaks.
void TCBQuoteDetailsForm::clearFields() {
  filling_ = true;
  DescEdit_->clear();
  StockCodeEdit_->clear();
  UnitsEdit_->clear();
  for (QLineEdit* e : {UnitPriceEdit_, QtyEdit_, DiscountEdit_, ChargeEdit_, GSTEdit_})
    e->setText(QStringLiteral("0.00"));
  if (!pricing_.registered) GSTEdit_->setText(QStringLiteral("0"));
  breaks_.reset();
  invoicing::showPriceBreaks(prices_, nullptr);
  prices_.overRide->setChecked(false);
  filling_ = false;
}

// The stock code runs its look-up (labels, breaks, the discontinued warning, the bar-code
// dialog); the stored figures then go over what it proposed.
void TCBQuoteDetailsForm::showLine() {
  data::Query line(conn_);
  line.setSql({QStringLiteral("SELECT * FROM QUOTEDET WHERE RECNO = :iRecno")});
  line.setInteger(QStringLiteral("iRecno"), lineRecno_);
  line.open();
  if (line.isEmpty()) return clearFields();
  filling_ = true;
  DescEdit_->setText(line.asString(QuoteDet::LINEDESC));
  StockCodeEdit_->setText(line.asString(QuoteDet::STOCKNO));
  // This must come before the amounts are converted, since lookUp() sets stock_ and
  // pricing_.shown() depends on it. With filling_ already true, the look-up proposes no unit price
  // and recalculates no charge.
  if (!StockCodeEdit_->text().isEmpty()) lookUp();
  const double gst = line.asFloat(QuoteDet::LINEGST);
  const auto shown = pricing_.shown(stock_, line.asFloat(QuoteDet::LINEAMT), gst,
                                    line.asFloat(QuoteDet::UNITCHAR));
  UnitPriceEdit_->setText(lineMoney(shown.unitPrice));
  ChargeEdit_->setText(lineMoney(shown.charge));
  // Written after the look-up, which put the item's own unit here; the stored unit of the line
  // wins.
  UnitsEdit_->setText(line.asString(QuoteDet::LINEITEM));
  QtyEdit_->setText(invoicing::lineQuantityText(line.asFloat(QuoteDet::LINEUNITS)));
  DiscountEdit_->setText(lineMoney(line.asFloat(QuoteDet::LINEDISC)));
  GSTEdit_->setText(pricing_.registered ? lineMoney(gst) : QStringLiteral("0"));
  filling_ = false;
}

// --- the stock code -----------------------------------------------------------------------------

// An emptied code makes the line one without stock; it looks nothing up.
void TCBQuoteDetailsForm::codeChanged() {
  if (filling_) return;
  if (!StockCodeEdit_->text().isEmpty()) return lookUp();
  stock_ = false;
  item_.reset();
  breaks_.reset();
  invoicing::showPriceBreaks(prices_, nullptr);
}

void TCBQuoteDetailsForm::lookUp() {
  // item_, stock_ and breaks_ change together here: a code that is not found clears all three, so
  // breaks_ is never set without an item_. quantityChanged() relies on that when it reads
  // item_->retail unchecked.
  item_ = invoicing::findLineItem(conn_, iCoyCode, StockCodeEdit_->text());
  stock_ = item_.has_value();
  if (!item_) {
    MessageLabel_->setText(QStringLiteral("Non-stock item!"));
    for (QLabel* l : {prices_.retail, prices_.buy, prices_.trade})
      l->setText(QStringLiteral("0.00"));
    breaks_.reset();
    invoicing::showPriceBreaks(prices_, nullptr);
    return;
  }
  MessageLabel_->clear();
  // The earlier value is kept and put back instead of plain false, because showLine() calls this
  // with filling_ true and still has fields to write afterwards.
  const bool filling = std::exchange(filling_, true);
  // An edited line keeps its stored description; only a new line takes the item's.
  if (adding()) DescEdit_->setText(item_->desc);
  prices_.retail->setText(lineMoney(item_->retail));
  prices_.buy->setText(lineMoney(item_->buy));
  prices_.trade->setText(lineMoney(item_->trade));
  UnitsEdit_->setText(item_->units);
  filling_ = filling;

  breaks_ = invoicing::showItemBreaks(this, conn_, iCoyCode, bPriceBreaks, *item_, prices_);
  // Only a code the user typed or picked reprices the line. The retail price is shown first, so it
  // stands when no quantity has been entered yet. With a quantity present, breaks_ may replace it
  // with the rate for that quantity.
  if (!filling_) {
    UnitPriceEdit_->setText(lineMoney(pricing_.unitPrice(item_->retail)));
    // Units typed before the code take the item's price for that quantity.
    if (breaks_)
      quantityChanged();
    else
      unitPriceChanged();
  }
  if (!item_->active) ui::refuse(this, QStringLiteral("This item has been discontinued!"));
}

void TCBQuoteDetailsForm::pickClicked() {
  const auto code = invoicing::pickStockCode(this, conn_, iCoyCode);
  if (!code) return;
  StockCodeEdit_->setFocus();
  StockCodeEdit_->setText(*code);
  // Setting the text does not fire textEdited, so the look-up is started by hand.
  codeChanged();
}

// --- pricing while typing -----------------------------------------------------------------------

void TCBQuoteDetailsForm::quantityChanged() {
  // An empty, unreadable or zero quantity leaves the unit price and the charge as they are. With
  // breaks in use and the override box clear, the rate for the quantity overwrites the unit price;
  // with the box ticked, the price in the field is kept and multiplied.
  if (filling_) return;
  const auto q = nonZeroIn(QtyEdit_);
  if (!q) return;
  if (breaks_ && !prices_.overRide->isChecked()) {
    UnitPriceEdit_->setText(lineMoney(breaks_->unitRate(*q, item_->retail)));
    return recalcCharge(false);
  }
  // A missing unit price is reported only for an item without breaks or a line without stock.
  recalcCharge(!breaks_);
}

void TCBQuoteDetailsForm::unitPriceChanged() {
  // A price that is unreadable, zero or negative, as it may be halfway through typing, leaves the
  // last charge in place.
  if (filling_) return;
  const auto u = common::readNumber(UnitPriceEdit_->text());
  if (u && *u > 0) recalcCharge(false);
}

// A discount typed after the units comes off the charge at once, so that the charge saved is the
// discounted one the line's discount says it is.
void TCBQuoteDetailsForm::discountChanged() {
  if (filling_) return;
  // An emptied field counts as no discount and brings back the full charge. Text that is not yet a
  // number changes nothing.
  if (common::readNumber(DiscountEdit_->text()) || DiscountEdit_->text().trimmed().isEmpty())
    recalcCharge(false);
}

// Does nothing without a non-zero quantity, so a charge typed directly on a line without units is
// not overwritten. A negative quantity is let through, but the unit price must be above zero.
void TCBQuoteDetailsForm::recalcCharge(bool told) {
  const auto q = nonZeroIn(QtyEdit_);
  if (!q) return;
  const auto u = common::readNumber(UnitPriceEdit_->text());
  if (!u || *u <= 0) {
    if (told)
      ui::refuse(this, QStringLiteral("If you enter'No of Units' you must enter a unit price."));
    return;
  }
  const double d = common::readNumber(DiscountEdit_->text()).value_or(0);
  // A quantity-break price includes GST whatever the settings.
  const double charge =
      breaks_ ? pricing_.breakCharge(*q, *u, d) : pricing_.calcCharge(stock_, *q, *u, d);
  // The charge is set by code here, so the tax has to be brought along by the explicit call that
  // follows.
  ChargeEdit_->setText(lineMoney(charge));
  chargeChanged();
}

void TCBQuoteDetailsForm::chargeChanged() {
  if (filling_) return;
  invoicing::taxFollowsCharge(pricing_, stock_, ChargeEdit_, GSTEdit_);
}

// --- saving -------------------------------------------------------------------------------------

void TCBQuoteDetailsForm::saveClicked() {
  QuoteLineValues v;
  // The order of this list fixes the meaning of values[0] to values[4] below; a field added or
  // moved must change both.
  const std::pair<QLineEdit*, QString> numbers[] = {{QtyEdit_, QStringLiteral("No of units")},
                                                    {UnitPriceEdit_, QStringLiteral("Unit price")},
                                                    {DiscountEdit_, QStringLiteral("Discount (%)")},
                                                    {ChargeEdit_, QStringLiteral("Charge")},
                                                    {GSTEdit_, QStringLiteral("Tax")}};
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    const auto n = ui::readNumberField(this, *numbers[i].first, numbers[i].second, 0.0);
    // The first field that gives no number ends the save, before anything is written and before a
    // line number is used.
    if (!n) return;
    values[i] = *n;
  }
  v.quantity = values[0];
  v.unitPrice = values[1];
  v.discount = values[2];
  v.charge = common::roundCents(values[3]);
  v.gst = common::roundCents(values[4]);
  // Tested after rounding, so a charge of 0.004 counts as zero and is refused. A negative charge
  // passes.
  if (v.charge == 0) {
    ui::refuse(this, kNoCharge);
    return;
  }
  // Counted up at each attempt that gets this far, so a retry after a failed save proposes a fresh
  // number. If lastQuoteLine() gave 4, the first attempt proposes 5 and the next one 6.
  if (adding()) ++lineNo_;
  v.coyCode = iCoyCode;
  v.cliCode = sCliCode;
  v.quoteNo = quoteNo_;
  // Record 0 stands for a new line.
  v.lineRecno = adding() ? 0 : lineRecno_;
  v.proposedLineNo = lineNo_;
  v.desc = DescEdit_->text();
  v.stockNo = StockCodeEdit_->text();
  v.stockLine = stock_;
  v.unitOfMeasure = UnitsEdit_->text();
  QuoteLineOutcome out;
  try {
    out = saveQuoteLine(conn_, v);
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return;
  }
  // saveQuoteLine() judges the charge itself too, and its refusal gets the same words as the test
  // above. After any refusal the window stays open with the fields as typed.
  if (out.refusal == QuoteRefusal::kNoCharge) {
    ui::refuse(this, kNoCharge);
    return;
  }
  if (out.refusal != QuoteRefusal::kNone) {
    ui::refuse(this, kNotSaved);
    return;
  }
  accept();
}

}  // namespace orders
