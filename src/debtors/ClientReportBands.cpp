/*
 * Assembles the bands shared by the client reports and the queries behind them. The helpers only
 * register bands and callbacks; the callbacks run while a render is under way. A render starts
 * with openData(); then for each client the group header runs `open`, which opens the section
 * queries, the rows add to their section's sum as they print, and the section footer and the
 * client's balance read that sum. Sections are captured by reference, so they must live as long as
 * the layout does.
 */
#include "debtors/ClientReportBands.h"

#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"
#include "common/link_key.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "data/tables/Tranjou.h"

namespace debtors {

namespace {
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
// Code, description, amount, date.
const QRectF kCode{4, 0, 26, 5}, kDesc{32, 0, 88, 5}, kAmount{kClientAmountLeft, 0, 30, 5},
    kDate{158, 0, 37.9, 5};
// Headings are wider than their columns: the amount's reaches left over the description.
const QRectF kAmountHead{92, 6, 60, 5}, kDateHead{158, 6, 37.9, 5};
// Has to match the INVDESC alias in both SELECT lists below, since it names a subquery's result
// and not a table field.
const QString kInvDesc = QStringLiteral("INVDESC");
}  // namespace

void addSection(report::Layout& layout, ReportSection& section, const SectionDef& def,
                std::function<bool()> shown) {
  using report::PrintContext;
  // `def` is copied because the callback outlives this call and the caller may pass a temporary.
  // Rounding here makes the printed and the summed amount the same number.
  auto amountOf = [def](const PrintContext& c) {
    return common::roundCents(def.amount ? def.amount(c) : c.number(def.amountField));
  };
  report::SubDetail& sub = layout.addSubDetail(
      [&section, shown = std::move(shown)](const PrintContext&) -> report::DataSource* {
        // No source means no rows for this client, so a query left open from the previous client
        // is not read.
        return shown() ? &section.source : nullptr;
      },
      5);
  report::Band& head = sub.addHeader(12);
  head.addText({0, 1, 80, 5}, def.title, report::boldFont(11));
  head.addText(kAmountHead, def.amountHeading, report::boldFont(9), kRight);
  head.addText(kDateHead, def.dateHeading, report::boldFont(9), kLeft);

  sub.band.addField(kCode, def.codeField, {}, {}, kLeft);
  sub.band.addField(kDesc, def.descField, {}, {}, kLeft);
  sub.band.addComputed(
      kAmount,
      [amountOf, format = def.amountFormat](const PrintContext& c) {
        return common::formatFloat(format, amountOf(c));
      },
      {}, kRight);
  sub.band.addField(kDate, def.dateField, def.dateFormat, {}, kLeft);
  // Amounts are summed rounded, so the footer agrees with the lines above it: 1.004 and 1.004
  // print as 1.00 each and total 2.00, where the raw sum 2.008 would print as 2.01.
  sub.band.beforePrint = [&section, amountOf](PrintContext& c) {
    section.sum = common::roundCents(section.sum + amountOf(c));
    return true;
  };

  report::Band& foot = sub.addFooter(8);
  foot.addLine({kAmount.left(), 0.5}, {kAmount.right(), 0.5});
  foot.addText({kDesc.left(), 1.5, kDesc.width(), 5}, def.footer, report::boldFont(), kRight);
  // The sum is read when the footer prints, after the rows; its value at this point is still the
  // initial 0.
  foot.addComputed(
      kAmount.translated(0, 1.5),
      [&section](const PrintContext&) { return common::formatFloat(u"0.00", section.sum); },
      report::boldFont(), kRight);
}

void addClientReportHeader(report::Layout& layout, std::function<QString()> centre,
                           const QString& pagePrefix) {
  report::Band& header = layout.addPageHeader(8);
  header.addPrintDate({0, 0, 60, 5}, QStringLiteral("Printed on : "), QStringLiteral("d mmmm yyyy"),
                      {}, kLeft);
  // Inset by 45 on both sides, so the text centres on the page: 195.9 less 90 leaves a width of
  // 105.9.
  header.addComputed(
      {45, 0, kClientReportWidth - 90, 5},
      [centre = std::move(centre)](const report::PrintContext&) { return centre(); },
      report::boldFont(), kCentre);
  header.addPageNumber({kClientReportWidth - 40, 0, 40, 5}, pagePrefix, {}, kRight);
  header.addLine({0, 6.5}, {kClientReportWidth, 6.5});
}

ClientReportLayout::ClientReportLayout(const QString& title) {
  reportTitle = title;
  page.size = report::PageSetup::kLetter;
  previewMaximised = true;
  printIfEmpty = false;
  setDataSource(&clients_);
  // Runs at render time, when the derived object is complete; a call of the pure virtual from this
  // constructor could not reach the derived version. The callback holds `this`, so the layout must
  // stay at its address.
  beforeReport = [this] { openData(); };
}

void ClientReportLayout::openCompany() {
  conn_.setHideDeleted(true);
  // A second render reuses the connection but still reads the company again.
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, choice.iCoyCode);
  busName_ = company ? company->busName.trimmed() : QString();
}

// `columns` needs CLICODE and FULLNAME, which the client's line prints, and any key the layout's
// `open` callback reads, such as CLIENTCOY for the payments report.
void ClientReportLayout::openClients(const QString& columns, bool oneClient,
                                     const QString& orderBy) {
  ClientsQu_.close();
  // The test against '' makes an empty code choose nobody; the equality alone would match clients
  // stored with a blank code.
  ClientsQu_.setSql(
      {QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM CLIENTS"),
       QStringLiteral("WHERE COYCODE = :sCoyCode"),
       oneClient ? QStringLiteral("AND CLICODE = :sCliCode AND :sCliCode <> ''") : QString(),
       orderBy.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + orderBy});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(choice.iCoyCode));
  // Without the client condition the statement has no such parameter to set.
  if (oneClient) ClientsQu_.setString(QStringLiteral("sCliCode"), choice.sCliCode.trimmed());
  ClientsQu_.open();
}

