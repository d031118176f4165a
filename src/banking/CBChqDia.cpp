/*
 * Collects the choices for a company's cheque report and turns them into a layout that is printed
 * or previewed. The text handlers of the cheque and supplier fields look their value up in the
 * database and record the result in bSingleCheque, bForSupplier and bHasCheques, which run reads
 * instead of searching again. The two fields also fill one another, with fillingFromCheque_
 * stopping the loop. onActivate opens the connection and sets the defaults, and it runs again when
 * a preview closes.
 */
#include "banking/CBChqDia.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>

#include "banking/CBCheqLst.h"
#include "banking/CBChqFm.h"
#include "banking/CBChqRpt.h"
#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBSupp.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "suppliers/CBSupVu.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/widgets.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;
namespace CBSupp = data::tables::CBSupp;

namespace {
const QString kMoney = QStringLiteral("0.00");
QString unreadable(const data::Error& e) {
  return QStringLiteral("The table %1 cannot be read.").arg(e.object());
}
}  // namespace

TChequeRptDiaForm::TChequeRptDiaForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// A preview still open reads through this dialog's connection: it goes first.
TChequeRptDiaForm::~TChequeRptDiaForm() { delete preview_.data(); }

// ChequePanel_ and DatePanel_ share one rectangle, so at most one of them may be visible;
// onActivate and singleChequeClicked keep that rule. No data is read here, since the connection is
// opened later.
void TChequeRptDiaForm::buildLayout() {
  setGeometryRecord(QStringLiteral("ChequeRptDiaForm"));
  resize(470, 250);
  DetailsChk_ =
      ui::makeCheckBox(this, "DetailsChk", QStringLiteral("Display Details"), {16, 12, 200, 22});

  SupplierChk_ =
      ui::makeCheckBox(this, "SupplierChk", QStringLiteral("Selected supplier"), {16, 40, 200, 22});
  SupplierPanel_ = new QWidget(this);
  SupplierPanel_->setGeometry(16, 64, 440, 30);
  ui::makeLabel(SupplierPanel_, QStringLiteral("Supplier code :"), {0, 4, 100, 22});
  SuppCodeEdit_ =
      ui::makeEdit(SupplierPanel_, "SuppCodeEdit", {104, 4, 100, 22}, CBSupp::SUPPCODE.width);
  SuppBtn_ = ui::makeLookupButton(SupplierPanel_, "SuppBtn", {206, 4, 24, 22});
  SuppNameLabel_ = ui::makeLabel(SupplierPanel_, {}, {238, 4, 200, 22}, "SuppNameLabel");

  SingleChk_ = ui::makeCheckBox(this, "SingleChk", QStringLiteral("&Select Specific Cheque"),
                                {16, 100, 200, 22});
  ChequePanel_ = new QWidget(this);
  ChequePanel_->setGeometry(16, 126, 440, 60);
  QLabel* noLabel = ui::makeLabel(ChequePanel_, QStringLiteral("&Cheque No. :"), {0, 4, 100, 22});
  ChequeNoEdit_ = ui::makeEdit(ChequePanel_, "ChequeNoEdit", {104, 4, 100, 22}, 11);
  noLabel->setBuddy(ChequeNoEdit_);
  ChequeBtn_ = ui::makeLookupButton(ChequePanel_, "ChequeBtn", {206, 4, 24, 22});
  ChequeBtn_->setToolTip(QStringLiteral("List/select cash journal codes"));
  ChequeDescLabel_ = ui::makeLabel(ChequePanel_, {}, {0, 32, 440, 22}, "ChequeDescLabel");

  DatePanel_ = new QWidget(this);
  DatePanel_->setGeometry(16, 126, 440, 60);
  FromDateChk_ = ui::makeCheckBox(DatePanel_, "FromDateChk", QStringLiteral("Enter 'From' &date"),
                                  {0, 0, 200, 22});
  FromLabel_ = ui::makeLabel(DatePanel_, QStringLiteral("&From"), {0, 30, 40, 22}, "FromLabel");
  FromDatePicker_ = new ui::DatePicker(DatePanel_);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(44, 30, 110, 22);
  FromLabel_->setBuddy(FromDatePicker_);
  QLabel* toLabel = ui::makeLabel(DatePanel_, QStringLiteral("&To"), {176, 30, 30, 22});
  ToDatePicker_ = new ui::DatePicker(DatePanel_);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(210, 30, 110, 22);
  toLabel->setBuddy(ToDatePicker_);

  PrintBtn_ = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {16, 204, 96, 30});
  PreviewBtn_ = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {120, 204, 96, 30});
  ExitBtn_ = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {358, 204, 96, 30});
  PreviewBtn_->setDefault(true);
  setExitButton(ExitBtn_);
  setCancelButton(ExitBtn_);
  ui::chainTabOrder({DetailsChk_, SupplierChk_, SuppCodeEdit_, SingleChk_, ChequeNoEdit_,
                     FromDateChk_, FromDatePicker_, ToDatePicker_, PreviewBtn_, PrintBtn_,
                     ExitBtn_});

  ui::onClicked(FromDateChk_, this, [this] { fromDateClicked(); });
  ui::onClicked(SingleChk_, this, [this] { singleChequeClicked(); });
  ui::onClicked(SupplierChk_, this, [this] { supplierClicked(); });
  // textChanged also fires for setText, so defaults and picked values pass through the same
  // lookups as typed ones. It stays silent when the new text equals the old.
  ui::on(ChequeNoEdit_, &QLineEdit::textChanged, this, [this] { chequeNoChanged(); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { suppCodeChanged(); });
  ui::onClicked(ChequeBtn_, this, [this] { pickCheque(); });
  ui::onClicked(SuppBtn_, this, [this] { pickSupplier(); });
  ui::onClicked(PrintBtn_, this, [this] { run(true); });
  ui::onClicked(PreviewBtn_, this, [this] { run(false); });
  ui::onClicked(ExitBtn_, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

// Puts the dialog into its default state, on first showing and again after a preview closes. The
// boxes are reset together with the panels and flags that belong to them, because setChecked does
// not count as a click.
void TChequeRptDiaForm::onActivate() {
  conn_.setHideDeleted(true);
  // After a preview closes the connection is still up; onClose is what drops it.
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  setWindowTitle(QStringLiteral("Cheque reports for : ") + busName_);
  bHasCheques = !firstChequeNumber().isEmpty();
  bSingleCheque = false;
  bForSupplier = false;
  SupplierChk_->setChecked(false);
  SuppCodeEdit_->clear();
  SuppNameLabel_->clear();
  SupplierPanel_->hide();
  ToDatePicker_->setDate(QDate::currentDate());
  FromDatePicker_->setDate(QDate::currentDate().addDays(-30));
  FromDateChk_->setChecked(false);
  FromDatePicker_->hide();
  FromLabel_->hide();
  DetailsChk_->setChecked(true);
  SingleChk_->setChecked(false);
  ChequePanel_->hide();
  DatePanel_->show();
}

// The preview is unhooked before it is rejected, otherwise its finished signal could reactivate a
// dialog that is closing. The connection goes last because the preview's layout reads through it.
void TChequeRptDiaForm::onClose() {
  if (preview_) {
    preview_->disconnect(this);
    preview_->reject();
  }
  conn_.disconnect();
}

// Takes the first row the query yields; no order is asked for. CBCHHDR holds the company as text
// in COYCODE, whereas CBSUPP holds it as an integer in COYNO, so the queries here bind iCoyCode in
// two ways.
QString TChequeRptDiaForm::firstChequeNumber() {
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT H.TRANNUM FROM CBCHHDR H"),
            QStringLiteral("WHERE H.COYCODE =:sCoyCode")});
  q.setString(QStringLiteral("sCoyCode"), QString::number(iCoyCode));
  q.open();
  return q.isEmpty() ? QString() : common::formatFloat(u"", q.asFloat(CBChhdr::TRANNUM));
}

