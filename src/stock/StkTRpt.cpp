/*
 * Lays out the stock take audit and reads its rows. The constructor fixes the bands and columns
 * and hooks openData() to the start of the report, so the query is built from the public fields as
 * they stand then, not as they were at construction. The title texts are computed while printing
 * for the same reason. Detail columns take their values from the query by field name, so the
 * SELECT list must keep naming the fields used in the column table.
 */
#include "stock/StkTRpt.h"

#include "data/company.h"
#include "data/tables/StkTake.h"

namespace stock {

namespace StkTake = data::tables::StkTake;

namespace {

constexpr double kWidth = 190;  // A4 portrait inside 10 mm margins
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

}  // namespace

TStockTakeReportForm::TStockTakeReportForm() {
  reportTitle = QStringLiteral("Stock take audit report");
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& title = addTitle(16);
  title.addComputed(
      {0, 0, kWidth, 8},
      [this](const report::PrintContext&) {
        return bAllEntries ? QStringLiteral("Stock take audit report - all entries.")
                           : QStringLiteral(
                                 "Stock take audit report where inventory does not equal stock.");
      },
      report::boldFont(13), kCentre);
  title.addComputed(
      {0, 9, kWidth, 6}, [this](const report::PrintContext&) { return busName_; },
      report::boldFont(11), kCentre);

  report::Band& heads = addColumnHeader(14);
  heads.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  heads.addPageNumber({kWidth - 40, 0, 40, 5}, QStringLiteral("Page No. "), {}, kRight);
  report::Band& detail = addDetail(5);
  const QString number = QStringLiteral("0.00");
  struct Column {
    const char* heading;
    QString field;
    double x, w;
    QString format;
  };
  // The format decides the alignment as well: text columns have none and sit left, the two totals
  // use 0.00 and sit right. The last column starts at 155 and is 35 wide, ending at 190, which is
  // kWidth.
  for (const Column& c : {Column{"Stock Code", StkTake::MATCODE, 0, 38, {}},
                          Column{"Description", StkTake::MATDESC, 40, 76, {}},
                          Column{"Inventory Total", StkTake::NOITEMS, 118, 35, number},
                          Column{"Stock Take Total", StkTake::STKAMOUNT, 155, 35, number}}) {
    const Qt::Alignment align = c.format.isEmpty() ? Qt::AlignLeft | Qt::AlignVCenter : kRight;
    heads.addText({c.x, 7, c.w, 5}, QString::fromLatin1(c.heading), report::boldFont(), align);
    detail.addField({c.x, 0, c.w, 5}, c.field, c.format, {}, align);
  }
  heads.addLine({0, 13}, {kWidth, 13});
}

TStockTakeReportForm::~TStockTakeReportForm() = default;

void TStockTakeReportForm::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // An unknown company leaves the name line blank and the report goes on.
  busName_ = company ? company->busName : QString();
  RowsQu_.close();
  RowsQu_.clearParameters();
  RowsQu_.setSql({QStringLiteral("SELECT MATCODE, MATDESC, NOITEMS, STKAMOUNT FROM STKTAKE"),
                  QStringLiteral("WHERE COYCODE = :iCoyCode")});
  RowsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  // Has to be added between the WHERE and the ORDER BY. A row with 10 recorded and 8 counted is
  // listed; one with 10 and 10 is left out.
  if (!bAllEntries) RowsQu_.sql().add(QStringLiteral("AND STKAMOUNT <> NOITEMS"));
  RowsQu_.sql().add(QStringLiteral("ORDER BY MATCODE"));
  RowsQu_.open();
}

}  // namespace stock
