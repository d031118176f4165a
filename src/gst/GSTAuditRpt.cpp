/*
 * Prints an audit listing of the transactions in a period, in three editions for the payments,
 * invoice and hybrid bases. Each edition's constructor adds its page headings and an ordered list
 * of sections to bands the base class has already built. At each render start() clears the totals,
 * connects and reads the company name, then SectionRows fetches one section at a time through
 * readSection(). Totals pass from band to band: a detail row adds to amount_ and gst_, a section
 * footer adds those to income_ or expenses_, and the summary prints the result.
 */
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

QString money(double v) { return common::formatFloat(kMoney, v); }

}  // namespace

// The rows of every section, one section after another, each row naming its section. A section
// is read when the cursor reaches it; sections without rows are passed over.
class GstAuditLayout::SectionRows final : public report::DataSource {
 public:
  // Only stores the reference, because the layout is still being constructed at this point. The
  // layout owns this object, so the reference stays valid for as long as it is needed.
  explicit SectionRows(GstAuditLayout& layout) : layout_(layout) {}

  // Reads section 0 anew, so each pass over the rows queries the database again.
  void first() override {
    section_ = 0;
    load();
  }
  // Steps within the loaded section, then on to the next. With two rows in section 0, row_ goes
  // from 0 to 1; the following call makes it 2, so section_ becomes 1 and load() looks for rows
  // from there.
  void next() override {
    if (++row_ >= rows_.size()) {
      ++section_;
      load();
    }
  }
  // load() stops only at a section with at least one row or past the last section. So once first()
  // has run, not being at the end means rows_[row_] exists, which value() relies on.
  [[nodiscard]] bool eof() const override { return section_ >= layout_.sections_.size(); }
  [[nodiscard]] QVariant value(const QString& field) const override {
    if (eof()) return {};
    const SourceRow& r = rows_[row_];
    // The case numbers are positions in kFields, so the list and the cases have to change
    // together.
    switch (report::fieldIndex(kFields, field)) {
      case 0:
        return qlonglong(section_);
      case 1:
        return r.ref;
      case 2:
        return r.desc;
      case 3:
        return r.date;
      case 4:
        return r.amount;
      case 5:
        return r.gst;
      default:
        return {};
    }
  }
  [[nodiscard]] QStringList fieldNames() const override { return kFields; }

 private:
  inline static const QStringList kFields{QStringLiteral("SECTION"), QStringLiteral("REF"),
                                          QStringLiteral("DESC"),    QStringLiteral("DATE"),
                                          QStringLiteral("AMOUNT"),  QStringLiteral("GST")};

  // Moves to the first row of section_ or of the next section that has rows.
  void load() {
    row_ = 0;
    // readSection() appends, so the rows of the previous section have to go first.
    rows_.clear();
    // A section that failed to read or has no rows is skipped and gets neither heading nor footer.
    // When the loop runs out, section_ equals the number of sections and eof() holds.
    for (; section_ < layout_.sections_.size(); ++section_)
      if (layout_.readSection(section_, rows_) && !rows_.empty()) return;
  }

  GstAuditLayout& layout_;
  size_t section_ = 0;
  std::vector<SourceRow> rows_;
  size_t row_ = 0;
};

// Runs before the edition has added any section. addSectionBands() can still be called here
// because its callbacks look into sections_ only when they print.
GstAuditLayout::GstAuditLayout(QChar basis, bool landscape, SummaryLabels labels)
    : basis_(basis), rows_(std::make_unique<SectionRows>(*this)) {
  // Set before any band is added, since column() turns width() into fixed positions while the
  // bands are built.
  page.landscape = landscape;
  reportTitle = QStringLiteral("G.S.T. Audit Report");
  beforeReport = [this] { start(); };
  setDataSource(rows_.get());
  addSectionBands();

  report::Band& summary = addSummary(24);
  summary.addLine({column(3, 0, 0).left(), 1}, {width(), 1}, 0.3);
  // The callbacks keep a pointer to the totals array, not its values, and so print what the
  // footers have summed by then. n picks both the total and the column: 0 is the amount in column
  // 3, 1 the GST in column 4.
  const auto line = [&](double y, const QString& label, double* sums, bool balance) {
    summary.addText(column(1, y, 5), label, report::boldFont());
    for (int n : {0, 1})
      summary.addComputed(
          column(3 + n, y, 5),
          [this, sums, n, balance](const report::PrintContext&) {
            // The balance line passes a null sums, which is not touched because only the chosen
            // side of the conditional is evaluated. Income of 1150.00 and 150.00 against expenses
            // of 230.00 and 30.00 gives 920.00 and 120.00.
            return money(balance ? common::roundCents(income_[n] - expenses_[n]) : sums[n]);
          },
          report::boldFont(), Qt::AlignRight);
  };
  line(3, labels.income, income_, false);
  line(10, labels.expenses, expenses_, false);
  line(17, labels.balance, nullptr, true);
}

