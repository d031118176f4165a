/*
 * Adds or edits one line of a job invoice on one of three pages: general and stock, labour, or
 * plant. onActivate opens the connection, sets up the pricing, then clears all pages for a new
 * line or loads the page that sDetType selects. Typing runs the page's own handlers, which look up
 * the code, work out the charge and let the tax follow. The pages share pricing_ and the filling_
 * flag, which keeps a line being loaded from having its stored amounts replaced. saveClicked turns
 * the current page into a LineValues for saveLineTold.
 */
#include "invoicing/CBJCInvDetails.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "clients/EmpList.h"
#include "clients/PltList.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/InvDetail.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"
#include "ui/widgets.h"

namespace invoicing {

namespace InvDetail = data::tables::InvDetail;

namespace {

// Shared by the discount checks of the three pages, so they give the same message.
const QString kDiscountTooHigh = QStringLiteral("Discount cannot exceed 100 percent!");

// Makes a right-aligned field for a number. A computed one is read-only and is filled by the
// handlers, yet a click still reaches it so that its text can be selected and copied. Callers with
// shorter numbers narrow the length of 14 afterwards.
QLineEdit* amountEdit(QWidget* parent, const char* name, int y, bool computed) {
  QLineEdit* e = ui::makeEdit(parent, name, {120, y, 100, 22}, 14);
  e->setAlignment(Qt::AlignRight);
  e->setReadOnly(computed);
  if (computed) e->setFocusPolicy(Qt::ClickFocus);  // Tab skips what cannot be typed in
  return e;
}

}  // namespace

// The layout comes first because wire uses the widget pointers it sets.
TCBJCInvoiceDetailsForm::TCBJCInvoiceDetailsForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

// Must run before the window is shown: onActivate reads the invoice number for the zero rating and
// showLine reads the record number.
void TCBJCInvoiceDetailsForm::setInvoiceLine(const QString& invoiceNo, uint32_t lineRecno) {
  invoiceNo_ = invoiceNo.trimmed();
  lineRecno_ = lineRecno;
}

void TCBJCInvoiceDetailsForm::buildLayout() {
  setObjectName(QStringLiteral("CBJCInvoiceDetailsForm"));
  setGeometryRecord(QStringLiteral("CBJCInvoiceDetailsForm"));
  DetailsGroup_ = ui::makeGroup(this, "DetailsGroup", QStringLiteral(" Adding "), {8, 8, 624, 392});
  PageControl1_ = new ui::PageControl(DetailsGroup_);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  PageControl1_->setGeometry(8, 22, 608, 362);
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("GeneralSheet"));
  auto* labour = new QWidget;
  labour->setObjectName(QStringLiteral("LabourSheet"));
  auto* plant = new QWidget;
  plant->setObjectName(QStringLiteral("PlantSheet"));
  // The order of these calls fixes the tab indexes, and kGeneralPage, kLabourPage and kPlantPage
  // have to match it. onActivate, showLine and saveClicked choose the page by those constants.
  PageControl1_->addTab(general, QStringLiteral("General and stock "));
  PageControl1_->addTab(labour, QStringLiteral(" Labour  "));
  PageControl1_->addTab(plant, QStringLiteral(" Plant"));
  buildGeneralPage(general);
  buildLabourPage(labour);
  buildPlantPage(plant);

  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {448, 410, 88, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {544, 410, 88, 28});
  setCancelButton(CancelBtn_);
  setExitButton(CancelBtn_);
  ui::installFocusHighlight(*this);
  resize(640, 448);
}

void TCBJCInvoiceDetailsForm::buildGeneralPage(QWidget* page) {
  ui::makeLabel(page, QStringLiteral("Description :"), {10, 12, 100, 22});
  DescEdit_ = ui::makeEdit(page, "DescEdit", {120, 12, 470, 22}, InvDetail::LINEDESC.width);
  ui::makeLabel(page, QStringLiteral("Stock code :"), {10, 44, 100, 22});
  StockCodeEdit_ =
      ui::makeEdit(page, "StockCodeEdit", {120, 44, 170, 22}, InvDetail::STOCKNO.width);
  MatListBtn_ = ui::makeLookupButton(page, "MatListBtn", {294, 44, 26, 22});
  MatListBtn_->setToolTip(QStringLiteral("Select from the stock list"));
  MessageLabel_ = ui::makeLabel(page, QString(), {328, 44, 200, 22}, "MessageLabel");
  MessageLabel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));

  ui::makeLabel(page, QStringLiteral("Unit price :"), {10, 76, 100, 22});
  UnitPriceEdit_ = amountEdit(page, "UnitPriceEdit", 76, false);
  ui::makeLabel(page, QStringLiteral("Discount (%) :"), {10, 106, 100, 22});
  DiscountEdit_ = amountEdit(page, "DiscountEdit", 106, false);
  DiscountEdit_->setMaxLength(8);
  ui::makeLabel(page, QStringLiteral("Units : "), {10, 136, 100, 22});
  UnitsEdit_ = ui::makeEdit(page, "UnitsEdit", {120, 136, 100, 22}, InvDetail::LINEITEM.width);
  ui::makeLabel(page, QStringLiteral("No of units  :"), {10, 166, 100, 22});
  QtyEdit_ = amountEdit(page, "QtyEdit", 166, false);
  QtyEdit_->setMaxLength(12);
  ui::makeLabel(page, QStringLiteral("Charge : "), {10, 196, 100, 22});
  ChargeEdit_ = amountEdit(page, "ChargeEdit", 196, false);
  // Left empty here; onActivate finds the label by its object name and fills in the charge basis.
  // The matching labels on the other two pages work the same way, so a renamed one would stay
  // blank.
  ui::makeLabel(page, QString(), {224, 196, 80, 22}, "ChargeBasisLabel");
  GSTLabel_ = ui::makeLabel(page, QStringLiteral("Tax :"), {10, 226, 100, 22}, "GSTLabel");
  GSTEdit_ = amountEdit(page, "GSTEdit", 226, false);

  prices_ = addPriceBoxes(page, 250, 72);

  BackOrderCheck_ = ui::makeCheckBox(
      page, "BackOrderCheck", QStringLiteral("Include 'on back order'"), {120, 262, 220, 22});
  ui::chainTabOrder({DescEdit_, StockCodeEdit_, UnitPriceEdit_, DiscountEdit_, UnitsEdit_, QtyEdit_,
                     ChargeEdit_, GSTEdit_, prices_.overRide, BackOrderCheck_});
}

