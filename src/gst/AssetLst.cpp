/*
 * Two selection windows built on ui::ListWindow: one lists a company's assets, the other the
 * transactions of one account. In both, openList puts the company name in the title, builds the
 * query from the window's fields and hands the rows and columns to showRows. select then copies
 * the search code of the current row into a field of the window. The filter fields must therefore
 * be set before openList runs.
 */
#include "gst/AssetLst.h"

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBActTr.h"
#include "data/tables/DepItem.h"

namespace gst {

namespace CBActTr = data::tables::CBActTr;
namespace DepItem = data::tables::DepItem;

namespace {

// Gives an empty name when the company is not found, so the title simply ends after its colon.
QString busNameOf(data::Connection& conn, int coyCode) {
  const auto company = data::readCompany(conn, coyCode);
  return company ? company->busName : QString();
}

}  // namespace

TAssetListForm::TAssetListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.size = {560, 380},
                      .grid = {8, 8, 544, 290},
                      .navigator = {8, 306},
                      .select = {"SelectBitBtn", QStringLiteral("Select"), {368, 340, 88, 28}},
                      .close = {"ExitBitBtn", QStringLiteral("Exit"), {464, 340, 88, 28}}}) {
  setBorderIcons(0);
}

// With iPooled nonzero all the company's assets are listed; with 0 only those whose POOLED is 0.
// Title and filter follow the same field.
void TAssetListForm::openList() {
  const QString name = busNameOf(connection(), iCoyCode);
  setWindowTitle((iPooled != 0 ? QStringLiteral("All assets for :  ")
                               : QStringLiteral("Unpooled asset list for :  ")) +
                 name);
  // Closing first lets the same query object take a new text when the list is opened again.
  AssetQu_.close();
  QStringList sql{QStringLiteral("SELECT * FROM DEPITEM"),
                  QStringLiteral("WHERE COYCODE =:iCoyCOde")};
  if (iPooled == 0) sql << QStringLiteral("AND POOLED =:iPooled");
  sql << QStringLiteral("ORDER BY PUR_DATE");
  AssetQu_.setSql(sql);
  AssetQu_.setInteger(QStringLiteral("iCoyCOde"), iCoyCode);
  // Bound only when the clause above was added, because the text names this parameter only then.
  if (iPooled == 0) AssetQu_.setInteger(QStringLiteral("iPooled"), 0);
  AssetQu_.open();
  showRows(
      AssetQu_,
      {{DepItem::ITEMDESC, QStringLiteral("Description"), {}, 220, {}},
       {DepItem::PUR_DATE, QStringLiteral("Purchased"), {}, 90, {}},
       {DepItem::PUR_PRICE, QStringLiteral("Price"), QStringLiteral("0.00"), 90, {}},
       {DepItem::CUR_VALUE, QStringLiteral("Current value"), QStringLiteral("0.00"), 100, {}}});
}

bool TAssetListForm::select() {
  // An empty list has no current row to read, so nothing is selected and sPoolCode keeps its
  // value.
  if (AssetQu_.isEmpty()) return false;
  sPoolCode = AssetQu_.asString(DepItem::SRCHCODE).trimmed();
  return true;
}

TGetTransForm::TGetTransForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.size = {600, 380},
                      .grid = {8, 8, 584, 290},
                      .navigator = {8, 306},
                      .select = {"SelectBitBtn", QStringLiteral("Select"), {408, 340, 88, 28}},
                      .close = {"CancelBitBtn", QStringLiteral("Cancel"), {504, 340, 88, 28}}}) {
  setBorderIcons(0);
}

void TGetTransForm::openList() {
  setWindowTitle(QStringLiteral("Transactions list of asset sales for :  ") +
                 busNameOf(connection(), iCoyCode));
  TransQu_.close();
  TransQu_.setSql(
      {QStringLiteral("SELECT * FROM CBACTTR"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
       QStringLiteral("AND ACCTCODE =:sAcctCode"), QStringLiteral("ORDER BY TRANDATE")});
  // The company code is bound as text made by coyText, unlike the asset list, which binds an
  // integer.
  TransQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // Trimmed so that blanks around the caller's code do not become part of the comparison.
  TransQu_.setString(QStringLiteral("sAcctCode"), sAcctCode.trimmed());
  TransQu_.open();
  showRows(TransQu_,
           {{CBActTr::ACCTCODE, QStringLiteral("Account"), {}, 100, {}},
            {CBActTr::DESC, QStringLiteral("Narrative"), {}, 260, {}},
            {CBActTr::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
            {CBActTr::GSTAMT, QStringLiteral("Sales tax"), QStringLiteral("0.00"), 90, {}}});
}

bool TGetTransForm::select() {
  // As in the asset list, an empty result refuses the selection and leaves sSrchCode as it was.
  if (TransQu_.isEmpty()) return false;
  sSrchCode = TransQu_.asString(CBActTr::SRCHCODE).trimmed();
  return true;
}

}  // namespace gst
