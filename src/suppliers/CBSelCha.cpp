/*
 * Lets the user pick one open charge line of a supplier and hands its details back in public
 * members. openList runs the line query, gives the grid its columns and connects row changes to
 * showLine, which refills the panel from the current row and looks up that row's account. select
 * copies the current row into the result members. The list and the account have separate queries,
 * so looking up an account does not disturb the list.
 */
#include "suppliers/CBSelCha.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/format.h"
#include "common/link_key.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCrDet.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace suppliers {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBCrDet = data::tables::CBCrDet;

TSelectSuppCharges::TSelectSuppCharges(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("SelectSuppCharges"),
                      .title = QStringLiteral("Select Supplier charges for payment"),
                      .size = {660, 470},
                      .grid = {8, 8, 644, 250},
                      .navigator = {8, 266},
                      .select = {"BitBtn1", QStringLiteral("Pay this one"), {468, 430, 88, 28}},
                      .close = {"ExitBitBtn", QStringLiteral("Exit"), {564, 430, 88, 28}}}) {
  auto* panel = ui::makeGroup(this, nullptr, QStringLiteral(" Charge "), {8, 298, 644, 124});
  auto caption = [panel](const QString& text, int y) {
    return ui::makeLabel(panel, text, {10, y, 100, 22});
  };
  caption(QStringLiteral("Invoice No. :"), 20);
  InvNoLabel_ = ui::makeLabel(panel, QString(), {112, 20, 160, 22}, "InvNoLabel");
  caption(QStringLiteral("Account :"), 44);
  AcctLabel_ = ui::makeLabel(panel, QString(), {112, 44, 120, 22}, "AcctLabel");
  AcctDescLabel_ = ui::makeLabel(panel, QString(), {236, 44, 400, 22}, "AcctDescLabel");
  caption(QStringLiteral("Description :"), 68);
  NarrativeLabel_ = ui::makeLabel(panel, QString(), {112, 68, 524, 22}, "NarrativeLabel");
  caption(QStringLiteral("Amount :"), 92);
  AmountLabel_ = ui::makeLabel(panel, QString(), {112, 92, 100, 22}, "AmountLabel");
  TaxCaption_ = ui::makeLabel(panel, QStringLiteral("Tax :"), {236, 92, 50, 22}, "TaxCaption");
  TaxLabel_ = ui::makeLabel(panel, QString(), {290, 92, 100, 22}, "TaxLabel");
  grid()->setRowSelect(true);
}

void TSelectSuppCharges::openList() {
  CBCrDetQu_.close();
  CBCrDetQu_.setSql({QStringLiteral("SELECT * FROM CBCRDET"),
                     QStringLiteral("WHERE COYCODE = :iCoyNo AND SUPPCOY = :sSuppCoy"),
                     QStringLiteral("AND STATUS = 'U'"), QStringLiteral("ORDER BY INVOICENO")});
  CBCrDetQu_.setInteger(QStringLiteral("iCoyNo"), iCoyNo);
  CBCrDetQu_.setString(QStringLiteral("sSuppCoy"), sSuppCoy.trimmed());
  CBCrDetQu_.open();
  showRows(CBCrDetQu_,
           {{CBCrDet::INVOICENO, QStringLiteral("Invoice No."), {}, 100, {}},
            {CBCrDet::ACCTNO, QStringLiteral("Account No."), {}, 100, {}},
            {CBCrDet::NARRATIVE, QStringLiteral("Description"), {}, 250, {}},
            {CBCrDet::TOT_AMT, QStringLiteral("Charged"), QStringLiteral("0.00"), 90, {}},
            {CBCrDet::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 80, {}}});
  // Has to follow showRows, which gives the grid the source that is connected here.
  ui::on(grid()->source(), &ui::GridSource::currentRowChanged, this, [this] { showLine(); });
  // With no line there is nothing to pay; select() makes the same test for calls that do not come
  // from the button.
  selectButton()->setEnabled(!CBCrDetQu_.isEmpty());
  // The account is read for each line shown.
  AccountQu_.setSql({QStringLiteral("SELECT DESCR, GSTAPPLIES FROM CBACCDET"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode AND ACCTCODE = :sAcctCode")});
  // Fills the panel for the first row, since the handler was connected after the rows were shown;
  // on an empty list it blanks the labels. It must come after AccountQu_ has its statement, which
  // showLine binds and opens.
  showLine();
}

void TSelectSuppCharges::showLine() {
  const bool any = !CBCrDetQu_.isEmpty();
  // Both helpers give an empty string when there is no row, so the query's fields are not read
  // without one.
  auto text = [&](const data::Field& f) { return any ? CBCrDetQu_.asString(f) : QString(); };
  auto money = [&](const data::Field& f) {
    return any ? common::formatFloat(u"0.00", CBCrDetQu_.asFloat(f)) : QString();
  };
  const QString acct = text(CBCrDet::ACCTNO);
  InvNoLabel_->setText(text(CBCrDet::INVOICENO));
  AcctLabel_->setText(acct);
  NarrativeLabel_->setText(text(CBCrDet::NARRATIVE));
  AmountLabel_->setText(money(CBCrDet::TOT_AMT));
  TaxLabel_->setText(money(CBCrDet::GSTAMT));

  // The company's own account: another company may use the same code for another account.
  bool gstApplies = false;
  QString descr;
  // No account number means no lookup; then, as with a code that is not found, the description is
  // blank and the tax hidden.
  if (!acct.isEmpty()) {
    // Closed first because the query is reused from the previous line; its statement stays and the
    // two parameters are bound anew.
    AccountQu_.close();
    AccountQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyNo));
    AccountQu_.setString(QStringLiteral("sAcctCode"), acct);
    AccountQu_.open();
    if (!AccountQu_.isEmpty()) {
      descr = AccountQu_.asString(CBAccDet::DESCR);
      gstApplies = AccountQu_.asInteger(CBAccDet::GSTAPPLIES) == 1;
    }
  }
  AcctDescLabel_->setText(descr);
  // The tax label is filled above whatever the account, but it and its caption show only if the
  // account has GSTAPPLIES equal to 1.
  TaxCaption_->setVisible(gstApplies);
  TaxLabel_->setVisible(gstApplies);
}

// Copies the current line into the members the caller reads. With no line it returns false and
// leaves them as they were.
bool TSelectSuppCharges::select() {
  if (CBCrDetQu_.isEmpty()) return false;
  sInvoiceNo = CBCrDetQu_.asString(CBCrDet::INVOICENO);
  sAcctNo = CBCrDetQu_.asString(CBCrDet::ACCTNO);
  sInvSupLine = CBCrDetQu_.asString(CBCrDet::INVSUPLINE);
  sLineDesc = CBCrDetQu_.asString(CBCrDet::NARRATIVE);
  return true;
}

}  // namespace suppliers