// Charge and tax are computed fields on this page: the user enters the employee, hours, rate kind
// and discount, and labourEdited works out the rest.
void TCBJCInvoiceDetailsForm::buildLabourPage(QWidget* page) {
  ui::makeLabel(page, QStringLiteral("Employee :"), {10, 12, 100, 22});
  EmpCodeEdit_ = ui::makeEdit(page, "EmpCodeEdit", {120, 12, 120, 22}, InvDetail::STOCKNO.width);
  EmpListBtn_ = ui::makeLookupButton(page, "EmpListBtn", {244, 12, 26, 22});
  EmpListBtn_->setToolTip(QStringLiteral("Select from the employees"));
  EmpNameLabel_ = ui::makeLabel(page, QString(), {280, 12, 310, 22}, "EmpNameLabel");
  ui::makeLabel(page, QStringLiteral("Hours :"), {10, 44, 100, 22});
  HoursEdit_ = amountEdit(page, "HoursEdit", 44, false);
  HoursEdit_->setMaxLength(12);
  ui::makeLabel(page, QStringLiteral("Rate :"), {10, 80, 100, 22});
  // The three buttons share this group as their parent, which makes Qt keep at most one of them
  // checked. Disabling the group for a billed line locks them together.
  RateGroup_ = ui::makeGroup(page, "RateGroup", QString(), {120, 74, 160, 88});
  NormalRadio_ =
      ui::makeRadio(RateGroup_, "NormalRadio", QStringLiteral("Normal time"), {10, 6, 140, 22});
  OverRadio_ =
      ui::makeRadio(RateGroup_, "OverRadio", QStringLiteral("Over time"), {10, 32, 140, 22});
  DoubleRadio_ =
      ui::makeRadio(RateGroup_, "DoubleRadio", QStringLiteral("Double time"), {10, 58, 140, 22});
  ui::makeLabel(page, QStringLiteral("Description :"), {10, 172, 100, 22});
  EmpDescEdit_ = ui::makeEdit(page, "EmpDescEdit", {120, 172, 470, 22}, InvDetail::LINEDESC.width);
  ui::makeLabel(page, QStringLiteral("Discount (%) :"), {10, 204, 100, 22});
  EmpDiscEdit_ = amountEdit(page, "EmpDiscEdit", 204, false);
  EmpDiscEdit_->setMaxLength(8);
  ui::makeLabel(page, QStringLiteral("Charge amount : "), {10, 236, 110, 22});
  EmpChargeEdit_ = amountEdit(page, "EmpChargeEdit", 236, true);
  ui::makeLabel(page, QString(), {224, 236, 80, 22}, "EmpChargeBasisLabel");
  EmpTaxLabel_ = ui::makeLabel(page, QStringLiteral("Tax : "), {10, 266, 100, 22}, "EmpTaxLabel");
  EmpTaxEdit_ = amountEdit(page, "EmpTaxEdit", 266, true);
  ui::chainTabOrder({EmpCodeEdit_, HoursEdit_, NormalRadio_, OverRadio_, DoubleRadio_, EmpDescEdit_,
                     EmpDiscEdit_, EmpChargeEdit_, EmpTaxEdit_});
}

