/*
 * Checks the rules for supplier invoices and their lines by calling them directly on a connection,
 * without a window. A header is added first and its key, number-supplier-company, then serves
 * every later call for lines, changes and deletion. The tests keep returning to three rules: the
 * header's totals equal the sums of its lines, a refused call writes nothing, and a save that
 * meets a locked row is rolled back whole. To prove the last two, rows are captured before the
 * calls and compared afterwards.
 */
#include "suppliers/ChargeRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "data/table.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace suppliers {
namespace {

using testsupport::rows;

const QDate kDue{2025, 6, 20};
const QDate kEntry{2025, 5, 31};

// PAPERS starts at counter 12, so its first invoice takes 13. The same code exists in company 3,
// which shows whether a rule looks at the company as well as the code.
class ChargeRulesTest : public ::testing::Test {
 protected:
  ChargeRulesTest() {
    df.addRow(
        "CBCntrl",
        {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}, {"GSTENABLED", 1}, {"GSTPERCENT", 15.0}});
    testing::addSupplier(df, 2, "PAPERS", "Paper Supplies", {{"SUPTRNO", "12"}});
    testing::addSupplier(df, 2, "UNREG", "Not registered", {{"GSTREG", 0}});
    testing::addSupplier(df, 3, "PAPERS", "Company three's");
    testing::addAccount(df, 2, "STAT", "Stationery");
    // The accounts differ in one respect each: POST carries no GST, HOME25 and CAR100 are 25 and
    // 100 percent private, and SALES is of type INC, which a charge line must refuse.
    testing::addAccount(df, 2, "POST", "Postage", {{"GSTAPPLIES", 0}});
    testing::addAccount(df, 2, "HOME25", "Home office", {{"DOMESTIC", 1}, {"ALLOCPER", 25}});
    testing::addAccount(df, 2, "CAR100", "Private car", {{"DOMESTIC", 1}, {"ALLOCPER", 100}});
    testing::addAccount(df, 2, "SALES", "Sales", {{"TYPECODE", "INC"}});
    conn.connect();
  }
  static ChargeHeaderValues header(const char* number) {
    return {QString::fromLatin1(number), QStringLiteral("Paper for May"), kDue, kEntry, {}};
  }
  // Amount and tax are passed as typed; addTax says whether the tax is still to be added to the
  // amount or is already in it.
  static ChargeLineValues line(const char* acct, double amount, double tax, bool addTax = false) {
    return {QString::fromLatin1(acct), QStringLiteral("Copier paper"), amount, tax, 0, addTax};
  }
  // The invoice `key` with lines, the header's totals and its lines' sums, for a test to compare.
  static QString totals(const QString& key) {
    // Two decimals make the text comparable without floating-point noise. A missing header gives
    // an empty string, which cannot equal lineSums(), since that returns zeros when there are no
    // lines.
    const auto h = testsupport::findRow("Creditors", "INVSUPCOY", key);
    return h ? QStringLiteral("%1|%2|%3")
                   .arg(h->at("AMOUNT").toDouble(), 0, 'f', 2)
                   .arg(h->at("BUSAMT").toDouble(), 0, 'f', 2)
                   .arg(h->at("GSTAMOUNT").toDouble(), 0, 'f', 2)
             : QString();
  }
  static QString lineSums(const QString& key) {
    double tot = 0, bus = 0, gst = 0;
    for (const QString& r : rows("CBCrDet", {"INVSUPCOY", "TOT_AMT", "BUS_AMT", "GSTAMT"})) {
      const QStringList f = r.split(u'|');
      // All lines of the table are read, so those of other invoices are skipped by their key.
      if (f[0] != key) continue;
      tot += f[1].toDouble();
      bus += f[2].toDouble();
      gst += f[3].toDouble();
    }
    return QStringLiteral("%1|%2|%3").arg(tot, 0, 'f', 2).arg(bus, 0, 'f', 2).arg(gst, 0, 'f', 2);
  }
  // Uses EXPECT and not ASSERT because gtest's ASSERT macros can be used only in functions that
  // return void. The key is built by invoiceKey() from the same parts, for example
  // K-7781-PAPERS-2.
  QString addInvoice(const char* number, const char* supplier = "PAPERS") {
    const ChargeOutcome out =
        addChargeHeader(conn, 2, QString::fromLatin1(supplier), header(number));
    EXPECT_EQ(out.refusal, ChargeRefusal::kNone) << number;
    return invoiceKey(QString::fromLatin1(number), QString::fromLatin1(supplier), 2);
  }
  uint32_t addLine(const QString& key, const ChargeLineValues& v) {
    // Record number 0 asks for a new line. The number returned is what later edits and deletions
    // of that line need.
    const ChargeOutcome out = saveChargeLine(conn, 2, key, 0, v);
    EXPECT_EQ(out.refusal, ChargeRefusal::kNone);
    return out.recno;
  }

