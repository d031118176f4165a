/*
 * Renders the three GST audit listings, for the payments, invoice and hybrid bases, over example
 * books and checks the listed rows, the section totals and the summary. A test builds the books
 * for a basis and sets the company on a layout; texts() then adds the period and renders it into a
 * flat list, from which section() and sums() cut the figures by their printed labels. One test
 * compares the summaries with the boxes calculateReturn gives for the same books. The last ones
 * cover a period without entries and a table with a field that cannot be read.
 */
#include "gst/GSTAuditRpt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include "data/connection.h"
#include "gst/GstReturn.h"
#include "gst/gst_example.h"
#include "gst/gst_month.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::DataFolder;
using testsupport::pageTexts;

const QDate kAuditStart = example::kJune;
const QDate kAuditEnd = example::kJuneEnd;

// The worked example of the GST return (gst_example.h), listed.
class GstAuditExample : public ::testing::Test {
 protected:
  // Has to run before anything is rendered, because it fills the data folder that the layouts read
  // from.
  void build(const char* basis) { example::buildExample(df, basis); }

  // Works for each of the three layouts because they share StartDate and EndDate. The member that
  // holds the company differs between them, so the caller sets it first. The layout is taken by
  // reference and can be rendered again.
  template <class L>
  static QStringList texts(L& layout, QDate from = kAuditStart, QDate to = kAuditEnd) {
    layout.StartDate = from;
    layout.EndDate = to;
    return pageTexts(report::render(layout));
  }
  // The money texts of a section, from its heading to its footer: amount and GST of each row.
  static QStringList section(const QStringList& t, const QString& heading, const QString& footer) {
    // Matches a whole text such as "172.50" or "-28.75", so dates, descriptions and account codes
    // drop out of the section.
    static const QRegularExpression money(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    // The footer is searched for from the heading on, so an earlier text with the same words is
    // not taken for it.
    const int from = t.indexOf(heading), to = t.indexOf(footer, from);
    // A marker and not an empty list, so that a missing section cannot be taken for one that lists
    // no money.
    if (from < 0 || to < 0) return {QStringLiteral("<no section>")};
    // Stops short of the footer, so the totals printed after it do not mix with the rows.
    return t.mid(from + 1, to - from - 1).filter(money);
  }
  // The two sums printed after `label`.
  static QString sums(const QStringList& t, const QString& label, int from = 0) {
    // The label must match to the last space, as in "Balances ", and needs two texts after it: the
    // amount and then the GST, joined as "1334.00 / 174.00".
    const int i = t.indexOf(label, from);
    if (i < 0 || i + 2 >= t.size()) return QStringLiteral("<none>");
    return t[i + 1] + QStringLiteral(" / ") + t[i + 2];
  }
  static void expectInOrder(const QStringList& t, const QStringList& labels) {
    // Each search starts after the previous hit, so a label that occurs twice is taken at its next
    // place. After a miss last stays put, and the remaining labels are still checked.
    int last = -1;
    for (const QString& l : labels) {
      const int i = t.indexOf(l, last + 1);
      EXPECT_GT(i, last) << l.toStdString() << " missing or out of order";
      if (i > last) last = i;
    }
  }

  DataFolder df;
};

TEST_F(GstAuditExample, PaymentsBasisListsTheCashLinesTheBoxesCount) {
  build("P");
  TGSTAuditRptForm r;
  r.iCoyCode = QStringLiteral("3");
  const QStringList t = texts(r);
  for (const char* s : {"G.S.T. Audit Report", "Hill Farm", "Printed on :", "Page No. :",
                        "Transactions between 1/06/2026 and 30/06/2026", "Account/Reason",
                        "Description", "Date", "Amount", "G.S.T. "})
    EXPECT_TRUE(t.contains(s)) << s;
  // Amount and GST alternate, so these are three rows: 172.50 + 1035.00 + 126.50 = 1334.00 and
  // 22.50 + 135.00 + 16.50 = 174.00.
  EXPECT_EQ(section(t, "Sales and Income ", "Total - income"),
            QStringList({"172.50", "22.50", "1035.00", "135.00", "126.50", "16.50"}))
      << "in date order";
  EXPECT_EQ(sums(t, "Total - income"), "1334.00 / 174.00");
  EXPECT_EQ(section(t, "Zero-rated supplies", "Total zero-rated supplies"),
            QStringList({"400.00", "0.00"}))
      << "a zero-rated receipt stored without GST is listed, as the return counts it";
  EXPECT_EQ(sums(t, "Total zero-rated supplies"), "400.00 / 0.00");
  EXPECT_EQ(sums(t, "Totals - expenses"), "322.00 / 42.00");
  EXPECT_EQ(section(t, "Adjustments - business use of private goods and services",
                    "Totals - expense adjustments"),
            QStringList({"80.50", "10.50", "60.38", "7.88"}))
      << "the payment line at its business share and business GST";
  EXPECT_EQ(sums(t, "Totals - expense adjustments"), "140.88 / 18.38");
  // Sales and zero-rated supplies give 1334.00 + 400.00 = 1734.00, purchases and adjustments
  // 322.00 + 140.88 = 462.88, and the balance is the difference, 1271.12. The GST column ends the
  // same way in 174.00 - 60.38 = 113.62.
  EXPECT_EQ(sums(t, "Total Income"), "1734.00 / 174.00");
  EXPECT_EQ(sums(t, "Total Expenses"), "462.88 / 60.38");
  EXPECT_EQ(sums(t, "Balances "), "1271.12 / 113.62");
  for (const char* s : {"230.00", "115.00", "50.00", "6.52"})
    EXPECT_FALSE(t.contains(s)) << s << ": locked, of July or wholly private, not counted";

  // Lines stored by the recurring run against their account's type count negative.
  example::addCash(df, {"STAT", QDate(2026, 6, 21), 103.50, 13.50, 103.50, "AP", "I"});
  // The line before puts an expense account among the income entries, and this one a sales account
  // among the expenses. Each is listed in its account's own section with the sign turned.
  example::addCash(df, {"SALES", QDate(2026, 6, 22), 28.75, 3.75, 28.75, "AP", "E"});
  const QStringList again = texts(r);
  // The first six texts are the three rows already checked, so only the added row is left.
  EXPECT_EQ(section(again, "Sales and Income ", "Total - income").mid(6),
            QStringList({"-28.75", "-3.75"}));
  EXPECT_EQ(section(again, "Total Purchases and expenses ", "Totals - expenses"),
            QStringList({"34.50", "4.50", "-103.50", "-13.50", "287.50", "37.50"}));
  // Income falls by 28.75 to 1705.25 and expenses by 103.50 to 359.38, so the balance rises to
  // 1345.87.
  EXPECT_EQ(sums(again, "Balances "), "1345.87 / 123.37");
}

TEST_F(GstAuditExample, InvoiceBasisListsTheNineSectionsAndSumsThePrintedRows) {
  build("I");
  TGSTInvoicesForm r;
  r.sCoycode = QStringLiteral("3");
  const QStringList t = texts(r);
  EXPECT_TRUE(t.contains("G.S.T. invoice basis audit report for : Hill Farm"));
  // It printed without the period the payments-basis report names.
  EXPECT_TRUE(t.contains("Transactions between 1/06/2026 and 30/06/2026"));
  expectInOrder(t, {"************** Invoiced Expenses **************",
                    "Supplier Invoices ",
                    "Supplier Totals :",
                    "Credit Notes",
                    "Credit Notes Totals :",
                    "Write Offs",
                    "Write offs totals :",
                    "Supplier debits",
                    "Expense adjustments ",
                    "Adjustment totals :",
                    "Cash book expenses",
                    "Cash expense totals :",
                    "Cash book expense adjustments",
                    "Cash adjustment totals :",
                    "**************  Invoiced Income **************",
                    "Customer Invoices (Includes zerorated supplies)",
                    "Customer totals :",
                    "Customer debits :",
                    "Debit Totals :",
                    "Supplier refunds :",
                    "Total refunds:",
                    "Supplier credit adjustments:",
                    "Total credit adjustments :",
                    "Cash book sales and income (includes zero-rated supplies)",
                    "Cash sales totals :",
                    "Total Income :",
                    "Total Expenses :",
                    "Net :"});
  // The rows add up to 805.00 + 96.60 + 200.00 = 1101.60 and 105.00 + 12.60 = 117.60, the supplier
  // totals looked up at the end of this test.
  EXPECT_EQ(section(t, "Supplier Invoices ", "Supplier Totals :"),
            QStringList({"805.00", "105.00", "96.60", "12.60", "200.00", "0.00"}))
      << "the VEH charge at its business share; the charge without GST listed";
  // No total label is printed for this section, so the next heading serves as the footer and the
  // second pair is the sum, not another row.
  EXPECT_EQ(section(t, "Supplier debits", "Expense adjustments "),
            QStringList({"23.00", "3.00", "23.00", "3.00"}))
      << "the locked debit note is left out; its sums follow the row";
  EXPECT_EQ(sums(t, "Adjustment totals :"), "483.00 / 63.00");
  EXPECT_EQ(section(t, "Customer Invoices (Includes zerorated supplies)", "Customer totals :"),
            QStringList({"2070.00", "270.00", "600.00", "0.00"}))
      << "every status but C";
  // The cash book's sales and purchases no invoice or charge stands behind; the receipt lines
  // (their invoices' receipts) are not among them.
  EXPECT_EQ(section(t, "Cash book sales and income (includes zero-rated supplies)",
                    "Cash sales totals :"),
            QStringList({"172.50", "22.50", "126.50", "16.50"}));
  EXPECT_EQ(sums(t, "Cash expense totals :"), "322.00 / 42.00");
  EXPECT_EQ(sums(t, "Cash adjustment totals :"), "140.88 / 18.38");
  EXPECT_EQ(sums(t, "Total Income :"), "3084.00 / 324.00");
  // Seven sections make up the amount: 1101.60 supplier invoices, 92.00 credit notes, 63.25
  // write-offs, 23.00 supplier debits, 483.00 adjustments, 322.00 cash expenses and 140.88 cash
  // adjustments.
  EXPECT_EQ(sums(t, "Total Expenses :"), "2225.73 / 264.23");
  EXPECT_EQ(sums(t, "Net :"), "858.27 / 59.77");
  EXPECT_FALSE(t.contains("46.00")) << "the locked supplier debit note";
  EXPECT_FALSE(t.contains("115.00")) << "the credit coupon";
  // The sums start again with each render.
  const QStringList second = texts(r);
  // The layout object is the same one as before, so sums left over from the first render would
  // double the net to 1716.54.
  EXPECT_EQ(sums(second, "Net :"), "858.27 / 59.77");
  EXPECT_EQ(sums(second, "Supplier Totals :"), "1101.60 / 117.60");
}

TEST_F(GstAuditExample, HybridBasisAddsClientCreditsToTheExpenses) {
  build("H");
  TGSTHybridAuditRptForm r;
  r.iCoyCode = QStringLiteral("3");
  const QStringList t = texts(r);
  expectInOrder(t, {"G.S.T. Audit Report",
                    "Sales and Income (Client Invoices)",
                    "Total income - client invoices",
                    "Client Debits",
                    "Total client debits",
                    "Zero-rated supplies",
                    "Total zero-rated supplies",
                    "Supplier refunds:",
                    "Cash Sales and Income",
                    "Total cash income",
                    "Cash Expenses",
                    "Total cash expenses",
                    "Adjustments - business use of private goods and services",
                    "Total - expense adjustments",
                    "Credit Notes",
                    "Credit Notes Totals :",
                    "Write Offs",
                    "Write offs totals :",
                    "Total Income",
                    "Total Expenses",
                    "Balances "});
  // Zero-rated supplies have a section of their own here, while the invoice layout lists the same
  // 600.00 among the customer invoices.
  EXPECT_EQ(section(t, "Zero-rated supplies", "Total zero-rated supplies"),
            QStringList({"600.00", "0.00"}));
  EXPECT_EQ(sums(t, "Total income - client invoices"), "2070.00 / 270.00");
  // The 1035.00 receipt of the payments basis is absent, which leaves 172.50 + 126.50 = 299.00.
  // Its invoice is counted already, and taking both would count the sale twice.
  EXPECT_EQ(sums(t, "Total cash income"), "299.00 / 39.00");
  EXPECT_EQ(sums(t, "Total cash expenses"), "322.00 / 42.00");
  EXPECT_EQ(sums(t, "Credit Notes Totals :"), "92.00 / 12.00");
  EXPECT_EQ(sums(t, "Write offs totals :"), "63.25 / 8.25");
  EXPECT_EQ(sums(t, "Total Income"), "3066.75 / 321.75");
  // Cash expenses of 322.00, adjustments of 140.88, credit notes of 92.00 and write-offs of 63.25
  // make 618.13; their GST, 42.00 + 18.38 + 12.00 + 8.25, makes 80.63.
  EXPECT_EQ(sums(t, "Total Expenses"), "618.13 / 80.63");
  EXPECT_EQ(sums(t, "Balances "), "2448.62 / 241.12");
  EXPECT_FALSE(t.contains("805.00")) << "hybrid purchases come from the cash journal";
  EXPECT_FALSE(t.contains("Supplier credit adjustments:")) << "supplier notes count in no box";
  EXPECT_FALSE(t.contains("Cash zero-rated supplies")) << "the zero-rated receipt is a receipt";
}

// Whatever each layout adds beside them, its income is what boxes 5 and 8 count and its expense
// GST what boxes 12 and 13 claim, so a user can tick the return off against the listing.
TEST_F(GstAuditExample, TheSummaryAgreesWithTheBoxesOnEveryBasis) {
  // Formats a box with two decimals, as the report prints its sums, so that both sides can be
  // compared as text.
  const auto money = [](double v) { return QString::number(v, 'f', 2); };
  // One set of books: the function that fills a folder with it for a given basis, and the company
  // and period under which it is read.
  struct Books {
    const char* name;
    void (*build)(DataFolder&, const char*);
    int coy;
    QDate from, to;
  };
  const Books books[] = {
      {"worked example", example::buildExample, 3, kAuditStart, kAuditEnd},
      {"a month of books", month::buildMonth, 5, month::kJuly, month::kJulyEnd},
  };
  for (const Books& b : books) {
    for (const char* basis : {"P", "I", "H"}) {
      SCOPED_TRACE(std::string(b.name) + " " + basis);
      // A new folder for each pass keeps the books of one basis from mixing with the next. The
      // build comes before connecting and rendering, which need its rows.
      DataFolder folder;
      b.build(folder, basis);
      data::Connection conn;
      conn.connect();
      const Boxes x = calculateReturn(conn, {b.coy, {b.from, b.to}, 0, 0}).boxes;
      const QString coy = QString::number(b.coy);
      QStringList t;
      // The letter that built the books also picks the layout, so each listing is read against
      // books kept on its own basis.
      if (*basis == 'I') {
        TGSTInvoicesForm r;
        r.sCoycode = coy;
        t = texts(r, b.from, b.to);
      } else if (*basis == 'H') {
        TGSTHybridAuditRptForm r;
        r.iCoyCode = coy;
        t = texts(r, b.from, b.to);
      } else {
        TGSTAuditRptForm r;
        r.iCoyCode = coy;
        t = texts(r, b.from, b.to);
      }
      // The invoice layout's summary labels end in " :", while those of the other two stop at the
      // word.
      const QString colon = *basis == 'I' ? QStringLiteral(" :") : QString();
      EXPECT_EQ(sums(t, QStringLiteral("Total Income") + colon).toStdString(),
                (money(x[5]) + " / " + money(x[8])).toStdString());
      // Only the GST half is compared: QString's section with index 1 takes the part after the
      // separator, so "462.88 / 60.38" becomes "60.38". The two boxes are added before the sum is
      // rounded to two decimals.
      EXPECT_EQ(sums(t, QStringLiteral("Total Expenses") + colon).section(" / ", 1).toStdString(),
                money(x[12] + x[13]).toStdString());
    }
  }
}

TEST_F(GstAuditExample, AnEmptyPeriodPrintsHeadingsAndANilSummary) {
  build("P");
  // August has no entries in the example, but the company row is still there, so the headings have
  // a name to print.
  const QDate from(2026, 8, 1), to(2026, 8, 31);
  TGSTAuditRptForm payments;
  payments.iCoyCode = QStringLiteral("3");
  TGSTInvoicesForm invoices;
  invoices.sCoycode = QStringLiteral("3");
  TGSTHybridAuditRptForm hybrid;
  hybrid.iCoyCode = QStringLiteral("3");
  const struct {
    QStringList texts;
    QStringList summary;
    QString heading;
  } cases[] = {
      {texts(payments, from, to),
       {"Total Income", "Total Expenses", "Balances "},
       "G.S.T. Audit Report"},
      {texts(invoices, from, to),
       {"Total Income :", "Total Expenses :", "Net :"},
       "G.S.T. invoice basis audit report for : Hill Farm"},
      {texts(hybrid, from, to),
       {"Total Income", "Total Expenses", "Balances "},
       "G.S.T. Audit Report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading.toStdString());
    EXPECT_TRUE(c.texts.contains(c.heading));
    for (const QString& line : c.summary) EXPECT_EQ(sums(c.texts, line), "0.00 / 0.00");
    // The list mixes section labels of the three layouts and is applied to each of them.
    for (const char* s : {"Sales and Income ", "Total - income", "Supplier Invoices ",
                          "Supplier Totals :", "Cash Expenses", "Total cash expenses", "Write Offs",
                          "Supplier debits"})
      EXPECT_FALSE(c.texts.contains(s)) << s << ": a section without rows prints nothing";
  }
  // The first case is the payments layout. Its period line and column headings do not depend on a
  // section having rows, so they stay.
  EXPECT_TRUE(cases[0].texts.contains("Transactions between 1/08/2026 and 31/08/2026"));
  EXPECT_TRUE(cases[0].texts.contains("Account/Reason"));
}

// Writes `stored` over field `field` of record `recNo` of the table's file, as damage would.
void damageField(const DataFolder& df, const QString& table, uint32_t recNo, const char* field,
                 const QByteArray& stored) {
  const QDir dir(QString::fromStdString(df.path().string()));
  QString name;
  // Names are compared without regard to case, since a case-sensitive file system may hold the
  // file in another case than the table name.
  for (const QString& f : dir.entryList(QDir::Files))
    if (f.compare(table + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0) name = f;
  QFile file(dir.filePath(name));
  // Also stops when no file matched: name is then empty and the path is the directory, which
  // cannot be opened for writing.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << name.toStdString();
  const QByteArray head = file.read(32);
  // In a dBASE file bytes 8 and 9 hold the length of the header and bytes 10 and 11 the length of
  // one record, both little-endian.
  const quint16 headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
  const quint16 recordLength = qFromLittleEndian<quint16>(head.constData() + 10);
  // Field descriptors of 32 bytes follow the header: name (11, NUL padded), type, offset in the
  // record (4, little-endian), width.
  for (qint64 at = 32; at + 32 <= headerLength; at += 32) {
    file.seek(at);
    const QByteArray d = file.read(32);
    // A carriage return in place of a name marks the end of the descriptors.
    if (d.at(0) == '\r') break;
    // A name that fills all 11 bytes has no NUL after it, so the length is capped at 11.
    if (QByteArray(d.constData(), int(qstrnlen(d.constData(), 11))) != field) continue;
    const quint32 offset = qFromLittleEndian<quint32>(d.constData() + 12);
    // Record numbers start at 1. With a header of 200 bytes, records of 50 and an offset of 10,
    // record 3 is written at 200 + 2 x 50 + 10 = 310.
    file.seek(headerLength + qint64(recNo - 1) * recordLength + offset);
    // Padding to the field's width overwrites all of the old value. rightJustified does not
    // shorten here, so stored must not be longer than the field or it would run into what follows.
    // The width goes through quint8 because a plain char may be signed.
    file.write(stored.rightJustified(quint8(d.at(16)), ' '));
    return;
  }
  // Reached only when no descriptor has the name, as a match returns from the loop.
  FAIL() << "no field " << field;
}

TEST_F(GstAuditExample, ASectionThatCannotBeReadIsNamedAndTheRestPrints) {
  build("P");
  const uint32_t bad = df.addRow("CBActTr", {{"COYCODE", "3"},
                                             {"ACCTCODE", "STAT"},
                                             {"TRANDATE", QDate(2026, 6, 12)},
                                             {"AMOUNT", 11.50},
                                             {"HASGST", 1}});
  // A lone minus is not a number, so this row's AMOUNT cannot be read. The record number comes
  // from addRow, which ties the damage to the row just added.
  damageField(df, "CBActTr", bad, "AMOUNT", "-");
  ui::testing::GTestScript script;
  // The message comes up during the render, so it has to be expected beforehand.
  script.expectMessage({.text = "Error occurred in CashExpQu"});
  TGSTAuditRptForm r;
  r.iCoyCode = QStringLiteral("3");
  const QStringList t = texts(r);
  script.verify();
  EXPECT_EQ(sums(t, "Total - income"), "1334.00 / 174.00");
  EXPECT_EQ(sums(t, "Totals - expense adjustments"), "140.88 / 18.38");
  EXPECT_FALSE(t.contains("Totals - expenses"));
  // The whole section is dropped, good rows included: the 322.00 of purchases is missing, and the
  // 462.88 of the undamaged books becomes 140.88.
  EXPECT_EQ(sums(t, "Total Expenses"), "140.88 / 18.38");
}

}  // namespace
}  // namespace gst