// As on the labour page, charge and tax cannot be typed; they come from the units, the plant
// item's charge rate and the discount.
void TCBJCInvoiceDetailsForm::buildPlantPage(QWidget* page) {
  ui::makeLabel(page, QStringLiteral("Code : "), {10, 12, 100, 22});
  PlantCodeEdit_ =
      ui::makeEdit(page, "PlantCodeEdit", {120, 12, 170, 22}, InvDetail::STOCKNO.width);
  PlantListBtn_ = ui::makeLookupButton(page, "PlantListBtn", {294, 12, 26, 22});
  PlantListBtn_->setToolTip(QStringLiteral("Select from the plant items"));
  PlantNameLabel_ = ui::makeLabel(page, QString(), {330, 12, 260, 22}, "PlantNameLabel");
  ui::makeLabel(page, QStringLiteral("Description :"), {10, 44, 100, 22});
  PlantDescEdit_ =
      ui::makeEdit(page, "PlantDescEdit", {120, 44, 470, 22}, InvDetail::LINEDESC.width);
  ui::makeLabel(page, QStringLiteral("Units :"), {10, 76, 100, 22});
  PlantUnitsEdit_ = amountEdit(page, "PlantUnitsEdit", 76, false);
  PlantUnitsEdit_->setMaxLength(12);
  ui::makeLabel(page, QStringLiteral("Discount (%) :"), {10, 108, 100, 22});
  PlantDiscEdit_ = amountEdit(page, "PlantDiscEdit", 108, false);
  PlantDiscEdit_->setMaxLength(8);
  ui::makeLabel(page, QStringLiteral("Charge amount :"), {10, 140, 110, 22});
  PlantChargeEdit_ = amountEdit(page, "PlantChargeEdit", 140, true);
  ui::makeLabel(page, QString(), {224, 140, 80, 22}, "PlantChargeBasisLabel");
  PlantTaxLabel_ =
      ui::makeLabel(page, QStringLiteral("Tax :"), {10, 170, 100, 22}, "PlantTaxLabel");
  PlantTaxEdit_ = amountEdit(page, "PlantTaxEdit", 170, true);
  ui::chainTabOrder({PlantCodeEdit_, PlantDescEdit_, PlantUnitsEdit_, PlantDiscEdit_,
                     PlantChargeEdit_, PlantTaxEdit_});
}

// The handlers listen to textEdited, which setText does not emit. They can therefore fill other
// fields without calling each other in a loop, and code that sets a field calls the handler itself
// where the change should count.
void TCBJCInvoiceDetailsForm::wire() {
  // The filter notes why the focus left either code field, so that movingToAField can answer when
  // editingFinished arrives.
  EmpCodeEdit_->installEventFilter(this);
  PlantCodeEdit_->installEventFilter(this);
  ui::on(StockCodeEdit_, &QLineEdit::textEdited, this, [this] { codeEdited(); });
  ui::onClicked(MatListBtn_, this, [this] { pickItem(); });
  ui::on(QtyEdit_, &QLineEdit::textEdited, this, [this] { quantityEdited(); });
  ui::on(UnitPriceEdit_, &QLineEdit::textEdited, this, [this] { unitPriceEdited(); });
  ui::on(DiscountEdit_, &QLineEdit::textEdited, this, [this] { discountEdited(); });
  ui::on(ChargeEdit_, &QLineEdit::textEdited, this, [this] { chargeChanged(); });

  // While typing, a code that matches nobody is not reported, since it may just be incomplete.
  // editingFinished below makes the second pass, with leaving set, which does report it.
  ui::on(EmpCodeEdit_, &QLineEdit::textEdited, this, [this] { employeeEdited(false); });
  ui::on(EmpCodeEdit_, &QLineEdit::editingFinished, this, [this] {
    if (movingToAField()) employeeEdited(true);
  });
  ui::onClicked(EmpListBtn_, this, [this] { pickEmployee(); });
  ui::on(HoursEdit_, &QLineEdit::textEdited, this, [this] { labourEdited(HoursEdit_); });
  ui::on(EmpDiscEdit_, &QLineEdit::textEdited, this, [this] { labourEdited(EmpDiscEdit_); });

  ui::on(PlantCodeEdit_, &QLineEdit::textEdited, this, [this] { plantEdited(false); });
  ui::on(PlantCodeEdit_, &QLineEdit::editingFinished, this, [this] {
    if (movingToAField()) plantEdited(true);
  });
  ui::onClicked(PlantListBtn_, this, [this] { pickPlant(); });
  ui::on(PlantUnitsEdit_, &QLineEdit::textEdited, this, [this] { plantUnitsEdited(); });
  ui::on(PlantDiscEdit_, &QLineEdit::textEdited, this, [this] { plantDiscountEdited(); });

  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { reject(); });
}

// A code is told as not found only when the user moves on to another field: not when leaving it
// for 'Cancel', a picker or another window.
bool TCBJCInvoiceDetailsForm::movingToAField() const {
  // Tab and Shift+Tab count as moving on. For example, typing an unknown code and pressing Tab
  // gives true, and the code is then reported as not found.
  switch (codeLeftFor_) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
      return true;
    // By the time this runs focusWidget already names the widget that was clicked, so a click on
    // Cancel can be told from a click on another field.
    case Qt::MouseFocusReason:
      return QApplication::focusWidget() != CancelBtn_;
    // Covers, among others, the focus lost when another window becomes active or a popup opens.
    default:
      return false;
  }
}

// Runs before the field's own handler, which then reports the end of the editing.
bool TCBJCInvoiceDetailsForm::eventFilter(QObject* watched, QEvent* event) {
  // Only the reason is noted. The event still goes to the base class, so the field handles its
  // loss of focus as usual.
  if (event->type() == QEvent::FocusOut && (watched == EmpCodeEdit_ || watched == PlantCodeEdit_))
    codeLeftFor_ = static_cast<QFocusEvent*>(event)->reason();
  return ui::Window::eventFilter(watched, event);
}

