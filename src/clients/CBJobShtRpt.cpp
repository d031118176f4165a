/*
 * Draws a one-page job sheet from a small set of strings. The constructor places the items and
 * binds them to the fields of v_; openData, run by the beforeReport hook, fills those fields from
 * the company, client and job tables. It also sets the visibility of the bar code and the project
 * label. The dialog's settings are therefore read at render time and may be assigned after
 * construction.
 */
#include "clients/CBJobShtRpt.h"

#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/query.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/cliJobs.h"
#include "report/ean13.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace cliJobs = data::tables::cliJobs;

TJobSheetRptForm::TJobSheetRptForm(data::Connection& conn) : conn_(conn) {
  reportTitle = QStringLiteral("Job sheet");
  beforeReport = [this] { openData(); };

  report::Band& title = addTitle(30);
  title.addComputed(
      {0, 6, 135, 8},
      [this](const report::PrintContext&) { return QStringLiteral("Job sheet for ") + v_.busName; },
      report::boldFont(14));
  report::FontSpec digits;
  digits.pointSize = 9;
  barCode_ = &title.addEan13({140, 0, 50, 26}, QString(), digits);

  report::Band& detail = addDetail(230);
  // Binds an item to one string of v_ through a member pointer. The callback reads the string when
  // the item is drawn; copying it here would capture an empty value, since openData has not run
  // yet.
  auto value = [&detail](const QRectF& r, QString Values::*field, Values* v) {
    detail.addComputed(r, [v, field](const report::PrintContext&) { return v->*field; });
  };
  detail.addText({0, 0, 26, 6}, QStringLiteral("Code/Name : "), report::boldFont());
  value({27, 0, 24, 6}, &Values::code, &v_);
  value({52, 0, 60, 6}, &Values::name, &v_);
  detail.addText({0, 8, 26, 6}, QStringLiteral("Address :"), report::boldFont());
  // The three address lines stand at 8, 14 and 20. The index is captured by value because the loop
  // is over when the callbacks run.
  for (int i = 0; i < 3; ++i)
    detail.addComputed({27, 8.0 + 6 * i, 85, 6},
                       [this, i](const report::PrintContext&) { return v_.address[i]; });

  detail.addText({115, 0, 30, 6}, QStringLiteral("Date :"), report::boldFont());
  detail.addComputed({146, 0, 44, 6}, [](const report::PrintContext& c) {
    return common::shortDate(c.printDate());
  });
  detail.addText({115, 7, 30, 6}, QStringLiteral("Phone : "), report::boldFont());
  value({146, 7, 44, 6}, &Values::phone, &v_);
  detail.addText({115, 14, 30, 6}, QStringLiteral("Email :"), report::boldFont());
  value({146, 14, 44, 6}, &Values::email, &v_);
  detail.addText({115, 21, 30, 6}, QStringLiteral("Mobile : "), report::boldFont());
  // The label is kept in a member because openData hides it on a sheet without a job.
  projectLabel_ =
      &detail.addText({115, 28, 30, 6}, QStringLiteral("Project code : "), report::boldFont());
  value({146, 28, 44, 6}, &Values::jobNo, &v_);

  detail.addLine({0, 40}, {190, 40}, 0.4);
  detail.addText({0, 43, 60, 6}, QStringLiteral("Additional information : "), report::boldFont());
  // Each ruled line has its brackets 5 units higher, so the lines at 58 and 70 have brackets
  // placed at 53 and 65.
  for (double y : {58.0, 70.0}) {
    detail.addText({0, y - 5, 4, 6}, QStringLiteral("["));
    detail.addLine({4, y}, {186, y});
    detail.addText({186, y - 5, 4, 6}, QStringLiteral("]"));
  }
  detail.addLine({0, 78}, {190, 78}, 0.4);
  detail.addText({0, 81, 60, 6}, QStringLiteral("Job description :"), report::boldFont());

  addPageFooter(5);
}

TJobSheetRptForm::~TJobSheetRptForm() = default;

void TJobSheetRptForm::openData() {
  // Clearing first keeps a second render from showing values of the previous one when a client or
  // job is not found.
  v_ = {};
  const auto company = data::readCompany(conn_, iCoyCode);
  v_.busName = company ? company->busName : QString();
  const QString coy = common::coyText(iCoyCode);

  data::Query client(conn_);
  // An empty code skips the query, and a code without a match leaves the same blank fields. The
  // inner join means that a client without a CLIWIP row also counts as not found.
  if (!sCliCode.isEmpty()) {
    client.setSql({QStringLiteral("SELECT * FROM CLIENTS C, CLIWIP W"),
                   QStringLiteral("WHERE C.COYCODE =:SCoyCode"),
                   QStringLiteral("AND C.CLICODE =:sCliCOde"),
                   QStringLiteral("AND W.CLIENTCOY = C.CLIENTCOY")});
    client.setString(QStringLiteral("SCoyCode"), coy);
    client.setString(QStringLiteral("sCliCOde"), sCliCode);
    client.open();
    if (!client.isEmpty()) {
      v_.code = client.asString(Clients::CLICODE);
      v_.name = client.asString(Clients::FULLNAME);
      v_.phone = client.asString(Cliwip::PHONENUM);
      v_.email = client.asString(Cliwip::EMAILID);
      // These are the ADDRESS fields, while the address list prints the separate POSTADDR fields.
      const data::Field street[] = {Cliwip::ADDRESS1, Cliwip::ADDRESS2, Cliwip::ADDRESS3};
      for (int i = 0; i < 3; ++i) v_.address[i] = client.asString(street[i]);
    }
  }

  QString barCode;
  if (!sJobNo.isEmpty()) {
    data::Query job(conn_);
    // The job is found by company and job number; the client code plays no part in this query.
    job.setSql({QStringLiteral("SELECT * FROM CLIJOBS"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
                QStringLiteral("AND JOBNO =:sJobNo")});
    job.setString(QStringLiteral("sCoyCode"), coy);
    job.setString(QStringLiteral("sJobNo"), sJobNo);
    job.open();
    if (!job.isEmpty()) {
      v_.jobNo = job.asString(cliJobs::JOBNO);
      const data::Field location[] = {cliJobs::LOCATION1, cliJobs::LOCATION2,
                                      cliJobs::LOCATION3};
      // The job's location replaces the client's address, so this must run after the client block.
      // All three lines are overwritten, and a blank location line also clears the client's line.
      for (int i = 0; i < 3; ++i) v_.address[i] = job.asString(location[i]);
      // The bar code comes from CLIJOBNO, whereas the printed project code is JOBNO.
      barCode = job.asString(cliJobs::CLIJOBNO).trimmed();
    }
  }
  projectLabel_->visible = !v_.jobNo.isEmpty();
  // 13 digits are drawn as stored, 12 get their check digit; anything else cannot be drawn.
  barCode_->text = barCode;
  // The encoder itself decides: no modules means that the item is hidden. That covers a sheet
  // without a job, where the text is empty.
  barCode_->visible = !report::ean13Modules(barCode).isEmpty();
}

}  // namespace clients
