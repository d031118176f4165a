/*
 * Looks up one job and sets out its label in six sizes. Each constructor only places elements on
 * the band, in millimetres: the job code, the description and the EAN-13 symbol, all bound to
 * columns of CLIJOBS by name. The job itself is fetched by RunJobQu, which lookUp calls, so a
 * label can be built before its job code is set.
 */
#include "labels/JobLabels.h"

#include "data/tables/cliJobs.h"
#include "labels/LabelElements.h"
#include "report/band.h"

namespace labels {

namespace cliJobs = data::tables::cliJobs;

namespace {

report::Item& jobCode(report::Band& b, const QRectF& r, double size) {
  return b.addField(r, cliJobs::JOBNO, {}, report::boldFont(size));
}

report::Item& description(report::Band& b, const QRectF& r, double size, bool wrap) {
  report::Item& i = b.addField(r, cliJobs::DESC, {}, report::plainFont(size));
  i.wordWrap = wrap;
  return i;
}

}  // namespace

void JobLabel::RunJobQu() {
  // A code of spaces alone counts as empty. Only this test trims: the query below gets sJobNo as
  // it stands.
  if (sJobNo.trimmed().isEmpty()) return findNothing();
  data::Query& q = items();
  q.close();
  q.setSql({QStringLiteral("SELECT * FROM CLIJOBS"), QStringLiteral("WHERE COYCODE = :iCoyCode"),
            QStringLiteral("AND JOBNO = :sJobNo")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sJobNo"), sJobNo);
  q.open();
}

report::Item& JobLabel::symbol(const QRectF& r, SymbolStyle style) {
  return symbolElement(band(), r, style, cliJobs::CLIJOBNO);
}

void JobLabel::noMargins() {
  // The band height is set along with the margins, 30.5 mm on the 29 * 30.5 page.
  page.left = page.top = page.right = 0;
  band().height = page.pageSize().height();
}

TQL2930JobBarTicketForm::TQL2930JobBarTicketForm()
    : JobLabel({29.0, 30.5}, QStringLiteral("Brother QL-series job labels (29 * 30.5)")) {
  noMargins();
  whole(jobCode(band(), {4.0, 1.6, 11.1, 5.3}, 9), false);
  description(band(), {2.4, 6.1, 24.9, 7.4}, 6, true);
  // The box ends at 1.6 + 25.7 = 27.3 mm of the 29 mm width, so the quiet zones are left out and
  // the bars stretched to fill it.
  symbol({1.6, 14.3, 25.7, 10.6},
         {.textSize = 6, .quietZones = false, .fit = report::ImageFit::Stretch});
}

TJobQL6230BarTicketForm::TJobQL6230BarTicketForm() : JobLabel({62.0, 30.5}) {
  whole(jobCode(band(), {19.3, 0.0, 12.2, 4.5}, 10), false);
  description(band(), {4.0, 4.5, 55.8, 5.8}, 8, false);
  symbol({4.0, 10.3, 54.2, 13.8}, {.textSize = 6, .fit = report::ImageFit::AsIs});
}

TJobPB2840BarTicketForm::TJobPB2840BarTicketForm() : JobLabel({40.0, 28.0}) {
  whole(jobCode(band(), {1.9, 0.0, 9.8, 4.0}, 8), false);
  description(band(), {1.9, 3.7, 34.1, 6.9}, 6, true);
  symbol({3.2, 11.1, 32.0, 13.0}, {.textSize = 8});
}

TJobPB6136TicketForm::TJobPB6136TicketForm() : JobLabel({61.0, 36.0}) {
  whole(jobCode(band(), {1.9, 0.8, 15.3, 5.3}, 12), false);
  description(band(), {1.9, 7.7, 54.0, 7.7}, 8, true);
  symbol({2.6, 16.1, 54.0, 14.3}, {.textSize = 8});
}

TJobDY3257BarTicketForm::TJobDY3257BarTicketForm() : JobLabel({59.0, 36.8}) {
  whole(jobCode(band(), {1.9, 4.8, 15.3, 5.3}, 12), false);
  description(band(), {1.9, 11.6, 53.2, 6.1}, 8, true);
  symbol({1.9, 17.7, 53.2, 13.5}, {.textSize = 8});
}

TJobDy3689BarTicketForm::TJobDy3689BarTicketForm() : JobLabel({38.1, 90.8}) {
  turn(whole(jobCode(band(), {30.4, 5.3, 12.2, 4.5}, 10), true));
  // The box is 59.5 mm wide on a 38.1 mm page: it fits only once turned, with its width along the
  // 90.8 mm side.
  turn(description(band(), {25.4, 5.3, 59.5, 10.8}, 8, false));
  // Not passed to turn, since topToBottom sets the rotation in symbolElement; this box is already
  // upright, 14.6 wide and 33.6 high.
  symbol({1.6, 46.8, 14.6, 33.6},
         {.textSize = 6, .topToBottom = true, .fit = report::ImageFit::AsIs});
}

}  // namespace labels
