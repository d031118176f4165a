/*
 * Keeps a company's asset register and works out its depreciation, year by year. The control row
 * supplies the current asset year. Assets enter either from the cash journal or typed in with
 * their past years back-filled, and a run then writes one schedule row per depreciated asset,
 * lowers its value and moves the current year on. The run and the back-fill share the same period
 * arithmetic, so both round and cap alike. Writing functions open their transaction first, return
 * a refusal before the commit is reached, and commit as their last database step. Table lookups
 * move a cursor that the following edit or removal relies on.
 */
#include "gst/AssetRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/DepDetails.h"
#include "data/tables/DepItem.h"
#include "data/tables/DepYrs.h"
#include "data/transaction.h"

namespace gst {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBDepCntr = data::tables::CBDepCntr;
namespace DepDetails = data::tables::DepDetails;
namespace DepItem = data::tables::DepItem;
namespace DepYrs = data::tables::DepYrs;

namespace {

const QString kDiminishing = QStringLiteral("DV");
const QString kStraight = QStringLiteral("SL");

// The company's control row, or none.
class ControlRow {
 public:
  // The filter leaves this company's row as the one the open table stands on, so the readers below
  // need no lookup. Without a row the table is empty, and callers test exists() before they read
  // or edit.
  ControlRow(data::Connection& conn, int coyCode) : table_(conn, CBDepCntr::kTable) {
    table_.setFilter(data::Filter().equal(CBDepCntr::COYCODE, coyCode));
    table_.open();
  }
  [[nodiscard]] bool exists() const { return !table_.isEmpty(); }
  [[nodiscard]] YearDays days() const {
    return yearDaysOf(
        int(table_.asInteger(CBDepCntr::FINYRBEG_D)), int(table_.asInteger(CBDepCntr::FINYRBEG_M)),
        int(table_.asInteger(CBDepCntr::FINYREND_D)), int(table_.asInteger(CBDepCntr::FINYREND_M)));
  }
  // A missing row and an unusable year both give none. Callers that must tell the two apart, such
  // as runDepreciation, ask exists() first.
  [[nodiscard]] std::optional<AssetYear> year() const {
    if (!exists()) return std::nullopt;
    return assetYearOf(table_.asString(CBDepCntr::CURR_YEAR).trimmed(), days());
  }
  [[nodiscard]] QString field(const QString& name) const { return table_.asString(name).trimmed(); }
  data::Table& table() { return table_; }

 private:
  data::Table table_;
};

// The company's assets on their key.
class Assets {
 public:
  Assets(data::Connection& conn, int coyCode) : table_(conn, DepItem::kTable, DepItem::COYCODE) {
    // SRCHCODE is unique only within a company, so the filter is what lets find() look up the key
    // alone.
    table_.setFilter(data::Filter().equal(DepItem::COYCODE, coyCode));
    table_.open();
  }
  // A hit leaves the table on the asset's row, and that position is what editRow and remove() then
  // work on. An empty key counts as not found.
  bool find(const QString& key) { return !key.isEmpty() && table_.locate(DepItem::SRCHCODE, key); }
  data::Table& table() { return table_; }

