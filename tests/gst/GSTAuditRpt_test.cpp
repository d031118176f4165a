#include "gst/GSTAuditRpt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "ui/ui_script.h"

namespace gst {
namespace {

using testsupport::DataFolder;
using testsupport::pageTexts;

const QDate kAuditStart(2026, 6, 1);
const QDate kAuditEnd(2026, 6, 30);

// The worked example of the GST return: company 3 at 15 %, June 2026, each row named by its text.
class GstAuditExample : public ::testing::Test {
 protected:
  struct Cash {
    const char* acct;
    const char* desc;
    QDate date;
    double amount, gst, busAmt;
    const char* reason = "";
    const char* tranType = nullptr;  // the account's type unless given
    int hasGst = 1, zeroRated = 0, gstCalc = 0;
  };

  void build(const char* basis) {
    df.addRow("CBCntrl", {{"COYCODE", 3},
                          {"BUSNAME", "Hill Farm"},
                          {"GSTPERCENT", 15.0},
                          {"GSTPERIOD", 1},
                          {"GSTTYPE", basis}});
    account("SALES", "INC", 0);
    account("STAT", "EXP", 0);
    account("VEH", "EXP", 30);
    account("HOME", "EXP", 100);
    cash({"SALES", "Cash sale", QDate(2026, 6, 1), 172.50, 22.50, 0, "CSH"});
    cash({"SALES", "Receipt", QDate(2026, 6, 5), 1035.00, 135.00, 0, "PAY"});
    cash({"SALES", "Zero-rated receipt", QDate(2026, 6, 20), 400.00, 0, 0, "PAY", nullptr, 0, 1});
    cash({"SALES", "Imported deposit", QDate(2026, 6, 10), 126.50, 16.50, 0});
    cash({"STAT", "Paper", kAuditEnd, 287.50, 37.50, 0, "CHQ"});
    cash({"STAT", "Imported withdrawal", QDate(2026, 6, 11), 34.50, 4.50, 0});
    cash({"VEH", "Recurring fuel", QDate(2026, 6, 3), 115.00, 10.50, 80.50, "AP"});
    cash({"VEH", "Tyres", QDate(2026, 6, 25), 86.25, 11.25, 0, "CHQ"});
    cash({"SALES", "Locked sale", QDate(2026, 6, 8), 230.00, 30.00, 0, "CSH", nullptr, 1, 0, 1});
    cash({"STAT", "July paper", QDate(2026, 7, 1), 115.00, 15.00, 0});
    cash({"HOME", "Power", QDate(2026, 6, 9), 50.00, 6.52, 0});

    invoice("501", QDate(2026, 6, 4), 2070.00, 270.00, "U", 0);
    invoice("502", QDate(2026, 6, 6), 600.00, 0, "", 1);
    invoice("503", QDate(2026, 6, 7), 115.00, 15.00, "C", 0);
    note(true, "DR", "CD1", 57.50, 7.50);
    note(true, "CR", "CC1", 92.00, 12.00);
    note(false, "DR", "SD1", 23.00, 3.00);
    note(false, "CR", "SC1", 17.25, 2.25);
    note(false, "DR", "SD2", 46.00, 6.00, 1);
    df.addRow("Tranjou", {{"COYCODE", "3"},
                          {"SUPPCOY", "S1-3"},
                          {"PAYEE", "S"},
                          {"INVOICENO", "R1"},
                          {"NARRATIVE", "Refund"},
                          {"PAY_DATE", QDate(2026, 6, 16)},
                          {"AMOUNT", 40.25},
                          {"GSTAMT", 5.25}});
    df.addRow("Tranjou", {{"COYCODE", "3"},
                          {"CLICODE", "C1"},
                          {"PAYEE", "C"},
                          {"PAY_DATE", QDate(2026, 6, 16)},
                          {"AMOUNT", 1035.00},
                          {"GSTAMT", 135.00}});
    df.addRow("Writeoff", {{"COYCODE", "3"},
                           {"INVOICENO", "101"},
                           {"NARRATIVE", "Bad debt"},
                           {"ENT_DATE", QDate(2026, 6, 18)},
                           {"AMOUNT", 63.25},
                           {"GSTAMT", 8.25}});
    charge("A1", "STAT", 805.00, 805.00, 105.00);
    charge("A2", "VEH", 138.00, 138.00, 18.00);
    charge("A3", "VEH", 690.00, 483.00, 63.00);
    charge("A4", "STAT", 200.00, 200.00, 0, 0);
  }
  void account(const char* code, const char* type, int allocPer) {
    df.addRow("CBAccDet", {{"COYCODE", "3"},
                           {"ACCTCODE", code},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + QLatin1String(code)},
                           {"TYPECODE", type},
                           {"DOMESTIC", allocPer > 0 ? 1 : 0},
                           {"ALLOCPER", allocPer},
                           {"GSTAPPLIES", 1}});
  }
  uint32_t cash(const Cash& l) {
    const bool income = QLatin1String(l.acct) == u"SALES";
    return df.addRow("CBActTr", {{"COYCODE", "3"},
                                 {"ACCTCODE", l.acct},
                                 {"FULLCODE", QStringLiteral("0-") + QLatin1String(l.acct)},
                                 {"DESC", l.desc},
                                 {"TRANDATE", l.date},
                                 {"AMOUNT", l.amount},
                                 {"GSTAMT", l.gst},
                                 {"BUSAMT", l.busAmt},
                                 {"REASON", l.reason},
                                 {"TRANTYPE", l.tranType ? l.tranType : (income ? "I" : "E")},
                                 {"HASGST", l.hasGst},
                                 {"ZERORATED", l.zeroRated},
                                 {"GSTCALC", l.gstCalc}});
  }
  void invoice(const char* no, QDate date, double amount, double gst, const char* status,
               int zeroRated) {
    df.addRow("CBInvoice", {{"COYCODE", "3"},
                            {"INVOICENO", no},
                            {"DESC", QStringLiteral("Invoice ") + QLatin1String(no)},
                            {"INVDATE", date},
                            {"INVAMOUNT", amount},
                            {"INVGST", gst},
                            {"STATUS", status},
                            {"ZERORATED", zeroRated}});
  }
  void note(bool client, const char* crdr, const char* line, double amount, double gst,
            int gstCalc = 0) {
    df.addRow("CBNotes", {{"COYCODE", "3"},
                          {client ? "CLICODE" : "SUPPCODE", client ? "C1" : "S1"},
                          {"CRDR", crdr},
                          {"INVCODLINE", line},
                          {"DESC", QStringLiteral("Note ") + QLatin1String(line)},
                          {"CRDRAMOUNT", amount},
                          {"GSTAMT", gst},
                          {"CRDR_DATE", QDate(2026, 6, 14)},
                          {"GSTCALC", gstCalc}});
  }
  void charge(const char* no, const char* acct, double amount, double busAmt, double gst,
              int hasGst = 1) {
    const QString key = QLatin1String(no) + QStringLiteral("-S1-3");
    df.addRow("Creditors", {{"COYCODE", "3"},
                            {"INVSUPCOY", key},
                            {"INVOICENO", no},
                            {"DESC", QStringLiteral("Charge ") + QLatin1String(no)},
                            {"ENTRYDATE", QDate(2026, 6, 12)},
                            {"AMOUNT", amount},
                            {"BUSAMT", busAmt},
                            {"GSTAMOUNT", gst},
                            {"HASGST", hasGst}});
    df.addRow("CBCrDet", {{"COYCODE", 3},
                          {"INVSUPCOY", key},
                          {"ACCTNO", acct},
                          {"TOT_AMT", amount},
                          {"BUS_AMT", busAmt},
                          {"GSTAMT", gst}});
  }