void TCBJCInvoiceDetailsForm::onActivate() {
  // Starts as false so that the labour tab stays disabled when the tables could not be opened.
  bool employees = false;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode);
    if (company) setWindowTitle(lineWindowTitle(*company));
    const bool zeroRated = invoiceZeroRated(conn_, invoiceNo_, sCliCode, iCoyCode);
    // Without a company record the pricing is left in its default state. The object is replaced as
    // a whole here, so stockExTax has to be set after this line.
    pricing_ = company ? LinePricing(*company, zeroRated) : LinePricing();
    // Job lines take stock prices as they stand: no tax is added on top of them.
    pricing_.stockExTax = false;
    for (const char* name : {"ChargeBasisLabel", "EmpChargeBasisLabel", "PlantChargeBasisLabel"})
      if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setText(pricing_.chargeBasis());
    // Handed to labourCharge with the hours; it is 0 when there is no company record.
    perHour_ = company ? unitsPerHour(company->noMinutes) : 0.0;
    breaksInUse_ = priceBreaksInUse(conn_);
    employees = hasEmployees(conn_, iCoyCode);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not open all tables."));
  }
  BackOrderCheck_->setVisible(false);
  MessageLabel_->clear();
  // Label and field are hidden together on each page when the company is not registered. The
  // hidden fields keep a number, because saving still reads them.
  for (QWidget* w : {static_cast<QWidget*>(GSTLabel_), static_cast<QWidget*>(GSTEdit_),
                     static_cast<QWidget*>(EmpTaxLabel_), static_cast<QWidget*>(EmpTaxEdit_),
                     static_cast<QWidget*>(PlantTaxLabel_), static_cast<QWidget*>(PlantTaxEdit_)})
    w->setVisible(pricing_.registered);

  if (adding()) {
    DetailsGroup_->setTitle(QStringLiteral(" Adding "));
    clearFields();
    PageControl1_->setTabEnabled(kGeneralPage, true);
    // Without employees there is nobody to charge for, so a new line cannot be a labour line.
    PageControl1_->setTabEnabled(kLabourPage, employees);
    PageControl1_->setTabEnabled(kPlantPage, true);
    PageControl1_->setCurrentIndex(kGeneralPage);
    DescEdit_->setFocus();
    return;
  }
  DetailsGroup_->setTitle(QStringLiteral(" Editing "));
  // "EMP" opens the labour page and "PLT" the plant page; any other value, an empty one included,
  // opens the general page.
  const int page = sDetType == u"EMP"   ? kLabourPage
                   : sDetType == u"PLT" ? kPlantPage
                                        : kGeneralPage;
  // Only the line's own page stays enabled, so an edited line cannot be turned into another kind.
  for (int i : {kGeneralPage, kLabourPage, kPlantPage}) PageControl1_->setTabEnabled(i, i == page);
  // Has to come before showLine, which decides by the current page which fields to fill.
  PageControl1_->setCurrentIndex(page);
  showLine();
  // A billed line keeps its amounts: only its description may change.
  for (QWidget* w : std::initializer_list<QWidget*>{
           StockCodeEdit_, MatListBtn_, UnitPriceEdit_, DiscountEdit_, UnitsEdit_, QtyEdit_,
           ChargeEdit_, GSTEdit_, prices_.volume, EmpCodeEdit_, EmpListBtn_, HoursEdit_, RateGroup_,
           EmpDiscEdit_, PlantCodeEdit_, PlantListBtn_, PlantUnitsEdit_, PlantDiscEdit_})
    w->setEnabled(!bBilled);
  // The rate buttons are disabled on a billed line, so the focus goes to the description, which
  // can still be edited. The other two pages start at the description either way.
  if (page == kLabourPage)
    (bBilled ? static_cast<QWidget*>(EmpDescEdit_) : NormalRadio_)->setFocus();
  else
    (page == kPlantPage ? PlantDescEdit_ : DescEdit_)->setFocus();
}

// Ends the connection that onActivate opened.
void TCBJCInvoiceDetailsForm::onClose() { conn_.disconnect(); }

void TCBJCInvoiceDetailsForm::setMoney(QLineEdit* e, double v) { e->setText(lineMoney(v)); }

// Resets the fields of all three pages, not just the visible one. filling_ is held on meanwhile,
// so that handlers called in between do not look anything up or recalculate.
void TCBJCInvoiceDetailsForm::clearFields() {
  filling_ = true;
  for (QLineEdit* e : {DescEdit_, StockCodeEdit_, UnitsEdit_, EmpCodeEdit_, EmpDescEdit_,
                       PlantCodeEdit_, PlantDescEdit_})
    e->clear();
  for (QLineEdit* e : {UnitPriceEdit_, QtyEdit_, DiscountEdit_, ChargeEdit_, GSTEdit_, HoursEdit_,
                       EmpDiscEdit_, EmpChargeEdit_, EmpTaxEdit_, PlantUnitsEdit_, PlantDiscEdit_,
                       PlantChargeEdit_, PlantTaxEdit_})
    e->setText(QStringLiteral("0.00"));
  // Matches what showLine and the handlers write for an unregistered company: a plain 0 in the
  // hidden tax fields.
  if (!pricing_.registered)
    for (QLineEdit* e : {GSTEdit_, EmpTaxEdit_, PlantTaxEdit_}) e->setText(QStringLiteral("0"));
  EmpNameLabel_->clear();
  PlantNameLabel_->clear();
  NormalRadio_->setChecked(true);
  showBreaks(false);
  prices_.overRide->setChecked(false);
  filling_ = false;
}

