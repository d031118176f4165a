/*
 * Lays out and fills the accounts payable report for one supplier, with an invoice per detail row.
 * openData opens the invoice query before the render; then, for each invoice, the detail hook
 * works out its charged, paid and noted sums, and the sub-details list its lines, payments and
 * notes by reopening their own queries with the invoice's keys. The footers and the balance band
 * print the sums held in members, not running totals of the listed rows, so the hook has to run
 * before them. Balances add up in dBalance, which the summary prints last.
 */
#include "suppliers/CBSSRpt1.h"

#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBChqDet.h"
#include "data/tables/CBCrDet.h"
#include "data/tables/CBNotes.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"

namespace suppliers {

namespace CBChqDet = data::tables::CBChqDet;
namespace CBCrDet = data::tables::CBCrDet;
namespace CBNotes = data::tables::CBNotes;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

namespace {

// The alias the notes query gives its signed amount, a computed column; both spellings must agree.
const QString kNoteAmount = QStringLiteral("NOTEAMT");

// A status outside the three cases ends at the title for all invoices, as kAll does.
QString oneTitle(ChargeStatus s) {
  switch (s) {
    case ChargeStatus::kUnpaid:
      return QStringLiteral("Accounts payable report - selected supplier. Unpaid invoices.");
    case ChargeStatus::kPaid:
      return QStringLiteral("Accounts payable report - selected supplier. Paid invoices.");
    case ChargeStatus::kAll:
      break;
  }
  return QStringLiteral("Accounts payable report - selected supplier. All invoices");
}

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TSelectedSupplierReportForm::TSelectedSupplierReportForm() {
  reportTitle = QStringLiteral("CBSSRpt1");
  page.size = report::PageSetup::kLetter;
  setDataSource(&source_);
  // Deferred to the render, because choice and sSuppCoy are filled after construction.
  beforeReport = [this] { openData(); };
  const double w = 195.9;
  using report::PrintContext;
  const report::FontSpec bold = report::boldFont();

  report::Band& title = addTitle(20);
  title.addComputed(
      {0, 0, w, 7}, [this](const PrintContext&) { return oneTitle(choice.status); },
      report::boldFont(13));
  title.addComputed(
      {0, 7, w, 6}, [this](const PrintContext&) { return busName_; }, report::boldFont(11));
  title.addComputed({0, 13, w, 6}, [this](const PrintContext&) { return choice.rangeLine(); });
  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 80, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({w - 60, 0, 60, 5}, QStringLiteral("Page No: "), {}, Qt::AlignRight);
  report::Band& columns = addColumnHeader(8);
  columns.addText({0, 1, 20, 5}, QStringLiteral("Supplier"), bold);
  columns.addComputed(
      {22, 1, 40, 5}, [this](const PrintContext&) { return suppCode_; }, bold);
  columns.addComputed(
      {64, 1, 130, 5}, [this](const PrintContext&) { return suppName_; }, bold);
  columns.addLine({0, 7}, {w, 7});

  report::Band& d = addDetail(8);
  d.addText({0, 2, 24, 5}, QStringLiteral("Invoice No."), bold);
  d.addField({26, 2, 32, 5}, Creditors::INVOICENO, {}, bold);
  d.addField({58, 2, 90, 5}, Creditors::DESC);
  d.addText({150, 2, 18, 5}, QStringLiteral("Date due:"));
  d.addField({168, 2, 28, 5}, Creditors::DUEDATE);
  // Runs for an invoice before its sub-details, whose footers need the sums read here. The last
  // argument is debits less credits: a debit of 5 and a credit of 15 pass -10, which lowers the
  // balance.
  d.beforePrint = [this](PrintContext& c) {
    // The notes count as the invoice's note totals have them, as in the all-suppliers report.
    readInvoiceTotals(c.text(Creditors::INVSUPCOY).trimmed(),
                      c.text(Creditors::INVOICENO).trimmed(),
                      c.number(Creditors::TOTDEBIT) - c.number(Creditors::TOTCREDIT));
    return true;
  };

  // The invoice's lines; 'Summary' prints only their total.
  report::SubDetail& lines = addSubDetail(
      [this](const PrintContext& c) {
        LinesQu_.close();
        LinesQu_.setSql({QStringLiteral("SELECT NARRATIVE, ACCTNO, CHAR_AMT FROM CBCRDET"),
                         QStringLiteral("WHERE INVSUPCOY = :sKey ORDER BY LINENO")});
        LinesQu_.setString(QStringLiteral("sKey"), c.text(Creditors::INVSUPCOY).trimmed());
        LinesQu_.open();
        return &lines_;
      },
      5);
  report::Band& lh = lines.addHeader(6);
  lh.addText({10, 0, 80, 5}, QStringLiteral("Account Details"), bold);
  lh.addText({120, 0, 30, 5}, QStringLiteral("Account Code"), bold);
  lh.addText({166, 0, 30, 5}, QStringLiteral("To Pay"), bold, Qt::AlignRight);
  // The same test stands on the rows' band; changing one alone would leave headings without rows,
  // or rows without headings.
  lh.printWhen = [this](const PrintContext&) { return choice.bIncDetails; };
  lines.band.addField({10, 0, 108, 5}, CBCrDet::NARRATIVE);
  lines.band.addField({120, 0, 40, 5}, CBCrDet::ACCTNO);
  lines.band.addField({166, 0, 30, 5}, CBCrDet::CHAR_AMT, QStringLiteral("0.00"), {},
                      Qt::AlignRight);
  lines.band.printWhen = [this](const PrintContext&) { return choice.bIncDetails; };
  report::Band& lf = lines.addFooter(6);
  lf.addText({120, 0.5, 40, 5}, QStringLiteral("Total Charged :"));
  lf.addComputed(
      {166, 0.5, 30, 5}, [this](const PrintContext&) { return money(charged_); }, {},
      Qt::AlignRight);

  // Payments are found by supplier key and invoice number, while lines and notes go by INVSUPCOY.
  // The filter must match the one for paid_ in readInvoiceTotals, or the listed cheques and their
  // total would disagree.
  report::SubDetail& pays = addSubDetail(
      [this](const PrintContext& c) {
        PaymentsQu_.close();
        PaymentsQu_.setSql(
            {QStringLiteral("SELECT NARRATIVE, CHEQUENO, TOT_AMT, CHQDATE FROM CBCHQDET"),
             QStringLiteral("WHERE SUPPCOY = :sSuppCoy AND INVOICENO = :sInvoice"),
             QStringLiteral("ORDER BY CHEQUENO")});
        PaymentsQu_.setString(QStringLiteral("sSuppCoy"), sSuppCoy.trimmed());
        PaymentsQu_.setString(QStringLiteral("sInvoice"), c.text(Creditors::INVOICENO).trimmed());
        PaymentsQu_.open();
        return &payments_;
      },
      5);
  report::Band& ph = pays.addHeader(6);
  ph.addText({0, 0, 40, 5}, QStringLiteral("Payment Details "), bold);
  ph.addText({42, 0, 60, 5}, QStringLiteral("Narrative"), bold);
  ph.addText({104, 0, 26, 5}, QStringLiteral("Cheque No."), bold);
  ph.addText({132, 0, 26, 5}, QStringLiteral("Paid"), bold, Qt::AlignRight);
  ph.addText({166, 0, 30, 5}, QStringLiteral("Pay Date"), bold);
  pays.band.addField({42, 0, 60, 5}, CBChqDet::NARRATIVE);
  pays.band.addField({104, 0, 26, 5}, CBChqDet::CHEQUENO);
  pays.band.addField({132, 0, 26, 5}, CBChqDet::TOT_AMT, QStringLiteral("0.00"), {},
                     Qt::AlignRight);
  pays.band.addField({166, 0, 30, 5}, CBChqDet::CHQDATE);
  report::Band& pf = pays.addFooter(6);
  pf.addText({104, 0.5, 26, 5}, QStringLiteral("Total Paid :"));
  pf.addComputed(
      {132, 0.5, 26, 5}, [this](const PrintContext&) { return money(paid_); }, {}, Qt::AlignRight);

  report::SubDetail& notes = addSubDetail(
      [this](const PrintContext& c) {
        NotesQu_.close();
        // CR amounts are turned negative and others kept, so a credit of 15 lists as -15.00, the
        // same sign noted_ gives it. CRDR is trimmed in the comparison so that padding does not
        // hide a credit.
        NotesQu_.setSql(
            {QStringLiteral("SELECT CRDR, \"DESC\", CRDR_DATE,"),
             QStringLiteral("  CASE WHEN TRIM(CRDR) = 'CR' THEN -CRDRAMOUNT ELSE CRDRAMOUNT END"),
             QStringLiteral("  AS NOTEAMT FROM CBNOTES WHERE INVCODECOY = :sKey"),
             QStringLiteral("ORDER BY CRDR_DATE")});
        NotesQu_.setString(QStringLiteral("sKey"), c.text(Creditors::INVSUPCOY).trimmed());
        NotesQu_.open();
        return &notes_;
      },
      5);
  report::Band& nh = notes.addHeader(6);
  nh.addText({0, 0, 50, 5}, QStringLiteral("Credits/Debits Details "), bold);
  nh.addText({132, 0, 26, 5}, QStringLiteral("Amount"), bold, Qt::AlignRight);
  nh.addText({166, 0, 30, 5}, QStringLiteral("Entry Date"), bold);
  notes.band.addField({42, 0, 12, 5}, CBNotes::CRDR);
  notes.band.addField({56, 0, 74, 5}, CBNotes::DESC);
  notes.band.addField({132, 0, 26, 5}, kNoteAmount, QStringLiteral("0.00"), {}, Qt::AlignRight);
  notes.band.addField({166, 0, 30, 5}, CBNotes::CRDR_DATE);
  report::Band& nf = notes.addFooter(6);
  nf.addText({86, 0.5, 44, 5}, QStringLiteral("Total Credits/Debits :"));
  nf.addComputed(
      {132, 0.5, 26, 5}, [this](const PrintContext&) { return money(noted_); }, {}, Qt::AlignRight);

  // The balance closes each invoice: a sub-detail of one row printed after the others.
  report::SubDetail& balance = addSubDetail([this](const PrintContext&) { return &oneRow_; }, 8);
  balance.band.addText({120, 1, 40, 5}, QStringLiteral("Balance :"), bold);
  // Notes are already signed, so they are added: 100 charged, 60 paid and -10 noted leave 30.00.
  balance.band.addComputed(
      {166, 1, 30, 5},
      [this](const PrintContext&) { return money(common::roundCents(charged_ - paid_ + noted_)); },
      bold, Qt::AlignRight);
  balance.band.addLine({120, 7}, {w, 7}, 0.1);
  // Adds the invoice to the supplier's balance after its one balance row, so once per invoice; the
  // sums are still those of this invoice, because the next detail row has not yet replaced them.
  balance.band.afterPrint = [this](PrintContext&) {
    dBalance = common::roundCents(dBalance + charged_ - paid_ + noted_);
  };

  report::Band& summary = addSummary(10);
  summary.addLine({0, 1}, {w, 1});
  summary.addText({120, 3, 40, 5}, QStringLiteral("To pay : "), bold);
  summary.addComputed(
      {166, 3, 30, 5}, [this](const PrintContext&) { return money(dBalance); }, bold,
      Qt::AlignRight);
}

TSelectedSupplierReportForm::~TSelectedSupplierReportForm() = default;

// Fills the per-invoice sums that the footers and the balance use. The notes figure comes from the
// invoice row, while charges and payments are summed in the database, so they do not depend on
// which sub-detail rows have been read.
void TSelectedSupplierReportForm::readInvoiceTotals(const QString& invSupCoy,
                                                    const QString& invoiceNo, double noted) {
  noted_ = common::roundCents(noted);
  // Runs a one-value statement on a query of its own, leaving the sub-detail queries untouched.
  // The statement must name its result T and its parameters :a and, if it has a second, :b.
  auto sum = [this](QStringList sql, const QString& a, const QString& b) {
    data::Query q(conn_);
    q.setSql(std::move(sql));
    q.setString(QStringLiteral("a"), a);
    // QString() is null and marks a statement without :b, so nothing is bound for it.
    if (!b.isNull()) q.setString(QStringLiteral("b"), b);
    q.open();
    return q.isEmpty() ? 0.0 : common::roundCents(q.value(QStringLiteral("T")).toDouble());
  };
  charged_ = sum({QStringLiteral("SELECT SUM(CHAR_AMT) AS T FROM CBCRDET WHERE INVSUPCOY = :a")},
                 invSupCoy, QString());
  // Paid is the sum of the cheque lines for this supplier and invoice number, not the invoice's
  // AMTPAID.
  paid_ = sum({QStringLiteral("SELECT SUM(TOT_AMT) AS T FROM CBCHQDET"),
               QStringLiteral("WHERE SUPPCOY = :a AND INVOICENO = :b")},
              sSuppCoy.trimmed(), invoiceNo);
  listedNotes_ =
      sum({QStringLiteral("SELECT SUM(CASE WHEN TRIM(CRDR) = 'CR' THEN -CRDRAMOUNT"),
           QStringLiteral("  ELSE CRDRAMOUNT END) AS T FROM CBNOTES WHERE INVCODECOY = :a")},
          invSupCoy, QString());
}

void TSelectedSupplierReportForm::openData() {
  // Cleared so that a second render does not add to the first; the sums the bands print per
  // invoice need no reset, since the detail hook sets them before use.
  dBalance = 0;
  if (!conn_.isConnected()) {
    conn_.setHideDeleted(true);
    conn_.connect();
  }
  const auto company = data::readCompany(conn_, choice.iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
  InvoicesQu_.close();
  // There is no company condition, because the supplier key begins with the company. statusSql()
  // has to continue the WHERE clause or be empty, and BETWEEN takes in both end dates.
  InvoicesQu_.setSql(
      {QStringLiteral("SELECT C.INVOICENO, C.INVSUPCOY, C.\"DESC\", C.DUEDATE, C.TOTCREDIT,"),
       QStringLiteral("       C.TOTDEBIT, S.SUPPCODE,"),
       QStringLiteral("       S.BUSNAME FROM CREDITORS C JOIN CBSUPP S ON S.SUPPCOY = C.SUPPCOY"),
       QStringLiteral("WHERE S.SUPPCOY = :sSuppCoy AND C.DUEDATE BETWEEN :dFrom AND :dTo"),
       choice.statusSql(), QStringLiteral("ORDER BY C.ENTRYDATE")});
  InvoicesQu_.setString(QStringLiteral("sSuppCoy"), sSuppCoy.trimmed());
  InvoicesQu_.setDate(QStringLiteral("dFrom"), choice.from());
  InvoicesQu_.setDate(QStringLiteral("dTo"), choice.dToDate);
  InvoicesQu_.open();
  // The heading names the supplier even when none of its charges is in the range.
  data::Query s(conn_);
  s.setSql({QStringLiteral("SELECT SUPPCODE, BUSNAME FROM CBSUPP WHERE SUPPCOY = :k LIMIT 1")});
  s.setString(QStringLiteral("k"), sSuppCoy.trimmed());
  s.open();
  // An unknown key leaves the heading blank rather than stopping the report.
  suppCode_ = s.isEmpty() ? QString() : s.asString(CBSupp::SUPPCODE).trimmed();
  suppName_ = s.isEmpty() ? QString() : s.asString(CBSupp::BUSNAME).trimmed();
}

}  // namespace suppliers
