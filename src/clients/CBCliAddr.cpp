/*
 * Holds the client and address query that two reports share, and one of those reports, a postal
 * address list. The constructor only lays out bands and stores callbacks; the beforeReport hook
 * later connects, reads the company name and opens the query. The connection has to be open before
 * openClientAddresses runs on it.
 */
#include "clients/CBCliAddr.h"

#include "data/company.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

void openClientAddresses(data::Query& query, const QString& coyText) {
  query.close();
  // The join drops a client without a CLIWIP row and repeats one that has several. The phone list
  // prints from this column list too, so removing a column can affect either report.
  query.setSql(
      {QStringLiteral("SELECT C.CLICODE, C.CLIENTCOY, C.FULLNAME, C.LNAME, W.POSTADDR1,"
                      " W.POSTADDR2, W.POSTADDR3, W.POSTZONE, W.PHONENUM, W.EMAILID"),
       QStringLiteral("FROM CLIENTS C, CLIWIP W"), QStringLiteral("WHERE C.COYCODE =:iCoyCode"),
       QStringLiteral("AND W.CLIENTCOY = C.CLIENTCOY"), QStringLiteral("ORDER BY C.LNAME")});
  query.setString(QStringLiteral("iCoyCode"), coyText.trimmed());
  query.open();
}

TClientAddressForm::TClientAddressForm() {
  reportTitle = QStringLiteral("Address list");
  setDataSource(&source_);
  beforeReport = [this] {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode.trimmed().toInt());
    busName_ = company ? company->busName : QString();
    openClientAddresses(ClientQu_, iCoyCode);
  };

  report::Band& title = addTitle(12);
  title.addComputed(
      {0, 0, 190, 8},
      [this](const report::PrintContext&) {
        return QStringLiteral("Address list for ") + busName_;
      },
      report::boldFont(13));
  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 70, 5}, QStringLiteral("Name"), report::boldFont());
  columns.addText({72, 0, 118, 5}, QStringLiteral("Postal Address"), report::boldFont());
  columns.addLine({0, 6}, {190, 6});
  report::Band& detail = addDetail(5);
  detail.addField({0, 0, 70, 5}, Clients::FULLNAME);
  // Blank parts are skipped so that they leave no double spaces: "A", "", "B" and "9" print as "A
  // B 9".
  detail.addComputed({72, 0, 118, 5}, [](const report::PrintContext& c) {
    QStringList parts;
    for (const data::Field& f :
         {Cliwip::POSTADDR1, Cliwip::POSTADDR2, Cliwip::POSTADDR3, Cliwip::POSTZONE}) {
      const QString part = c.text(f).trimmed();
      if (!part.isEmpty()) parts << part;
    }
    return parts.join(u' ');
  });
  report::Band& footer = addPageFooter(6);
  footer.addPageNumber({150, 0, 40, 5}, QStringLiteral("Page : "), {}, Qt::AlignRight);
}

TClientAddressForm::~TClientAddressForm() = default;

}  // namespace clients
