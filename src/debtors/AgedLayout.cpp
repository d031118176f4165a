/*
 * Lays out the aged report in bands and works out its amounts while it prints. The constructor
 * only places cells and callbacks; openData, run before each report, resets the sums and opens the
 * run's rows. For each row beforePrint fills row_, the cells print from it, and afterPrint adds it
 * to totals_, which the summary prints. Both arrays stay in AgeColumn order with the amount due
 * last, whatever the order of the columns on paper.
 */
#include "debtors/AgedLayout.h"

#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/TACdebt.h"

namespace debtors {

namespace TACdebt = data::tables::TACdebt;

namespace {

constexpr double kWidth = 277;  // A4 landscape inside 10 mm margins
constexpr double kPartyWidth = 115;
constexpr double kAmountWidth = 30;
// The widths fill the page exactly: 115 + 5 x (2.4 + 30) = 277, so changing one means adjusting
// another.
constexpr double kGap = 2.4;
constexpr size_t kDue = 4;  // after the four columns in the amounts of a row
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString money(double v) { return common::formatFloat(u"0.00", v); }

const char16_t* heading(AgeColumn c) {
  switch (c) {
    case AgeColumn::kCurrent:
      return u"Current";
    case AgeColumn::kOneMonth:
      return u"30 days";
    case AgeColumn::kTwoMonths:
      return u"60 days";
    case AgeColumn::kThreeOrMore:
      return u"90 Days +";
  }
  // Not reached for the four named columns; a value cast from outside the enum gets an empty
  // heading.
  return u"";
}

}  // namespace

AgedLayout::AgedLayout(const QString& title, const QString& partyHeading,
                       const std::array<AgeColumn, 4>& columns)
    : title_(title) {
  page.landscape = true;
  setDataSource(&source_);
  // Deferred to the start of a report because the caller sets the company and key after
  // construction.
  beforeReport = [this] { openData(); };

  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  header.addComputed(
      {90, 0, 97, 5}, [this](const report::PrintContext&) { return busName_; }, report::boldFont(),
      Qt::AlignHCenter | Qt::AlignVCenter);
  header.addPageNumber({kWidth - 40, 0, 40, 5}, QStringLiteral("Page : "), {}, kRight);
  report::Band& titleBand = addTitle(11);
  titleBand.addComputed(
      {0, 1, kWidth, 8},
      [this](const report::PrintContext&) {
        // Nothing is put between title and date, so a title that needs a space must end with one.
        return title_ + common::formatDate(u"dd mmmm yyyy", dToDate);
      },
      report::boldFont(13), Qt::AlignHCenter | Qt::AlignVCenter);

  // Amount columns right of the party's, then "Due".
  std::array<double, 5> left{};
  // Counted back from the right edge: left[4] = 277 - 30 = 247, left[3] = 277 - 60 - 2.4 = 214.6,
  // down to left[0] = 117.4.
  for (size_t i = 0; i < 5; ++i)
    left[i] = kWidth - (5 - double(i)) * kAmountWidth - (4 - double(i)) * kGap;
  report::Band& heads = addColumnHeader(8);
  heads.addText({0, 0, kPartyWidth, 6}, partyHeading, report::boldFont(), kLeft);
  for (size_t i = 0; i < 4; ++i)
    heads.addText({left[i], 0, kAmountWidth, 6}, QString::fromUtf16(heading(columns[i])),
                  report::boldFont(), kRight);
  heads.addText({left[4], 0, kAmountWidth, 6}, QStringLiteral("Due"), report::boldFont(), kRight);
  heads.addLine({0, 7}, {kWidth, 7});

  report::Band& detail = addDetail(5);
  detail.addField({0, 0, kPartyWidth, 5}, TACdebt::CLIENTDESC, {}, {}, kLeft);
  for (size_t i = 0; i < 5; ++i) {
    // Maps a paper position to its index in row_: if columns starts with kThreeOrMore, position 0
    // reads slot 3, while position 4 is the amount due in any order.
    const size_t slot = i < 4 ? size_t(columns[i]) : kDue;
    detail.addComputed(
        {left[i], 0, kAmountWidth, 5},
        [this, slot](const report::PrintContext&) { return money(row_[slot]); }, {}, kRight);
  }
  detail.beforePrint = [this](report::PrintContext& c) {
    row_ = rowAmounts(c);
    return true;
  };
  // Once the row is placed, so a row moved onto the next page is counted once.
  detail.afterPrint = [this](report::PrintContext&) {
    // Rounding at each step keeps binary fractions from building up over a long run.
    for (size_t i = 0; i < row_.size(); ++i) totals_[i] = common::roundCents(totals_[i] + row_[i]);
  };

  report::Band& summary = addSummary(9);
  summary.addLine({left[0], 1}, {kWidth, 1});
  summary.addText({0, 3, kPartyWidth, 5}, QStringLiteral("Totals"), report::boldFont(), kLeft);
  for (size_t i = 0; i < 5; ++i) {
    // Same mapping as the detail band, so each total stands under its own column.
    const size_t slot = i < 4 ? size_t(columns[i]) : kDue;
    summary.addComputed(
        {left[i], 3, kAmountWidth, 5},
        [this, slot](const report::PrintContext&) { return money(totals_[slot]); },
        report::boldFont(), kRight);
  }
}

AgedLayout::~AgedLayout() = default;

std::array<double, 5> AgedLayout::rowAmounts(const report::PrintContext& c) const {
  using common::roundCents;
  std::array<double, 5> a{};
  a[size_t(AgeColumn::kOneMonth)] = roundCents(c.number(TACdebt::MTHONE));
  a[size_t(AgeColumn::kTwoMonths)] = roundCents(c.number(TACdebt::MTHTWO));
  a[size_t(AgeColumn::kThreeOrMore)] = roundCents(c.number(TACdebt::MTHTHREE));
  a[kDue] = roundCents(c.number(TACdebt::AMOUNTDUE));
  // Taken last, as it needs the other four: 100.75 due with 20.25, 10.00 and 0.00 in the older
  // columns prints 70.50, where the stored whole units would give 70.
  a[size_t(AgeColumn::kCurrent)] =
      roundCents(a[kDue] - (a[size_t(AgeColumn::kOneMonth)] + a[size_t(AgeColumn::kTwoMonths)] +
                            a[size_t(AgeColumn::kThreeOrMore)]));
  return a;
}

void AgedLayout::openData() {
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // An unknown company leaves the name blank and the report still prints.
  busName_ = company ? company->busName.trimmed() : QString();
  // Without this a second render of the same layout would add its rows to the totals of the first.
  row_ = {};
  totals_ = {};
  // The query may still be open from an earlier render, so it is closed before its statement is
  // set again.
  RowsQu_.close();
  RowsQu_.setSql({QStringLiteral("SELECT * FROM TACDEBT"),
                  QStringLiteral("WHERE KEYCODE = :sKeyCode ORDER BY CLIENTDESC")});
  RowsQu_.setString(QStringLiteral("sKeyCode"), sKeyCode);
  RowsQu_.open();
}

}  // namespace debtors