 private:
  data::Table table_;
};

// Any stored method other than "DV", a blank one included, is depreciated as straight line.
bool isDiminishing(const QString& method) { return method.trimmed() == kDiminishing; }

// Counts the months from the purchase month to the year's last month, both included, so the result
// lies between 1 and 12. For a year ending in March, a July purchase gives 3 + 13 - 7 = 9 and a
// February one 3 + 1 - 2 = 2; the 13 carries the count over the turn of the calendar year.
int partYearMonths(const QDate& bought, int lastMonth) {
  return lastMonth + (lastMonth < bought.month() ? 13 : 1) - bought.month();
}

// `value` is what the asset is worth after the period, so the caller subtracts `amount` first.
// `from` is separate from `period` because a back-filled first period begins on the purchase date.
void appendPeriod(data::Table& schedule, int coyCode, const QString& key, const AssetYear& period,
                  const QDate& from, double amount, double value) {
  auto row = data::appendRow(schedule);
  row.set(DepDetails::COYCODE, coyCode);
  row.set(DepDetails::SRCHCODE, key);
  row.set(DepDetails::PER_BEG, from);
  row.set(DepDetails::PER_END, period.last);
  row.set(DepDetails::DEP_AMOUNT, amount);
  row.set(DepDetails::CUR_VALUE, value);
  row.post();
}

// Adds `amount` to the year's `DepYrs` total, creating the row when missing.
void addToYear(data::Table& years, int coyCode, const QString& label, double amount) {
  // Only the label is looked up, so `years` must already be filtered to the company. An amount of
  // 0 on a missing label creates the row with a zero total.
  const bool found = years.locate(DepYrs::DEPYEAR, label);
  auto row = found ? data::editRow(years) : data::appendRow(years);
  if (!found) {
    row.set(DepYrs::COYCODE, coyCode);
    row.set(DepYrs::DEPYEAR, label);
  }
  row.set(DepYrs::TOTDEP,
          common::roundCents((found ? years.asFloat(DepYrs::TOTDEP) : 0.0) + amount));
  row.post();
}

bool hasSchedule(data::Connection& conn, int coyCode, const QString& key) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT SRCHCODE FROM DEPDETAILS WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND SRCHCODE =:sKey LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sKey"), key);
  q.open();
  return !q.isEmpty();
}

}  // namespace

// The second number is the start year plus one even when the year begins in January and ends in
// the same calendar year.
QString AssetYear::label() const {
  return QString::number(startYear) + u'/' + QString::number(startYear + 1);
}

YearDays yearDaysOf(int firstDay, int firstMonth, int lastDay, int lastMonth) {
  // Each zero is replaced on its own: 0, 7, 30, 6 becomes 1 July to 30 June, and four zeros become
  // 1 April to 31 March.
  return {firstDay == 0 ? 1 : firstDay, firstMonth == 0 ? 4 : firstMonth,
          lastDay == 0 ? 31 : lastDay, lastMonth == 0 ? 3 : lastMonth};
}

std::optional<AssetYear> assetYear(int startYear, const YearDays& days) {
  const QDate first(startYear, days.firstMonth, days.firstDay);
  // Only a January start keeps the end in the same calendar year. With 1 April to 31 March, 2026
  // gives 1 April 2026 to 31 March 2027.
  const QDate last(days.firstMonth == 1 ? startYear : startYear + 1, days.lastMonth, days.lastDay);
  // QDate is invalid for a day the month does not have, such as 31 April. The order test catches a
  // January year whose last day lies before its first.
  if (!first.isValid() || !last.isValid() || last < first) return std::nullopt;
  return AssetYear{startYear, first, last};
}

