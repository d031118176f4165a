/*
 * Shows a company's unpaid invoices in a grid and opens the debtor reports and dialogs from a
 * column of buttons. readList is the centre: it connects when needed, reruns the query and reloads
 * the source that feeds the grid. It runs on activation and after the modal windows return, while
 * the outstanding-invoice preview stays open beside the list and asks for a reactivation when it
 * finishes. The windows opened here receive iCoyCode before they are shown.
 */
#include "debtors/DebtsMain.h"

#include <QPushButton>

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/Debtors.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/CBOutInv.h"
#include "debtors/OverDueClentSt.h"
#include "report/preview.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/platform.h"
#include "ui/table_source.h"

namespace debtors {

namespace Debtors = data::tables::Debtors;

// Reads no data: iCoyCode is still 0 until the caller sets it, so the first read waits for
// onActivate.
TDebtorsMainForm::TDebtorsMainForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grid is a child widget and outlives the members of this class, so it must let go of the
// source before DebtorsQu_ is destroyed.
TDebtorsMainForm::~TDebtorsMainForm() { DBGrid1_->setSource(nullptr); }

void TDebtorsMainForm::buildLayout() {
  setGeometryRecord(QStringLiteral("DebtorsMainForm"));
  resize(820, 460);
  DBGrid1_ = new ui::BandedGrid(this);
  DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1_->setGeometry(8, 8, 660, 444);
  DBGrid1_->setRowSelect(true);
  source_ = new ui::QuerySource(DebtorsQu_, this);
  const QString money = QStringLiteral("0.00");
  // The columns find their values by field name, so all eight fields must stay in the SELECT in
  // readList.
  DBGrid1_->setSource(source_, {{Debtors::INVOICENO, QStringLiteral("Invoice"), {}, 70, {}},
                                {Debtors::DUEDATE, QStringLiteral("Date due"), {}, 80, {}},
                                {Debtors::AMOUNT, QStringLiteral("Total due"), money, 80, {}},
                                {Debtors::AMTPAID, QStringLiteral("Paid "), money, 70, {}},
                                {Debtors::TOTCREDIT, QStringLiteral("Credit"), money, 70, {}},
                                {Debtors::TOTDEBIT, QStringLiteral("Debit"), money, 70, {}},
                                {Debtors::CLICODE, QStringLiteral("Client Code"), {}, 90, {}},
                                {Debtors::CLIJOBNO, QStringLiteral("Project"), {}, 80, {}}});

  struct SideButton {
    const char* name;
    const char* caption;
    const char* hint;
    void (TDebtorsMainForm::*act)();
  };
  const SideButton sideButtons[] = {
      {"OutstandingBtn", "Outstanding", "Print or preview outstanding invoice report",
       &TDebtorsMainForm::outstandingClicked},
      {"AgedBtn", "Aged Debtors", "Print or preview aged debtors report",
       &TDebtorsMainForm::agedClicked},
      {"StatementsBtn", "Statements", "Preview aged debtors analysis and print statements.",
       &TDebtorsMainForm::statementsClicked},
      {"OverDueBtn", "Over due", "Print statement for selected client - unpaid invoices only",
       &TDebtorsMainForm::overdueClicked}};
  int y = 8;
  // Places the buttons 38 apart, at 8, 46, 84 and 122; with a height of 30 that leaves a gap of 8.
  for (const SideButton& s : sideButtons) {
    QPushButton* b =
        ui::makeButton(this, s.name, QString::fromLatin1(s.caption), {680, y, 130, 30});
    b->setToolTip(QString::fromLatin1(s.hint));
    // Copies the method pointer into the lambda. The table and s are local to buildLayout and no
    // longer exist when a button is clicked.
    ui::onClicked(b, this, [this, act = s.act] { (this->*act)(); });
    y += 38;
  }
  QPushButton* exitBtn =
      ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {680, 422, 130, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
  ui::installFocusHighlight(*this);
}

void TDebtorsMainForm::onActivate() { readList(); }

// May run many times in one showing, so it connects only if needed and closes the query before
// giving it new SQL. The reload comes last, once the rows are there for the grid.
void TDebtorsMainForm::readList() {
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Outstanding debtors for : ") +
                 (company ? company->busName : QString()));
  DebtorsQu_.close();
  // With AMOUNT 100, TOTDEBIT 10, AMTPAID 60, TOTCREDIT 20, WROFF 5 and REFUND 0, 110 - 85 leaves
  // 25 and the invoice is listed. The separate test on WROFF matters when a debit remains: 100
  // written off in full with a debit of 10 would still leave 10. WROFF and REFUND are not shown in
  // the grid, so its columns alone need not add up to the amount owed.
  DebtorsQu_.setSql(
      {QStringLiteral("SELECT INVOICENO, DUEDATE, AMOUNT, AMTPAID, TOTCREDIT, TOTDEBIT, CLICODE,"
                      " CLIJOBNO"),
       QStringLiteral("FROM DEBTORS WHERE COYCODE = :sCoyCode"),
       QStringLiteral("AND ROUND(AMOUNT - WROFF, 2) <> 0"),
       QStringLiteral("AND ROUND((AMOUNT + TOTDEBIT) - (AMTPAID + TOTCREDIT + WROFF + REFUND), 2)"
                      " > 0"),
       QStringLiteral("ORDER BY DUEDATE")});
  DebtorsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  DebtorsQu_.open();
  source_->reload();
}

// The preview is created on the heap because it stays open after this method returns, and it
// deletes itself on closing.
void TDebtorsMainForm::outstandingClicked() {
  auto report = std::make_unique<TCBOutstandingInvoiceForm>();
  report->iCoyCode = iCoyCode;
  // Watched before it is shown: the list is read again once it closes.
  auto* p = new report::PreviewWindow(std::move(report), this);
  p->setAttribute(Qt::WA_DeleteOnClose);
  p->setModal(false);
  connect(p, &QDialog::finished, this, [this] {
    ui::guard(this, [this] {
      // The hub may have closed before the preview does. Its connection is then down, and
      // reactivating it would read a list nobody sees.
      if (isShowing()) ui::reactivate(*this);
    });
  });
  ui::showModeless(*p);
}

// The inner braces destroy the dialog before the list is read again, so whatever it holds is
// released first. The two methods below follow the same pattern.
void TDebtorsMainForm::agedClicked() {
  {
    TClientAgedDebtorsForm dialog(this);
    dialog.iCoyCode = iCoyCode;
    ui::showModal(dialog);
  }
  readList();
}

void TDebtorsMainForm::statementsClicked() {
  {
    TAgedDebtorsListForm list(this);
    list.iCoyCode = iCoyCode;
    ui::showModal(list);
  }
  readList();
}

void TDebtorsMainForm::overdueClicked() {
  {
    TOverdueStatementDia dialog(this);
    dialog.iCoyCode = iCoyCode;
    // Passes on the client of the query's current row; with no rows there is nothing to read, so
    // the code stays empty.
    dialog.sClientCode = DebtorsQu_.isEmpty() ? QString() : DebtorsQu_.asString(Debtors::CLICODE);
    ui::showModal(dialog);
  }
  readList();
}

// The reload after closing lets the source drop the old rows before the connection ends. The next
// activation connects again through readList.
void TDebtorsMainForm::onClose() {
  DebtorsQu_.close();
  source_->reload();
  conn_.disconnect();
}

}  // namespace debtors
