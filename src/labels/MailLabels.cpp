/*
 * Prints a client's address as four computed lines on one detail band. The MailLabel constructor
 * places and turns the lines once; their text is read from the current row as the band prints. At
 * each report start lookUp runs RunClientQu, which opens the row those lines read. The two
 * concrete labels differ only in page size, line boxes and point size.
 */
#include "labels/MailLabels.h"

#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "report/band.h"

namespace labels {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

namespace {

QString nameLine(const report::PrintContext& c) {
  return QStringLiteral("        ") + c.text(Clients::FNAME) + u' ' + c.text(Clients::INITIALS) +
         u' ' + c.text(Clients::LNAME);
}

QString addressLine(const report::PrintContext& c, int n) {
  const QString kSeven = QStringLiteral("       ");
  switch (n) {
    case 1:
      return kSeven + c.text(Cliwip::POSTADDR1);
    case 2:
      return kSeven + c.text(Cliwip::POSTADDR2);
    default:
      return kSeven + c.text(Cliwip::POSTADDR3) + u' ' + c.text(Cliwip::POSTZONE);
  }
}

}  // namespace

MailLabel::MailLabel(QSizeF pageSize, const std::array<QRectF, 4>& lines, double pointSize)
    : LabelLayout(pageSize, QStringLiteral("Mailing Labels")) {
  for (int n = 0; n < 4; ++n) {
    report::FontSpec font = report::boldFont(pointSize);
    font.underline = n == 3;
    // The lambda copies n because it runs after this loop has ended. whole must come before turn,
    // as it lengthens the unturned width: on a 90 mm page the band is 89 mm high, so a box at y
    // 2.4 grows from 16.7 to 86.6 mm.
    report::Item& line = band().addComputed(
        lines[n],
        [n](const report::PrintContext& c) { return n == 0 ? nameLine(c) : addressLine(c, n); },
        font);
    // A line may run the label's whole length: an address is cut only at the label's end.
    turn(whole(line, true));
  }
}

void MailLabel::RunClientQu() {
  if (sCliCode.trimmed().isEmpty()) return findNothing();
  data::Query& q = items();
  q.close();
  q.setSql({QStringLiteral("SELECT C.FNAME, C.INITIALS, C.LNAME, W.POSTADDR1, W.POSTADDR2,"),
            QStringLiteral("W.POSTADDR3, W.POSTZONE FROM CLIENTS C, CLIWIP W"),
            QStringLiteral("WHERE C.COYCODE = :sCoyCode AND C.CLICODE = :sCliCode"),
            QStringLiteral("AND W.CLIENTCOY = C.CLIENTCOY")});
  q.setString(QStringLiteral("sCoyCode"), QString::number(iCoyCode));
  q.setString(QStringLiteral("sCliCode"), sCliCode);
  q.open();
}

// turnedArea sets each line's left edge to x minus height: the name lands at 25.4 - 5.0 = 20.4 and
// the last line at 7.1 - 4.5 = 2.6.
TClientsLabelForm::TClientsLabelForm()
    : MailLabel({29.4, 90.0},
                {QRectF{25.4, 2.4, 16.7, 5.0},
                 {18.0, 2.4, 16.7, 4.5},
                 {12.7, 2.4, 16.7, 4.5},
                 {7.1, 2.4, 16.7, 4.5}},
                10) {}

TDymoClientsLabelForm::TDymoClientsLabelForm()
    : MailLabel({37.8, 90.0},
                {QRectF{28.6, 3.7, 20.1, 5.3},
                 {19.3, 3.7, 20.1, 5.3},
                 {12.2, 3.7, 20.1, 5.3},
                 {5.6, 3.7, 20.1, 5.3}},
                12) {}

}  // namespace labels