std::optional<AssetYear> assetYearOf(const QString& currentYear, const YearDays& days) {
  static const QRegularExpression pair(QStringLiteral("^(\\d{4})/(\\d{4})$"));
  const auto m = pair.match(currentYear.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  // The first number alone decides the year; the end date follows from the days.
  return assetYear(m.captured(1).toInt(), days);
}

std::optional<AssetYear> currentAssetYear(data::Connection& conn, int coyCode) {
  return ControlRow(conn, coyCode).year();
}

QStringList assetYearChoices(int thisYear) {
  QStringList out;
  for (int y = 2000; y <= thisYear + 1; ++y)
    out << QString::number(y) + u'/' + QString::number(y + 1);
  return out;
}

// The year ends with the month before `firstMonth`: 4 gives 31 March and 7 gives 30 June. January,
// and any number outside 1 to 12, gives 31 December. February gets 28 because the result carries
// no year, and 29 would make no date in common years.
MonthDay yearEndFor(int firstMonth) {
  if (firstMonth <= 1 || firstMonth > 12) return {12, 31};
  const int month = firstMonth - 1;
  switch (month) {
    case 2:
      return {2, 28};
    case 4:
    case 6:
    case 9:
    case 11:
      return {month, 30};
    default:
      return {month, 31};
  }
}

DepControlRefusal storeDepControl(data::Connection& conn, int coyCode,
                                  const DepControlValues& control) {
  const QString purchase = control.purchaseAccount.trimmed();
  const QString sale = control.saleAccount.trimmed();
  // None stands for both a blank code and one the company's ledger lacks. This makes the purchase
  // account compulsory, while the sale account is looked up only when one is given.
  auto fullCodeOf = [&](const QString& code) -> std::optional<QString> {
    if (code.isEmpty()) return std::nullopt;
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT FULLCODE FROM CBACCDET"),
              QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
    q.setString(QStringLiteral("sAcctCode"), code);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return q.asString(CBAccDet::FULLCODE).trimmed();
  };
  data::Transaction txn(conn);
  // Both accounts are checked before the control row is touched, so a refusal leaves the old
  // settings in place.
  const auto depCode = fullCodeOf(purchase);
  if (!depCode) return DepControlRefusal::kNoPurchaseAccount;
  if (!sale.isEmpty() && !fullCodeOf(sale)) return DepControlRefusal::kNoSaleAccount;
  ControlRow ctl(conn, coyCode);
  const bool creating = !ctl.exists();
  // COYCODE is set only on a new row; an existing one was found by it and keeps it.
  auto row = creating ? data::appendRow(ctl.table()) : data::editRow(ctl.table());
  if (creating) row.set(CBDepCntr::COYCODE, coyCode);
  row.set(CBDepCntr::DEPCODE, *depCode);
  row.set(CBDepCntr::DEPLINK, common::joinKey({*depCode, common::coyText(coyCode)}));
  row.set(CBDepCntr::LINKCODE, QString());
  row.set(CBDepCntr::DEPDESC, control.description);
  row.set(CBDepCntr::CAPCODE1, purchase);
  row.set(CBDepCntr::CAPCODE2, sale);
  // The days are stored as given, zeros included; yearDaysOf puts in the defaults when they are
  // read back.
  row.set(CBDepCntr::FINYRBEG_D, control.days.firstDay);
  row.set(CBDepCntr::FINYRBEG_M, control.days.firstMonth);
  row.set(CBDepCntr::FINYREND_D, control.days.lastDay);
  row.set(CBDepCntr::FINYREND_M, control.days.lastMonth);
  row.set(CBDepCntr::CURR_YEAR, control.currentYear.trimmed());
  row.post();
  txn.commit();
  return DepControlRefusal::kNone;
}

AssetRunOutcome loadAssets(data::Connection& conn, int coyCode) {
  AssetRunOutcome out;
  data::Transaction txn(conn);
  ControlRow ctl(conn, coyCode);
  if (!ctl.exists()) {
    out.refusal = AssetRunRefusal::kNoControl;
    return out;
  }
  const auto year = ctl.year();
  if (!year) {
    out.refusal = AssetRunRefusal::kBadYear;
    return out;
  }
  // The purchase account's rows are stored under the company-level and the company's own link.
  const QString depCode = ctl.field(CBDepCntr::DEPCODE);
  // Takes everything after the first dash as the account part, so an account that contains dashes
  // itself stays whole. Without a dash it is empty, and both codes in the query below become the
  // same.
  const QString acct = depCode.section(u'-', 1);
  const QString coy = common::coyText(coyCode);
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT SRCHCODE, LINKCODE, ACCTCODE, TRANDATE, AMOUNT, DESC"),
            QStringLiteral("FROM CBACTTR WHERE COYCODE =:sCoyCode"),
            QStringLiteral("AND (FULLCODE =:sDepCode OR FULLCODE =:sOwnCode)"),
            QStringLiteral("AND TRANDATE >=:dFirst AND TRANDATE <=:dLast"),
            QStringLiteral("ORDER BY FULLCODE")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setString(QStringLiteral("sDepCode"), depCode);
  q.setString(QStringLiteral("sOwnCode"), acct.isEmpty() ? depCode : common::fullCode(coy, acct));
  q.setDate(QStringLiteral("dFirst"), year->first);
  q.setDate(QStringLiteral("dLast"), year->last);
  q.open();
  const auto company = data::readCompany(conn, coyCode);
  // Besides choosing whether tax is taken off, the test for a non-zero percentage keeps the
  // division below from dividing by zero.
  const bool gst = company && company->gstEnabled && company->gstPercent != 0;
  Assets assets(conn, coyCode);
  for (q.first(); !q.eof(); q.next()) {
    const QString key = q.asString(CBActTr::SRCHCODE).trimmed();
    // Journal rows already in the register are passed over, so loading the same year again adds
    // just the new purchases and leaves edited assets as they are.
    if (assets.find(key)) continue;
    const double amount = q.asFloat(CBActTr::AMOUNT);
    // The journal amount includes GST. At 10 percent, 110.00 is divided by 100 / 10 + 1 = 11,
    // giving 10.00 of tax and a price of 100.00.
    const double price =
        common::roundCents(gst ? amount - amount / (100.0 / company->gstPercent + 1.0) : amount);
    auto row = data::appendRow(assets.table());
    row.set(DepItem::COYCODE, coyCode);
    row.set(DepItem::SRCHCODE, key);
    row.set(DepItem::LINKCODE, q.asString(CBActTr::LINKCODE).trimmed());
    row.set(DepItem::DEPCODE, q.asString(CBActTr::ACCTCODE).trimmed());
    row.set(DepItem::PUR_DATE, q.asDate(CBActTr::TRANDATE));
    row.set(DepItem::PUR_PRICE, price);
    // Value and price start equal, and runDepreciation takes that equality as the sign that
    // nothing has been depreciated yet. Rate and method are not set here: saveAsset stores them,
    // and a run refuses while a purchase of its year still has rate 0.
    row.set(DepItem::CUR_VALUE, price);
    row.set(DepItem::ITEMDESC, q.asString(CBActTr::DESC).trimmed());
    row.set(DepItem::DISPOSED, 0);
    row.set(DepItem::DOM_PER, 0.0);
    row.set(DepItem::POOLED, 0);
    row.post();
    ++out.count;
  }
  if (out.count == 0) {
    out.refusal = AssetRunRefusal::kNothingLoaded;
    return out;
  }
  txn.commit();
  return out;
}

double periodDepreciation(bool diminishing, double purPrice, double curValue, double rate,
                          double domesticPercent, int months) {
  double base = diminishing ? curValue : purPrice;
  if (domesticPercent != 0) base = base * (100.0 - domesticPercent) / 100.0;
  double amount = base * rate / 100.0;
  if (months < 12) amount = amount * months / 12.0;
  amount = common::roundCents(amount);
  // The last period takes exactly what is left, so the value ends at 0 and later runs pass the
  // asset over. A negative result, as from a negative rate, becomes 0 below.
  if (amount >= curValue) return curValue;
  return std::max(amount, 0.0);
}

AssetRunOutcome runDepreciation(data::Connection& conn, int coyCode) {
  AssetRunOutcome out;
  data::Transaction txn(conn,
                        {CBDepCntr::kTable, DepDetails::kTable, DepItem::kTable, DepYrs::kTable});
  ControlRow ctl(conn, coyCode);
  if (!ctl.exists()) {
    out.refusal = AssetRunRefusal::kNoControl;
    return out;
  }
  const auto year = ctl.year();
  if (!year) {
    out.refusal = AssetRunRefusal::kBadYear;
    return out;
  }
  Assets assets(conn, coyCode);
  data::Table& items = assets.table();
  // A pass of its own ahead of all writing, so one purchase of the year without a rate stops the
  // run before any asset is depreciated.
  for (items.first(); !items.eof(); items.next()) {
    const QDate bought = items.asDate(DepItem::PUR_DATE);
    if (bought >= year->first && bought <= year->last && items.asFloat(DepItem::DEP_RATE) == 0) {
      out.refusal = AssetRunRefusal::kNoRates;
      return out;
    }
  }
  data::Table schedule(conn, DepDetails::kTable);
  schedule.open();
  for (items.first(); !items.eof(); items.next()) {
    const double value = items.asFloat(DepItem::CUR_VALUE);
    const double rate = items.asFloat(DepItem::DEP_RATE);
    // A zero rate can reach this point only on an asset bought outside the year, since the pass
    // above refused those bought in it.
    if (items.asInteger(DepItem::POOLED) != 0 || value <= 0 || rate == 0 ||
        items.asInteger(DepItem::DISPOSED) != 0)
      continue;
    const double price = items.asFloat(DepItem::PUR_PRICE);
    const QDate bought = items.asDate(DepItem::PUR_DATE);
    // A year's last day counts as a month of its own, as the back-fill counts it.
    const bool partYear = common::roundCents(price) == common::roundCents(value) &&
                          bought > year->first && bought <= year->last;
    const int months = partYear ? partYearMonths(bought, year->last.month()) : 12;
    const double amount =
        periodDepreciation(isDiminishing(items.asString(DepItem::DEPMETHOD)), price, value, rate,
                           items.asFloat(DepItem::DOM_PER), months);
    // `amount` is already in cents; rounding the difference removes floating-point residue, so
    // that the stored value and the schedule keep adding up to the price.
    const double left = common::roundCents(value - amount);
    appendPeriod(schedule, coyCode, items.asString(DepItem::SRCHCODE).trimmed(), *year, year->first,
                 amount, left);
    auto row = data::editRow(items);
    row.set(DepItem::CUR_VALUE, left);
    row.post();
    ++out.count;
  }
  // Leaving here keeps the current year where it is, so a run that depreciates nothing does not
  // use up the year.
  if (out.count == 0) {
    out.refusal = AssetRunRefusal::kNothingToRun;
    return out;
  }
  data::Table years(conn, DepYrs::kTable);
  years.setFilter(data::Filter().equal(DepYrs::COYCODE, coyCode));
  years.open();
  // The zero amount just makes the year's row; one that exists keeps its total.
  if (!years.locate(DepYrs::DEPYEAR, year->label())) addToYear(years, coyCode, year->label(), 0);
  out.nextYear = QString::number(year->startYear + 1) + u'/' + QString::number(year->startYear + 2);
  // Moving the year on belongs to the same transaction as the schedule rows. If it were stored
  // apart, a failure between the two could let the next run depreciate the same year twice.
  auto row = data::editRow(ctl.table());
  row.set(CBDepCntr::CURR_YEAR, out.nextYear);
  row.post();
  txn.commit();
  return out;
}

// The closing "1" is fixed, so a cheque number gives one typed asset per company and purchase
// account; addAsset refuses a second with kKeyInUse.
QString typedAssetKey(int coyCode, const QString& capCode1, const QString& chequeNo) {
  return common::joinKey(
      {common::coyText(coyCode), capCode1.trimmed(), chequeNo.trimmed(), QStringLiteral("1")});
}

bool chequeInLedger(data::Connection& conn, int coyCode, const QString& chequeNo) {
  // A blank number is answered without a query. addAsset refuses it earlier, under its own reason.
  if (chequeNo.trimmed().isEmpty()) return false;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT CHEQUENO FROM CBCHHDR WHERE COYCODE =:sCoyCode"),
            QStringLiteral("AND CHEQUENO =:sChequeNo LIMIT 1")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sChequeNo"), chequeNo.trimmed());
  q.open();
  return !q.isEmpty();
}

NewAssetOutcome addAsset(data::Connection& conn, int coyCode, const NewAssetValues& asset) {
  NewAssetOutcome out;
  // Returns `out` with the reason set and its key still empty. Each use comes before the first
  // write.
  auto refuse = [&](NewAssetRefusal r) {
    out.refusal = r;
    return out;
  };
  data::Transaction txn(conn, {DepDetails::kTable, DepItem::kTable, DepYrs::kTable});
  ControlRow ctl(conn, coyCode);
  if (!ctl.exists()) return refuse(NewAssetRefusal::kNoControl);
  const auto year = ctl.year();
  if (!year) return refuse(NewAssetRefusal::kBadYear);
  const QString cheque = asset.chequeNo.trimmed();
  if (cheque.isEmpty()) return refuse(NewAssetRefusal::kNoCheque);
  const QString capCode = ctl.field(CBDepCntr::CAPCODE1);
  const QString key = typedAssetKey(coyCode, capCode, cheque);
  Assets assets(conn, coyCode);
  if (assets.find(key)) return refuse(NewAssetRefusal::kKeyInUse);
  if (chequeInLedger(conn, coyCode, cheque)) return refuse(NewAssetRefusal::kChequeInLedger);
  // Only purchases before the current year are accepted, because the back-fill covers completed
  // years and runDepreciation handles the current one.
  if (!asset.purchaseDate.isValid() || asset.purchaseDate >= year->first)
    return refuse(NewAssetRefusal::kNotBeforeYear);
  // Rounded before the test, so a price below half a cent is refused as no price.
  const double price = common::roundCents(asset.price);
  if (price <= 0) return refuse(NewAssetRefusal::kNoPrice);
  if (asset.rate == 0) return refuse(NewAssetRefusal::kNoRate);

  // The periods first: the year holding the purchase, then whole years up to the last completed.
  const YearDays days = ctl.days();
  // The year that starts in the purchase's calendar year may begin after the purchase, and then
  // the one before holds it. With years from 1 April, a purchase on 10 February 2024 belongs to
  // 2023/2024. If the current year is 2026/2027, the loop collects 2023/2024, 2024/2025 and
  // 2025/2026.
  int start = asset.purchaseDate.year();
  std::optional<AssetYear> period = assetYear(start, days);
  if (period && period->first > asset.purchaseDate) period = assetYear(--start, days);
  std::vector<AssetYear> periods;
  for (; period && period->first < year->first; period = assetYear(period->startYear + 1, days))
    periods.push_back(*period);

  {
    auto row = data::appendRow(assets.table());
    row.set(DepItem::COYCODE, coyCode);
    row.set(DepItem::SRCHCODE, key);
    row.set(DepItem::DEPCODE, capCode);
    row.set(DepItem::PUR_DATE, asset.purchaseDate);
    row.set(DepItem::PUR_PRICE, price);
    row.set(DepItem::ITEMDESC, asset.description);
    row.set(DepItem::DISPOSED, 0);
    // The full price is a starting value; it is replaced once the back-fill has worked out what
    // remains.
    row.set(DepItem::CUR_VALUE, price);
    row.set(DepItem::DEPMETHOD, asset.diminishing ? kDiminishing : kStraight);
    row.set(DepItem::DEP_RATE, asset.rate);
    row.set(DepItem::POOLED, 0);
    if (!asset.matCode.trimmed().isEmpty()) row.set(DepItem::MATCODE, asset.matCode.trimmed());
    row.post();
  }
  data::Table schedule(conn, DepDetails::kTable);
  schedule.open();
  data::Table years(conn, DepYrs::kTable);
  years.setFilter(data::Filter().equal(DepYrs::COYCODE, coyCode));
  years.open();
  double value = price;
  // Stops as soon as the value reaches 0, so the years after that get neither a schedule row nor a
  // total from this asset.
  for (size_t i = 0; i < periods.size() && value > 0; ++i) {
    const AssetYear& p = periods[i];
    const QDate from = i == 0 ? asset.purchaseDate : p.first;
    // A first period that starts with its year counts in full. Continuing the February 2024
    // example at price 1200 and straight-line rate 20, the first period has 2 months and takes 240
    // * 2 / 12 = 40.00, leaving 1160.00; the two whole years take 240.00 each and leave 680.00.
    const int months = from == p.first ? 12 : std::min(12, partYearMonths(from, p.last.month()));
    // The domestic share is 0 because NewAssetValues has none; saveAsset can set one later, and it
    // then applies to the runs that follow.
    const double amount =
        periodDepreciation(asset.diminishing, price, value, asset.rate, 0, months);
    value = common::roundCents(value - amount);
    appendPeriod(schedule, coyCode, key, p, from, amount, value);
    addToYear(years, coyCode, p.label(), amount);
    ++out.periods;
  }
  // Looks the key up again so that the edit falls on the asset just added.
  if (assets.find(key)) {
    auto row = data::editRow(assets.table());
    row.set(DepItem::CUR_VALUE, value);
    row.post();
  }
  txn.commit();
  out.key = key;
  return out;
}

std::optional<AssetSale> assetSale(data::Connection& conn, int coyCode, const QString& srchCode) {
  if (srchCode.trimmed().isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT AMOUNT, GSTAMT, TRANDATE FROM CBACTTR"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND SRCHCODE =:sSrchCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sSrchCode"), srchCode.trimmed());
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // The journal row carries its tax in GSTAMT, so the price is a plain difference and the
  // company's GST rate is not needed: 110.00 with 10.00 of tax gives 100.00.
  return AssetSale{common::roundCents(q.asFloat(CBActTr::AMOUNT) - q.asFloat(CBActTr::GSTAMT)),
                   q.asDate(CBActTr::TRANDATE)};
}

