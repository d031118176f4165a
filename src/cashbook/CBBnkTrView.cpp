/*
 * Lists the transactions of one bank account between two dates and opens the windows that work on
 * them. A move to another account goes through showAccount(), which fills the labels and then
 * calls refresh() to run the query again; a changed date goes to refresh() directly. After the
 * register, cheque entry or the recurring run closes, the list is read again near the row it was
 * on, while the reconciliation makes the accounts be read again as well. The tables and the query
 * share one connection, which onActivate() opens before them and onClose() drops after them.
 */
#include "cashbook/CBBnkTrView.h"

#include <QLabel>
#include <QPushButton>

#include "banking/CBBnkRec.h"
#include "banking/CBChqEnt.h"
#include "banking/CBImportWin.h"
#include "cashbook/CBBkSDia.h"
#include "cashbook/CBBnkTr.h"
#include "cashbook/CBRTran.h"
#include "cashbook/CBTrDDia.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

// The tables are only set up here and opened in onActivate(), because the caller sets iCoyCode
// after construction and the account filter needs it.
TCBBankTransViewForm::TCBBankTransViewForm(QWidget* owner)
    : ui::Window(owner),
      CBBnkActTable_(conn_, CBBnkAct::kTable, CBBnkAct::COYCODE),
      CBBkHdrTable_(conn_, CBBkHdr::kTable, CBBkHdr::BANKCODE) {
  buildLayout();
}

// The grid, the navigators and the sources are children of the window, so they outlive the tables
// and the query, which are members. Detaching here, while the members still exist, keeps a widget
// from reaching a destroyed table. onClose() does the same; this covers a window destroyed without
// it.
TCBBankTransViewForm::~TCBBankTransViewForm() {
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
}

void TCBBankTransViewForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBBankTransViewForm"));
  resize(760, 560);

  MaintainBitBtn_ = ui::makeButton(this, "MaintainBitBtn", QStringLiteral("Maintain transactions"),
                                   {12, 10, 140, 44});
  ChequesBitBtn_ = ui::makeButton(this, "ChequesBitBtn", QStringLiteral("Cheques/payments"),
                                  {160, 10, 140, 44});
  RecBitBtn_ =
      ui::makeButton(this, "RecBitBtn", QStringLiteral("Reconciliation"), {308, 10, 140, 44});
  RecurBitBtn_ =
      ui::makeButton(this, "RecurBitBtn", QStringLiteral("Recurring trans."), {456, 10, 140, 44});
  ImportBitBtn_ =
      ui::makeButton(this, "ImportBitBtn", QStringLiteral("Import trans."), {604, 10, 140, 44});

  auto* panel = ui::makeGroup(this, "AcctPanel", QString(), {12, 62, 732, 92});
  ui::makeLabel(panel, QStringLiteral("Bank :"), {10, 8, 100, 22});
  BankLabel_ = ui::makeLabel(panel, QString(), {114, 8, 460, 22}, "BankLabel");
  ui::makeLabel(panel, QStringLiteral("Bank Account :"), {10, 34, 100, 22});
  AcctLabel_ = ui::makeLabel(panel, QString(), {114, 34, 300, 22}, "AcctLabel");
  ui::makeLabel(panel, QStringLiteral("Description :"), {10, 60, 100, 22});
  DescLabel_ = ui::makeLabel(panel, QString(), {114, 60, 460, 22}, "DescLabel");
  DBNavigator1_ = new ui::Navigator(panel);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(600, 32, 120, 26);

  ui::makeLabel(this, QStringLiteral("View transactions between"), {12, 166, 170, 22});
  const QDate today = QDate::currentDate();
  // The query includes both end dates, so the first list covers 31 days: opened on 31 March, it
  // runs from 1 March to 31 March.
  DateTimePicker1_ = new ui::DatePicker(this, today.addDays(-30));
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(186, 166, 110, 22);
  ui::makeLabel(this, QStringLiteral("and"), {304, 166, 30, 22});
  DateTimePicker2_ = new ui::DatePicker(this, today);
  DateTimePicker2_->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2_->setGeometry(338, 166, 110, 22);

  ExitBitBtn_ = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {460, 162, 90, 30});
  TransBitBtn_ =
      ui::makeButton(this, "TransBitBtn", QStringLiteral("Transactions"), {556, 162, 96, 30});
  StatementBitBtn_ =
      ui::makeButton(this, "StatementBitBtn", QStringLiteral("Statement"), {658, 162, 86, 30});
  setExitButton(ExitBitBtn_);

  ui::makeLabel(this, QStringLiteral("Double click/tap the selected transaction to maintain."),
                {12, 198, 400, 20}, "HintLabel");
  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(12, 220, 732, 290);
  DBNavigator2_ = new ui::Navigator(this);
  DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2_->setGeometry(12, 518, 120, 26);

  ui::onClicked(MaintainBitBtn_, this, [this] { maintainClicked(); });
  ui::onClicked(RecurBitBtn_, this, [this] { recurringClicked(); });
  ui::onClicked(ChequesBitBtn_, this, [this] { chequesClicked(); });
  ui::onClicked(ImportBitBtn_, this, [this] {
    banking::TImportTextForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::onClicked(RecBitBtn_, this, [this] { reconcileClicked(); });
  ui::onClicked(TransBitBtn_, this, [this] { auditClicked(); });
  ui::onClicked(StatementBitBtn_, this, [this] { statementClicked(); });
  ui::onClicked(ExitBitBtn_, this, [this] { reject(); });
  for (ui::DatePicker* p : {DateTimePicker1_, DateTimePicker2_})
    ui::on(p, &ui::DatePicker::dateChanged, this, [this] {
      // A date can change before onActivate() has connected or after onClose() has disconnected.
      // The query is closed at both times, so nothing is run then.
      if (TransQu_.isOpen()) refresh();
    });
  ui::on(DBGrid1_, &ui::BandedGrid::rowDoubleClicked, this,
         [this](int row) { tranDoubleClicked(row); });
  // Made once, while the query is still closed; refresh() gives it to the grid only after the
  // query has been opened.
  tranSource_ = new ui::QuerySource(TransQu_, this);
}

void TCBBankTransViewForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  CBBkHdrTable_.open();
  // The filter is set before the table is opened, so the navigator moves among this company's
  // accounts only.
  CBBnkActTable_.setFilter(data::Filter().equal(CBBnkAct::COYCODE, common::coyText(iCoyCode)));
  CBBnkActTable_.open();
  // A second activation reuses the source. Making another would connect showAccount() again and
  // leave the old source behind as a child of the window.
  if (!accountSource_) {
    accountSource_ = new ui::TableSource(CBBnkActTable_, this);
    ui::on(accountSource_, &ui::GridSource::currentRowChanged, this, [this] { showAccount(); });
  } else {
    accountSource_->reload();
  }
  DBNavigator1_->setSource(accountSource_);
  // Called directly, so the labels and the list are filled without waiting for a move of the
  // navigator, and are blanked when the company has no account.
  showAccount();
}

void TCBBankTransViewForm::showAccount() {
  const bool any = CBBnkActTable_.isOpen() && !CBBnkActTable_.isEmpty();
  QString bank;
  // The seek finds the account's bank by its code; when there is no such bank the label stays
  // empty and the account is still shown.
  if (any && CBBkHdrTable_.seek(CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed()))
    bank = CBBkHdrTable_.asString(CBBkHdr::NAME).trimmed() + QStringLiteral(" Branch : ") +
           CBBkHdrTable_.asString(CBBkHdr::BRANCH).trimmed();
  BankLabel_->setText(bank);
  AcctLabel_->setText(any ? CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed() +
                                QLatin1Char('-') +
                                CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed()
                          : QString());
  DescLabel_->setText(any ? CBBnkActTable_.asString(CBBnkAct::DESC).trimmed() : QString());
  refresh();
}

