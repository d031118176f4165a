/*
 * Bills a client order: the dates, texts and tax mark entered here are joined with the company,
 * client, pricing and lines set by the caller and passed to invoiceClientOrder. The answer goes
 * back through sInvNum and bGenerated. The connection is opened by the first "Generate " and kept
 * for further tries until onClose. sOrdNum must be set before the window is shown, as onShow
 * builds the description from it.
 */
#include "orders/CBGenOrdInv.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "data/error.h"
#include "data/tables/CBInvoice.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace orders {

namespace CBInvoice = data::tables::CBInvoice;

TGenerateOrderInvoiceForm::TGenerateOrderInvoiceForm(QWidget* owner) : ui::Window(owner) {
  resize(440, 230);
  // y is the top of the current row: 14, 44, 74, 104 and 134 for the inputs, then 170 for the
  // buttons. A new row only needs its own step.
  int y = 14;
  ui::makeLabel(this, QStringLiteral("Billing date :"), {14, y, 130, 22});
  DateTimePicker1_ = new ui::DatePicker(this);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(150, y, 120, 22);
  y += 30;
  ui::makeLabel(this, QStringLiteral("Date payment due: "), {14, y, 130, 22});
  DateTimePicker2_ = new ui::DatePicker(this);
  DateTimePicker2_->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2_->setGeometry(150, y, 120, 22);
  y += 30;
  ui::makeLabel(this, QStringLiteral("Description :"), {14, y, 130, 22});
  DescEdit_ = ui::makeEdit(this, "DescEdit", {150, y, 270, 22}, CBInvoice::DESC.width);
  y += 30;
  ui::makeLabel(this, QStringLiteral("Purchase order :"), {14, y, 130, 22});
  OrderEdit_ = ui::makeEdit(this, "OrderEdit", {150, y, 160, 22}, CBInvoice::CLIJOBNO.width);
  y += 30;
  CheckBox2_ = ui::makeCheckBox(this, "CheckBox2", QStringLiteral("Tax exempt"), {150, y, 160, 22});
  y += 36;
  BitBtn1_ = ui::makeButton(this, "BitBtn1", QStringLiteral("Generate "), {150, y, 100, 28});
  BitBtn2_ = ui::makeButton(this, "BitBtn2", QStringLiteral("Cancel"), {260, y, 100, 28});
  setCancelButton(BitBtn2_);
  ui::onClicked(BitBtn1_, this, [this] { generate(); });
  ui::onClicked(BitBtn2_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

TGenerateOrderInvoiceForm::~TGenerateOrderInvoiceForm() = default;

void TGenerateOrderInvoiceForm::onShow() {
  // Centres the window on its parent: at 440 by 230, a parent centred on (600, 400) puts the top
  // left corner at (380, 285).
  if (parentWidget()) move(parentWidget()->geometry().center() - QPoint(width() / 2, height() / 2));
  DateTimePicker1_->setDate(today);
  DateTimePicker2_->setDate(today.addDays(30));
  DescEdit_->setText(QStringLiteral("Invoice for order number : ") + sOrdNum);
  OrderEdit_->clear();
}

void TGenerateOrderInvoiceForm::onClose() { conn_.disconnect(); }

// F2 and F5 act through click(), so they take the same path as the mouse. Both keys are consumed
// even while their button is disabled; with a modifier held they go to the base class.
void TGenerateOrderInvoiceForm::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_F2) {
    if (BitBtn1_->isEnabled()) BitBtn1_->click();
    return;
  }
  if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_F5) {
    if (BitBtn2_->isEnabled()) BitBtn2_->click();
    return;
  }
  ui::Window::keyPressEvent(e);
}

// A failed run wrote nothing but its number, so pressing again bills the order once.
void TGenerateOrderInvoiceForm::generate() {
  ClientOrderInvoice v;
  v.coyCode = iCoyCode;
  v.orderNo = sOrdNum;
  v.cliCode = sCliCode;
  v.pricing = pricing;
  v.taxExempt = CheckBox2_->isChecked();
  v.billingDate = DateTimePicker1_->date();
  v.dueDate = DateTimePicker2_->date();
  v.desc = DescEdit_->text();
  v.purchaseOrder = OrderEdit_->text();
  v.today = today;
  v.lines = lines;
  ClientInvoiceOutcome out;
  // Stays false when connecting or invoicing throws, so an exception and a refusal share the
  // failure path below.
  bool ok = false;
  try {
    conn_.setHideDeleted(true);
    // A second try after a failure finds the connection still open.
    if (!conn_.isConnected()) conn_.connect();
    out = invoiceClientOrder(conn_, v);
    ok = out.refusal == ClientOrderRefusal::kNone;
  } catch (const data::Error&) {
    ok = false;
  }
  // A number can come back even from a run that failed; it is passed on, and an empty one leaves
  // the earlier value standing.
  if (!out.invoiceNo.isEmpty()) sInvNum = out.invoiceNo;
  // Set ahead of the early returns, so the caller also sees the result of a refused run.
  bGenerated = ok;
  if (out.refusal == ClientOrderRefusal::kInvoiced) {
    ui::refuse(this, QStringLiteral("An invoice has already been generated!"));
    return;
  }
  if (!ok) {
    ui::showMessage(this, QStringLiteral("Whoops, something went wrong. Try again."));
    return;
  }
  // Both go off before the message, so that neither a click nor F2 or F5 can bill again or cancel
  // what is already written.
  BitBtn1_->setEnabled(false);
  BitBtn2_->setEnabled(false);
  ui::showMessage(this, QStringLiteral("Invoice number  ") + sInvNum +
                            QStringLiteral("  successfully created."));
  accept();
}

}  // namespace orders