GstAuditLayout::~GstAuditLayout() = default;

// The columns are shares of the page width, so they serve portrait and landscape alike. Each ends
// 0.01 short of the next, and the last ends at 0.88 + 0.12 = 1; at a width of 200, column 1 starts
// at 34 and is 88 wide. n must be 0 to 4.
QRectF GstAuditLayout::column(int n, double y, double height) const {
  static constexpr double kLeft[] = {0.0, 0.17, 0.62, 0.75, 0.88};
  static constexpr double kWidth[] = {0.16, 0.44, 0.12, 0.12, 0.12};
  const double w = width();
  return {kLeft[n] * w, y, kWidth[n] * w, height};
}

// Shared by the payments and hybrid editions. The column captions are placed here, which is why
// the sections of those editions carry none of their own.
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
  // The dates are read when the header prints, so they can be set after the constructor has run.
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

// The order of the calls is the order of printing, and a section's place in the list becomes the
// SECTION value of its rows.
void GstAuditLayout::addSection(Section section) { sections_.push_back(std::move(section)); }

// A section is a group of rows: its heading lines and captions above, its sums below, each
// taken from the section the first or last row names.
void GstAuditLayout::addSectionBands() {
  // The return type is spelled out so that the lambda returns a reference; a deduced type would
  // copy the Section on each call.
  const auto sectionOf = [this](const report::PrintContext& c) -> const Section& {
    return sections_[size_t(c.value(QStringLiteral("SECTION")).toLongLong())];
  };
  // Grouping on the index keeps neighbouring sections apart even when their texts are alike.
  report::Group& group = addGroup(QStringLiteral("SECTION"));

  report::Band& head = group.addHeader(3);
  // Two heading lines and five captions are made once and refilled for each section, so a third
  // heading in a Section would not be printed.
  std::vector<report::Item*> lines, captions;
  for (int i = 0; i < 2; ++i)
    lines.push_back(&head.addText({0, 3.0 + 6 * i, width(), 5}, {}, report::boldFont(11)));
  for (int n = 0; n < 5; ++n)
    captions.push_back(&head.addText(column(n, 0, 5), {}, report::boldFont(9),
                                     n >= 3 ? Qt::AlignRight : Qt::AlignLeft));
  // Refills the header for the section about to print and sizes the band to fit. Two headings with
  // captions put the captions at 3 + 6 + 6 = 15 and make the band 21 high; one heading alone makes
  // it 9.
  head.beforePrint = [this, sectionOf, lines, captions](report::PrintContext& c) {
    const Section& s = sectionOf(c);
    // The section sums restart here, so the header has to come before the section's first row.
    amount_ = gst_ = 0;
    double y = 3;
    for (size_t i = 0; i < lines.size(); ++i) {
      lines[i]->visible = i < size_t(s.headings.size());
      lines[i]->text = s.headings.value(qsizetype(i));
      if (lines[i]->visible) y += 6;
    }
    for (size_t n = 0; n < captions.size(); ++n) {
      captions[n]->visible = !s.captions.isEmpty();
      captions[n]->text = s.captions.value(qsizetype(n));
      captions[n]->rect.moveTop(y);
    }
    c.band().height = y + (s.captions.isEmpty() ? 0 : 6);
    return true;
  };

  report::Band& row = addDetail(5);
  row.addField(column(0, 0, 5), QStringLiteral("REF"));
  row.addField(column(1, 0, 5), QStringLiteral("DESC"));
  row.addField(column(2, 0, 5), QStringLiteral("DATE"), kShortDate);
  row.addField(column(3, 0, 5), QStringLiteral("AMOUNT"), kMoney, {}, Qt::AlignRight);
  row.addField(column(4, 0, 5), QStringLiteral("GST"), kMoney, {}, Qt::AlignRight);
  // Each figure is rounded before it is added, so the sum matches the printed column: two rows of
  // 1.004 print as 1.00 and add up to 2.00, where the raw sum of 2.008 would print as 2.01. The
  // outer rounding keeps binary fractions from piling up.
  row.afterPrint = [this](report::PrintContext& c) {
    amount_ = common::roundCents(amount_ + common::roundCents(c.number(QStringLiteral("AMOUNT"))));
    gst_ = common::roundCents(gst_ + common::roundCents(c.number(QStringLiteral("GST"))));
  };

  report::Band& foot = group.addFooter(9);
  foot.addLine({column(3, 0, 0).left(), 1}, {width(), 1});
  // A section without a footer text still prints its sums, only with no label before them.
  foot.addComputed(
      column(1, 2, 5), [sectionOf](const report::PrintContext& c) { return sectionOf(c).footer; },
      report::boldFont());
  foot.addComputed(
      column(3, 2, 5), [this](const report::PrintContext&) { return money(amount_); },
      report::boldFont(), Qt::AlignRight);
  foot.addComputed(
      column(4, 2, 5), [this](const report::PrintContext&) { return money(gst_); },
      report::boldFont(), Qt::AlignRight);
  // Carries the section's sums into the report totals, index 0 for the amount and 1 for the GST.
  // The summary is right only if the footers have printed before it.
  foot.afterPrint = [this, sectionOf](report::PrintContext& c) {
    double* total = sectionOf(c).income ? income_ : expenses_;
    total[0] = common::roundCents(total[0] + amount_);
    total[1] = common::roundCents(total[1] + gst_);
  };
}

