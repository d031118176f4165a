/*
 * Lays out the GST return as one tall detail band with a payment slip at its foot, and loads what
 * the band shows. The constructor only places items; texts not yet known are callbacks that read
 * members of the page when they print. Before each report open() fills those members from the
 * edition's dates() and the company record, then opens the query on CBGST whose rows drive the
 * band. Box figures come straight from the row, while rateLine() and periodLabel() word what
 * depends on the company's settings.
 */
#include "gst/GST101Rpt.h"

#include <algorithm>

#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBGst.h"
#include "report/item.h"

namespace gst {

namespace CBGst = data::tables::CBGst;

namespace {

const QString kMoney = QStringLiteral("$0.00");
// Stands both for a tick that does not apply and for the Yes and No boxes, which have no callback
// and stay empty for the reader to mark.
const QString kEmptyBox = QStringLiteral("[     ]");

// The printed texts of the boxes, as the form words them; box 8 and 12 depend on the rate.
struct BoxLine {
  const char* label;
  const char* text;
  QString field;
};

}  // namespace

// The clamp serves the switch alone: 0 or -2 becomes 1 and gives the one-month text. The default
// case can print the unclamped number because months is at least 3 there.
QString periodLabel(int months) {
  switch (std::max(months, 1)) {
    case 1:
      return QStringLiteral("ONE MONTH");
    case 2:
      return QStringLiteral("TWO MONTHLY");
    case 6:
      return QStringLiteral("SIX MONTHLY");
    default:
      return QStringLiteral("%1 MONTHS").arg(months);
  }
}

// At 15 the divisor would be 100 / 15 + 1 = 7.666..., which two decimals cannot hold, so the exact
// fraction is worded instead: 115.00 x 3 / 23 = 15.00. At 12.5 the divisor is 100 / 12.5 + 1 = 9
// and the line ends in 9.00.
QString rateLine(int box, double percent) {
  if (percent == 15.0)
    return QStringLiteral(
               "Multiply the amount in Box %1 by three (3) and divide by twenty-three (23).")
        .arg(box);
  // The box 11 wording carries two blanks before its divisor, as the form prints it.
  QString line = box == 7 ? QStringLiteral("Divide the amount in Box 7 by ")
                          : QStringLiteral("Divide the amount in Box 11 by  ");
  // No rate, no divisor: the line is left to the reader rather than print a division by zero.
  if (percent != 0) line += common::formatFloat(u"0.00", 100.0 / percent + 1.0);
  return line;
}

// Runs before the edition has its company and dates, and while calls to company() and dates()
// cannot yet reach the edition's overrides. Work that needs them therefore waits in open(), hooked
// to beforeReport.
GstReturnPage::GstReturnPage() {
  reportTitle = QStringLiteral("GST return");
  setDataSource(&rows_);
  beforeReport = [this] { open(); };

  // Turns a pointer to a member into a callback that reads the member at print time. Passing the
  // string itself would fix it at its value during construction, which is empty.
  const auto text = [this](QString GstReturnPage::*member) {
    return [this, member](const report::PrintContext&) { return this->*member; };
  };
  const auto date = [this](QString Dates::*member) {
    return [this, member](const report::PrintContext&) { return dates_.*member; };
  };
  const report::FontSpec small = report::plainFont(8);
  const report::FontSpec plain = report::plainFont(9);
  const report::FontSpec bold = report::boldFont(9);

  // One page per filed row: the band fills the page between the margins.
  report::Band& p = addDetail(276);

  // Heading.
  p.addText({0, 0, 60, 6}, QStringLiteral("Inland Revenue"), report::boldFont(12));
  p.addText({0, 6, 60, 5}, QStringLiteral("Te Tari Taake"), report::plainFont(10));
  p.addText({50, 0, 90, 7}, QStringLiteral("Goods and services tax return"), report::boldFont(14),
            Qt::AlignHCenter);
  p.addText({50, 7, 90, 5}, QStringLiteral("Goods and services Tax Act 1985"), small,
            Qt::AlignHCenter);
  p.addText({140, 0, 50, 7}, QStringLiteral("GST 101A"), report::boldFont(14), Qt::AlignRight);
  p.addComputed({130, 8, 60, 6}, date(&Dates::heading), report::boldFont(11), Qt::AlignRight);
  p.addText({0, 14, 190, 5},
            QStringLiteral("Please use the GST guide (IR375) to help you complete this return, or "
                           "phone us on 0800 377 776"),
            small);
  p.addLine({0, 20}, {190, 20}, 0.4);

  // Company block.
  p.addBox({0, 22, 95, 28});
  p.addComputed({2, 23, 91, 5}, text(&GstReturnPage::busName_), report::boldFont(10));
  p.addComputed({2, 29, 91, 5}, text(&GstReturnPage::address1_), plain);
  p.addComputed({2, 34, 91, 5}, text(&GstReturnPage::address2_), plain);
  p.addComputed({2, 39, 91, 5}, text(&GstReturnPage::address3_), plain);
  p.addText({100, 23, 44, 5}, QStringLiteral("Registration number"), plain);
  p.addText({144, 23, 8, 5}, QStringLiteral("1 >"), bold);
  p.addBox({153, 22, 37, 6});
  p.addComputed({154, 23, 35, 5}, text(&GstReturnPage::gstNumber_), bold);
  p.addText({100, 30, 50, 5}, QStringLiteral("Period covered by the return"), plain);
  p.addComputed({153, 30, 37, 5}, text(&GstReturnPage::period_), bold);
  p.addText({100, 36, 10, 5}, QStringLiteral("From"), plain);
  p.addComputed({110, 36, 30, 5}, date(&Dates::fromText), bold);
  p.addText({140, 36, 8, 5}, QStringLiteral("2 >"), bold);
  p.addText({148, 36, 6, 5}, QStringLiteral("to "), plain);
  p.addComputed({154, 36, 36, 5}, date(&Dates::toText), bold);
  // The due date is written out in full: it takes the right edge, with room for September.
  p.addText({97, 43, 53, 5}, QStringLiteral("This return and any payment are due"), small);
  p.addComputed({150, 43, 40, 5}, date(&Dates::due), bold, Qt::AlignRight);

  p.addText({0, 53, 120, 5},
            QStringLiteral("If your correct postal address for GST is not shown above, print it "
                           "in Box 3"),
            small);
  p.addText({0, 59, 8, 5}, QStringLiteral("3 >"), bold);
  p.addText({9, 59, 3, 5}, QStringLiteral("["), plain);
  p.addText({117, 59, 3, 5}, QStringLiteral("]"), plain);
  p.addText({9, 65, 3, 5}, QStringLiteral("["), plain);
  p.addText({117, 65, 3, 5}, QStringLiteral("]"), plain);
  p.addComputed({125, 53, 65, 6}, text(&GstReturnPage::basis_), report::boldFont(11),
                Qt::AlignRight);
  p.addText({0, 72, 120, 5},
            QStringLiteral("If your correct daytime phone number is not shown here, print it in "
                           "Box 4"),
            small);
  p.addComputed({0, 78, 52, 5}, text(&GstReturnPage::phoneNo_), plain);
  p.addText({54, 78, 8, 5}, QStringLiteral("4 >"), bold);
  p.addText({63, 78, 22, 5}, QStringLiteral("[          ]"), plain);
  p.addText({63, 83, 22, 4}, QStringLiteral("Area code"), report::plainFont(7));
  p.addText({88, 78, 40, 5}, QStringLiteral("[                              ]"), plain);
  p.addText({88, 83, 40, 4}, QStringLiteral("Telephone number"), report::plainFont(7));
  p.addLine({0, 90}, {190, 90}, 0.4);

  // Boxes 5 to 15, the sales side and the purchases side each with its side text.
  auto side = [&](double top, double height, const QString& caption) {
    // The caption is turned to fit a strip 7 wide, with a rule beside it at 8. The first strip
    // spans 92 to 147, around boxes 5 to 10; the second spans 150 to 200, around boxes 11 to 15
    // and just short of the rule at 201.
    report::Item& i = p.addText({0, top, 7, height}, caption, report::boldFont(7));
    i.rotation = 90;
    i.align = Qt::AlignHCenter | Qt::AlignVCenter;
    i.wordWrap = true;
    p.addLine({8, top}, {8, top + height});
  };
  side(92, 55, QStringLiteral("Goods and services tax on your sales and income"));
  side(150, 50, QStringLiteral("Goods and services tax on your purchases and expenses"));
  // Places one numbered line: label, caption, frame and the row's field. The lines stand at least
  // 9 apart and a caption is 8 high, so a wrapped caption has to stay within that height to keep
  // clear of the next.
  auto box = [&](double y, const QString& label, const QString& caption, const QString& field) {
    p.addText({10, y, 10, 5}, label, bold);
    // A null caption, passed for boxes 8, 11 and 12, leaves room for text placed separately; an
    // empty but non-null string would still add an item.
    if (!caption.isNull()) {
      report::Item& c = p.addText({21, y, 115, 8}, caption, small);
      c.wordWrap = true;
    }
    p.addBox({140, y - 0.5, 50, 6});
    p.addField({141, y, 48, 5}, field, kMoney, report::boldFont(10), Qt::AlignRight);
  };
  box(93, QStringLiteral("5 >"),
      QStringLiteral("Total sales and Income for the period (including GST and any zero-rated "
                     "supplies)"),
      CBGst::INCOME);
  box(102, QStringLiteral("6 >"), QStringLiteral("Zero-rated supplies included in Box 5"),
      CBGst::ZERORATED);
  box(111, QStringLiteral("7"), QStringLiteral("Subtract Box 6 from Box 5"), CBGst::TOTSALES);
  p.addComputed({21, 120, 115, 8}, text(&GstReturnPage::box8_), small).wordWrap = true;
  box(120, QStringLiteral("8"), QString(), CBGst::INCOMEGST);
  box(129, QStringLiteral("9 >"), QStringLiteral("Adjustments from your calculation sheet"),
      CBGst::SALEADJGST);
  box(138, QStringLiteral("10"),
      QStringLiteral("Add Boxes 8 and 9.  This is your total GST collected on sales and income"),
      CBGst::GSTCOLLECT);
  // Box 11's wording is printed in three runs of text, as on the form.
  p.addText({21, 151, 52, 4}, QStringLiteral("Total purchases and expenses"), report::boldFont(8));
  p.addText({73, 151, 18, 4}, QStringLiteral("(including"), small);
  p.addText({21, 155, 118, 4},
            QStringLiteral("GST) for which the invoicing requirements have been met, excluding any "
                           "imported goods"),
            report::plainFont(7));
  box(151, QStringLiteral("11 >"), QString(), CBGst::PUREXP);
  p.addComputed({21, 162, 115, 8}, text(&GstReturnPage::box12_), small).wordWrap = true;
  box(162, QStringLiteral("12"), QString(), CBGst::EXPGST);
  box(171, QStringLiteral("13 >"), QStringLiteral("Credit adjustments from calculation sheet"),
      CBGst::CREDADJ);
  box(180, QStringLiteral("14"),
      QStringLiteral("Add Box 12 and Box 13. This is your total GST credit for purchases and "
                     "expenses"),
      CBGst::GSTCREDIT);
  box(189, QStringLiteral("15 >"),
      QStringLiteral("Print the difference between Box 10 and Box 14 here"), CBGst::GSTAMOUNT);
  p.addLine({0, 201}, {190, 201}, 0.4);

  // Refund or payment, ticked by the sign of box 15; a return of 0 ticks neither.
  const auto ticked = [](bool refund) {
    return [refund](const report::PrintContext& c) {
      // Rounding comes before the sign test, so a remainder below half a cent counts as 0: -0.004
      // ticks neither box, -12.50 ticks Refund and 12.50 ticks GST to pay.
      const double box15 = common::roundCents(c.number(CBGst::GSTAMOUNT));
      return (refund ? box15 < 0 : box15 > 0) ? QStringLiteral("[  X  ]") : kEmptyBox;
    };
  };
  p.addText({10, 204, 14, 5}, QStringLiteral("Refund"), bold);
  p.addComputed({25, 204, 12, 5}, ticked(true), plain);
  p.addText({45, 204, 20, 5}, QStringLiteral("GST to pay"), bold);
  p.addComputed({66, 204, 12, 5}, ticked(false), plain);
  p.addText({10, 210, 110, 5},
            QStringLiteral("If Box 10 is larger than Box 14 the difference is GST to pay"), small);
  p.addText({10, 216, 58, 5}, QStringLiteral("Has payment been made electronically?"), small);
  p.addText({70, 216, 7, 5}, QStringLiteral("Yes"), small);
  p.addText({77, 216, 12, 5}, kEmptyBox, plain);
  p.addText({91, 216, 7, 5}, QStringLiteral("No "), small);
  p.addText({98, 216, 12, 5}, kEmptyBox, plain);

  p.addBox({128, 203, 62, 24});
  p.addText({130, 204, 58, 4}, QStringLiteral("Office use only"), report::boldFont(8));
  // The four lines start at 208.5, 213, 217.5 and 222; the last ends at 226, inside the frame that
  // closes at 203 + 24 = 227, so a fifth would not fit.
  double y = 208.5;
  for (const char* office : {"Operator code", "Corresp", "Payment", "Return"}) {
    p.addText({130, y, 28, 4}, QLatin1String(office), small);
    p.addText({160, y, 28, 4}, QStringLiteral("[            ]"), small);
    y += 4.5;
  }

  p.addText({10, 223, 40, 5}, QStringLiteral("Declaration"), bold);
  p.addText({10, 228, 110, 5},
            QStringLiteral("I declare that the information given in this return is true."), small);
  p.addText({10, 235, 18, 5}, QStringLiteral("Signature"), small);
  p.addLine({28, 239}, {95, 239});
  p.addText({100, 235, 28, 5}, QStringLiteral("/        /"), plain, Qt::AlignHCenter);
  p.addText({100, 240, 28, 4}, QStringLiteral("Date"), small, Qt::AlignHCenter);

  // Payment slip, below the tear-off line.
  p.addLine({0, 246}, {190, 246}, 0.2);
  p.addText({0, 248, 50, 5}, QStringLiteral("Inland Revenue"), report::boldFont(10));
  p.addText({0, 253, 50, 5}, QStringLiteral("Te Tari Taake"), plain);
  p.addText({60, 248, 60, 6}, QStringLiteral("Payment Slip"), report::boldFont(12));
  p.addText({0, 259, 34, 5}, QStringLiteral("Registration number"), plain);
  p.addComputed({35, 259, 45, 5}, text(&GstReturnPage::gstNumber_), bold);
  p.addComputed({0, 265, 95, 5}, text(&GstReturnPage::busName_), bold);
  p.addText({92, 253, 56, 5}, QStringLiteral("Return for the period ending"), plain);
  // This end date is the row's own, whereas the heading and the From and to dates at the top come
  // from dates_ and are the same on each page of a render.
  p.addField({150, 253, 40, 5}, CBGst::GSTENDDATE, QStringLiteral("d mmm yyyy"), bold);
  p.addText({92, 259, 56, 5}, QStringLiteral("This return and payment are due"), plain);
  p.addComputed({150, 259, 40, 5}, date(&Dates::slipDue), bold);
  p.addText({92, 265, 38, 5}, QStringLiteral("Amount of payment"), plain);
  p.addText({132, 265, 7, 5}, QStringLiteral("16"), bold);
  p.addBox({140, 264.5, 50, 6});
  // Only a return that has tax to pay has a payment; a refund is told in box 15.
  p.addComputed(
      {141, 265, 48, 5},
      [](const report::PrintContext& c) {
        // Uses the same rounding and sign as the GST to pay tick, so the two agree: 0.004 leaves
        // both blank, while 250.00 ticks the box and prints the amount.
        const double due = common::roundCents(c.number(CBGst::GSTAMOUNT));
        return due > 0 ? common::formatFloat(kMoney, due) : QString();
      },
      report::boldFont(10), Qt::AlignRight);
  // Ends at 271.5 + 4 = 275.5 in a band 276 high, so anything added beneath needs a taller band.
  p.addText({0, 271.5, 190, 4},
            QStringLiteral("Copy your total from box 15 to Box 16 and include any late payment "
                           "penalties for this period only"),
            report::plainFont(7));
}

GstReturnPage::~GstReturnPage() = default;

// Replaces all that the callbacks read, so a page rendered again after the edition's company or
// dates have changed shows the new values. The connection has to be open before the company record
// and the rows are read.
void GstReturnPage::open() {
  conn_.setHideDeleted(true);
  conn_.connect();
  dates_ = dates();
  const auto c = data::readCompany(conn_, company());
  // When no company comes back, a default Company takes its place and the page is still printed.
  const data::Company co = c.value_or(data::Company{});
  busName_ = co.busName;
  address1_ = co.address1;
  address2_ = co.address2;
  address3_ = co.address3;
  phoneNo_ = co.phoneNo;
  gstNumber_ = co.gstNumber;
  const QString type = co.gstType.trimmed().toUpper();
  basis_ = type == u"P"   ? QStringLiteral("Payments Basis")
           : type == u"I" ? QStringLiteral("Invoice Basis")
           : type == u"H" ? QStringLiteral("Hybrid Basis")
                          : QString();
  period_ = periodLabel(co.gstPeriod);
  box8_ = rateLine(7, co.gstPercent);
  box12_ = rateLine(11, co.gstPercent);

  // The query object is kept between renders, so an earlier result is closed before the text and
  // parameters are set again.
  GstQu_.close();
  // Selects by start date alone, both ends included. For a period of 1 May to 30 June a return
  // starting on either of those days is taken; one starting 30 April is not, even if it ends in
  // May.
  GstQu_.setSql({QStringLiteral("SELECT * FROM CBGST"), QStringLiteral("WHERE COYNO =:iCoyCode"),
                 QStringLiteral("AND (GSTBEGDATE BETWEEN :StartDate AND :EndDate)")});
  GstQu_.setInteger(QStringLiteral("iCoyCode"), company());
  GstQu_.setDate(QStringLiteral("StartDate"), dates_.from);
  GstQu_.setDate(QStringLiteral("EndDate"), dates_.to);
  GstQu_.open();
}

// The members are named in the order Dates declares them, which C++ requires of such initialisers.
// The window's due date is used as it stands, in a long form for the top of the page and a shorter
// one for the slip.
GstReturnPage::Dates TGST101Form::dates() const {
  return {.from = StartDate,
          .to = EndDate,
          .heading = common::formatDate(u"mmmm yyyy", EndDate),
          .fromText = common::formatDate(u"d mm yyyy", StartDate),
          .toText = common::formatDate(u"d mm yyyy", EndDate),
          .due = common::formatDate(u"d mmmm yyyy", DueDate),
          .slipDue = common::formatDate(u"d mmm yyyy", DueDate)};
}

GstReturnPage::Dates TGSTReprintForm::dates() const {
  // A reprint has no window's due date: the return was due 30 days after its period.
  const QDate due = EndDate.addDays(30);
  return {.from = BegDate,
          .to = EndDate,
          .heading = common::formatDate(u"mmmm yyyy", EndDate),
          .fromText = common::formatDate(u"d mmmm yyyy", BegDate),
          .toText = common::formatDate(u"d mmmm yyyy", EndDate),
          .due = common::formatDate(u"d mmmm yyyy", due),
          .slipDue = common::formatDate(u"d mmm yyyy", due)};
}

}  // namespace gst