  testsupport::DataFolder df;
  // Declared after df, so the connection is destroyed before the folder it works in.
  data::Connection conn;
};

// The counter was written only after a line save: an invoice without lines let the next one take
// the same number, and a header edit followed by a line save moved it on.
TEST_F(ChargeRulesTest, EachNewInvoiceTakesTheNextNumberAndStoresItOnTheSupplierAtOnce) {
  const ChargeOutcome first =
      addChargeHeader(conn, 2, QStringLiteral("PAPERS"), header(" K-7781 "));
  ASSERT_EQ(first.refusal, ChargeRefusal::kNone);
  EXPECT_EQ(first.number, "13");
  EXPECT_EQ(rows("Creditors", {"COYCODE", "SUPPCODE", "SUPPCOY", "INVOICENO", "INVSUPCOY",
                               "SUPTRNO", "HASGST", "GSTCALC", "AMOUNT", "AMTPAID"}),
            QStringList{"2|PAPERS|2-PAPERS|K-7781|K-7781-PAPERS-2|13|1|0|0|0"});
  EXPECT_EQ(rows("Creditors", {"DESC", "DUEDATE", "ENTRYDATE"}),
            QStringList{"Paper for May|2025-06-20|2025-05-31"});
  addInvoice("K-7782");
  // The number in a change is not taken over: the invoice stays K-7781 with number 13, and the
  // counter does not move.
  ChargeHeaderValues changed = header("ignored");
  changed.desc = QStringLiteral("Paper and toner");
  EXPECT_EQ(changeChargeHeader(conn, 2, QStringLiteral("K-7781-PAPERS-2"), changed).refusal,
            ChargeRefusal::kNone);
  EXPECT_EQ(rows("Creditors", {"INVOICENO", "SUPTRNO", "DESC"}),
            (QStringList{"K-7781|13|Paper and toner", "K-7782|14|Paper for May"}));
  // Two new invoices moved PAPERS from 12 to 14. The supplier with the same code in company 3 is
  // untouched.
  EXPECT_EQ(rows("CBSupp", {"COYNO", "SUPPCODE", "SUPTRNO"}),
            (QStringList{"2|PAPERS|14", "2|UNREG|0", "3|PAPERS|0"}));
  addInvoice("U1", "UNREG");
  // UNREG counts for itself from 1, and its header is marked as without GST.
  EXPECT_EQ(rows("Creditors", {"INVOICENO", "SUPTRNO", "HASGST"}).last(), "U1|1|0");
}

