#include "debtors/ClientReportBands.h"

#include "common/format.h"
#include "common/rounding.h"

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
}  // namespace

void addSection(report::Layout& layout, ReportSection& section, const SectionDef& def,
                std::function<bool()> shown) {
  using report::PrintContext;
  auto amountOf = [def](const PrintContext& c) {
    return common::roundCents(def.amount ? def.amount(c) : c.number(def.amountField));
  };
  report::SubDetail& sub = layout.addSubDetail(
      [&section, shown = std::move(shown)](const PrintContext&) -> report::DataSource* {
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
  sub.band.beforePrint = [&section, amountOf](PrintContext& c) {
    section.sum = common::roundCents(section.sum + amountOf(c));
    return true;
  };

  report::Band& foot = sub.addFooter(8);
  foot.addLine({kAmount.left(), 0.5}, {kAmount.right(), 0.5});
  foot.addText({kDesc.left(), 1.5, kDesc.width(), 5}, def.footer, report::boldFont(), kRight);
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
  header.addComputed(
      {45, 0, kClientReportWidth - 90, 5},
      [centre = std::move(centre)](const report::PrintContext&) { return centre(); },
      report::boldFont(), kCentre);
  header.addPageNumber({kClientReportWidth - 40, 0, 40, 5}, pagePrefix, {}, kRight);
  header.addLine({0, 6.5}, {kClientReportWidth, 6.5});
}

}  // namespace debtors
