#include "app/CBCoyOps_figures.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/link_key.h"
#include "common/rounding.h"
#include "data/connection.h"
#include "data/record_pass.h"
#include "data/table.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Creditors.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"

namespace app {

namespace CBActTr = data::tables::CBActTr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBInvoice = data::tables::CBInvoice;
namespace Creditors = data::tables::Creditors;
namespace Debtors = data::tables::Debtors;
namespace Tranjou = data::tables::Tranjou;
namespace Writeoff = data::tables::Writeoff;

namespace {

bool inRange(const QDate& d, const DateRange& r) { return d.isValid() && r.from <= d && d <= r.to; }

// Adds to a running figure kept to the cent.
void add(double& sum, double v) { sum = common::roundCents(sum + v); }

// SUM(AMOUNT) of the company's lines in range, by type and with or without GST, and SUM(GSTAMT)
// of those with GST, as SQL would give them (a line whose amount is NULL left out). The journal is
// read straight from the file, a few ranges at once (a tag walk reads a third of a large journal's
// records one by one); each range keeps its lines' amounts, then each figure adds them in record
// order, as SQL adds the rows its walk of the company's tag finds.
struct JournalSums {
  double incGst = 0, incNoGst = 0, expGst = 0, expNoGst = 0;
  double incTax = 0, expTax = 0;  // the stored GST of the lines with GST
};

// The sums of a company and range as last read, before rounding, with the file they were read
// from: while the journal only grows by appended lines, the sums go on from there over the new
// lines alone, in the same order, so they stay those of a whole pass. Kept in this process only:
// the data folder is other programs' too.
struct KeptSums {
  std::string key;  // the journal's path, company, range, deleted rows hidden or not
  data::RecordPass::FileState file;
  double sums[6] = {0, 0, 0, 0, 0, 0};
};
constexpr size_t kKeptSums = 8;

std::vector<KeptSums>& keptSums() {
  static std::vector<KeptSums> kept;  // the last used last
  return kept;
}

JournalSums journalSums(data::Connection& conn, int coyCode, const DateRange& range) {
  enum { kCoy, kDate, kType, kGst, kAmount };
  data::RecordPass pass(
      conn, CBActTr::kTable,
      {CBActTr::COYCODE, CBActTr::TRANDATE, CBActTr::TRANTYPE, CBActTr::GSTAMT, CBActTr::AMOUNT});
  const std::string coy = common::coyText(coyCode).toStdString();
  const std::string from = data::RecordPass::dateText(range.from);
  const std::string to = data::RecordPass::dateText(range.to);
  const std::string key = conn.folder().string() + '\0' + coy + '\0' + from + '\0' + to + '\0' +
                          (conn.hidesDeleted() ? "h" : "s");
  double sums[6] = {0, 0, 0, 0, 0, 0};
  uint32_t first = 0;
  auto& kept = keptSums();
  const auto found =
      std::find_if(kept.begin(), kept.end(), [&](const KeptSums& k) { return k.key == key; });
  if (found != kept.end()) {
    const data::RecordPass::Since since = pass.since(found->file);
    if (since != data::RecordPass::Since::Changed) {
      std::copy(std::begin(found->sums), std::end(found->sums), sums);
      first = since == data::RecordPass::Since::Same ? pass.fileState().count : found->file.count;
    }
    kept.erase(found);
  }
  struct Amount {
    int figure;  // 0 income with GST, 1 income without, 2 expense with, 3 expense without
    double value;
    double gst;
  };
  std::vector<std::vector<Amount>> parts(pass.parts());
  if (first < pass.fileState().count) {
    pass.run(
        [&](unsigned p, const data::RecordPass::Record& r) {
          if (r.text(kCoy) != coy) return;
          // Dates compare as their text, a blank one (and a missing range end) as the empty
          // text.
          const std::string_view date = r.text(kDate);
          if (date < from || date > to) return;
          const std::string_view type = r.text(kType);
          const bool income = type == "I";
          if (!income && type != "E") return;
          // NULL is neither equal nor unequal to anything, and SUM leaves a NULL amount out.
          if (r.isNull(kDate) || r.isNull(kGst) || r.isNull(kAmount)) return;
          const double gst = r.asFloat(kGst);
          parts[p].push_back({(income ? 0 : 2) + (gst != 0 ? 0 : 1), r.asFloat(kAmount), gst});
        },
        first);
  }
  for (const auto& part : parts)
    for (const Amount& a : part) {
      sums[a.figure] += a.value;
      if (a.figure % 2 == 0) sums[4 + a.figure / 2] += a.gst;
    }
  KeptSums now{key, pass.fileState(), {sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]}};
  kept.push_back(std::move(now));
  if (kept.size() > kKeptSums) kept.erase(kept.begin());
  return {common::roundCents(sums[0]), common::roundCents(sums[1]), common::roundCents(sums[2]),
          common::roundCents(sums[3]), common::roundCents(sums[4]), common::roundCents(sums[5])};
}

// The date of each of the company's invoices, by its link key; an invoice without a date is
// left out.
QHash<QString, QDate> invoiceDatesOf(data::Connection& conn, int coyCode) {
  data::RecordPass pass(conn, CBInvoice::kTable,
                        {CBInvoice::COYCODE, CBInvoice::INVCLICOY, CBInvoice::INVDATE});
  const bool number = pass.isNumber(0);
  const std::string coy = common::coyText(coyCode).toStdString();
  std::vector<std::vector<std::pair<QString, QDate>>> parts(pass.parts());
  pass.run([&](unsigned p, const data::RecordPass::Record& r) {
    if (number ? r.asFloat(0) != double(coyCode) : r.text(0) != coy) return;
    const QDate day = r.asDate(2);
    if (day.isValid()) parts[p].emplace_back(r.asString(1).trimmed(), day);
  });
  QHash<QString, QDate> out;
  for (const auto& part : parts)
    for (const auto& [key, day] : part)
      if (!out.contains(key)) out.insert(key, day);
  return out;
}

}  // namespace

