/*
 * Refills an existing table with one row per exported journal row and four summary rows, then
 * writes a log. The file, the fields and the four totals are checked first, and a failure there
 * returns before the table's rows are replaced. The new rows are built in memory and handed over
 * in one replaceRows call. kFields, the enum after it and the `field` array share one index, which
 * ties each value to its column. Totals and rows both take their amounts from amountBasis, so they
 * agree on sign and on which rows are private.
 */
#include "tools/ExportTrevant.h"

#include <QStringList>
#include <optional>
#include <vector>

#include "common/folder_file.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/table_refill.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const QString kSummaryRef = QStringLiteral("999999");

// kAmount and kNumber differ only in that kNumber also accepts an integer field.
enum class Kind { kDate, kText, kAmount, kNumber };

struct Wanted {
  QStringView name;
  Kind kind;
};

// In the order the fields are set.
constexpr Wanted kFields[] = {
    {u"DATE", Kind::kDate},     {u"REF", Kind::kText},         {u"ACCOUNT", Kind::kText},
    {u"AMOUNT", Kind::kAmount}, {u"GSTAMOUNT", Kind::kAmount}, {u"QUANTITY", Kind::kNumber},
    {u"DETAILS", Kind::kText},  {u"SOURCE", Kind::kText},
};
// Indexes into kFields and `field`, so the order must match kFields exactly. kFieldCount, being
// last, is the number of fields.
enum { kDate, kRef, kAccount, kAmount, kGst, kQuantity, kDetails, kSource, kFieldCount };

bool ofKind(char type, Kind kind) {
  switch (kind) {
    case Kind::kDate:
      return type == 'D';
    case Kind::kText:
      return type == 'C' || type == 'V';
    case Kind::kAmount:  // an integer field would drop the cents
      return type == 'N' || type == 'F' || type == 'B' || type == 'Y';
    // An integer field is enough here, because the only value written to QUANTITY is 0.
    case Kind::kNumber:
      return type == 'N' || type == 'F' || type == 'B' || type == 'Y' || type == 'I';
  }
  return false;
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kDate:
      return "a date";
    case Kind::kText:
      return "a character";
    case Kind::kAmount:
      return "a number with decimals";
    case Kind::kNumber:
      return "a number";
  }
  return "";
}

// Whether `v` fits a field of `f`: a numeric field holds its width of characters.
bool fits(double v, const data::TableRefill::FieldInfo& f) {
  if (f.type != 'N' && f.type != 'F') return true;
  // The minus sign and the decimal point take up width too: with width 8 and 2 decimals, 99999.99
  // fits and -99999.99, at 9 characters, does not.
  return QString::number(v, 'f', f.decimals).size() <= f.width;
}

// One table row before it is written. `account` takes the ledger account's export code, not the
// row's own account code, and `quantity` only says whether a 0 is written to that field.
struct NewRow {
  QDate date;
  QString ref, account;
  double amount = 0;
  std::optional<double> gst;  // none: the field stays empty (a summary row)
  bool quantity = false;
  QString details, source;
};

// Payments are summed as positive figures and negated where they are checked and written.
struct Totals {
  double receipts = 0, payments = 0, gstReceipts = 0, gstPayments = 0;
};

// A negative amount lowers its own side instead of moving to the other: payments of 100 and an
// expense refund of -30 give payments of 70. Rounding after each addition keeps binary remainders
// from building up, as in 0.1 + 0.2, which is slightly more than 0.3.
Totals totalsOf(const JournalRows& journal) {
  Totals t;
  for (const JournalRow& row : journal) {
    const RowBasis b = amountBasis(row);
    if (b.whollyPrivate) continue;
    if (b.expense) {
      t.payments = common::roundCents(t.payments + b.amount);
      t.gstPayments = common::roundCents(t.gstPayments + b.gst);
    } else {
      t.receipts = common::roundCents(t.receipts + b.amount);
      t.gstReceipts = common::roundCents(t.gstReceipts + b.gst);
    }
  }
  return t;
}

}  // namespace

// Gives the source letter for a row's reason, ignoring case and outer blanks. Another reason gives
// an empty text, and the field is then not set.
QString trevantSource(const JournalRow& row) {
  const QString reason = row.reason.trimmed().toUpper();
  if (reason == u"CSH") {
    // Money out: a row raising an expense, or lowering income.
    const RowBasis b = amountBasis(row);
    // An expense of 50 gives true == true and so "C"; an expense of -50 gives "D". Income of 50
    // gives "D", and of -50 "C". `whole` is used because a business share of 0 would have lost its
    // sign.
    return (b.whole >= 0) == b.expense ? QStringLiteral("C") : QStringLiteral("D");
  }
  if (reason == u"CHQ" || reason == u"WD") return QStringLiteral("C");
  if (reason == u"AUTO" || reason == u"AP") return QStringLiteral("B");
  if (reason == u"DEP") return QStringLiteral("D");
  return {};
}