TEST_F(ChargeRulesTest, RefusesAnEmptyDuplicateOrTooLongNumberAndWritesNothing) {
  addInvoice("K-7781");
  addInvoice("K-7781", "UNREG");  // another supplier may use the number
  const QStringList before = rows("Creditors", {"INVSUPCOY", "SUPTRNO"});
  struct Case {
    const char* number;
    ChargeRefusal refusal;
  };
  // "K-7781-PAPERS-2" is 15 characters; the line key holds 20.
  const Case cases[] = {{"", ChargeRefusal::kNoInvoiceNo},
                        {"   ", ChargeRefusal::kNoInvoiceNo},
                        {"K-7781", ChargeRefusal::kDuplicate},
                        {" K-7781 ", ChargeRefusal::kDuplicate},
                        {"K-7781234567", ChargeRefusal::kKeyTooLong}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(addChargeHeader(conn, 2, QStringLiteral("PAPERS"), header(c.number)).refusal,
              c.refusal);
  }
  EXPECT_EQ(addChargeHeader(conn, 2, QStringLiteral("NOBODY"), header("N1")).refusal,
            ChargeRefusal::kNoSupplier);
  EXPECT_EQ(rows("Creditors", {"INVSUPCOY", "SUPTRNO"}), before);
  // Every counter stands where the two accepted invoices left it, so a refusal uses up no number.
  EXPECT_EQ(rows("CBSupp", {"SUPTRNO"}), (QStringList{"13", "1", "0"}));

  // 11 + 9 = 20 characters, the longest key accepted.
  addInvoice("K-778123456");  // a key of exactly 20 characters
  EXPECT_EQ(maxInvoiceKeyLength(), 20);
  EXPECT_EQ(rows("Creditors", {"INVSUPCOY"}).last(), "K-778123456-PAPERS-2");
}