double BankTotals::funds() const { return common::roundCents(overdraft + balance); }

std::optional<BankTotals> bankTotals(data::Table& accounts) {
  accounts.first();  // rows others wrote show from first() on
  if (accounts.isEmpty()) return std::nullopt;
  BankTotals t;
  for (; !accounts.eof(); accounts.next()) {
    if (accounts.asInteger(CBBnkAct::ALLOWOD) != 0)
      add(t.overdraft, accounts.asFloat(CBBnkAct::ODAMOUNT));
    add(t.balance, accounts.asFloat(CBBnkAct::CURRBAL));
  }
  accounts.first();
  return t;
}

double CashTotals::net() const { return common::roundCents(in - out); }

std::optional<CashTotals> cashTotals(data::Connection& conn, data::Table& ledger, int coyCode,
                                     const DateRange& range, bool gstRegistered) {
  ledger.first();
  if (ledger.isEmpty()) return std::nullopt;
  const auto [incGst, incNoGst, expGst, expNoGst, incTax, expTax] =
      journalSums(conn, coyCode, range);
  CashTotals t;
  if (gstRegistered) {
    // The figures are shown without the GST the registered company passes on: the GST stored
    // on the lines, which the return counts; taken off a sum by the rate, it drifts by the
    // lines' roundings.
    t.in = common::roundCents(incGst - incTax + incNoGst);
    t.out = common::roundCents(expGst - expTax + expNoGst);
  } else {
    t.in = common::roundCents(incGst + incNoGst);
    t.out = common::roundCents(expGst + expNoGst);
  }
  return t;
}

ClientTotals clientTotals(data::Connection& conn, int coyCode, data::Table& receipts,
                          data::Table& debtors, data::Table& writeOffs, const DateRange& range) {
  ClientTotals t;
  receipts.first();
  if (!receipts.isEmpty()) {
    double paid = 0;
    for (; !receipts.eof(); receipts.next())
      if (inRange(receipts.asDate(Tranjou::PAY_DATE), range))
        add(paid, receipts.asFloat(Tranjou::AMOUNT));
    receipts.first();
    t.received = paid;
  }
  const QHash<QString, QDate> invoiceDates = invoiceDatesOf(conn, coyCode);
  double owed = 0;
  for (debtors.first(); !debtors.eof(); debtors.next()) {
    const QDate dated = invoiceDates.value(debtors.asString(Debtors::INVCLILNK).trimmed(),
                                           debtors.asDate(Debtors::ENTRYDATE));
    if (!inRange(dated, range)) continue;
    // Client notes move the invoice's own row, as on the supplier side and in the aged debtors.
    add(owed, (debtors.asFloat(Debtors::AMOUNT) + debtors.asFloat(Debtors::TOTDEBIT)) -
                  (debtors.asFloat(Debtors::AMTPAID) + debtors.asFloat(Debtors::REFUND) +
                   debtors.asFloat(Debtors::TOTCREDIT)));
  }
  debtors.first();
  for (writeOffs.first(); !writeOffs.eof(); writeOffs.next())
    if (inRange(writeOffs.asDate(Writeoff::ENT_DATE), range))
      add(t.writtenOff, writeOffs.asFloat(Writeoff::AMOUNT));
  writeOffs.first();
  t.outstanding = common::roundCents(owed - t.writtenOff);
  return t;
}

std::optional<SupplierTotals> supplierTotals(data::Table& creditors, const DateRange& range) {
  creditors.first();
  if (creditors.isEmpty()) return std::nullopt;
  SupplierTotals t;
  for (; !creditors.eof(); creditors.next()) {
    if (!inRange(creditors.asDate(Creditors::ENTRYDATE), range)) continue;
    const double amount = creditors.asFloat(Creditors::AMOUNT);
    const double amtPaid = creditors.asFloat(Creditors::AMTPAID);
    const double credit = creditors.asFloat(Creditors::TOTCREDIT);
    const double debit = creditors.asFloat(Creditors::TOTDEBIT);
    add(t.owing, amount - (amtPaid + credit) + debit);
    add(t.paid, amtPaid + credit - debit);
  }
  creditors.first();
  return t;
}

}  // namespace app
