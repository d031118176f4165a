#pragma once
// The pieces the client balance and payments layouts are built of: their common frame, a section
// of one client's rows (a title with its two headings, one line per row, a footer with the sum),
// its query, the page header, the title, the client's line and balance, and the closing total.
// A section's query is opened for each client by the layout, before the section's rows are read;
// its sum is of the amounts as printed, rounded to cents, and restarts when the query is opened
// again.

#include <QString>
#include <QStringList>
#include <functional>

#include "data/connection.h"
#include "data/query.h"
#include "debtors/ClientReports.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace debtors {

// Letter portrait inside 10 mm margins.
inline constexpr double kClientReportWidth = 195.9;
// Where amounts stand, 30 mm wide: totals under a section's amounts line up with them.
inline constexpr double kClientAmountLeft = 122;

struct ReportSection {
  explicit ReportSection(data::Connection& conn) : query(conn) {}
  ReportSection(const ReportSection&) = delete;
  ReportSection& operator=(const ReportSection&) = delete;

  // Runs the section's statement (set on `query` with its parameters) for the next client.
  void open() {
    sum = 0;
    query.close();
    query.open();
  }

  data::Query query;
  report::QueryDataSource source{query};
  double sum = 0;
};

struct SectionDef {
  QString title, amountHeading, dateHeading, footer;
  QString codeField, descField, amountField, dateField;
  QString amountFormat = QStringLiteral("0.00");
  QString dateFormat = QStringLiteral("d mmmm yyyy");
  // The amount as printed and summed; the amount field's value when not set.
  std::function<double(const report::PrintContext&)> amount;
};

// Adds `section` as a sub-detail of `layout`: it prints for a client while `shown()` holds.
void addSection(report::Layout& layout, ReportSection& section, const SectionDef& def,
                std::function<bool()> shown);

// A client report: Letter, previewed maximised, nothing printed for no clients, one group per
// row of ClientsQu_. It keeps its own connection, so a preview may outlive the dialog that opened
// it; each render connects and reads again through openData().
class ClientReportLayout : public report::Layout {
 public:
  ClientReportChoice choice;  // set by the caller

 protected:
  explicit ClientReportLayout(const QString& title);

  // Sets ClientsQu_ and the sections' statements for `choice`.
  virtual void openData() = 0;
  // Connects (deleted rows hidden) if not connected, and reads the company's trimmed BUSNAME
  // into busName_ (empty without the company).
  void openCompany();
  // Opens ClientsQu_ on `columns` of the company's clients (only the one chosen when
  // `oneClient`), in the order `orderBy` names, or in record order without one.
  void openClients(const QString& columns, bool oneClient, const QString& orderBy = {});

  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  report::QueryDataSource clients_{ClientsQu_};
  QString busName_;
};

// The client's invoices (INVOICENO, AMOUNT, DUEDATE and the invoice's INVDESC) of the company by
// :sCliCode and :sCoyCode, with `dateField` between :dFrom and :dTo, in that order.
[[nodiscard]] QStringList clientInvoicesSql(const QString& dateField);
// Receipts (INVOICENO, AMOUNT, PAY_DATE and the invoice's INVDESC) of the payments journal T as
// `from` ("FROM TRANJOU T WHERE ...") chooses them.
[[nodiscard]] QStringList clientReceiptsSql(const QStringList& from);

// The sections of those rows: invoices billed by due date, and receipts "Payments ".
[[nodiscard]] SectionDef invoicesSection(const QString& title, const QString& footer);
[[nodiscard]] SectionDef receiptsSection();

// `title` in large bold across the page, the period line under it.
void addClientReportTitle(report::Layout& layout, const QString& title,
                          std::function<QString()> period);

// A group by CLICODE whose header shows the client's code and name; `open` runs before it and
// says whether the client prints.
report::Group& addClientLine(report::Layout& layout,
                             std::function<bool(report::PrintContext&)> open);

// The client's balance under its sections, printed while `shown()` holds.
report::Band& addClientBalance(report::Group& client, const QString& label,
                               std::function<bool()> shown, std::function<double()> balance);

// The closing line and total of the report.
void addClientReportTotal(report::Layout& layout, const QString& label,
                          std::function<double()> total);

// "Printed on :" and the date on the left, `centre()` in the middle, `pagePrefix` and the page
// number on the right.
void addClientReportHeader(report::Layout& layout, std::function<QString()> centre,
                           const QString& pagePrefix);

}  // namespace debtors
