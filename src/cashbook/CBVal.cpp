/*
 * Maintains the ledger accounts of the active company in a grid. On activation it connects, reads
 * the company code and then opens the account list with it; that order matters, because the list,
 * the detail window, the deletion and the audit report all use the stored code. Edit and Delete
 * act on the query's current row, and a change that goes through is followed by a refresh of the
 * query and a reload of the grid's source. Closing detaches the grid and navigator before the
 * connection goes.
 */
#include "cashbook/CBVal.h"

#include <QPushButton>
#include <memory>

#include "cashbook/AcAudRpt.h"
#include "cashbook/CBAcDet.h"
#include "cashbook/LedgerRules.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBAccDet.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;

TCBValidationForm::TCBValidationForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The query and connection are members and are destroyed before the base class deletes the child
// widgets. Detaching here keeps the grid and navigator from holding a source whose query has
// already gone.
TCBValidationForm::~TCBValidationForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TCBValidationForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBValidationForm"));
  setWindowTitle(QStringLiteral("Tarvex's Korvin - ledger account settings "));
  setBorderIcons(0);
  setFixedSize(620, 460);

  auto* pages = new ui::PageControl(this);
  pages->setObjectName(QStringLiteral("PageControl1"));
  pages->setGeometry(8, 8, 604, 400);
  auto* page = new QWidget;
  pages->addTab(page, QStringLiteral("Ledger Accounts"));

  source_ = new ui::QuerySource(AccountsQu_, this);
  grid_ = new ui::BandedGrid(page);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 584, 300);
  nav_ = new ui::Navigator(page);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(8, 316, 120, 26);
  ui::on(nav_, &ui::Navigator::clicked, this, [this] { getAcctCoy(); });
  auto* audit = ui::makeButton(page, "AuditBitBtn", QStringLiteral("Audit"), {504, 316, 88, 28});
  audit->setToolTip(QStringLiteral("Preview or print the chart of accounts"));

  auto* edit = ui::makeButton(this, "EditBitBtn", QStringLiteral("Edit"), {140, 420, 88, 28});
  auto* remove = ui::makeButton(this, "DeleteBitBtn", QStringLiteral("Delete"), {236, 420, 88, 28});
  auto* add = ui::makeButton(this, "NewBitBtn", QStringLiteral("New"), {332, 420, 88, 28});
  auto* exit = ui::makeButton(this, "ExitBitBtn", QStringLiteral("Exit"), {428, 420, 88, 28});

  // Editing copies its values from the current row, so an empty list is turned away here. New
  // needs no row and goes straight to openDetail.
  ui::onClicked(edit, this, [this] {
    if (AccountsQu_.isEmpty()) {
      ui::refuse(this, QStringLiteral("Nothing to edit... press New to add."));
      return;
    }
    openDetail(false);
  });
  ui::onClicked(remove, this, [this] { deleteClicked(); });
  ui::onClicked(add, this, [this] { openDetail(true); });
  ui::onClicked(exit, this, [this] { reject(); });
  ui::onClicked(audit, this, [this] { auditClicked(); });
}

void TCBValidationForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  getAcctCoy();
  getAccounts();
  iCurrChngPg_ = 99;
}

// Without a company row the code becomes 0, and the list is then filtered on company 0. Only the
// code is read again; rows already listed stay until the query is refreshed or reopened.
void TCBValidationForm::getAcctCoy() {
  const auto company = data::readActiveCompany(conn_);
  iAcctCoyCode_ = company ? company->coyCode : 0;
}

// Called once per activation, since the SQL and columns do not change afterwards. The list depends
// on iAcctCoyCode_ as it stands at this moment.
void TCBValidationForm::getAccounts() {
  AccountsQu_.close();
  AccountsQu_.setSql(
      {QStringLiteral("SELECT * FROM CBACCDET"), QStringLiteral("WHERE COYCODE =:sCoyCode")});
  AccountsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iAcctCoyCode_));
  AccountsQu_.open();
  grid_->setSource(source_, {{CBAccDet::ACCTCODE, QStringLiteral("Account Code"), {}, 110, {}},
                             {CBAccDet::TYPECODE, QStringLiteral("Type"), {}, 60, {}},
                             {CBAccDet::DESCR, QStringLiteral("Description"), {}, 300, {}},
                             ui::flagColumn(QStringLiteral("Status"), CBAccDet::ACTACTIVE, 80,
                                            QStringLiteral("Active"), QStringLiteral("Inactive"))});
  nav_->setSource(source_);
  source_->reload();
}

// Everything the detail window needs is set before it is shown. For an edit it gets copies of the
// row's values, so giving up leaves the row alone; for a new account the values keep their
// defaults.
void TCBValidationForm::openDetail(bool adding) {
  iCurrChngPg_ = 0;
  TAcctDetForm detail(this);
  detail.iCoyCode = iAcctCoyCode_;
  detail.sLinkCode = QStringLiteral("0");
  detail.sAction = adding ? QStringLiteral("ADD") : QStringLiteral("EDIT");
  detail.setWindowTitle(adding ? QStringLiteral("Adding ledger account.")
                               : QStringLiteral("Editing ledger account."));
  if (!adding) {
    LedgerAccountValues& a = detail.account;
    a.code = AccountsQu_.asString(CBAccDet::ACCTCODE);
    a.typeCode = AccountsQu_.asString(CBAccDet::TYPECODE);
    a.description = AccountsQu_.asString(CBAccDet::DESCR);
    // The three flags count as set only when the column holds exactly 1; any other number reads as
    // off.
    a.inclPL = AccountsQu_.asInteger(CBAccDet::INCLPL) == 1;
    a.gstApplies = AccountsQu_.asInteger(CBAccDet::GSTAPPLIES) == 1;
    a.active = AccountsQu_.asInteger(CBAccDet::ACTACTIVE) == 1;
  }
  // Any result but Accepted skips the refresh, so a cancelled window leaves the list as it was.
  if (ui::showModal(detail) != QDialog::Accepted) return;
  AccountsQu_.refresh();
  source_->reload();
}

void TCBValidationForm::deleteClicked() {
  if (AccountsQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("There is no account to delete."));
    return;
  }
  if (!ui::askOkCancel(this, QStringLiteral("Please confirm deletion."))) return;
  // The code is taken from the row before the deletion, because the refusal message names it too.
  // Only kInUse is answered with a message; every other result leads to the refresh.
  const QString code = AccountsQu_.asString(CBAccDet::ACCTCODE);
  if (deleteLedgerAccount(conn_, iAcctCoyCode_, code) == LedgerRefusal::kInUse) {
    ui::refuse(this,
               QStringLiteral("Cannot Delete!  Account ") + code + QStringLiteral(" is in use."),
               ui::MessageKind::Warning);
  } else {
    AccountsQu_.refresh();
    source_->reload();
  }
  getAcctCoy();
}

// The preview takes ownership of the report, so the company must be set before the move; `report`
// is empty afterwards.
void TCBValidationForm::auditClicked() {
  auto report = std::make_unique<TAcctAudRptForm>();
  report->iCoyCode = iAcctCoyCode_;
  report::showPreview(std::move(report), this);
}

void TCBValidationForm::onClose() {
  // The widgets let go of the source before disconnecting, so that neither can ask for rows over a
  // closed connection.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace cashbook