// The totals are members and outlive a render, so without this reset a second one would add to the
// first and turn 1150.00 into 2300.00. The connection opened here also serves readSection().
void GstAuditLayout::start() {
  amount_ = gst_ = 0;
  income_[0] = income_[1] = expenses_[0] = expenses_[1] = 0;
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto c = data::readCompany(conn_, company());
  busName_ = c ? c->busName : QString();
}

// Appends the rows of all the section's sources to rows and sorts them; false means the read
// failed and rows is empty. Data errors end here, while other exceptions pass on to the caller.
bool GstAuditLayout::readSection(size_t n, std::vector<SourceRow>& rows) {
  const Section& s = sections_[n];
  try {
    forEachSourceRow(conn_, company(), {StartDate, EndDate}, basis_, s.sources,
                     [&rows](Source, const SourceRow& r) { rows.push_back(r); });
  } catch (const data::Error&) {
    // The rest of the report still tells the user something; this section is named as missing.
    rows.clear();
    ui::error(nullptr, QStringLiteral("Error occurred in ") + s.name);
    return false;
  }
  // Merges the section's sources into one run by date. Rows of the same date go by recNo, and rows
  // equal in both keep the order they arrived in, because the sort is stable.
  if (s.byDate)
    std::stable_sort(rows.begin(), rows.end(), [](const SourceRow& a, const SourceRow& b) {
      return a.date != b.date ? a.date < b.date : a.recNo < b.recNo;
    });
  else
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SourceRow& a, const SourceRow& b) { return a.recNo < b.recNo; });
  return true;
}

