/*
 * Checks and writes a client's loyalty record and its discounts by stock group. A save reads and
 * checks the typed values before its transaction starts; it then opens the table filtered to the
 * company or the client, finds the row by a scan or a bookmark, and commits after the last post or
 * remove. saveLoyalty takes a card's range from findCardType and tests the number with
 * cardNumberAllowed. The scanning helpers move the cursor of the table they are given, so a caller
 * that goes on to change an existing row must place it again.
 */
#include "clients/LoyaltyRules.h"

#include <cstdlib>

#include "clients/ClientKeys.h"
#include "common/folder_file.h"
#include "common/number_text.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBCustDisc.h"
#include "data/tables/CBLoyalty.h"
#include "data/tables/KNLoyalty.h"
#include "data/tables/StckGrp.h"
#include "data/transaction.h"

namespace clients {

namespace CBCustDisc = data::tables::CBCustDisc;
namespace CBLoyalty = data::tables::CBLoyalty;
namespace KNLoyalty = data::tables::KNLoyalty;
namespace StckGrp = data::tables::StckGrp;

namespace {

bool inFolder(const data::Connection& conn, const QString& table) {
  return common::findFileCaseBlind(conn.folder(), table + QStringLiteral(".dbf")).has_value();
}

// The company's rows of `table`, in record order.
void openCompanyRows(data::Table& t, const data::Field& coyField, int coyCode) {
  t.setFilter(data::Filter().equal(coyField, coyCode));
  t.open();
}

CardType readCardType(const data::Table& t) {
  return {t.asString(KNLoyalty::LOYALTYPE).trimmed(), t.asFloat(KNLoyalty::LOYALMIN),
          t.asInteger(KNLoyalty::CARDFIRST), t.asInteger(KNLoyalty::CARDLAST),
          t.asFloat(KNLoyalty::DOLLARVAL)};
}

// A whole number that fits numeric field `f` (no decimals): at most its width in characters,
// the sign included.
std::optional<qint64> wholeNumberFor(const data::Field& f, const QString& typed) {
  const auto n = common::readWholeNumber(typed);
  if (!n) return std::nullopt;
  // The minus sign takes a place too: in a field 4 wide, -999 fits and -1000 does not.
  if (QString::number(*n).size() > f.width) return std::nullopt;
  return n;
}

// A number that fits numeric field `f` once rounded to its decimals.
std::optional<double> numberFor(const data::Field& f, const QString& typed) {
  const auto v = common::readNumber(typed);
  if (!v) return std::nullopt;
  // Measured on the rounded text, point and sign included, because rounding can add a digit: with
  // width 5 and 2 decimals, 99.99 fits, but 99.996 becomes 100.00 and is refused.
  if (QString::number(*v, 'f', f.decimals).size() > f.width) return std::nullopt;
  return v;
}

// The record numbers of `cliCode`'s loyalty rows of company `coyCode`, the first first.
std::vector<data::Bookmark> loyaltyRows(data::Table& loyalty, const QString& cliCode) {
  // Bookmarks are gathered before anything is changed, so the caller can edit or remove rows
  // without disturbing this scan. The scan ends past the last row, and the caller must go to a
  // bookmark before it touches a row.
  std::vector<data::Bookmark> rows;
  const QString code = cliCode.trimmed();
  for (loyalty.first(); !loyalty.eof(); loyalty.next())
    if (loyalty.asString(CBLoyalty::CLICODE).trimmed() == code) rows.push_back(loyalty.bookmark());
  return rows;
}

bool isGroup(data::Connection& conn, int coyCode, const QString& group) {
  return groupDescription(conn, coyCode, group).has_value();
}

// Whether another of the client's discount rows than `self` is for `group` (3).
bool groupTaken(data::Table& discounts, const QString& group, data::Bookmark self) {
  // Sees just the rows the table's filter lets through, so the table must come from
  // openClientDiscounts. When the answer is false the cursor is left at the end.
  for (discounts.first(); !discounts.eof(); discounts.next())
    if (discounts.bookmark() != self && discounts.asString(CBCustDisc::STKGRP).trimmed() == group)
      return true;
  return false;
}

void openClientDiscounts(data::Table& discounts, int coyCode, const QString& cliCode) {
  discounts.setFilter(data::Filter()
                          .equal(CBCustDisc::COYCODE, coyCode)
                          .equal(CBCustDisc::CLICODE, cliCode.trimmed()));
  discounts.open();
}

bool gotoDiscount(data::Table& discounts, data::Bookmark row) {
  // An invalid bookmark and one the table cannot go to give the same answer, which callers turn
  // into kNotFound. This relies on the client filter being set, as that is what hides other
  // clients' rows.
  if (!row.valid()) return false;
  try {
    discounts.gotoBookmark(row);  // out of sight when another client's
  } catch (const data::Error&) {
    return false;
  }
  return true;
}

// The checks every discount save makes; the discount read into `value`.
DiscountRefusal checkDiscount(data::Connection& conn, int coyCode, const GroupDiscount& d,
                              double& value) {
  if (!isGroup(conn, coyCode, d.group)) return DiscountRefusal::kUnknownGroup;
  // Tested before the number is read, so that an empty entry is reported as kNoDiscount and not as
  // kNotANumber.
  if (d.discount.trimmed().isEmpty()) return DiscountRefusal::kNoDiscount;
  const auto v = numberFor(CBCustDisc::DISCOUNT, d.discount);
  if (!v) return DiscountRefusal::kNotANumber;
  if (*v <= 0) return DiscountRefusal::kNotPositive;
  value = *v;
  return DiscountRefusal::kNone;
}

}  // namespace

std::vector<CardType> cardTypes(data::Connection& conn, int coyCode) {
  std::vector<CardType> types;
  if (!inFolder(conn, KNLoyalty::kTable)) return types;
  data::Table t(conn, KNLoyalty::kTable);
  openCompanyRows(t, KNLoyalty::COYCODE, coyCode);
  // Starts without first(): the loop relies on open() leaving the cursor on the first row.
  for (; !t.eof(); t.next()) {
    CardType type = readCardType(t);
    bool seen = false;
    // The first row of a name wins: GOLD, SILVER, GOLD gives two types, with GOLD's range and
    // point value taken from the first row.
    for (const CardType& known : types) seen = seen || known.name == type.name;
    if (!seen) types.push_back(std::move(type));
  }
  return types;
}

std::optional<CardType> findCardType(data::Connection& conn, int coyCode, const QString& name) {
  if (name.trimmed().isEmpty() || !inFolder(conn, KNLoyalty::kTable)) return std::nullopt;
  data::Table t(conn, KNLoyalty::kTable);
  openCompanyRows(t, KNLoyalty::COYCODE, coyCode);
  if (!t.locate(KNLoyalty::LOYALTYPE, name.trimmed())) return std::nullopt;
  return readCardType(t);
}

qint64 proposedCardNumber(data::Connection& conn, int coyCode, const CardType& type) {
  // The highest number, not the last row read: rows come back in no set order.
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT MAX(CARDNUM) AS TOPNUM FROM CBLOYALTY"),
            QStringLiteral("WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND HOLDNAME =:sCardType")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sCardType"), type.name);
  q.open();
  const QVariant top = q.value(QStringLiteral("TOPNUM"));
  // MAX over no rows is null, which means the company has no card of this type yet. Otherwise,
  // with 1041 as the highest number, 1042 is proposed. The type's last number is not looked at
  // here; cardNumberAllowed tests it when the card is saved.
  if (top.isNull()) return type.first;
  return top.toLongLong() + 1;
}

bool cardNumberAllowed(data::Connection& conn, int coyCode, const QString& cliCode, qint64 n,
                       const std::optional<CardType>& type) {
  data::Query q(conn);
  // The client's own row is left out, so saving again with an unchanged card number is not taken
  // for a clash.
  q.setSql({QStringLiteral("SELECT CARDNUM FROM CBLOYALTY"),
            QStringLiteral("WHERE COYCODE =:iCoyCode"), QStringLiteral("AND CLICODE <>:sCliCode"),
            QStringLiteral("AND CARDNUM =:iCardNum")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sCliCode"), cliCode.trimmed());
  q.setInteger(QStringLiteral("iCardNum"), n);
  q.open();
  if (!q.isEmpty()) return false;
  // Without a known type or a first number there is no range to test, so a number no other client
  // holds is enough.
  if (!type || type->first == 0) return true;
  if (n < type->first) return false;
  // Both ends belong to the range: for 1000 to 1999, 1999 passes and 2000 does not, while a last
  // number of 0 lets 2000 pass.
  return type->last == 0 || n <= type->last;
}

LoyaltyRefusal saveLoyalty(data::Connection& conn, int coyCode, const QString& cliCode,
                           const LoyaltyValues& v, bool checkCard) {
  // The typed numbers are settled before the transaction starts, so a refusal has nothing to undo.
  const auto discount = numberFor(CBLoyalty::DISCOUNT, v.discount);
  if (!discount) return LoyaltyRefusal::kNotANumber;
  qint64 cardNumber = 0;
  // With the card off the typed number is not read at all, so text left in that entry cannot cause
  // a refusal.
  if (v.cardActive) {
    const auto n = wholeNumberFor(CBLoyalty::CARDNUM, v.cardNumber);
    if (!n) return LoyaltyRefusal::kNotANumber;
    cardNumber = *n;
    // 0 is refused before the lookup, since it means no card and several clients may have it
    // stored.
    if (checkCard &&
        (cardNumber == 0 || !cardNumberAllowed(conn, coyCode, cliCode, cardNumber,
                                               findCardType(conn, coyCode, v.cardType))))
      return LoyaltyRefusal::kCardNumber;
  }
  data::Transaction txn(conn);
  data::Table loyalty(conn, CBLoyalty::kTable, CBLoyalty::COYCODE);
  openCompanyRows(loyalty, CBLoyalty::COYCODE, coyCode);
  const std::vector<data::Bookmark> existing = loyaltyRows(loyalty, cliCode);
  // Sets the fields that new and existing records share, then posts. A new record's key fields and
  // points must therefore be set before this is called.
  auto write = [&](data::RowEdit<data::Table>& row) {
    row.set(CBLoyalty::DISCOUNT, *discount);
    row.set(CBLoyalty::LOYACTIVE, v.cardActive ? 1 : 0);
    if (v.cardActive) {
      row.set(CBLoyalty::HOLDNAME, fitted(CBLoyalty::HOLDNAME, v.cardType.trimmed()));
      row.set(CBLoyalty::STARTDATE, v.start);
      row.set(CBLoyalty::STOPDATE, v.stop);
      row.set(CBLoyalty::CARDNUM, cardNumber);
      row.set(CBLoyalty::LINKCODE, fitted(CBLoyalty::LINKCODE, v.cardId));
    } else {
      // Clearing both frees the number for another client and takes the record out of the search
      // in proposedCardNumber, which goes by HOLDNAME.
      row.set(CBLoyalty::HOLDNAME, QString());
      row.set(CBLoyalty::CARDNUM, 0);
    }
    row.set(CBLoyalty::CUSTTYPE, v.cash ? QStringLiteral("CASH") : QStringLiteral("INV"));
    row.post();
  };
  if (existing.empty()) {
    auto row = data::appendRow(loyalty);
    row.set(CBLoyalty::COYCODE, coyCode);
    row.set(CBLoyalty::CLICODE, fitted(CBLoyalty::CLICODE, cliCode.trimmed()));
    row.set(CBLoyalty::CLIENTCOY, fitted(CBLoyalty::CLIENTCOY, clientLinkKey(cliCode, coyCode)));
    // Set for a new record only, so that saving an existing one keeps the points collected so far.
    row.set(CBLoyalty::POINTS, 0);
    write(row);
  } else {
    // The scan in loyaltyRows left the cursor at the end, so it must be put on the record before
    // the edit.
    loyalty.gotoBookmark(existing.front());
    auto row = data::editRow(loyalty);
    write(row);
  }
  txn.commit();
  return LoyaltyRefusal::kNone;
}

bool deleteLoyalty(data::Connection& conn, int coyCode, const QString& cliCode) {
  data::Transaction txn(conn);
  data::Table loyalty(conn, CBLoyalty::kTable, CBLoyalty::COYCODE);
  openCompanyRows(loyalty, CBLoyalty::COYCODE, coyCode);
  const std::vector<data::Bookmark> rows = loyaltyRows(loyalty, cliCode);
  if (rows.empty()) return false;
  // Removes each row found, not just the first, so that no second record of the client remains.
  for (const data::Bookmark& b : rows) {
    loyalty.gotoBookmark(b);
    loyalty.remove();
  }
  txn.commit();
  return true;
}

std::optional<QString> groupDescription(data::Connection& conn, int coyCode, const QString& group) {
  const QString code = group.trimmed();
  if (code.isEmpty()) return std::nullopt;
  data::Table groups(conn, StckGrp::kTable, StckGrp::COYCODE);
  openCompanyRows(groups, StckGrp::COYCODE, coyCode);
  if (!groups.locate(StckGrp::STKGRP, code)) return std::nullopt;
  // A group with a blank description gives an empty string, not none; isGroup depends on that
  // difference to accept such a group.
  return groups.asString(StckGrp::GRPDESC).trimmed();
}

DiscountRefusal addGroupDiscount(data::Connection& conn, int coyCode, const QString& cliCode,
                                 const GroupDiscount& d) {
  double value = 0;
  if (const auto r = checkDiscount(conn, coyCode, d, value); r != DiscountRefusal::kNone) return r;
  data::Transaction txn(conn);
  data::Table discounts(conn, CBCustDisc::kTable);
  openClientDiscounts(discounts, coyCode, cliCode);
  // The new row has no bookmark yet, so an empty one is passed and no stored row is excepted from
  // the test.
  if (groupTaken(discounts, d.group.trimmed(), {})) return DiscountRefusal::kDuplicateGroup;
  auto row = data::appendRow(discounts);
  row.set(CBCustDisc::COYCODE, coyCode);
  row.set(CBCustDisc::CLICODE, fitted(CBCustDisc::CLICODE, cliCode.trimmed()));
  row.set(CBCustDisc::CLIENTCOY, fitted(CBCustDisc::CLIENTCOY, clientLinkKey(cliCode, coyCode)));
  row.set(CBCustDisc::STKGRP, fitted(CBCustDisc::STKGRP, d.group.trimmed()));
  row.set(CBCustDisc::DISCOUNT, value);
  row.post();
  txn.commit();
  return DiscountRefusal::kNone;
}

DiscountRefusal updateGroupDiscount(data::Connection& conn, int coyCode, const QString& cliCode,
                                    data::Bookmark at, const GroupDiscount& d) {
  double value = 0;
  if (const auto r = checkDiscount(conn, coyCode, d, value); r != DiscountRefusal::kNone) return r;
  data::Transaction txn(conn);
  data::Table discounts(conn, CBCustDisc::kTable);
  openClientDiscounts(discounts, coyCode, cliCode);
  if (!gotoDiscount(discounts, at)) return DiscountRefusal::kNotFound;
  // A row keeps its own group even where another program stored the group twice.
  const QString group = d.group.trimmed();
  if (discounts.asString(CBCustDisc::STKGRP).trimmed() != group) {
    if (groupTaken(discounts, group, at)) return DiscountRefusal::kDuplicateGroup;
    // groupTaken moved the cursor to the end, so return to the row; otherwise the edit below would
    // not be on it.
    discounts.gotoBookmark(at);
  }
  auto row = data::editRow(discounts);
  row.set(CBCustDisc::STKGRP, fitted(CBCustDisc::STKGRP, d.group.trimmed()));
  row.set(CBCustDisc::DISCOUNT, value);
  row.post();
  txn.commit();
  return DiscountRefusal::kNone;
}

DiscountRefusal deleteGroupDiscount(data::Connection& conn, int coyCode, const QString& cliCode,
                                    data::Bookmark at) {
  data::Transaction txn(conn);
  data::Table discounts(conn, CBCustDisc::kTable);
  openClientDiscounts(discounts, coyCode, cliCode);
  // The group is not checked here, so a discount can still be deleted after its stock group is
  // gone from the company.
  if (!gotoDiscount(discounts, at)) return DiscountRefusal::kNotFound;
  discounts.remove();
  txn.commit();
  return DiscountRefusal::kNone;
}

}  // namespace clients
