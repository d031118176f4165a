/*
 * Lays out and fills the registration report. The constructor only builds the bands and hooks
 * openData() to the start of a render; openData() then turns the public fields into a CLICONTACT
 * query whose rows feed the detail band. Titles and client names are computed while printing, so
 * the fields must be set after construction and before rendering. A second query on the same
 * connection looks up each client's name.
 */
#include "clients/CBWarRpt.h"

#include "clients/WarrantyRules.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/tables/CliContact.h"
#include "data/tables/Clients.h"

namespace clients {

namespace CliContact = data::tables::CliContact;
namespace Clients = data::tables::Clients;

TWarrantyReportForm::TWarrantyReportForm() {
  reportTitle = QStringLiteral("Registration report");
  setDataSource(&source_);
  // Reading waits for the render because the period, client and status are still unset when the
  // constructor runs.
  beforeReport = [this] { openData(); };

  report::Band& title = addTitle(16);
  // Computed rather than fixed text, for the same reason: bSelectedCustomer gets its value after
  // this band is built.
  title.addComputed(
      {0, 0, 190, 7},
      [this](const report::PrintContext&) {
        return bSelectedCustomer ? QStringLiteral("Registration report for selected customer.")
                                 : QStringLiteral("Registration report for all customers.");
      },
      report::boldFont(13));
  title.addComputed({0, 8, 190, 6}, [this](const report::PrintContext&) {
    return QStringLiteral("For Registrations that expire between  ") +
           common::formatDate(u"d mmm yyyy", dBegDate) + QStringLiteral(" and ") +
           common::formatDate(u"d mmm yyyy", dEndDate);
  });

  // The detail band repeats these left edges and widths (0, 32, 110, 144, to 190), so a column
  // moved here must be moved there too.
  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 30, 5}, QStringLiteral("Item Code "), report::boldFont());
  columns.addText({32, 0, 76, 5}, QStringLiteral("Description "), report::boldFont());
  columns.addText({110, 0, 32, 5}, QStringLiteral("Purchased on"), report::boldFont());
  columns.addText({144, 0, 46, 5}, QStringLiteral("Finishes on"), report::boldFont());
  columns.addLine({0, 6}, {190, 6});

  // Rows come in finish-date order, not by client, so a header can repeat: rows of clients A, B, A
  // print three headers.
  report::Group& client = addGroup(CliContact::CLICODE);
  report::Band& header = client.addHeader(8);
  header.addText({0, 2, 16, 5}, QStringLiteral("Client :"), report::boldFont());
  header.addField({18, 2, 40, 5}, CliContact::CLICODE, {}, report::boldFont());
  header.addComputed(
      {60, 2, 130, 5},
      [this](const report::PrintContext& c) { return clientName(c.text(CliContact::CLIENTCOY)); },
      report::boldFont());
  // Holds no text; its height leaves a gap before the next client.
  client.addFooter(4);

  report::Band& detail = addDetail(5);
  detail.addField({0, 0, 30, 5}, CliContact::MATCODE);
  detail.addField({32, 0, 76, 5}, CliContact::CONDESC);
  detail.addField({110, 0, 32, 5}, CliContact::OPENDATE, QStringLiteral("d mmm yyyy"));
  // The finish is stored in two fields, the day in CONDATE and the time of day in UNITS, and is
  // joined here into one text.
  detail.addComputed({144, 0, 46, 5}, [](const report::PrintContext& c) {
    return common::formatDate(u"d mmm yyyy", c.value(CliContact::CONDATE).toDate()) +
           QStringLiteral(" At :") + finishTimeText(c.number(CliContact::UNITS));
  });
}

TWarrantyReportForm::~TWarrantyReportForm() = default;

// Builds the statement piece by piece, adding a condition and its parameter together, so that no
// parameter is bound without a place in the text. The old text and parameters are cleared first
// because a layout rendered twice comes through here twice.
void TWarrantyReportForm::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  WarrantsQu_.close();
  WarrantsQu_.sql().clear();
  WarrantsQu_.clearParameters();
  WarrantsQu_.sql().add(QStringLiteral("SELECT * FROM CLICONTACT"));
  WarrantsQu_.sql().add(QStringLiteral("WHERE COYCODE =:iCoyCode"));
  WarrantsQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  if (!sConCode.isEmpty()) {
    WarrantsQu_.sql().add(QStringLiteral("AND CONCODE =:sConCode"));
    WarrantsQu_.setString(QStringLiteral("sConCode"), sConCode);
  }
  // CLIENTCOY joins client and company: a typed " AB1 " becomes "AB1-" followed by the company
  // text. The trim matters, as a stray space would make the key match nothing.
  if (bSelectedCustomer) {
    WarrantsQu_.sql().add(QStringLiteral("AND CLIENTCOY =:sClientCoy"));
    WarrantsQu_.setString(QStringLiteral("sClientCoy"),
                          sCliCode.trimmed() + u'-' + common::coyText(iCoyCode));
  }
  WarrantsQu_.sql().add(QStringLiteral("AND (CONDATE BETWEEN :BegDate AND :EndDate)"));
  WarrantsQu_.setDate(QStringLiteral("BegDate"), dBegDate);
  WarrantsQu_.setDate(QStringLiteral("EndDate"), dEndDate);
  // Any other value, "ALL" included, adds no condition, so open and closed registrations are both
  // listed.
  if (sStatus == u"OPEN" || sStatus == u"CLOSED") {
    WarrantsQu_.sql().add(QStringLiteral("AND CLOSED =:iClosed"));
    WarrantsQu_.setInteger(QStringLiteral("iClosed"), sStatus == u"OPEN" ? 0 : 1);
  }
  WarrantsQu_.sql().add(QStringLiteral("ORDER BY CONDATE"));
  WarrantsQu_.open();
}

// Runs once for each client header computed. It uses its own query so that WarrantsQu_ keeps its
// place in the rows being printed; an unknown key gives an empty name.
QString TWarrantyReportForm::clientName(const QString& clientCoy) {
  ClientQu_.close();
  ClientQu_.setSql({QStringLiteral("SELECT CLICODE, FULLNAME FROM CLIENTS"),
                    QStringLiteral("WHERE CLIENTCOY =:sClientCoy")});
  ClientQu_.setString(QStringLiteral("sClientCoy"), clientCoy);
  ClientQu_.open();
  return ClientQu_.isEmpty() ? QString() : ClientQu_.asString(Clients::FULLNAME);
}

}  // namespace clients