// A negative `tranNum` means there is no transaction to look for, and `row` alone decides where
// the list lands.
void TCBBankTransViewForm::refresh(double tranNum, int row) {
  const bool any = CBBnkActTable_.isOpen() && !CBBnkActTable_.isEmpty();
  // Closing comes first, since the statement and its parameters are replaced below. Callers must
  // therefore take what they need from the current row before they call this.
  TransQu_.close();
  TransQu_.setSql({QStringLiteral("select * from CBBnkTr"),
                   QStringLiteral("WHERE COYCODE =:iCoyCode"),
                   QStringLiteral("AND BANKLINK = :sBankLink"),
                   QStringLiteral("AND (TRANDATE BETWEEN :BegDate AND :EndDate)"),
                   QStringLiteral("order by TRANDATE")});
  TransQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  // A company without accounts lists nothing: no transaction has an empty link.
  TransQu_.setString(QStringLiteral("sBankLink"),
                     any ? CBBnkActTable_.asString(CBBnkAct::BANKLINK).trimmed() : QString());
  TransQu_.setDate(QStringLiteral("BegDate"), DateTimePicker1_->date());
  TransQu_.setDate(QStringLiteral("EndDate"), DateTimePicker2_->date());
  TransQu_.open();
  // `row` is the fallback when the number is not found. With refresh(5021, 3), the list lands on
  // row 7 if 5021 is now there, and on row 3 if it was deleted or its date has left the range.
  int at = row;
  for (int r = 0; tranNum >= 0 && r < TransQu_.rowCount(); ++r)
    if (TransQu_.valueAt(r, CBBnkTr::TRANNUM).toDouble() == tranNum) at = r;
  TransQu_.setRow(at);
  // The columns are set up on the first run, and again after onClose() has detached the grid;
  // other runs only reload the rows.
  if (DBGrid1_->source() != tranSource_) {
    DBGrid1_->setSource(
        tranSource_,
        {{CBBnkTr::TRANNUM, QStringLiteral("Transaction No."), {}, 100, {}},
         {CBBnkTr::REASON, QStringLiteral("Description"), {}, 260, {}},
         {CBBnkTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
         {CBBnkTr::TRANDATE, QStringLiteral("Date"), {}, 80, {}},
         {CBBnkTr::TRANTYPE, QStringLiteral("Type"), {}, 50, {}},
         ui::flagColumn(QStringLiteral("Reconciled"), CBBnkTr::RECONCILED, 70)});
    // The navigator shares the grid's source, so both work on the same current row.
    DBNavigator2_->setSource(tranSource_);
  } else {
    tranSource_->reload();
  }
}

void TCBBankTransViewForm::maintainClicked() {
  {
    // The inner block destroys the register before the list is read again.
    TCBBankTranForm form(this);
    form.sActCoy = common::coyText(iCoyCode);
    form.bLinkActive = true;
    form.bExportTotal = false;
    ui::showModal(form);
  }
  // row() is evaluated before refresh() closes the query, so the list returns to the same
  // position, though another transaction may stand there if rows above it were added or removed.
  refresh(-1, TransQu_.row());
}

void TCBBankTransViewForm::chequesClicked() {
  {
    // Only the company is handed over here; a double click on a cheque also names the account and
    // the payment.
    banking::TChqEntryForm form(this);
    form.sActCoy = common::coyText(iCoyCode);
    ui::showModal(form);
  }
  refresh(-1, TransQu_.row());
}

void TCBBankTransViewForm::reconcileClicked() {
  {
    banking::TCBBankRecForm form(this);
    form.setWindowTitle(QStringLiteral("Bank reconciliation for :  ") + sCoyNameString);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // The reconciliation moved opening balances on.
  if (!CBBnkActTable_.isOpen() || !accountSource_) return;
  // The order matters: the table is read again, then the source over it, and only then the labels.
  // showAccount() ends in refresh(), so the transactions are read again too, from the first row.
  CBBnkActTable_.refresh();
  accountSource_->reload();
  showAccount();
}

void TCBBankTransViewForm::recurringClicked() {
  {
    TRecTransForm form(this);
    form.bTranRun = false;
    form.sCoyName = sCoyNameString;
    form.sCoyCode = common::coyText(iCoyCode);
    ui::showModal(form);
  }
  refresh(-1, TransQu_.row());
}

void TCBBankTransViewForm::auditClicked() {
  // Without an account only the company is set, and the dialog's bank fields keep their own
  // defaults.
  TCBDetailedTransAuditDiaForm dialog(this);
  if (CBBnkActTable_.isOpen() && !CBBnkActTable_.isEmpty()) {
    const QString acctNo = CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed();
    // An account described as Main, with bank code 12 and number 345, reads "Main-12 : 345".
    dialog.sBankDesc = CBBnkActTable_.asString(CBBnkAct::DESC).trimmed() + QLatin1Char('-') +
                       CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed() +
                       QStringLiteral(" : ") + acctNo;
    dialog.sBankLink = CBBnkActTable_.asString(CBBnkAct::BANKLINK).trimmed();
    dialog.sBankAcct = acctNo;
  }
  dialog.iCoyCode = iCoyCode;
  ui::showModal(dialog);
}

void TCBBankTransViewForm::statementClicked() {
  TBankStatementDiaForm dialog(this);
  // This dialog takes the company as text, while the audit dialog's field of the same name takes
  // the number.
  dialog.iCoyCode = common::coyText(iCoyCode);
  ui::showModal(dialog);
}

void TCBBankTransViewForm::tranDoubleClicked(int clicked) {
  if (TransQu_.isEmpty()) return;
  // Makes the clicked row the current one, because the reads below take their values from the
  // query's current row.
  tranSource_->setCurrentRow(clicked);
  const int row = TransQu_.row();
  // Both values are kept before a window opens, since refresh() closes the query they come from.
  const double tranNum = TransQu_.asFloat(CBBnkTr::TRANNUM);
  if (TransQu_.asString(CBBnkTr::TRANTYPE).trimmed() == u"CHQ") {
    // A cheque belongs to cheque entry.
    {
      banking::TChqEntryForm form(this);
      form.sActCoy = common::coyText(iCoyCode);
      form.openOnPayment(common::formatFloat(u"", tranNum),
                         CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed(),
                         CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed());
      ui::showModal(form);
    }
    // The number is searched for first, so a transaction whose date was changed is followed to its
    // new place in the list; the old row serves only if it is gone.
    refresh(tranNum, row);
    return;
  }
  {
    TCBBankTranForm form(this);
    form.sActCoy = common::coyText(iCoyCode);
    form.bExportTotal = false;
    form.bLinkActive = true;
    form.sTranRef = common::formatFloat(u"", tranNum);
    // The number alone does not say which account it belongs to, so the register is told the
    // account as well, before it is shown.
    form.presetAccount(CBBnkActTable_.asString(CBBnkAct::BANKCODE).trimmed(),
                       CBBnkActTable_.asString(CBBnkAct::ACCTNO).trimmed());
    ui::showModal(form);
  }
  refresh(tranNum, row);
}

void TCBBankTransViewForm::onClose() {
  // The widgets let go first, so that none reads from a closed query or table; the connection goes
  // last because the query and both tables use it.
  DBGrid1_->setSource(nullptr);
  DBNavigator1_->setSource(nullptr);
  DBNavigator2_->setSource(nullptr);
  TransQu_.close();
  CBBnkActTable_.close();
  CBBkHdrTable_.close();
  conn_.disconnect();
}

}  // namespace cashbook