// `dateField` is spliced into the text, not bound, so it must be a column name of DEBTORS; DUEDATE
// gives a filter and a sort on D.DUEDATE, with both end dates included. The description is a
// subquery with LIMIT 1 rather than a join, so an invoice with several CBINVOICE rows is still
// listed and counted once.
QStringList clientInvoicesSql(const QString& dateField) {
  return {QStringLiteral("SELECT D.INVOICENO, D.AMOUNT, D.DUEDATE,"),
          QStringLiteral("  (SELECT I.\"DESC\" FROM CBINVOICE I WHERE I.INVCLICOY = D.INVCLILNK"
                         " LIMIT 1) AS INVDESC"),
          QStringLiteral("FROM DEBTORS D WHERE D.CLICODE = :sCliCode AND D.COYCODE = :sCoyCode"),
          QStringLiteral("AND D.%1 BETWEEN :dFrom AND :dTo ORDER BY D.%1").arg(dateField)};
}

// `from` is appended after the SELECT list and must give TRANJOU the alias T, which the list and
// the subquery use. A receipt finds its invoice's description by client key and invoice number
// together.
QStringList clientReceiptsSql(const QStringList& from) {
  QStringList sql{QStringLiteral("SELECT T.INVOICENO, T.AMOUNT, T.PAY_DATE,"),
                  QStringLiteral("  (SELECT I.\"DESC\" FROM CBINVOICE I WHERE"
                                 " I.CLIENTCOY = T.CLIENTCOY AND I.INVOICENO = T.INVOICENO"
                                 " LIMIT 1) AS INVDESC")};
  return sql + from;
}

SectionDef invoicesSection(const QString& title, const QString& footer) {
  namespace Debtors = data::tables::Debtors;
  // No `amount` function is set, so addSection() takes the value of the AMOUNT field.
  return {.title = title,
          .amountHeading = QStringLiteral("Billed"),
          .dateHeading = QStringLiteral("Due date"),
          .footer = footer,
          .codeField = Debtors::INVOICENO,
          .descField = kInvDesc,
          .amountField = Debtors::AMOUNT,
          .dateField = Debtors::DUEDATE};
}

SectionDef receiptsSection() {
  namespace Tranjou = data::tables::Tranjou;
  return {.title = QStringLiteral("Payments "),
          .amountHeading = QStringLiteral("Paid"),
          .dateHeading = QStringLiteral("Pay Date"),
          .footer = QStringLiteral("Total Paid :"),
          .codeField = Tranjou::INVOICENO,
          .descField = kInvDesc,
          .amountField = Tranjou::AMOUNT,
          .dateField = Tranjou::PAY_DATE};
}

void addClientReportTitle(report::Layout& layout, const QString& title,
                          std::function<QString()> period) {
  report::Band& band = layout.addTitle(16);
  band.addText({0, 0, kClientReportWidth, 7}, title, report::boldFont(14), kCentre);
  band.addComputed(
      {0, 8, kClientReportWidth, 6},
      [period = std::move(period)](const report::PrintContext&) { return period(); }, {},
      kCentre);
}

report::Group& addClientLine(report::Layout& layout,
                             std::function<bool(report::PrintContext&)> open) {
  namespace Clients = data::tables::Clients;
  report::Group& client = layout.addGroup(Clients::CLICODE);
  report::Band& line = client.addHeader(9);
  line.addField({0, 2, 30, 6}, Clients::CLICODE, {}, report::boldFont(11));
  line.addField({32, 2, 140, 6}, Clients::FULLNAME, {}, report::boldFont(11));
  // The section queries are opened from the client's header, before their rows are asked for;
  // returning false keeps the line from printing.
  line.beforePrint = std::move(open);
  return client;
}

report::Band& addClientBalance(report::Group& client, const QString& label,
                               std::function<bool()> shown, std::function<double()> balance) {
  report::Band& band = client.addFooter(10);
  band.printWhen = [shown = std::move(shown)](const report::PrintContext&) { return shown(); };
  band.addLine({100, 1}, {kClientReportWidth, 1});
  band.addText({40, 3, 80, 5}, label, report::boldFont(), kRight);
  band.addComputed(
      {kClientAmountLeft, 3, 30, 5},
      [balance = std::move(balance)](const report::PrintContext&) {
        // Rounded again because subtracting two sums in cents can leave a binary remainder. A
        // client who paid more than was billed gets a negative balance.
        return common::formatFloat(u"0.00", common::roundCents(balance()));
      },
      report::boldFont(), kRight);
  return band;
}

// `total` is a function because it is evaluated as the closing band prints, once the clients' sums
// have been added up; a plain number would be fixed while the layout is being built.
void addClientReportTotal(report::Layout& layout, const QString& label,
                          std::function<double()> total) {
  report::Band& band = layout.addSummary(12);
  band.addLine({0, 2}, {kClientReportWidth, 2});
  band.addText({20, 4, 100, 6}, label, report::boldFont(11), kRight);
  band.addComputed(
      {kClientAmountLeft, 4, 30, 6},
      [total = std::move(total)](const report::PrintContext&) {
        return common::formatFloat(u"0.00", common::roundCents(total()));
      },
      report::boldFont(11), kRight);
}

}  // namespace debtors
