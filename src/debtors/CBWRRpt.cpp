/*
 * Prints a company's write-offs for a date range, grouped by client, with a total per client and
 * one for the report. The constructor only lays out the bands; openData() runs as the beforeReport
 * hook, so the caller can set the public fields after construction. Computed items read the
 * members while the page is rendered, not when they are added. The totals rely on band order: the
 * group header clears the client total, the detail band adds to both totals, and the footer and
 * summary print them.
 */
#include "debtors/CBWRRpt.h"

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "data/tables/Writeoff.h"
#include "debtors/ClientReports.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Writeoff = data::tables::Writeoff;

namespace {
constexpr double kW = 190;  // A4 portrait inside 10 mm margins
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// x, y, width and height in mm. The amount column ends at 150 and the date runs from 154 to 190,
// the full width. Headings, rows and totals share kAmount so that the figures line up.
const QRectF kAmount{122, 0, 28, 5}, kDate{154, 0, 36, 5};
}  // namespace

TAllWriteOffsReport::TAllWriteOffsReport() {
  reportTitle = QStringLiteral("Write offs report");
  previewMaximised = true;
  printIfEmpty = false;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };
  using report::PrintContext;

  report::Band& header = addPageHeader(8);
  header.addPrintDate({0, 0, 60, 5}, QStringLiteral("Printed on : "), QStringLiteral("d mmmm yyyy"),
                      {}, kLeft);
  // Computed rather than fixed text, because busName_ is empty until openData() has read the
  // company. Starting at 50 with a width of 90 puts the centre at 95, the middle of the page.
  header.addComputed(
      {50, 0, kW - 100, 5}, [this](const PrintContext&) { return busName_; }, report::boldFont(),
      kCentre);
  header.addPageNumber({kW - 40, 0, 40, 5}, QStringLiteral("Page No: "), {}, kRight);

  report::Band& title = addTitle(16);
  title.addComputed(
      {0, 0, kW, 7},
      [this](const PrintContext&) {
        // The title follows bClientRpt but the rows follow sCliCode, so the caller must set the
        // two to agree.
        return bClientRpt ? QStringLiteral("Write offs report for selected client.")
                          : QStringLiteral("Write offs Ledger (all clients) report.");
      },
      report::boldFont(13), kCentre);
  title.addComputed(
      {0, 8, kW, 6}, [this](const PrintContext&) { return writeOffRange(dFromDate, dToDate); }, {},
      kCentre);

  report::Band& heads = addColumnHeader(8);
  heads.addText(kAmount, QStringLiteral("Amount"), report::boldFont(), kRight);
  heads.addText(kDate, QStringLiteral("Date"), report::boldFont(), kLeft);
  heads.addLine({0, 6.5}, {kW, 6.5});

  // A new group starts when CLICODE changes from one row to the next, so the query has to sort by
  // CLICODE first.
  report::Group& client = addGroup(Writeoff::CLICODE);
  report::Band& gh = client.addHeader(8);
  gh.addField({0, 1.5, 30, 6}, Writeoff::CLICODE, {}, report::boldFont(11));
  gh.addField({32, 1.5, 150, 6}, Clients::FULLNAME, {}, report::boldFont(11));
  gh.beforePrint = [this](PrintContext&) {
    // Without this reset a client's footer would also include the clients printed before it.
    clientTotal_ = 0;
    return true;
  };

  report::Band& d = addDetail(5);
  d.addField({4, 0, 30, 5}, Writeoff::INVOICENO, {}, {}, kLeft);
  d.addField({36, 0, 84, 5}, Writeoff::NARRATIVE, {}, {}, kLeft);
  d.addComputed(
      kAmount,
      [](const PrintContext& c) {
        return common::formatFloat(u"0.00", common::roundCents(c.number(Writeoff::AMOUNT)));
      },
      {}, kRight);
  d.addField(kDate, Writeoff::ENT_DATE, QStringLiteral("d mmmm yyyy"), {}, kLeft);
  // Each amount is rounded before it is added, so the totals match the printed rows: two stored
  // amounts of 1.004 print as 1.00 each and total 2.00, where the raw sum 2.008 would print as
  // 2.01.
  d.beforePrint = [this](PrintContext& c) {
    const double a = common::roundCents(c.number(Writeoff::AMOUNT));
    clientTotal_ = common::roundCents(clientTotal_ + a);
    dTotal = common::roundCents(dTotal + a);
    return true;
  };

  report::Band& gf = client.addFooter(9);
  gf.addLine({kAmount.left(), 0.5}, {kAmount.right(), 0.5});
  gf.addText({60, 2, 60, 5}, QStringLiteral("Total this client"), report::boldFont(), kRight);
  gf.addComputed(
      kAmount.translated(0, 2),
      [this](const PrintContext&) { return common::formatFloat(u"0.00", clientTotal_); },
      report::boldFont(), kRight);

  report::Band& summary = addSummary(12);
  summary.addLine({0, 2}, {kW, 2});
  summary.addText({20, 4, 100, 6}, QStringLiteral("Total bad debts written off : "),
                  report::boldFont(11), kRight);
  summary.addComputed(
      kAmount.translated(0, 4),
      [this](const PrintContext&) { return common::formatFloat(u"0.00", dTotal); },
      report::boldFont(11), kRight);
}

TAllWriteOffsReport::~TAllWriteOffsReport() = default;

void TAllWriteOffsReport::openData() {
  // Totals restart with each render; otherwise printing after a preview would add the same rows a
  // second time.
  dTotal = 0;
  clientTotal_ = 0;
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // A company row that is not found leaves the heading blank, and the report still runs.
  busName_ = company ? company->busName.trimmed() : QString();
  const QString code = sCliCode.trimmed();
  // The client joins on its code within the company, and the write-off must be the company's
  // too: a client of another company may have the same code.
  WriteOffQu_.close();
  // The join is an inner one, so a write-off whose client has no row in this company is neither
  // listed nor totalled.
  WriteOffQu_.setSql(
      {QStringLiteral("SELECT W.CLICODE, W.INVOICENO, W.NARRATIVE, W.AMOUNT, W.ENT_DATE,"),
       QStringLiteral("       C.FULLNAME"), QStringLiteral("FROM WRITEOFF W JOIN CLIENTS C"),
       QStringLiteral("  ON C.CLICODE = W.CLICODE AND C.COYCODE = :sCoyCode"),
       QStringLiteral("WHERE W.COYCODE = :sCoyCode"),
       code.isEmpty() ? QString() : QStringLiteral("AND W.CLICODE = :sCliCode"),
       QStringLiteral("AND W.ENT_DATE BETWEEN :dFrom AND :dTo"),
       QStringLiteral("ORDER BY W.CLICODE, W.ENT_DATE")});
  WriteOffQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  // Bound only when the statement above includes the :sCliCode condition.
  if (!code.isEmpty()) WriteOffQu_.setString(QStringLiteral("sCliCode"), code);
  // BETWEEN takes in both end dates; a from date later than the to date matches no row.
  WriteOffQu_.setDate(QStringLiteral("dFrom"), dFromDate);
  WriteOffQu_.setDate(QStringLiteral("dTo"), dToDate);
  WriteOffQu_.open();
}

}  // namespace debtors