// Clearing first leaves the other pages blank, and it is also the result when the record is not
// found. filling_ is switched on again afterwards because clearFields ends by switching it off.
void TCBJCInvoiceDetailsForm::showLine() {
  clearFields();
  data::Query line(conn_);
  line.setSql({QStringLiteral("SELECT * FROM INVDETAIL WHERE RECNO = :iRecno")});
  line.setInteger(QStringLiteral("iRecno"), lineRecno_);
  line.open();
  if (line.isEmpty()) return;
  filling_ = true;
  const QString code = line.asString(InvDetail::STOCKNO);
  const double amount = line.asFloat(InvDetail::LINEAMT);
  const double gst = line.asFloat(InvDetail::LINEGST);
  const QString gstText = pricing_.registered ? lineMoney(gst) : QStringLiteral("0");
  const QString desc = line.asString(InvDetail::LINEDESC);
  const QString units = lineQuantityText(line.asFloat(InvDetail::LINEUNITS));
  const QString discount = lineMoney(line.asFloat(InvDetail::LINEDISC));
  switch (PageControl1_->currentIndex()) {
    case kLabourPage:
      EmpCodeEdit_->setText(code.trimmed());
      // With filling_ on, this finds the employee and the rates but returns before it would set
      // the charge to 0. With false passed, an employee who no longer exists brings up no message,
      // and the stored code and amounts are still shown.
      employeeEdited(false);
      EmpDescEdit_->setText(desc);
      HoursEdit_->setText(units);
      EmpDiscEdit_->setText(discount);
      EmpChargeEdit_->setText(lineMoney(amount));
      EmpTaxEdit_->setText(gstText);
      break;
    case kPlantPage:
      PlantCodeEdit_->setText(code.trimmed());
      // Works like the employee lookup above: plant_ and the name are set, while the charge is
      // left for the stored amount below.
      plantEdited(false);
      // Remembers the stored unit so that saveClicked can write it back when the plant item cannot
      // be found any more.
      plantType_ = line.asString(InvDetail::LINEITEM).trimmed();
      PlantDescEdit_->setText(desc);
      PlantUnitsEdit_->setText(units);
      PlantDiscEdit_->setText(discount);
      PlantChargeEdit_->setText(lineMoney(amount));
      PlantTaxEdit_->setText(gstText);
      break;
    default: {
      // A code of blanks means a general line. Unlike labour and plant, which show the stored
      // amount as it is, this page asks pricing_.shown for the charge and unit price, and that
      // depends on the kind of line.
      stock_ = !code.trimmed().isEmpty();
      const auto shown = pricing_.shown(stock_, amount, gst, line.asFloat(InvDetail::UNITCHAR));
      DescEdit_->setText(desc);
      StockCodeEdit_->setText(code);
      DiscountEdit_->setText(discount);
      UnitsEdit_->setText(line.asString(InvDetail::LINEITEM));
      QtyEdit_->setText(units);
      UnitPriceEdit_->setText(lineMoney(shown.unitPrice));
      ChargeEdit_->setText(lineMoney(shown.charge));
      GSTEdit_->setText(gstText);
      break;
    }
  }
  filling_ = false;
}

// --- the general and stock page -----------------------------------------------------------------

// An emptied code makes the line a general one; it looks nothing up.
void TCBJCInvoiceDetailsForm::codeEdited() {
  if (filling_) return;
  if (!StockCodeEdit_->text().isEmpty()) return lookUpItem();
  stock_ = false;
  item_.reset();
  showBreaks(false);
}

// Passing false empties breaks_ before the boxes are drawn, so showPriceBreaks then gets a null
// pointer.
void TCBJCInvoiceDetailsForm::showBreaks(bool on) {
  if (!on) breaks_.reset();
  showPriceBreaks(prices_, breaks_ ? &*breaks_ : nullptr);
}

// Keeps stock_, item_ and breaks_ in step: a code without an item clears all three, and breaks_ is
// loaded only after item_ is set. quantityEdited depends on that order.
void TCBJCInvoiceDetailsForm::lookUpItem() {
  item_ = showLineItem(conn_, iCoyCode, StockCodeEdit_->text(), prices_, MessageLabel_,
                       BackOrderCheck_);
  stock_ = item_.has_value();
  if (!item_) {
    breaks_.reset();
    return;
  }
  filling_ = true;
  UnitsEdit_->setText(item_->units);
  // A line being edited keeps its own wording; only a new line takes over the item's description.
  if (adding()) DescEdit_->setText(item_->desc);
  filling_ = false;

  // Needed before the price is handled, because recalcCharge chooses its formula by whether
  // breaks_ holds a value.
  breaks_ = showItemBreaks(this, conn_, iCoyCode, breaksInUse_, *item_, prices_);
  UnitPriceEdit_->setText(lineMoney(pricing_.unitPrice(item_->retail)));
  // Called by hand because setting the text does not count as typing; it brings the charge and tax
  // up to date with the new price.
  unitPriceEdited();
  warnUnsellableItem(this, conn_, iCoyCode, *item_);
}

