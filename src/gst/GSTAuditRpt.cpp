#include "gst/GSTAuditRpt.h"

#include <algorithm>

#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "report/data_source.h"
#include "report/item.h"
#include "ui/messages.h"

namespace gst {

namespace {

const QString kMoney = QStringLiteral("0.00");
const QString kShortDate = QStringLiteral("d/mm/yyyy");
const QStringList kRowFields{QStringLiteral("REF"), QStringLiteral("DESC"), QStringLiteral("DATE"),
                             QStringLiteral("AMOUNT"), QStringLiteral("GST")};

QString money(double v) { return common::formatFloat(kMoney, v); }

}  // namespace

struct GstAuditLayout::Section {
  SectionSpec spec;
  report::MemoryDataSource rows{kRowFields, {}};
  double amount = 0, gst = 0;  // of the rows printed so far
};

GstAuditLayout::GstAuditLayout(bool landscape, SummaryLabels labels) {
  page.landscape = landscape;
  reportTitle = QStringLiteral("G.S.T. Audit Report");
  beforeReport = [this] { start(); };
  // The sections hang from the one detail print.
  addDetail(0);

  report::Band& summary = addSummary(24);
  summary.addLine({column(3, 0, 0).left(), 1}, {width(), 1}, 0.3);
  const auto line = [&](double y, const QString& label, double* sums, bool balance) {
    summary.addText(column(1, y, 5), label, report::boldFont());
    for (int n : {0, 1})
      summary.addComputed(
          column(3 + n, y, 5),
          [this, sums, n, balance](const report::PrintContext&) {
            return money(balance ? common::roundCents(income_[n] - expenses_[n]) : sums[n]);
          },
          report::boldFont(), Qt::AlignRight);
  };
  line(3, labels.income, income_, false);
  line(10, labels.expenses, expenses_, false);
  line(17, labels.balance, nullptr, true);
}

GstAuditLayout::~GstAuditLayout() = default;

QRectF GstAuditLayout::column(int n, double y, double height) const {
  static constexpr double kLeft[] = {0.0, 0.17, 0.62, 0.75, 0.88};
  static constexpr double kWidth[] = {0.16, 0.44, 0.12, 0.12, 0.12};
  const double w = width();
  return {kLeft[n] * w, y, kWidth[n] * w, height};
}

void GstAuditLayout::addPaymentsHeadings() {
  const double w = width();
  report::Band& h = addPageHeader(26);
  h.addText({0, 0, w, 8}, QStringLiteral("G.S.T. Audit Report"), report::boldFont(14),
            Qt::AlignHCenter);
  h.addComputed(
      {0, 8, w, 6}, [this](const report::PrintContext&) { return busName_; }, report::boldFont(11),
      Qt::AlignHCenter);
  h.addText({0, 1, 22, 5}, QStringLiteral("Printed on :"));
  h.addPrintDate({22, 1, 30, 5}, {}, kShortDate);
  h.addText({w - 40, 1, 22, 5}, QStringLiteral("Page No. :"));
  h.addPageNumber({w - 18, 1, 18, 5}, {}, {}, Qt::AlignRight);
  h.addComputed({0, 16, w, 6}, [this](const report::PrintContext&) {
    return QStringLiteral("Transactions between ") + common::shortDate(StartDate) +
           QStringLiteral(" and ") + common::shortDate(EndDate);
  });
  report::Band& c = addColumnHeader(8);
  const QString captions[] = {QStringLiteral("Account/Reason"), QStringLiteral("Description"),
                              QStringLiteral("Date"), QStringLiteral("Amount"),
                              QStringLiteral("G.S.T. ")};
  for (int n = 0; n < 5; ++n)
    c.addText(column(n, 1, 5), captions[n], report::boldFont(),
              n >= 3 ? Qt::AlignRight : Qt::AlignLeft);
  c.addLine({0, 7}, {w, 7}, 0.3);
}

void GstAuditLayout::addSection(SectionSpec spec) {
  auto owned = std::make_unique<Section>();
  Section& s = *owned;
  s.spec = std::move(spec);
  sections_.push_back(std::move(owned));

  report::SubDetail& sub =
      addSubDetail([this, &s](const report::PrintContext&) { return openSection(s); }, 5);
  const double headingHeight = 6.0 * double(s.spec.headings.size());
  report::Band& head = sub.addHeader(3 + headingHeight + (s.spec.captions.isEmpty() ? 0 : 6));
  double y = 3;
  for (const QString& heading : s.spec.headings) {
    head.addText({0, y, width(), 5}, heading, report::boldFont(11));
    y += 6;
  }
  for (int n = 0; n < s.spec.captions.size() && n < 5; ++n)
    head.addText(column(n, y, 5), s.spec.captions[n], report::boldFont(9),
                 n >= 3 ? Qt::AlignRight : Qt::AlignLeft);

  report::Band& row = sub.band;
  row.addField(column(0, 0, 5), QStringLiteral("REF"));
  row.addField(column(1, 0, 5), QStringLiteral("DESC"));
  row.addField(column(2, 0, 5), QStringLiteral("DATE"), kShortDate);
  row.addField(column(3, 0, 5), QStringLiteral("AMOUNT"), kMoney, {}, Qt::AlignRight);
  row.addField(column(4, 0, 5), QStringLiteral("GST"), kMoney, {}, Qt::AlignRight);
  row.afterPrint = [&s](report::PrintContext& c) {
    s.amount =
        common::roundCents(s.amount + common::roundCents(c.number(QStringLiteral("AMOUNT"))));
    s.gst = common::roundCents(s.gst + common::roundCents(c.number(QStringLiteral("GST"))));
  };

  report::Band& foot = sub.addFooter(9);
  foot.addLine({column(3, 0, 0).left(), 1}, {width(), 1});
  if (!s.spec.footer.isEmpty()) foot.addText(column(1, 2, 5), s.spec.footer, report::boldFont());
  foot.addComputed(
      column(3, 2, 5), [&s](const report::PrintContext&) { return money(s.amount); },
      report::boldFont(), Qt::AlignRight);
  foot.addComputed(
      column(4, 2, 5), [&s](const report::PrintContext&) { return money(s.gst); },
      report::boldFont(), Qt::AlignRight);
  foot.afterPrint = [this, &s](report::PrintContext&) {
    double* total = s.spec.income ? income_ : expenses_;
    total[0] = common::roundCents(total[0] + s.amount);
    total[1] = common::roundCents(total[1] + s.gst);
  };
}

void GstAuditLayout::start() {
  income_[0] = income_[1] = expenses_[0] = expenses_[1] = 0;
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto c = data::readCompany(conn_, company());
  busName_ = c ? c->busName : QString();
}

report::DataSource* GstAuditLayout::openSection(Section& s) {
  s.amount = s.gst = 0;
  std::vector<SourceRow> found;
  try {
    forEachSourceRow(conn_, company(), {StartDate, EndDate}, s.spec.sources,
                     [&found](Source, const SourceRow& r) { found.push_back(r); });
  } catch (const data::Error&) {
    // The rest of the report still tells the user something; this section is named as missing.
    ui::error(nullptr, QStringLiteral("Error occurred in ") + s.spec.name);
    return nullptr;
  }
  if (found.empty()) return nullptr;
  if (s.spec.byDate)
    std::stable_sort(found.begin(), found.end(), [](const SourceRow& a, const SourceRow& b) {
      return a.date != b.date ? a.date < b.date : a.recNo < b.recNo;
    });
  else
    std::stable_sort(found.begin(), found.end(),
                     [](const SourceRow& a, const SourceRow& b) { return a.recNo < b.recNo; });
  std::vector<QVariantList> rows;
  rows.reserve(found.size());
  for (SourceRow& r : found)
    rows.push_back({std::move(r.ref), std::move(r.desc), r.date, r.amount, r.gst});
  s.rows.setRows(std::move(rows));
  return &s.rows;
}

TGSTAuditRptForm::TGSTAuditRptForm()
    : GstAuditLayout(true, {QStringLiteral("Total Income"), QStringLiteral("Total Expenses"),
                            QStringLiteral("Balances ")}) {
  addPaymentsHeadings();
  using enum Source;
  addSection({.name = QStringLiteral("CashIncQu"),
              .headings = {QStringLiteral("Sales and Income ")},
              .footer = QStringLiteral("Total - income"),
              .sources = {kCashIncome},
              .income = true});
  addSection({.name = QStringLiteral("ZeroRatedQu"),
              .headings = {QStringLiteral("Zero-rated supplies")},
              .footer = QStringLiteral("Total zero-rated supplies"),
              .sources = {kCashZeroRated},
              .income = true});
  addSection({.name = QStringLiteral("CashExpQu"),
              .headings = {QStringLiteral("Total Purchases and expenses ")},
              .footer = QStringLiteral("Totals - expenses"),
              .sources = {kCashExpenses}});
  addSection(
      {.name = QStringLiteral("ExpAdjQu"),
       .headings = {QStringLiteral("Adjustments - business use of private goods and services")},
       .footer = QStringLiteral("Totals - expense adjustments"),
       .sources = {kCashExpenseAdjustments}});
}

TGSTInvoicesForm::TGSTInvoicesForm()
    : GstAuditLayout(false, {QStringLiteral("Total Income :"), QStringLiteral("Total Expenses :"),
                             QStringLiteral("Net :")}) {
  const double w = width();
  report::Band& h = addPageHeader(16);
  h.addComputed(
      {0, 0, w, 7},
      [this](const report::PrintContext&) {
        return QStringLiteral("G.S.T. invoice basis audit report for : ") + busName_;
      },
      report::boldFont(12));
  h.addText({0, 8, 22, 5}, QStringLiteral("Printed on :"));
  h.addPrintDate({22, 8, 30, 5}, {}, kShortDate);
  h.addText({w - 30, 8, 14, 5}, QStringLiteral("Page :"));
  h.addPageNumber({w - 16, 8, 16, 5}, {}, {}, Qt::AlignRight);
  h.addLine({0, 14}, {w, 14}, 0.3);

  const QStringList invoiceCaptions{QStringLiteral("Invoice"), QStringLiteral("Description"),
                                    QStringLiteral("Date"), QStringLiteral("Amount"),
                                    QStringLiteral("G.S.T.")};
  using enum Source;
  addSection({.name = QStringLiteral("SuppInvQu"),
              .headings = {QStringLiteral("************** Invoiced Expenses **************"),
                           QStringLiteral("Supplier Invoices ")},
              .captions = invoiceCaptions,
              .footer = QStringLiteral("Supplier Totals :"),
              .sources = {kCharges}});
  addSection(
      {.name = QStringLiteral("CreditNotesQu"),
       .headings = {QStringLiteral("Credit Notes")},
       .captions = {QStringLiteral("Invoice"), QStringLiteral("Narrative"), QStringLiteral("Date"),
                    QStringLiteral("Amount"), QStringLiteral("G.S.T.")},
       .footer = QStringLiteral("Credit Notes Totals :"),
       .sources = {kClientCredits}});
  addSection({.name = QStringLiteral("WriteOffQu"),
              .headings = {QStringLiteral("Write Offs")},
              .captions = invoiceCaptions,
              .footer = QStringLiteral("Write offs totals :"),
              .sources = {kWriteOffs}});
  addSection({.name = QStringLiteral("SuppDebitsQu"),
              .headings = {QStringLiteral("Supplier debits")},
              .sources = {kSupplierDebits},
              .byDate = false});
  addSection({.name = QStringLiteral("ExpAdjQu"),
              .headings = {QStringLiteral("Expense adjustments ")},
              .footer = QStringLiteral("Adjustment totals :"),
              .sources = {kChargeAdjustments}});
  addSection(
      {.name = QStringLiteral("CustInvQu"),
       .headings = {QStringLiteral("**************  Invoiced Income **************"),
                    QStringLiteral("Customer Invoices (Includes zerorated supplies)")},
       .captions = {QStringLiteral("Invoice "), QStringLiteral("Description"),
                    QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("G.S.T.")},
       .footer = QStringLiteral("Customer totals :"),
       .sources = {kInvoices, kZeroRatedInvoices},
       .income = true});
  addSection({.name = QStringLiteral("CustDebitsQu"),
              .headings = {QStringLiteral("Customer debits :")},
              .footer = QStringLiteral("Debit Totals :"),
              .sources = {kClientDebits},
              .income = true});
  addSection({.name = QStringLiteral("SuppRefundsQu"),
              .headings = {QStringLiteral("Supplier refunds :")},
              .footer = QStringLiteral("Total refunds:"),
              .sources = {kSupplierRefunds},
              .byDate = false,
              .income = true});
  addSection({.name = QStringLiteral("SuppCreditsQu"),
              .headings = {QStringLiteral("Supplier credit adjustments:")},
              .footer = QStringLiteral("Total credit adjustments :"),
              .sources = {kSupplierCredits},
              .income = true});
}

TGSTHybridAuditRptForm::TGSTHybridAuditRptForm()
    : GstAuditLayout(true, {QStringLiteral("Total Income"), QStringLiteral("Total Expenses"),
                            QStringLiteral("Balances ")}) {
  addPaymentsHeadings();
  using enum Source;
  addSection({.name = QStringLiteral("ClientInvQu"),
              .headings = {QStringLiteral("Sales and Income (Client Invoices)")},
              .footer = QStringLiteral("Total income - client invoices"),
              .sources = {kInvoices},
              .income = true});
  addSection({.name = QStringLiteral("ClientDebitsQu"),
              .headings = {QStringLiteral("Client Debits")},
              .footer = QStringLiteral("Total client debits"),
              .sources = {kClientDebits},
              .income = true});
  addSection({.name = QStringLiteral("ZeroRatedQu"),
              .headings = {QStringLiteral("Zero-rated supplies")},
              .footer = QStringLiteral("Total zero-rated supplies"),
              .sources = {kZeroRatedInvoices},
              .income = true});
  addSection({.name = QStringLiteral("SuppRefundsQu"),
              .headings = {QStringLiteral("Supplier refunds:")},
              .sources = {kSupplierRefunds},
              .byDate = false,
              .income = true});
  addSection({.name = QStringLiteral("CashExpQu"),
              .headings = {QStringLiteral("Cash Expenses")},
              .footer = QStringLiteral("Total cash expenses"),
              .sources = {kCashExpenses}});
  addSection(
      {.name = QStringLiteral("ExpAdjQu"),
       .headings = {QStringLiteral("Adjustments - business use of private goods and services")},
       .footer = QStringLiteral("Total - expense adjustments"),
       .sources = {kCashExpenseAdjustments}});
  // Hybrid boxes 11 and 12 take these credits against sales too.
  addSection({.name = QStringLiteral("CreditNotesQu"),
              .headings = {QStringLiteral("Credit Notes")},
              .footer = QStringLiteral("Credit Notes Totals :"),
              .sources = {kClientCredits}});
  addSection({.name = QStringLiteral("WriteOffQu"),
              .headings = {QStringLiteral("Write Offs")},
              .footer = QStringLiteral("Write offs totals :"),
              .sources = {kWriteOffs}});
}

}  // namespace gst
