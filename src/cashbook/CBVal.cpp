#include "cashbook/CBVal.h"

#include <QLabel>
#include <QPushButton>

#include "cashbook/AcAudRpt.h"
#include "cashbook/CBAcDet.h"
#include "common/link_key.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "ui/banded_grid.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"
#include "ui/widgets.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBCntrl = data::tables::CBCntrl;

namespace {
// True when `sql` (one statement with the parameters below) finds a row.
bool anyRow(data::Connection& conn, const QStringList& sql, const QString& coy, const QString& code,
            const QStringList& fullCodes) {
  data::Query q(conn);
  q.setSql(sql);
  q.sql().add(QStringLiteral("LIMIT 1"));
  const QString text = q.sql().text();
  if (text.contains(u":sCoyCode")) q.setString(QStringLiteral("sCoyCode"), coy);
  if (text.contains(u":sAcctCode")) q.setString(QStringLiteral("sAcctCode"), code);
  if (text.contains(u":sFullCode")) {
    q.setString(QStringLiteral("sFullCode"), fullCodes.value(0));
    q.setString(QStringLiteral("sCoyFullCode"), fullCodes.value(fullCodes.size() - 1));
  }
  q.open();
  return !q.isEmpty();
}
}  // namespace

bool ledgerAccountInUse(data::Connection& conn, int coyCode, const QString& code) {
  const QString coy = common::coyText(coyCode);
  const QStringList full = common::companyFullCodes(coyCode, code);
  // Lines carry the account's key in either link form: "0-" + code as written here, or the
  // company-code form another program stores.
  const QStringList checks[] = {
      {QStringLiteral("SELECT ACCTCODE FROM CBACTTR WHERE COYCODE = :sCoyCode"),
       QStringLiteral("AND (ACCTCODE = :sAcctCode OR FULLCODE = :sFullCode"),
       QStringLiteral("OR FULLCODE = :sCoyFullCode)")},
      {QStringLiteral("SELECT ACCTCODE FROM TRANJOU WHERE ACCTCODE = :sAcctCode")},
      {QStringLiteral("SELECT FULLCODE FROM CBBNKTR"),
       QStringLiteral("WHERE FULLCODE = :sFullCode OR FULLCODE = :sCoyFullCode")},
      {QStringLiteral("SELECT ACCTCODE FROM CBRECTR WHERE COYNO = :sCoyCode"),
       QStringLiteral("AND (ACCTCODE = :sAcctCode OR DOMACCT = :sAcctCode)")},
  };
  for (const QStringList& sql : checks)
    if (anyRow(conn, sql, coy, code, full)) return true;
  return false;
}

TCBValidationForm::TCBValidationForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBValidationForm::~TCBValidationForm() = default;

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

  grid_ = new ui::BandedGrid(page);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 584, 300);
  source_ = std::make_unique<ui::QuerySource>(AccountsQu_);
  auto* nav = new ui::Navigator(page);
  nav->setObjectName(QStringLiteral("DBNavigator1"));
  nav->setGeometry(8, 316, 120, 26);
  nav->setSource(source_.get());
  connect(nav, &ui::Navigator::clicked, this,
          [this] { ui::guard(this, [this] { getAcctCoy(); }); });
  auto* audit = new QPushButton(QStringLiteral("Audit"), page);
  audit->setObjectName(QStringLiteral("AuditBitBtn"));
  audit->setGeometry(504, 316, 88, 28);
  audit->setToolTip(QStringLiteral("Preview or print the chart of accounts"));

  const char* names[] = {"EditBitBtn", "DeleteBitBtn", "NewBitBtn", "ExitBitBtn"};
  const char* captions[] = {"Edit", "Delete", "New", "Exit"};
  QPushButton* b[4];
  for (int i = 0; i < 4; ++i) {
    b[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    b[i]->setObjectName(QString::fromLatin1(names[i]));
    b[i]->setGeometry(140 + i * 96, 420, 88, 28);
  }

  ui::onClicked(b[0], this, [this] {
    if (AccountsQu_.isEmpty()) {
      ui::beep();
      ui::showMessage(this, QStringLiteral("Nothing to edit... press New to add."));
      return;
    }
    openDetail(false);
  });
  ui::onClicked(b[1], this, [this] { deleteClicked(); });
  ui::onClicked(b[2], this, [this] { openDetail(true); });
  ui::onClicked(b[3], this, [this] { reject(); });
  ui::onClicked(audit, this, [this] { auditClicked(); });
}