  template <class L>
  static QStringList texts(L& layout, QDate from = kAuditStart, QDate to = kAuditEnd) {
    layout.StartDate = from;
    layout.EndDate = to;
    return pageTexts(report::render(layout));
  }
  // The money texts of a section, from its heading to its footer: amount and GST of each row.
  static QStringList section(const QStringList& t, const QString& heading, const QString& footer) {
    static const QRegularExpression money(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    const int from = t.indexOf(heading), to = t.indexOf(footer, from);
    if (from < 0 || to < 0) return {QStringLiteral("<no section>")};
    return t.mid(from + 1, to - from - 1).filter(money);
  }
  // The two sums printed after `label`.
  static QString sums(const QStringList& t, const QString& label, int from = 0) {
    const int i = t.indexOf(label, from);
    if (i < 0 || i + 2 >= t.size()) return QStringLiteral("<none>");
    return t[i + 1] + QStringLiteral(" / ") + t[i + 2];
  }
  static void expectInOrder(const QStringList& t, const QStringList& labels) {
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
  EXPECT_EQ(sums(t, "Total Income"), "1734.00 / 174.00");
  EXPECT_EQ(sums(t, "Total Expenses"), "462.88 / 60.38");
  EXPECT_EQ(sums(t, "Balances "), "1271.12 / 113.62");
  for (const char* s : {"Locked sale", "July paper", "Power"})
    EXPECT_FALSE(t.contains(s)) << s << ": the return does not count it";

  // Lines stored by the recurring run against their account's type count negative.
  cash({"STAT", "Recurring deposit", QDate(2026, 6, 21), 103.50, 13.50, 103.50, "AP", "I"});
  cash({"SALES", "Recurring withdrawal", QDate(2026, 6, 22), 28.75, 3.75, 28.75, "AP", "E"});
  const QStringList again = texts(r);
  EXPECT_EQ(section(again, "Sales and Income ", "Total - income").mid(6),
            QStringList({"-28.75", "-3.75"}));
  EXPECT_EQ(section(again, "Total Purchases and expenses ", "Totals - expenses"),
            QStringList({"34.50", "4.50", "-103.50", "-13.50", "287.50", "37.50"}));
  EXPECT_EQ(sums(again, "Balances "), "1345.87 / 123.37");
}

TEST_F(GstAuditExample, InvoiceBasisListsTheNineSectionsAndSumsThePrintedRows) {
  build("I");
  TGSTInvoicesForm r;
  r.sCoycode = QStringLiteral("3");
  const QStringList t = texts(r);
  EXPECT_TRUE(t.contains("G.S.T. invoice basis audit report for : Hill Farm"));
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
                    "**************  Invoiced Income **************",
                    "Customer Invoices (Includes zerorated supplies)",
                    "Customer totals :",
                    "Customer debits :",
                    "Debit Totals :",
                    "Supplier refunds :",
                    "Total refunds:",
                    "Supplier credit adjustments:",
                    "Total credit adjustments :",
                    "Total Income :",
                    "Total Expenses :",
                    "Net :"});
  EXPECT_EQ(section(t, "Supplier Invoices ", "Supplier Totals :"),
            QStringList({"805.00", "105.00", "96.60", "12.60", "200.00", "0.00"}))
      << "the VEH charge at its business share; the charge without GST listed";
  EXPECT_EQ(section(t, "Supplier debits", "Expense adjustments "),
            QStringList({"23.00", "3.00", "23.00", "3.00"}))
      << "the locked debit note is left out; its sums follow the row";
  EXPECT_EQ(sums(t, "Adjustment totals :"), "483.00 / 63.00");
  EXPECT_EQ(section(t, "Customer Invoices (Includes zerorated supplies)", "Customer totals :"),
            QStringList({"2070.00", "270.00", "600.00", "0.00"}))
      << "every status but C";
  EXPECT_EQ(sums(t, "Total Income :"), "2785.00 / 285.00");
  EXPECT_EQ(sums(t, "Total Expenses :"), "1762.85 / 203.85");
  EXPECT_EQ(sums(t, "Net :"), "1022.15 / 81.15");
  EXPECT_FALSE(t.contains("SD2"));
  EXPECT_FALSE(t.contains("503"));
  // The sums start again with each render.
  const QStringList second = texts(r);
  EXPECT_EQ(sums(second, "Net :"), "1022.15 / 81.15");
  EXPECT_EQ(sums(second, "Supplier Totals :"), "1101.60 / 117.60");
}

TEST_F(GstAuditExample, HybridBasisAddsClientCreditsToTheExpenses) {
  build("H");
  TGSTHybridAuditRptForm r;
  r.iCoyCode = QStringLiteral("3");
  const QStringList t = texts(r);
  expectInOrder(
      t, {"G.S.T. Audit Report", "Sales and Income (Client Invoices)",
          "Total income - client invoices", "Client Debits", "Total client debits",
          "Zero-rated supplies", "Total zero-rated supplies", "Supplier refunds:", "Cash Expenses",
          "Total cash expenses", "Adjustments - business use of private goods and services",
          "Total - expense adjustments", "Credit Notes", "Credit Notes Totals :", "Write Offs",
          "Write offs totals :", "Total Income", "Total Expenses", "Balances "});
  EXPECT_EQ(section(t, "Zero-rated supplies", "Total zero-rated supplies"),
            QStringList({"600.00", "0.00"}));
  EXPECT_EQ(sums(t, "Total income - client invoices"), "2070.00 / 270.00");
  EXPECT_EQ(sums(t, "Total cash expenses"), "322.00 / 42.00");
  EXPECT_EQ(sums(t, "Credit Notes Totals :"), "92.00 / 12.00");
  EXPECT_EQ(sums(t, "Write offs totals :"), "63.25 / 8.25");
  EXPECT_EQ(sums(t, "Total Income"), "2767.75 / 282.75");
  EXPECT_EQ(sums(t, "Total Expenses"), "618.13 / 80.63");
  EXPECT_EQ(sums(t, "Balances "), "2149.62 / 202.12");
  EXPECT_FALSE(t.contains("Charge A1")) << "hybrid purchases come from the cash journal";
}

TEST_F(GstAuditExample, AnEmptyPeriodPrintsHeadingsAndANilSummary) {
  build("P");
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
    for (const char* s : {"Sales and Income ", "Total - income", "Supplier Invoices ",
                          "Supplier Totals :", "Cash Expenses", "Total cash expenses", "Write Offs",
                          "Supplier debits"})
      EXPECT_FALSE(c.texts.contains(s)) << s << ": a section without rows prints nothing";
  }
  EXPECT_TRUE(cases[0].texts.contains("Transactions between 1/08/2026 and 31/08/2026"));
  EXPECT_TRUE(cases[0].texts.contains("Account/Reason"));
}

