/*
 * Builds a one-day reminder list as a printable layout. The constructor only describes the bands
 * and stores a callback; the company name and the contacts are read when the report starts, and
 * the detail band then prints once per contact in the query.
 */
#include "clients/CBClPhone.h"

#include "common/format.h"
#include "data/company.h"
#include "data/tables/Contacts.h"

namespace clients {

namespace Contacts = data::tables::Contacts;

TClientPhoneForm::TClientPhoneForm() {
  reportTitle = QStringLiteral("Reminder notices");
  setDataSource(&source_);
  // Deferred to the start of the report because the caller sets iCoyCode after construction.
  beforeReport = [this] {
    conn_.setHideDeleted(true);
    conn_.connect();
    const auto company = data::readCompany(conn_, iCoyCode.trimmed().toInt());
    // An unknown company leaves the name empty instead of stopping the report.
    busName_ = company ? company->busName : QString();
    ContactsQu_.close();
    ContactsQu_.setSql(
        {QStringLiteral("SELECT * FROM CONTACTS"), QStringLiteral("WHERE COYCODE =:iCoyCode"),
         QStringLiteral("AND BIRTHDAY =:dtDate"), QStringLiteral("ORDER BY LASTNAME")});
    ContactsQu_.setString(QStringLiteral("iCoyCode"), iCoyCode.trimmed());
    // The match is on the whole date, year included.
    ContactsQu_.setDate(QStringLiteral("dtDate"), today);
    ContactsQu_.open();
  };

  report::Band& title = addTitle(16);
  // Computed at print time, since busName_ is still empty while the bands are being built.
  title.addComputed(
      {0, 0, 190, 8},
      [this](const report::PrintContext&) {
        return QStringLiteral("Reminder notices for ") + busName_;
      },
      report::boldFont(13));
  title.addComputed({0, 9, 190, 6}, [this](const report::PrintContext&) {
    return QStringLiteral("Due on : ") + common::formatDate(u"d mmmm yyyy", today);
  });
  report::Band& columns = addColumnHeader(7);
  columns.addText({0, 0, 60, 5}, QStringLiteral("Name"), report::boldFont());
  columns.addText({62, 0, 40, 5}, QStringLiteral("Phone"), report::boldFont());
  columns.addText({104, 0, 86, 5}, QStringLiteral("Email"), report::boldFont());
  columns.addLine({0, 6}, {190, 6});
  report::Band& detail = addDetail(12);
  detail.addComputed({0, 0, 60, 5}, [](const report::PrintContext& c) {
    return c.text(Contacts::FIRSTNAME).trimmed() + u' ' + c.text(Contacts::LASTNAME).trimmed();
  });
  detail.addField({62, 0, 40, 5}, Contacts::DDI);
  detail.addField({104, 0, 86, 5}, Contacts::EMAIL);
  detail.addMemo({8, 5, 182, 5}, Contacts::NOTES);
}

TClientPhoneForm::~TClientPhoneForm() = default;

}  // namespace clients