// Treats a picked code just like a typed one by passing it through codeEdited. Closing the picker
// without a choice changes nothing.
void TCBJCInvoiceDetailsForm::pickItem() {
  const auto code = pickStockCode(this, conn_, iCoyCode);
  if (!code) return;
  StockCodeEdit_->setFocus();
  StockCodeEdit_->setText(*code);
  codeEdited();
}

void TCBJCInvoiceDetailsForm::quantityEdited() {
  const auto q = nonZeroIn(QtyEdit_);
  if (!q) return;
  // item_ can be read here because breaks_ has a value only while an item is loaded. A ticked
  // override box keeps the price in the field, and the charge is then worked out from that.
  if (breaks_ && !prices_.overRide->isChecked())
    UnitPriceEdit_->setText(lineMoney(breaks_->unitRate(*q, item_->retail)));
  recalcCharge();
}

// A price of 0 or less leaves the charge as it stands.
void TCBJCInvoiceDetailsForm::unitPriceEdited() {
  const auto u = common::readNumber(UnitPriceEdit_->text());
  if (u && *u > 0) recalcCharge();
}

void TCBJCInvoiceDetailsForm::discountEdited() {
  const auto d = common::readNumber(DiscountEdit_->text());
  if (!d) return;
  // A typed 150 is refused and the field set to 0, after which the charge is recalculated without
  // a discount. The charge therefore does not keep a discount that was turned down.
  if (*d > 100) {
    ui::refuse(this, kDiscountTooHigh);
    DiscountEdit_->setText(QStringLiteral("0"));
  }
  recalcCharge();
}

// Stock and general lines alike: quantity x unit price less the discount, with no tax added; a
// quantity-break price, which includes GST, on the company's footing.
void TCBJCInvoiceDetailsForm::recalcCharge() {
  const auto q = nonZeroIn(QtyEdit_);
  // Checked before the price, so the message about a missing unit price appears only once there is
  // a quantity to charge for.
  if (!q) return;
  const auto u = common::readNumber(UnitPriceEdit_->text());
  if (!u || *u <= 0) {
    ui::showMessage(this, QStringLiteral("You must enter a unit price."));
    return;
  }
  // A blank or unreadable discount counts as 0.
  const double d = common::readNumber(DiscountEdit_->text()).value_or(0);
  setMoney(ChargeEdit_,
           breaks_ ? pricing_.breakCharge(*q, *u, d) : pricing_.calcCharge(stock_, *q, *u, d));
  chargeChanged();
}

// Runs after a computed charge and also when the user types one. The tax field has no handler, so
// a tax typed by hand stands until the charge changes again.
void TCBJCInvoiceDetailsForm::chargeChanged() {
  taxFollowsCharge(pricing_, stock_, ChargeEdit_, GSTEdit_);
}

// --- the labour page ----------------------------------------------------------------------------

// As the code is typed the employee it names becomes the current one; a code that names no one is
// told once the field is left (or after a pick), not at every keystroke on the way to a full code.
void TCBJCInvoiceDetailsForm::employeeEdited(bool leaving) {
  const QString code = EmpCodeEdit_->text().trimmed();
  // A name on screen means the code was already found while typing, so leaving the field must not
  // look it up again or reset the charge. This also keeps the message about an inactive employee
  // from appearing twice.
  if (leaving && (code.isEmpty() || !EmpNameLabel_->text().isEmpty())) return;
  employee_.reset();
  rates_.clear();
  EmpNameLabel_->clear();
  const auto found = code.isEmpty() ? std::nullopt : findEmployee(conn_, iCoyCode, code);
  if (found) {
    EmpNameLabel_->setText(found->fullName);
    // An inactive employee is refused only for a new line; an existing line may keep one. The name
    // stays on screen, but employee_ remains empty and so no charge is worked out.
    if (adding() && !found->active) {
      ui::refuse(this,
                 QStringLiteral("Employee  ") + found->fullName + QStringLiteral(" is inactive."));
    } else {
      employee_ = found;
      // The rates are looked up by the employee record's own empCoy, not by the typed code.
      rates_ = employeeRates(conn_, found->empCoy);
    }
  } else if (leaving) {
    ui::refuse(this, QStringLiteral("Could not find the selected employee!"));
  }
  if (filling_) return;
  // The charge always belongs to the employee shown: worked out again, or gone when it cannot be.
  hourlyRate_.reset();
  setMoney(EmpChargeEdit_, 0);
  EmpTaxEdit_->setText(pricing_.registered ? lineMoney(0) : QStringLiteral("0"));
  // Recalculates at once from hours that were entered before the employee. Null says that no field
  // was typed in, so the discount check is skipped.
  if (employee_) labourEdited(nullptr);
}

void TCBJCInvoiceDetailsForm::pickEmployee() {
  clients::TEmpListForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setEnabled(true);
  if (ui::showModal(picker) != QDialog::Accepted || !picker.bSelected) return;
  EmpCodeEdit_->setFocus();
  EmpCodeEdit_->setText(picker.CodeHolder.trimmed());
  // Without this, employeeEdited would see the previous employee's name, take the code as already
  // found and return, leaving the old employee in place behind the new code.
  EmpNameLabel_->clear();
  employeeEdited(true);
}