// Ticking the box restarts the period 30 days back, dropping a date chosen earlier: on 31 March it
// gives 1 March.
void TChequeRptDiaForm::fromDateClicked() {
  const bool on = FromDateChk_->isChecked();
  FromDatePicker_->setVisible(on);
  FromLabel_->setVisible(on);
  FromDatePicker_->setEnabled(on);
  if (on) FromDatePicker_->setDate(QDate::currentDate().addDays(-30));
}

// Swaps the period panel for the cheque panel and back. Ticking does not itself set bSingleCheque:
// chequeNoChanged does that once the number is found.
void TChequeRptDiaForm::singleChequeClicked() {
  if (!bHasCheques) {
    SingleChk_->setChecked(false);
    ui::refuse(this, QStringLiteral("This bank account has no cheques."));
    return;
  }
  if (!SingleChk_->isChecked()) {
    ChequePanel_->hide();
    DatePanel_->show();
    bSingleCheque = false;
    return;
  }
  ChequePanel_->show();
  DatePanel_->hide();
  const QString number = firstChequeNumber();
  // The field keeps its number when the box is unticked or the dialog is reset, and setText with
  // the same text emits no signal. The lookup is then called directly, or bSingleCheque would stay
  // false.
  if (ChequeNoEdit_->text() == number)
    chequeNoChanged();
  else
    ChequeNoEdit_->setText(number);
}