double disposalGain(double salePrice, double bookValue, double domesticPercent) {
  // A negative sale price counts as 0, which limits the loss to the book value. Sold at 700 with a
  // book value of 500 and 25 percent domestic use, the gain is 200 * 0.75 = 150.00; sold at 300 it
  // is -150.00.
  double gain = std::max(salePrice, 0.0) - bookValue;
  if (domesticPercent != 0) gain = gain * (100.0 - domesticPercent) / 100.0;
  return common::roundCents(gain);
}

AssetRefusal saveAsset(data::Connection& conn, int coyCode, const QString& srchCode,
                       const AssetValues& asset) {
  data::Transaction txn(conn);
  Assets assets(conn, coyCode);
  const QString key = srchCode.trimmed();
  if (!assets.find(key)) return AssetRefusal::kNotFound;
  const double curValue = common::roundCents(asset.curValue);
  // With schedule rows the gain is measured against the value entered in this edit; without them,
  // against the stored purchase price, whatever value was entered.
  const double bookValue =
      hasSchedule(conn, coyCode, key) ? curValue : assets.table().asFloat(DepItem::PUR_PRICE);
  auto row = data::editRow(assets.table());
  row.set(DepItem::ITEMDESC, asset.description);
  row.set(DepItem::DEPMETHOD, asset.diminishing ? kDiminishing : kStraight);
  row.set(DepItem::DEP_RATE, asset.rate);
  // An absent code keeps the stored link, while an empty one overwrites it with blank.
  if (asset.matCode) row.set(DepItem::MATCODE, asset.matCode->trimmed());
  row.set(DepItem::CUR_VALUE, curValue);
  row.set(DepItem::DOM_PER, asset.domesticPercent);
  // Three cases: not disposed resets the flag, sale price and gain; a new sale fills them in with
  // its date; disposed without a new sale writes none of them. In that last case the stored gain
  // stays as it was, even if this edit changes the value or the domestic share.
  if (!asset.disposed) {
    row.set(DepItem::DISPOSED, 0);
    row.set(DepItem::DIS_PRICE, 0.0);
    row.set(DepItem::GLDISPOSAL, 0.0);
  } else if (asset.newSale) {
    row.set(DepItem::DISPOSED, 1);
    row.set(DepItem::DIS_PRICE, asset.newSale->price);
    row.set(DepItem::DIS_DATE, asset.newSale->date);
    row.set(DepItem::GLDISPOSAL,
            disposalGain(asset.newSale->price, bookValue, asset.domesticPercent));
  }
  row.post();
  txn.commit();
  return AssetRefusal::kNone;
}