// Normal time is the answer whenever neither of the other two buttons is checked.
TimeKind TCBJCInvoiceDetailsForm::timeKind() const {
  if (OverRadio_->isChecked()) return TimeKind::kOver;
  if (DoubleRadio_->isChecked()) return TimeKind::kDouble;
  return TimeKind::kNormal;
}

// `changed` is the field typed in; none when the employee changed.
void TCBJCInvoiceDetailsForm::labourEdited(QLineEdit* changed) {
  if (filling_) return;
  // The limit is checked only when the discount itself was typed in, so typing hours does not
  // bring up the message. A typed 150 is refused, becomes 0.00, and the charge is worked out with
  // no discount.
  if (changed == EmpDiscEdit_) {
    const auto d = common::readNumber(EmpDiscEdit_->text());
    if (!d) return;
    if (*d > 100) {
      ui::refuse(this, kDiscountTooHigh);
      setMoney(EmpDiscEdit_, 0);
    }
  }
  const auto hours = nonZeroIn(HoursEdit_);
  // With no hours or no current employee there is nothing to work out, and the charge on screen is
  // left alone.
  if (!hours || !employee_) return;
  const double d = common::readNumber(EmpDiscEdit_->text()).value_or(0);
  const LabourCharge c = labourCharge(rates_, timeKind(), perHour_, *hours, d, today);
  switch (c.refusal) {
    case ChargeRefusal::kNone:
      break;
    case ChargeRefusal::kNotStarted:
      ui::refuse(this, QStringLiteral("Employee has not started work!"));
      return;
    // The message names the kind of time chosen, so the user knows which rate is missing for the
    // employee.
    case ChargeRefusal::kNoRate:
      switch (timeKind()) {
        case TimeKind::kNormal:
          ui::refuse(this, QStringLiteral("Employee does not have a normal time rate entered!"));
          break;
        case TimeKind::kOver:
          ui::refuse(this, QStringLiteral("Employee does not have an overtime rate entered!"));
          break;
        case TimeKind::kDouble:
          ui::refuse(this, QStringLiteral("Employee does not have a double time rate entered."));
          break;
      }
      return;
    // These two end without a message; a discount over 100 has already been told where it was
    // typed.
    case ChargeRefusal::kNoRates:
    case ChargeRefusal::kDiscountTooHigh:
      return;
  }
  if (c.charge == 0) return;
  // Kept for saveClicked, which passes it on as the unit charge. It gets a value only here, so an
  // edited line whose charge was not worked out again is saved without one.
  hourlyRate_ = c.hourlyRate;
  setMoney(EmpChargeEdit_, c.charge);
  // False because a labour charge is taxed as a line that is not stock, whatever the general page
  // holds.
  taxFollowsCharge(pricing_, false, EmpChargeEdit_, EmpTaxEdit_);
}

// --- the plant page -----------------------------------------------------------------------------

void TCBJCInvoiceDetailsForm::plantEdited(bool leaving) {
  const QString code = PlantCodeEdit_->text().trimmed();
  // The name on screen shows that typing already found the item, so the charge is not reset and a
  // message is not repeated.
  if (leaving && (code.isEmpty() || !PlantNameLabel_->text().isEmpty())) return;
  plant_.reset();
  PlantNameLabel_->clear();
  const auto found = code.isEmpty() ? std::nullopt : findPlantItem(conn_, iCoyCode, code);
  if (found) {
    PlantNameLabel_->setText(found->desc);
    // The inactive item keeps its name on screen but does not become plant_, so a new line gets no
    // charge from it. A line being edited accepts it.
    if (adding() && !found->active)
      ui::refuse(this,
                 QStringLiteral("Plant item:  ") + found->desc + QStringLiteral(" is inactive."));
    else
      plant_ = found;
  } else if (leaving) {
    ui::refuse(this, QStringLiteral("Could not find the selected plant item!"));
  }
  if (filling_) return;
  // As on the labour page: the charge is the item's shown, or none.
  plantRate_.reset();
  setMoney(PlantChargeEdit_, 0);
  PlantTaxEdit_->setText(pricing_.registered ? lineMoney(0) : QStringLiteral("0"));
  // Units typed before the code was complete are charged as soon as the item is known.
  if (plant_) plantUnitsEdited();
}

void TCBJCInvoiceDetailsForm::pickPlant() {
  clients::TPlantListForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setEnabled(true);
  if (ui::showModal(picker) != QDialog::Accepted || !picker.bSelected) return;
  PlantCodeEdit_->setFocus();
  PlantCodeEdit_->setText(picker.CodeHolder.trimmed());
  // Clears the old name so that plantEdited does not take the picked code for one already found
  // and return early.
  PlantNameLabel_->clear();
  plantEdited(true);
}

// Does nothing until an item is current, so units may be typed first. The item's own charge rate
// is used; there is no price field on this page.
void TCBJCInvoiceDetailsForm::plantUnitsEdited() {
  if (filling_ || !plant_) return;
  const auto units = nonZeroIn(PlantUnitsEdit_);
  if (!units) return;
  const PlantCharge c = plantCharge(*units, plant_->chargeRate,
                                    common::readNumber(PlantDiscEdit_->text()).value_or(0));
  // A refused or zero charge is passed over without a message, and the fields and plantRate_ keep
  // what they held.
  if (c.refusal != ChargeRefusal::kNone || c.charge == 0) return;
  // Saved later as the unit charge; like hourlyRate_, it is set only when a charge was worked out
  // in this window.
  plantRate_ = plant_->chargeRate;
  setMoney(PlantChargeEdit_, c.charge);
  taxFollowsCharge(pricing_, false, PlantChargeEdit_, PlantTaxEdit_);
}