// Writes `stored` over field `field` of record `recNo` of the table's file, as damage would.
void damageField(const DataFolder& df, const QString& table, uint32_t recNo, const char* field,
                 const QByteArray& stored) {
  const QDir dir(QString::fromStdString(df.path().string()));
  QString name;
  for (const QString& f : dir.entryList(QDir::Files))
    if (f.compare(table + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0) name = f;
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << name.toStdString();
  const QByteArray head = file.read(32);
  const quint16 headerLength = qFromLittleEndian<quint16>(head.constData() + 8);
  const quint16 recordLength = qFromLittleEndian<quint16>(head.constData() + 10);
  // Field descriptors of 32 bytes follow the header: name (11, NUL padded), type, offset in the
  // record (4, little-endian), width.
  for (qint64 at = 32; at + 32 <= headerLength; at += 32) {
    file.seek(at);
    const QByteArray d = file.read(32);
    if (d.at(0) == '\r') break;
    if (QByteArray(d.constData(), int(qstrnlen(d.constData(), 11))) != field) continue;
    const quint32 offset = qFromLittleEndian<quint32>(d.constData() + 12);
    file.seek(headerLength + qint64(recNo - 1) * recordLength + offset);
    file.write(stored.rightJustified(quint8(d.at(16)), ' '));
    return;
  }
  FAIL() << "no field " << field;
}

TEST_F(GstAuditExample, ASectionThatCannotBeReadIsNamedAndTheRestPrints) {
  build("P");
  const uint32_t bad = cash({"STAT", "Damaged", QDate(2026, 6, 12), 11.50, 1.50, 0});
  damageField(df, "CBActTr", bad, "AMOUNT", "-");
  ui::testing::GTestScript script;
  script.expectMessage({.text = "Error occurred in CashExpQu"});
  TGSTAuditRptForm r;
  r.iCoyCode = QStringLiteral("3");
  const QStringList t = texts(r);
  script.verify();
  EXPECT_EQ(sums(t, "Total - income"), "1334.00 / 174.00");
  EXPECT_EQ(sums(t, "Totals - expense adjustments"), "140.88 / 18.38");
  EXPECT_FALSE(t.contains("Totals - expenses"));
  EXPECT_EQ(sums(t, "Total Expenses"), "140.88 / 18.38");
}

}  // namespace
}  // namespace gst
