/*
 * Builds a phone report whose bands are fixed in the constructor and whose data is read when it is
 * rendered. The beforeReport hook connects, fetches the company name and opens the client query,
 * which then drives the detail band. For each client row the sub-detail callback runs the contacts
 * query for that client's key. The computed texts are callbacks, so they pick up values that do
 * not exist yet at construction.
 */
#include "clients/CBClRemind.h"

#include "clients/CBCliAddr.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Contacts.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Contacts = data::tables::Contacts;

TClientReminderForm::TClientReminderForm() {
  reportTitle = QStringLiteral("Phone list");
  setDataSource(&source_);
  beforeReport = [this] {
    conn_.setHideDeleted(true);
    conn_.connect();
    // Text that is not a number becomes 0 here. When no company is found the name is empty and the
    // report still runs.
    const auto company = data::readCompany(conn_, iCoyCode.trimmed().toInt());
    busName_ = company ? company->busName : QString();
    openClientAddresses(ClientQu_, iCoyCode);
  };

  report::Band& title = addTitle(12);
  title.addComputed(
      {0, 0, 190, 8},
      [this](const report::PrintContext&) {
        return QStringLiteral("Phone numbers for ") + busName_;
      },
      report::boldFont(13));
  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 80, 5}, QStringLiteral("Name"), report::boldFont());
  columns.addText({82, 0, 40, 5}, QStringLiteral("Phone"), report::boldFont());
  columns.addText({124, 0, 66, 5}, QStringLiteral("Email"), report::boldFont());
  columns.addLine({0, 6}, {190, 6});
  report::Band& detail = addDetail(6);
  detail.addField({0, 1, 80, 5}, Clients::FULLNAME, {}, report::boldFont());
  detail.addField({82, 1, 40, 5}, Cliwip::PHONENUM);
  detail.addField({124, 1, 66, 5}, Cliwip::EMAILID);

  report::SubDetail& contacts = addSubDetail(
      [this](const report::PrintContext& c) -> report::DataSource* {
        // One query serves all clients in turn, so the previous client's contacts are closed
        // before the next are read.
        ContactsQu_.close();
        ContactsQu_.setSql({QStringLiteral("SELECT * FROM CONTACTS"),
                            QStringLiteral("WHERE CLIENTCOY =:sClientCoy"),
                            QStringLiteral("ORDER BY LASTNAME")});
        // The key comes from the current client row, so openClientAddresses must keep CLIENTCOY in
        // its column list.
        ContactsQu_.setString(QStringLiteral("sClientCoy"), c.text(Clients::CLIENTCOY));
        ContactsQu_.open();
        return &contacts_;
      },
      5);
  // A contact stands under its client, indented.
  contacts.band.addComputed({8, 0, 72, 5}, [](const report::PrintContext& c) {
    return c.text(Contacts::FIRSTNAME).trimmed() + u' ' + c.text(Contacts::LASTNAME).trimmed();
  });
  contacts.band.addField({82, 0, 40, 5}, Contacts::DDI);
  contacts.band.addField({124, 0, 66, 5}, Contacts::EMAIL);
  report::Band& footer = addPageFooter(6);
  footer.addPageNumber({150, 0, 40, 5}, QStringLiteral("Page : "), {}, Qt::AlignRight);
}

TClientReminderForm::~TClientReminderForm() = default;

}  // namespace clients