TrevantResult exportTrevant(const fs::path& folder, const JournalRows& journal,
                            const TrevantCodes& codes, const QDate& today,
                            const ExportProgress& progress) {
  TrevantResult out;
  QString why;
  const std::optional<fs::path> path =
      common::findFileCaseBlind(folder, kTrevantTableName.toString(), &why);
  if (!path) {
    // An empty `why` means the search worked but found no such file; otherwise it holds the reason
    // the search failed.
    out.message = why.isEmpty()
                      ? QStringLiteral("%1 is not in the data folder.").arg(kTrevantTableName)
                      : why;
    return out;
  }
  try {
    // (1)
    data::TableRefill table(*path);
    const QString tableName = QString::fromStdString(path->filename().string());
    data::TableRefill::FieldInfo field[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) {
      field[i] = table.field(kFields[i].name);
      if (field[i].index < 0) {
        out.message = QStringLiteral("%1 has no field %2, which the export writes.")
                          .arg(tableName, kFields[i].name);
        return out;
      }
      if (!ofKind(field[i].type, kFields[i].kind)) {
        out.message =
            QStringLiteral("Field %1 of %2 is not %3 field, as the export writes it.")
                .arg(kFields[i].name, tableName, QLatin1String(kindName(kFields[i].kind)));
        return out;
      }
    }
    // (2)
    const Totals t = totalsOf(journal);
    // Tested with the signs they are written with, since a minus takes one character of the width.
    // The GST totals are tested against AMOUNT as well, because the summary rows carry them there.
    for (const double v : {t.receipts, 0.0 - t.payments, t.gstReceipts, 0.0 - t.gstPayments})
      if (!fits(v, field[kAmount])) {
        out.message = kNoTotals.toString();
        out.why = QStringLiteral("a total of %1 does not fit field AMOUNT").arg(v, 0, 'f', 2);
        return out;
      }
    // (3), (4)
    std::vector<NewRow> rows;
    // Room for the four summary rows after the journal rows.
    rows.reserve(journal.size() + 4);
    QStringList log;
    for (const JournalRow& row : journal) {
      // Comes before the private test, so a wholly private row without an export account is also
      // logged and counted as an error.
      if (row.expCode.trimmed().isEmpty()) {
        log << QStringLiteral("Account code %1 has no export account defined.").arg(row.acctCode);
        ++out.errors;
        continue;
      }
      const RowBasis b = amountBasis(row);
      if (b.whollyPrivate) continue;
      // AMOUNT is net of GST: an expense of 110 with GST of 10 is written as -100 and -10.
      rows.push_back({row.tranDate, row.ref, row.expCode,
                      b.moneyIn(common::roundCents(b.amount - b.gst)), b.moneyIn(b.gst), true,
                      row.desc, trevantSource(row)});
    }
    // Taken before the summary rows are added, so the log counts journal rows only.
    const int copied = int(rows.size());
    rows.push_back({today,
                    kSummaryRef,
                    {},
                    t.receipts,
                    {},
                    false,
                    QStringLiteral("Cash receipts total - Bank #1"),
                    {}});
    rows.push_back({today,
                    kSummaryRef,
                    {},
                    0.0 - t.payments,
                    {},
                    false,
                    QStringLiteral("Cash payments total - Bank #1"),
                    {}});
    // The two GST summary rows carry an account from `codes`; the two cash totals above have none.
    rows.push_back({today,
                    kSummaryRef,
                    codes.gstReceipts,
                    t.gstReceipts,
                    {},
                    false,
                    QStringLiteral("G.S.T. on Cash receipts - Bank #1"),
                    {}});
    rows.push_back({today,
                    kSummaryRef,
                    codes.gstPayments,
                    0.0 - t.gstPayments,
                    {},
                    false,
                    QStringLiteral("G.S.T. on Cash payments - Bank #1"),
                    {}});

    // (5)
    const auto cut = [&](const QString& text, int f) { return text.left(field[f].width); };
    const int total = int(rows.size());
    // A failed refill is caught here and not by the outer handler, so that the log is still
    // written afterwards.
    try {
      table.replaceRows(
          total,
          [&](int i, data::TableRefill::Row& r) {
            const NewRow& n = rows[size_t(i)];
            r.set(field[kDate].index, n.date);
            r.set(field[kRef].index, cut(n.ref, kRef));
            r.set(field[kAccount].index, cut(n.account, kAccount));
            r.set(field[kAmount].index, n.amount);
            // Summary rows hold no GST value, so the field is left unset instead of being written
            // as 0.
            if (n.gst) r.set(field[kGst].index, *n.gst);
            if (n.quantity) r.set(field[kQuantity].index, 0);
            r.set(field[kDetails].index, cut(n.details, kDetails));
            if (!n.source.isEmpty()) r.set(field[kSource].index, cut(n.source, kSource));
          },
          [&](int done) {
            if (progress) progress(done, total);
          });
      out.copied = copied;
      out.written = true;
    } catch (const data::Error& e) {
      out.message = e.message();
      out.why = e.message();
    }
    // (6)
    log << QStringLiteral("%1 transactions were copied.").arg(out.copied)
        << QStringLiteral("%1 were not copied because of errors.").arg(out.errors);
    const QString logWhy = writeLinesFile(folder / kTrevantLogName.toString().toStdString(),
                                          int(log.size()), [&](int i) { return log[i]; });
    // The run counts as written only when its log is too. The log's reason goes on a new line
    // after one from the refill.
    if (!logWhy.isEmpty()) {
      out.written = false;
      out.why += (out.why.isEmpty() ? QString() : QStringLiteral("\n")) + logWhy;
    }
  } catch (const data::Error& e) {
    // Reached when opening the table or looking up its fields throws, before any row is replaced.
    out.message = e.message();
    out.why = e.message();
  }
  return out;
}

}  // namespace tools
