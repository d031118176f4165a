#pragma once
// The GST audit reports: the transactions behind the boxes of the return for a period, listed by
// section with their sums and a summary, one layout for each basis. Each section lists exactly
// the rows a source of the return counts, at what it counts of them (GstReturn.h's
// forEachSourceRow), so a section's sum is the figure in the boxes. The GST return window sets
// the company and its period, previews the layout and recalculates when the preview closes.
//
// The sections' rows are the layout's rows, one section read at a time as the report reaches it,
// so the first page does not wait for the last section and memory holds one section at most. A
// section whose rows cannot be read says "Error occurred in " and its name, and the report goes on
// without it. A section without rows prints neither heading nor footer; the headings and the
// summary always print. The sums restart at each render.

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "data/connection.h"
#include "gst/GstReturn.h"
#include "report/layout.h"

namespace gst {

class GstAuditLayout : public report::Layout {
 public:
  ~GstAuditLayout() override;

  // Set by the GST return window: the period it shows.
  QDate StartDate;
  QDate EndDate;

 protected:
  struct Section {
    QString name{};          // the selection's name, told when its rows cannot be read
    QStringList headings{};  // bold lines above the rows
    QStringList captions{};  // the five column captions, or none
    QString footer{};        // beside the sums; the sums print without it when empty
    std::vector<Source> sources{};
    bool byDate = true;   // date order; else the order the rows were stored in
    bool income = false;  // counts in the summary's income (else expenses)
  };
  struct SummaryLabels {
    QString income, expenses, balance;
  };

  // `basis` decides which cash lines the cash sections list (GstReturn.h).
  GstAuditLayout(QChar basis, bool landscape, SummaryLabels labels);
  [[nodiscard]] virtual int company() const = 0;
  void addSection(Section section);
  // The report's usable width, mm.
  [[nodiscard]] double width() const { return page.pageSize().width() - page.left - page.right; }
  // The x and width of column `n` (0 to 4: reference, text, date, amount, GST).
  [[nodiscard]] QRectF column(int n, double y, double height) const;
  // The captions of the payments and hybrid layouts, under their page heading.
  void addPaymentsHeadings();

  QString busName_;  // of the company, read at the start of each render

 private:
  class SectionRows;
  void start();
  // Reads the rows of section `n`, sorted; false, after telling the user, when they cannot be
  // read.
  bool readSection(size_t n, std::vector<SourceRow>& rows);
  void addSectionBands();

  QChar basis_;
  data::Connection conn_;
  std::vector<Section> sections_;
  std::unique_ptr<SectionRows> rows_;
  double amount_ = 0, gst_ = 0;         // of the current section's rows printed so far
  double income_[2]{}, expenses_[2]{};  // amount, GST
};

// Payments basis: the cash journal's income, zero-rated, expense and expense-adjustment lines.
class TGSTAuditRptForm final : public GstAuditLayout {
 public:
  TGSTAuditRptForm();
  QString iCoyCode;  // set by the GST return window: the company code as decimal text

 private:
  [[nodiscard]] int company() const override { return iCoyCode.trimmed().toInt(); }
};

// Invoice basis: supplier charges, credit notes, write-offs, supplier debits, charge adjustments
// and the cash book's purchases against client invoices, client debits, supplier refunds, supplier
// credits and the cash book's sales.
class TGSTInvoicesForm final : public GstAuditLayout {
 public:
  TGSTInvoicesForm();
  QString sCoycode;  // set by the GST return window: the company code as decimal text

 private:
  [[nodiscard]] int company() const override { return sCoycode.trimmed().toInt(); }
};

// Hybrid basis: sales on invoices with the cash book's sales, purchases from the cash journal,
// and the client credit notes and write-offs that hybrid boxes 11 and 12 take.
class TGSTHybridAuditRptForm final : public GstAuditLayout {
 public:
  TGSTHybridAuditRptForm();
  QString iCoyCode;  // set by the GST return window: the company code as decimal text

 private:
  [[nodiscard]] int company() const override { return iCoyCode.trimmed().toInt(); }
};

}  // namespace gst