TEST_F(ChargeRulesTest, LineStoresItsTaxOnlyWhereGstAppliesAndAddsOnlyTheTaxItStores) {
  // Each case gives the typed values and the row expected from them. Tax is dropped for an
  // unregistered supplier and for an account without GST, and then it is not added to the amount
  // either: 60 with 9 to add stays 60 for UNREG but becomes 69 for PAPERS.
  struct Case {
    const char* what;
    const char* supplier;
    ChargeLineValues values;
    const char* stored;  // TOT_AMT|BUS_AMT|CHAR_AMT|GSTAMT|HASGST|DOM_AMT|STATUS|LINKCODE
  };
  const Case cases[] = {
      {"tax included", "PAPERS", line("STAT", 69, 9), "69|69|69|9|1|0|U|2"},
      {"tax added", "PAPERS", line("STAT", 60, 9, true), "69|69|69|9|1|0|U|2"},
      {"unregistered supplier", "UNREG", line("STAT", 69, 9), "69|69|69|0|0|0|U|2"},
      {"tax added, unregistered", "UNREG", line("STAT", 60, 9, true), "60|60|60|0|0|0|U|2"},
      {"account without GST", "PAPERS", line("POST", 69, 9, true), "69|69|69|0|1|0|U|2"},
      {"wholly private account", "PAPERS", line("CAR100", 60, 7.83, true), "60|60|60|7.83|1|0|U|2"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own invoice number, so its header holds one line and can be compared with
    // it directly.
    const QByteArray number = "T" + QByteArray::number(++n);
    const QString key = addInvoice(number.constData(), c.supplier);
    addLine(key, c.values);
    const auto stored = testsupport::findRow("CBCrDet", "INVSUPCOY", key);
    ASSERT_TRUE(stored);
    QStringList got;
    for (const char* f :
         {"TOT_AMT", "BUS_AMT", "CHAR_AMT", "GSTAMT", "HASGST", "DOM_AMT", "STATUS", "LINKCODE"})
      got << stored->at(f).toString().trimmed();
    EXPECT_EQ(got.join(u'|'), c.stored);
    EXPECT_EQ(totals(key), lineSums(key));
  }
}

// The header moved by the typed amount and tax field: with 'Add tax' it drifted from its lines,
// and it added the tax field even where the line stored no GST.
TEST_F(ChargeRulesTest, HeaderMovesByWhatItsLinesStoreAndEqualsTheirSums) {
  const QString key = addInvoice("K-7781");
  // 60 plus 9 of added tax stores 69, and the header must move by 69, not by the 60 typed.
  const uint32_t added = addLine(key, line("STAT", 60, 9, true));
  EXPECT_EQ(totals(key), "69.00|69.00|9.00");
  const uint32_t plain = addLine(key, line("POST", 20, 2.61));
  EXPECT_EQ(totals(key), "89.00|89.00|9.00") << "the tax field of a line without GST";
  // The edited line goes from 69 to 80 + 12 = 92, so the header moves by the difference: 89 + 23 =
  // 112, and the tax from 9 to 12.
  ASSERT_EQ(saveChargeLine(conn, 2, key, added, line("STAT", 80, 12, true)).refusal,
            ChargeRefusal::kNone);
  EXPECT_EQ(totals(key), "112.00|112.00|12.00") << "+23.00 and +3.00";
  EXPECT_EQ(totals(key), lineSums(key));
  // Moves the line to an account that is 25 percent private. Only the agreement between header and
  // lines is checked, whatever the split.
  ASSERT_EQ(saveChargeLine(conn, 2, key, plain, line("HOME25", 46, 6)).refusal,
            ChargeRefusal::kNone);
  EXPECT_EQ(totals(key), lineSums(key));
  EXPECT_EQ(rows("CBCrDet", {"LINENO", "ACCTNO", "INVSUPLINE", "NARRATIVE"}),
            (QStringList{"1|STAT|K-7781-PAPERS-1|Copier paper",
                         "2|HOME25|K-7781-PAPERS-2|Copier paper"}));
  EXPECT_EQ(deleteChargeLine(conn, 2, key, added), ChargeRefusal::kNone);
  EXPECT_EQ(totals(key), lineSums(key));
  EXPECT_EQ(deleteChargeLine(conn, 2, key, plain), ChargeRefusal::kNone);
  // Once all its lines are gone the header remains, with totals back at exactly zero.
  EXPECT_EQ(totals(key), "0.00|0.00|0.00");
}

TEST_F(ChargeRulesTest, NextLineFollowsTheHighestLineLeft) {
  const QString key = addInvoice("K-7781");
  EXPECT_EQ(nextLineNumber(conn, key), 1);
  // Slot 0 is unused, so the index equals the line number.
  uint32_t recnos[5] = {};
  for (int i = 1; i <= 4; ++i) recnos[i] = addLine(key, line("STAT", 10.0 * i, 0));
  EXPECT_EQ(deleteChargeLine(conn, 2, key, recnos[4]), ChargeRefusal::kNone);
  EXPECT_EQ(nextLineNumber(conn, key), 4);
  EXPECT_EQ(saveChargeLine(conn, 2, key, 0, line("STAT", 5, 0)).number, "4");
  EXPECT_EQ(deleteChargeLine(conn, 2, key, recnos[2]), ChargeRefusal::kNone);
  EXPECT_EQ(nextLineNumber(conn, key), 5);
  EXPECT_EQ(rows("CBCrDet", {"INVSUPLINE"}),
            (QStringList{"K-7781-PAPERS-1", "K-7781-PAPERS-3", "K-7781-PAPERS-4"}));
}

TEST_F(ChargeRulesTest, RefusedLinesAndDeletionsLeaveEverythingAsItWas) {
  const QString key = addInvoice("K-7781");
  const uint32_t paid = addLine(key, line("STAT", 69, 9));
  const uint32_t open = addLine(key, line("STAT", 23, 3));
  // Status B makes the line count as paid, which blocks deleting that line and also the whole
  // invoice.
  testsupport::updateRows("CBCrDet", "INVSUPLINE", "K-7781-PAPERS-1", {{"STATUS", "B"}});
  const QStringList lines = rows("CBCrDet", {"LINENO", "TOT_AMT", "GSTAMT"});
  const QStringList headers = rows("Creditors", {"AMOUNT", "GSTAMOUNT", "DESC"});

  EXPECT_EQ(saveChargeLine(conn, 2, key, 0, line("SALES", 10, 0)).refusal,
            ChargeRefusal::kBadAccount);
  EXPECT_EQ(saveChargeLine(conn, 2, key, 0, line("NOSUCH", 10, 0)).refusal,
            ChargeRefusal::kBadAccount);
  EXPECT_EQ(saveChargeLine(conn, 2, key, 0, line("STAT", 0, 0)).refusal,
            ChargeRefusal::kNotPositive);
  EXPECT_EQ(saveChargeLine(conn, 2, key, 0, line("STAT", -5, 0)).refusal,
            ChargeRefusal::kNotPositive);
  EXPECT_EQ(saveChargeLine(conn, 2, QStringLiteral("NONE-PAPERS-2"), 0, line("STAT", 5, 0)).refusal,
            ChargeRefusal::kNotFound);
  EXPECT_EQ(deleteChargeLine(conn, 2, key, paid), ChargeRefusal::kLinePaid);
  EXPECT_EQ(deleteCharge(conn, 2, key), ChargeRefusal::kPaid) << "a paid line";

  // Each obstacle is removed before the next is set, so a refusal can come only from the one being
  // tried.
  testsupport::updateRows("CBCrDet", "INVSUPLINE", "K-7781-PAPERS-1", {{"STATUS", "U"}});
  // An amount paid as small as 0.05 is enough to block the deletion.
  testsupport::updateRows("Creditors", "INVSUPCOY", key, {{"AMTPAID", 0.05}});
  EXPECT_EQ(chargeDeleteRefusal(conn, 2, key), ChargeRefusal::kPaid);
  EXPECT_EQ(deleteCharge(conn, 2, key), ChargeRefusal::kPaid);
  testsupport::updateRows("Creditors", "INVSUPCOY", key, {{"AMTPAID", 0.0}});
  // The note is tied to the invoice through INVCODECOY, which holds the invoice key.
  df.addRow("CBNotes", {{"SUPPCOY", "2-PAPERS"}, {"INVCODECOY", key}, {"CRDR", "CR"}});
  EXPECT_EQ(deleteCharge(conn, 2, key), ChargeRefusal::kHasNotes);

  // The note is still there, yet the deletion now reports the GST lock, so that check comes before
  // the one for notes.
  testsupport::updateRows("Creditors", "INVSUPCOY", key, {{"GSTCALC", 1}});
  EXPECT_EQ(saveChargeLine(conn, 2, key, 0, line("STAT", 5, 0)).refusal, ChargeRefusal::kGstLocked);
  EXPECT_EQ(saveChargeLine(conn, 2, key, open, line("STAT", 5, 0)).refusal,
            ChargeRefusal::kGstLocked);
  EXPECT_EQ(deleteChargeLine(conn, 2, key, open), ChargeRefusal::kGstLocked);
  EXPECT_EQ(changeChargeHeader(conn, 2, key, header("x")).refusal, ChargeRefusal::kGstLocked);
  EXPECT_EQ(deleteCharge(conn, 2, key), ChargeRefusal::kGstLocked);
  // Compares with the rows captured at the start: none of the refused calls changed a line or the
  // header.
  EXPECT_EQ(rows("CBCrDet", {"LINENO", "TOT_AMT", "GSTAMT"}), lines);
  EXPECT_EQ(rows("Creditors", {"AMOUNT", "GSTAMOUNT", "DESC"}), headers);

  // The lock holds only where GST applies to the supplier.
  const QString unreg = addInvoice("U1", "UNREG");
  addLine(unreg, line("STAT", 10, 0));
  testsupport::updateRows("Creditors", "INVSUPCOY", unreg, {{"GSTCALC", 1}});
  EXPECT_EQ(deleteCharge(conn, 2, unreg), ChargeRefusal::kNone);
}

TEST_F(ChargeRulesTest, DeleteTakesTheInvoiceWithItsLinesOnly) {
  const QString key = addInvoice("K-7781");
  const QString other = addInvoice("K-7782");
  addLine(key, line("STAT", 69, 9));
  addLine(key, line("STAT", 23, 3));
  // The second invoice of the same supplier must keep its line, which shows that the lines are
  // picked by the full invoice key.
  addLine(other, line("STAT", 11.5, 1.5));
  EXPECT_EQ(chargeDeleteRefusal(conn, 2, key), ChargeRefusal::kNone);
  EXPECT_EQ(deleteCharge(conn, 2, key), ChargeRefusal::kNone);
  EXPECT_EQ(rows("Creditors", {"INVSUPCOY"}), QStringList{other});
  EXPECT_EQ(rows("CBCrDet", {"INVSUPLINE"}), QStringList{"K-7782-PAPERS-1"});
  EXPECT_EQ(deleteCharge(conn, 2, key), ChargeRefusal::kNotFound);
  // The key is right but the company passed is not, so nothing is found.
  EXPECT_EQ(deleteCharge(conn, 3, other), ChargeRefusal::kNotFound) << "another company's";
}

// Each save wrote its rows one after another and stopped at the first failure, leaving the rows
// already written: a header without its number on the supplier, a line without its totals, an
// invoice without some of its lines.
TEST_F(ChargeRulesTest, ARowHeldElsewhereRollsTheWholeSaveBack) {
  const QString key = addInvoice("K-7781");
  const uint32_t first = addLine(key, line("STAT", 69, 9));
  addLine(key, line("STAT", 23, 3));
  const QStringList headers = rows("Creditors", {"INVSUPCOY", "AMOUNT", "BUSAMT", "GSTAMOUNT"});
  const QStringList lines = rows("CBCrDet", {"LINENO", "TOT_AMT"});
  const QStringList counters = rows("CBSupp", {"SUPTRNO"});

  // Names the table, the index tag and the key of the row another user is to hold.
  struct Held {
    const char* table;
    const char* tag;
    QString key;
  };
  // Holds one row through a second connection, runs the save and expects a lock error. All three
  // tables are then compared with their state before the save, whichever one was held, because a
  // partial write may have landed in any of them.
  auto expectLocked = [&](const Held& held, const std::function<void()>& save) {
    SCOPED_TRACE(held.table);
    data::Connection other;
    other.connect();
    data::Table t(other, QString::fromLatin1(held.table), QString::fromLatin1(held.tag));
    t.open();
    // A failed ASSERT leaves just this lambda, so the save is not run without the lock and the
    // later cases still go ahead.
    ASSERT_TRUE(t.seek(held.key));
    t.edit();
    try {
      save();
      ADD_FAILURE() << "the row is held";
    } catch (const data::Error& e) {
      // Checks the kind of error too, so a save that fails for another reason does not pass as a
      // lock.
      EXPECT_TRUE(e.isLocked()) << e.message().toStdString();
    }
    t.cancel();
    EXPECT_EQ(rows("Creditors", {"INVSUPCOY", "AMOUNT", "BUSAMT", "GSTAMOUNT"}), headers);
    EXPECT_EQ(rows("CBCrDet", {"LINENO", "TOT_AMT"}), lines);
    EXPECT_EQ(rows("CBSupp", {"SUPTRNO"}), counters);
  };
  // The header is held while a line is added and then edited, so the line written with it must be
  // undone.
  expectLocked({"Creditors", "INVSUPCOY", key},
               [&] { (void)saveChargeLine(conn, 2, key, 0, line("STAT", 5, 0)); });
  expectLocked({"Creditors", "INVSUPCOY", key},
               [&] { (void)saveChargeLine(conn, 2, key, first, line("STAT", 50, 0)); });
  // The supplier's row carries the counter; without it the new invoice must not remain either.
  expectLocked({"CBSupp", "SUPPCOY", QStringLiteral("2-PAPERS")},
               [&] { (void)addChargeHeader(conn, 2, QStringLiteral("PAPERS"), header("K-9")); });
  // The last part of this key is line number 2. Holding the second line shows that the first one
  // and the header survive when the deletion cannot take every line.
  expectLocked({"CBCrDet", "INVSUPLINE", QStringLiteral("K-7781-PAPERS-2")},
               [&] { (void)deleteCharge(conn, 2, key); });
  expectLocked({"Creditors", "INVSUPCOY", key},
               [&] { (void)deleteChargeLine(conn, 2, key, first); });
}

}  // namespace
}  // namespace suppliers