// The payments edition reads cash sources only. Its zero-rated supplies have a section of their
// own but are marked income too, so they count in Total Income.
TGSTAuditRptForm::TGSTAuditRptForm()
    : GstAuditLayout(u'P', true,
                     {QStringLiteral("Total Income"), QStringLiteral("Total Expenses"),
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

// Portrait, with its own page header in place of addPaymentsHeadings(). Expense sections come
// first and income sections last, and column captions belong to the sections that need them
// instead of standing in a column header.
TGSTInvoicesForm::TGSTInvoicesForm()
    : GstAuditLayout(u'I', false,
                     {QStringLiteral("Total Income :"), QStringLiteral("Total Expenses :"),
                      QStringLiteral("Net :")}) {
  const double w = width();
  report::Band& h = addPageHeader(22);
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
  h.addComputed({0, 14, w, 6}, [this](const report::PrintContext&) {
    return QStringLiteral("Transactions between ") + common::shortDate(StartDate) +
           QStringLiteral(" and ") + common::shortDate(EndDate);
  });
  h.addLine({0, 20}, {w, 20}, 0.3);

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
  // Credits to clients are listed with the expenses: 100.00 added there lowers the net by as much
  // as 100.00 taken off income would.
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
  // Given no captions and no footer text, so its rows follow the heading directly and its sums
  // print unlabelled. The rows are ordered by recNo instead of date.
  addSection({.name = QStringLiteral("SuppDebitsQu"),
              .headings = {QStringLiteral("Supplier debits")},
              .sources = {kSupplierDebits},
              .byDate = false});
  addSection({.name = QStringLiteral("ExpAdjQu"),
              .headings = {QStringLiteral("Expense adjustments ")},
              .footer = QStringLiteral("Adjustment totals :"),
              .sources = {kChargeAdjustments}});
  // Purchases no supplier charge stands behind: paid from the bank or the till.
  const QStringList cashCaptions{QStringLiteral("Account"), QStringLiteral("Description"),
                                 QStringLiteral("Date"), QStringLiteral("Amount"),
                                 QStringLiteral("G.S.T.")};
  addSection({.name = QStringLiteral("CashExpQu"),
              .headings = {QStringLiteral("Cash book expenses")},
              .captions = cashCaptions,
              .footer = QStringLiteral("Cash expense totals :"),
              .sources = {kCashExpenses}});
  addSection({.name = QStringLiteral("CashExpAdjQu"),
              .headings = {QStringLiteral("Cash book expense adjustments")},
              .footer = QStringLiteral("Cash adjustment totals :"),
              .sources = {kCashExpenseAdjustments}});
  // Two sources share this section: zero-rated invoices are sorted in among the others and fall
  // into one total, where the hybrid edition lists them separately.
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
  // Refunds from suppliers are added to income instead of being taken off the expenses; the net
  // comes out the same.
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
  // Sales no invoice stands behind: counter sales banked or kept as cash.
  addSection({.name = QStringLiteral("CashIncQu"),
              .headings = {QStringLiteral("Cash book sales and income (includes zero-rated "
                                          "supplies)")},
              .captions = cashCaptions,
              .footer = QStringLiteral("Cash sales totals :"),
              .sources = {kCashIncome, kCashZeroRated},
              .income = true});
}

// Combines the other two editions: sales come from invoices as well as cash sales, while purchases
// come from the cash sources, so no section here reads kCharges.
TGSTHybridAuditRptForm::TGSTHybridAuditRptForm()
    : GstAuditLayout(u'H', true,
                     {QStringLiteral("Total Income"), QStringLiteral("Total Expenses"),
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
  // Has the same name as a section of the payments edition but reads zero-rated invoices; the cash
  // ones follow under CashZeroRatedQu. An error message shows this name, so it has to be read
  // together with the edition.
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
  // Sales no invoice stands behind: counter sales banked or kept as cash.
  addSection({.name = QStringLiteral("CashIncQu"),
              .headings = {QStringLiteral("Cash Sales and Income")},
              .footer = QStringLiteral("Total cash income"),
              .sources = {kCashIncome},
              .income = true});
  addSection({.name = QStringLiteral("CashZeroRatedQu"),
              .headings = {QStringLiteral("Cash zero-rated supplies")},
              .footer = QStringLiteral("Total cash zero-rated supplies"),
              .sources = {kCashZeroRated},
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
  // Write-offs join the expense side like the credit notes, so 115.00 written off offsets 115.00
  // invoiced in the balance.
  addSection({.name = QStringLiteral("WriteOffQu"),
              .headings = {QStringLiteral("Write Offs")},
              .footer = QStringLiteral("Write offs totals :"),
              .sources = {kWriteOffs}});
}

}  // namespace gst