// Runs at each change of the text, so typing 1204 looks up 1, 12, 120 and 1204 in turn. A number
// that is malformed or not on file turns bSingleCheque off.
void TChequeRptDiaForm::chequeNoChanged() {
  const QString text = ChequeNoEdit_->text().trimmed();
  if (text.isEmpty()) return;
  const std::optional<qint64> number = common::readWholeNumber(text);
  if (!number) {
    bSingleCheque = false;
    ChequeDescLabel_->clear();
    ui::refuse(this, QStringLiteral("Cheque No. : '%1' is not a whole number.").arg(text));
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT * FROM CBCHHDR H"), QStringLiteral("WHERE H.COYCODE =:sCoyCode"),
            QStringLiteral("AND H.TRANNUM =:dNumber")});
  q.setString(QStringLiteral("sCoyCode"), QString::number(iCoyCode));
  // TRANNUM is read as a float, so the number is bound as a double; the field's limit of 11
  // characters keeps it well within what a double holds exactly.
  q.setFloat(QStringLiteral("dNumber"), static_cast<double>(*number));
  q.open();
  if (q.isEmpty()) {
    ChequeDescLabel_->setText(QStringLiteral("Cannot find cheque."));
    bSingleCheque = false;
    return;
  }
  const QString supplier = q.asString(CBChhdr::SUPPLIER).trimmed();
  const QString client = q.asString(CBChhdr::CLICODE).trimmed();
  // The wording after the payee is common to the three cases below: an amount of 125.5 gives
  // "125.50  On : " and then the date.
  const QString tail = common::formatFloat(kMoney, q.asFloat(CBChhdr::AMOUNT)) +
                       QStringLiteral(" ") + QStringLiteral(" On : ") +
                       common::shortDate(q.asDate(CBChhdr::CHQDATE));
  if (!supplier.isEmpty())
    ChequeDescLabel_->setText(QStringLiteral("Supplier : ") + supplier +
                              QStringLiteral(" Amount ") + tail);
  else if (!client.isEmpty())
    ChequeDescLabel_->setText(QStringLiteral("Refund : ") + client + QStringLiteral(" Amount ") +
                              tail);
  else
    ChequeDescLabel_->setText(QStringLiteral("Cheque for : ") + tail);
  if (SupplierChk_->isChecked()) {
    // The payee shown must not send the number back to that payee's first payment.
    fillingFromCheque_ = true;
    // setText delivers its signal before it returns, so the flag covers exactly the
    // suppCodeChanged call caused here.
    SuppCodeEdit_->setText(supplier.isEmpty() ? client : supplier);
    fillingFromCheque_ = false;
  }
  // A supplier choice also fills the number while the box is unticked, and that must not select a
  // single cheque.
  bSingleCheque = SingleChk_->isChecked();
}

// Ticking proposes the lowest supplier code and unticking empties the field. The resulting text
// change runs suppCodeChanged, which sets or clears the name and bForSupplier.
void TChequeRptDiaForm::supplierClicked() {
  if (!SupplierChk_->isChecked()) {
    SupplierPanel_->hide();
    SuppCodeEdit_->clear();
    return;
  }
  SupplierPanel_->show();
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT S.SUPPCODE FROM CBSUPP S"),
            QStringLiteral("WHERE S.COYNO =:iCoyNo"), QStringLiteral("ORDER BY S.SUPPCODE")});
  q.setInteger(QStringLiteral("iCoyNo"), iCoyCode);
  q.open();
  SuppCodeEdit_->setText(q.isEmpty() ? QString() : q.asString(CBSupp::SUPPCODE).trimmed());
}