void TCBValidationForm::onActivate() {
  conn_.connect();
  AcctControlTable_.open();
  getAcctCoy();
  conn_.setHideDeleted(true);
  CBAccDetTable_.open();
  getAccounts();
  iCurrChngPg_ = 99;
}

void TCBValidationForm::getAcctCoy() {
  AcctControlTable_.first();
  iAcctCoyCode_ =
      AcctControlTable_.isEmpty() ? 0 : int(AcctControlTable_.asInteger(CBCntrl::COYCODE));
  CBAccDetTable_.setFilter(data::Filter().equal(CBAccDet::COYCODE, common::coyText(iAcctCoyCode_)));
}

void TCBValidationForm::getAccounts() {
  AccountsQu_.close();
  AccountsQu_.sql().clear();
  AccountsQu_.sql().add(QStringLiteral("SELECT * FROM CBACCDET"));
  AccountsQu_.sql().add(QStringLiteral("WHERE COYCODE =:sCoyCode"));
  AccountsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iAcctCoyCode_));
  AccountsQu_.setLive(true);
  AccountsQu_.open();
  grid_->setSource(source_.get(),
                   {{CBAccDet::ACCTCODE, QStringLiteral("Account Code"), {}, 110, {}},
                    {CBAccDet::TYPECODE, QStringLiteral("Type"), {}, 60, {}},
                    {CBAccDet::DESCR, QStringLiteral("Description"), {}, 300, {}},
                    {{}, QStringLiteral("Status"), {}, 80, [](const ui::GridSource& s, int r) {
                       return s.value(r, CBAccDet::ACTACTIVE).toInt() == 1
                                  ? QStringLiteral("Active")
                                  : QStringLiteral("Inactive");
                     }}});
  source_->reload();
}

void TCBValidationForm::openDetail(bool adding) {
  iCurrChngPg_ = 0;
  TAcctDetForm detail(*this);
  detail.iCoyCode = iAcctCoyCode_;
  detail.sLinkCode = QStringLiteral("0");
  detail.sAction = adding ? QStringLiteral("ADD") : QStringLiteral("EDIT");
  detail.setWindowTitle(adding ? QStringLiteral("Adding ledger account.")
                               : QStringLiteral("Editing ledger account."));
  ui::showModal(detail);
  source_->reload();
}

void TCBValidationForm::deleteClicked() {
  if (AccountsQu_.isEmpty()) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("There is no account to delete."));
    return;
  }
  if (!ui::askOkCancel(this, QStringLiteral("Please confirm deletion."))) return;
  const QString code = AccountsQu_.asString(CBAccDet::ACCTCODE);
  if (ledgerAccountInUse(conn_, iAcctCoyCode_, code)) {
    ui::beep();
    ui::warning(this,
                QStringLiteral("Cannot Delete!  Account ") + code + QStringLiteral(" is in use."));
  } else {
    AccountsQu_.remove();
    source_->reload();
  }
  getAcctCoy();
}

void TCBValidationForm::auditClicked() {
  TAcctAudRptForm report;
  report.iCoyCode = iAcctCoyCode_;
  report::showPreview(report::render(report), this);
}

void TCBValidationForm::onClose() {
  AccountsQu_.close();
  conn_.disconnect();
}

}  // namespace cashbook