// Any discount the field holds, 0 included, is charged at once: the charge never shows one
// discount while the field shows another.
void TCBJCInvoiceDetailsForm::plantDiscountEdited() {
  const auto d = common::readNumber(PlantDiscEdit_->text());
  if (!d) return;
  if (*d > 100) {
    ui::refuse(this, kDiscountTooHigh);
    setMoney(PlantDiscEdit_, 0);
  }
  // Goes through the same calculation as a change of units, so both edits lead to the same charge
  // for the same fields.
  plantUnitsEdited();
}

// --- saving -------------------------------------------------------------------------------------

// The general page's typed numbers; false (and told) when one is not a number.
bool TCBJCInvoiceDetailsForm::readSaved(LineValues& v) {
  if (!readLineNumbers(this, {QtyEdit_, UnitPriceEdit_, DiscountEdit_, ChargeEdit_, GSTEdit_}, v))
    return false;
  v.desc = DescEdit_->text();
  // A tick counts only while the box is not hidden; onActivate hides it and an item lookup is
  // handed the box.
  v.backOrder = !BackOrderCheck_->isHidden() && BackOrderCheck_->isChecked();
  v.stockNo = StockCodeEdit_->text();
  v.stockLine = stock_;
  v.unitOfMeasure = UnitsEdit_->text();
  return true;
}

void TCBJCInvoiceDetailsForm::saveClicked() {
  const int page = PageControl1_->currentIndex();
  // A blank field is 0; one that does not read is refused, named.
  bool read = true;
  // After the first field that does not read, later calls return 0 without asking again. If Hours
  // holds "x", the user gets one message, the remaining fields are skipped, and the check after
  // the switch stops the save.
  const auto number = [this, &read](QLineEdit* e, const char* caption) {
    if (!read) return 0.0;
    const auto n = ui::readNumberField(this, *e, QString::fromLatin1(caption), 0.0);
    read = n.has_value();
    return n.value_or(0);
  };
  // Amounts of money are rounded to cents before saving; hours, units and discounts go through
  // number and stay as typed.
  const auto money = [&number](QLineEdit* e, const char* caption) {
    return common::roundCents(number(e, caption));
  };
  LineValues v;
  QString noCharge;
  switch (page) {
    case kLabourPage:
      noCharge = QStringLiteral("There must be a charge amount. Please enter employee hours.");
      v.kind = LineKind::kLabour;
      v.stockNo = EmpCodeEdit_->text().trimmed();
      v.desc = EmpDescEdit_->text();
      v.quantity = number(HoursEdit_, "Hours");
      v.discount = number(EmpDiscEdit_, "Discount (%)");
      v.charge = money(EmpChargeEdit_, "Charge");
      v.gst = money(EmpTaxEdit_, "Tax");
      v.unitOfMeasure = QStringLiteral("Hr");
      // Empty when the charge was not worked out in this window.
      v.unitChar = hourlyRate_;
      break;
    case kPlantPage:
      noCharge = QStringLiteral("There must be a charge amount. Please enter plant charge units");
      v.kind = LineKind::kPlant;
      v.stockNo = PlantCodeEdit_->text().trimmed();
      v.desc = PlantDescEdit_->text();
      v.quantity = number(PlantUnitsEdit_, "Units");
      v.discount = number(PlantDiscEdit_, "Discount (%)");
      v.charge = money(PlantChargeEdit_, "Charge");
      v.gst = money(PlantTaxEdit_, "Tax");
      // The current item's type is used if there is one, otherwise the unit that showLine kept
      // from the stored line.
      v.unitOfMeasure = plant_ ? plant_->type : plantType_;
      v.unitChar = plantRate_;
      break;
    default:
      noCharge = QStringLiteral("Please enter a charge amount.");
      // The general page reports its own unreadable fields, so it returns directly instead of
      // using the read flag.
      if (!readSaved(v)) return;
      break;
  }
  // Must come before the charge check: a field that failed to read has left zeros behind, which
  // would bring up a second, misleading message.
  if (!read) return;
  // A billed line may be saved with a charge of 0, because its amounts are locked and the user may
  // only want to change the description.
  if (v.charge == 0 && !bBilled) {
    ui::refuse(this, noCharge);
    return;
  }
  v.jobCard = true;
  v.jobNo = sJobNo;
  v.coyCode = iCoyCode;
  v.cliCode = sCliCode;
  v.invoiceNo = invoiceNo_;
  // A new line is sent with record number 0, whatever setInvoiceLine was given.
  v.lineRecno = adding() ? 0 : lineRecno_;
  v.billed = bBilled;
  v.today = today;
  // The window closes only after a successful save; otherwise it stays open with the entries in
  // place.
  if (saveLineTold(this, conn_, v, noCharge)) accept();
}

}  // namespace invoicing