// Resolves the code to a supplier name and then moves the cheque number to a payment of that
// supplier. bForSupplier is set just when the code is on file, so run does not narrow a report by
// an unknown code.
void TChequeRptDiaForm::suppCodeChanged() {
  const QString code = SuppCodeEdit_->text().trimmed();
  if (code.isEmpty()) {
    SuppNameLabel_->clear();
    bForSupplier = false;
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT S.BUSNAME FROM CBSUPP S"),
            QStringLiteral("WHERE S.COYNO =:iCoyNo"),
            QStringLiteral("AND S.SUPPCODE =:sSuppCode")});
  q.setInteger(QStringLiteral("iCoyNo"), iCoyCode);
  q.setString(QStringLiteral("sSuppCode"), code);
  q.open();
  if (q.isEmpty()) {
    SuppNameLabel_->setText(QStringLiteral("Cannot find this supplier."));
    bForSupplier = false;
    return;
  }
  SuppNameLabel_->setText(q.asString(CBSupp::BUSNAME).trimmed());
  bForSupplier = true;
  if (fillingFromCheque_) return;
  data::Query cheques(conn_);
  cheques.setSql({QStringLiteral("SELECT H.TRANNUM FROM CBCHHDR H"),
                  QStringLiteral("WHERE H.COYCODE =:sCoyCode"),
                  QStringLiteral("AND H.SUPPLIER =:sSuppCode")});
  cheques.setString(QStringLiteral("sCoyCode"), QString::number(iCoyCode));
  cheques.setString(QStringLiteral("sSuppCode"), code);
  cheques.open();
  bHasCheques = !cheques.isEmpty();
  // Filling the number runs chequeNoChanged, which writes the payee back into the code field under
  // fillingFromCheque_; that is where the mutual updates end.
  ChequeNoEdit_->setText(bHasCheques ? common::formatFloat(u"", cheques.asFloat(CBChhdr::TRANNUM))
                                     : QString());
}

// Offers the cheque list, narrowed to the supplier when one has been found. The number picked is
// handled like a typed one; an accepted list without a number changes nothing.
void TChequeRptDiaForm::pickCheque() {
  TCoyChequeListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sAcctNo.clear();
  if (bForSupplier) list.sSuppCode = SuppCodeEdit_->text().trimmed();
  list.BitBtn2->setEnabled(true);
  if (ui::showModal(list) == QDialog::Accepted && !list.sNoHolder.isEmpty())
    ChequeNoEdit_->setText(list.sNoHolder);
}

void TChequeRptDiaForm::pickSupplier() {
  suppliers::TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  list.setWindowTitle(QStringLiteral("View/Select Suppliers for : ") + busName_);
  list.BitBtn3->show();
  if (ui::showModal(list) == QDialog::Accepted) SuppCodeEdit_->setText(list.sSelCode);
}

// Copies the choices into one of two layouts, then prints or shows it. Cheque 1204 without details
// goes onto the cheque form; with details, or with no single cheque, the listing is used.
void TChequeRptDiaForm::run(bool print) {
  if (!bHasCheques) {
    ui::refuse(this, QStringLiteral("This Company has no cheques."));
    return;
  }
  const QString coy = QString::number(iCoyCode);
  const QString supplier = bForSupplier ? SuppCodeEdit_->text().trimmed() : QString();
  std::unique_ptr<report::Layout> layout;
  if (bSingleCheque && !DetailsChk_->isChecked()) {
    auto cheque = std::make_unique<TChequePrintForm>(conn_);
    cheque->sCoyCode = coy;
    cheque->sChequeNo = ChequeNoEdit_->text().trimmed();
    // Only a supplier found narrows it: a refund's client code in that field is no supplier.
    cheque->sSupplier = supplier;
    layout = std::move(cheque);
  } else {
    auto listing = std::make_unique<TChequeReportForm>(conn_);
    listing->sCoyCode = coy;
    listing->sSupplier = supplier;
    listing->sChequeNo = bSingleCheque ? ChequeNoEdit_->text().trimmed() : QString();
    listing->bUseFromDate = FromDateChk_->isChecked();
    listing->dFromDate = FromDatePicker_->date();
    listing->dToDate = ToDatePicker_->date();
    listing->bDisplayDetails = DetailsChk_->isChecked();
    layout = std::move(listing);
  }
  try {
    if (print) {
      report::printLayout(this, *layout);
      return;
    }
    ui::HourglassCursor hourglass;
    // The layout has to be complete by now: rejecting the old preview fires its finished handler,
    // which reactivates the dialog and resets the very fields the layout was filled from.
    if (preview_) preview_->reject();
    auto* p = new report::PreviewWindow(std::move(layout), this);
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->setModal(false);
    // The window frees itself on closing, and preview_, a QPointer, then turns null without
    // further help.
    preview_ = p;
    // This handler can run long after run has returned, beyond the reach of the catch below, hence
    // its own guard.
    connect(p, &QDialog::finished, this, [this] {
      ui::guard(this, [this] {
        if (isShowing()) ui::reactivate(*this);
      });
    });
    ui::showModeless(*p);
  } catch (const data::Error& e) {
    ui::error(this, unreadable(e));
  }
}

}  // namespace banking