// Removes the schedule rows and the asset in one transaction, so neither can remain without the
// other. The DepYrs totals are not changed.
AssetRefusal deleteAsset(data::Connection& conn, int coyCode, const QString& srchCode) {
  data::Transaction txn(conn, {DepDetails::kTable, DepItem::kTable});
  Assets assets(conn, coyCode);
  const QString key = srchCode.trimmed();
  if (!assets.find(key)) return AssetRefusal::kNotFound;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT SRCHCODE FROM DEPDETAILS WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND SRCHCODE =:sKey")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setString(QStringLiteral("sKey"), key);
  q.setLive(true);  // for the record numbers
  q.open();
  std::vector<uint32_t> recnos;
  // The record numbers are gathered before anything is removed, so the query is not being walked
  // while its rows disappear. The removal then goes through a separate table handle.
  for (q.first(); !q.eof(); q.next()) recnos.push_back(q.recno());
  data::Table schedule(conn, DepDetails::kTable);
  schedule.open();
  for (const uint32_t recno : recnos) {
    schedule.gotoBookmark({recno});
    schedule.remove();
  }
  // Acts on the row that find() stopped at; `assets` must not be moved between that lookup and
  // this line.
  assets.table().remove();
  txn.commit();
  return AssetRefusal::kNone;
}

}  // namespace gst
