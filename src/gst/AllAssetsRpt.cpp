/*
 * Lays out the depreciation schedule and supplies its rows and totals. The constructor only
 * declares bands and callbacks; open() runs before each render, resets the totals and opens the
 * asset query. For an asset row the sub-detail callback then opens a second query with that
 * asset's periods. Each period adds to assetTotal_ and total_ as it is about to print, and the
 * group footer and the summary read those sums afterwards, so the totals depend on the bands
 * running in that order.
 */
#include "gst/AllAssetsRpt.h"

#include "common/format.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/DepDetails.h"
#include "data/tables/DepItem.h"
#include "gst/AssetRules.h"
#include "report/item.h"

namespace gst {

namespace CBDepCntr = data::tables::CBDepCntr;
namespace DepDetails = data::tables::DepDetails;
namespace DepItem = data::tables::DepItem;

namespace {

const QString kDate = QStringLiteral("d mmmm yyyy");
const QString kMoney = QStringLiteral("0.00");

}  // namespace

TAllAssetsReport::TAllAssetsReport() {
  reportTitle = QStringLiteral("Depreciation schedule");
  setDataSource(&assets_);
  // No data is read during construction, so the caller can set the company, asset and year at any
  // time before the render.
  beforeReport = [this] { open(); };

  report::Band& title = addTitle(16);
  title.addComputed(
      {0, 0, 190, 8},
      [this](const report::PrintContext&) {
        return QStringLiteral("Depreciation schedule for:  ") + busName_;
      },
      report::boldFont(13));
  title.addComputed({0, 9, 190, 6}, [this](const report::PrintContext&) {
    return sAssetCode.isEmpty() ? QStringLiteral("All assets") : QStringLiteral("Selected asset.");
  });
  report::Band& header = addPageHeader(7);
  header.addPageNumber({0, 0, 40, 5}, QStringLiteral("Page :"));
  header.addPrintDate({120, 0, 70, 5}, QStringLiteral("Printed on : "), kDate, {}, Qt::AlignRight);

  // The group exists for its footer, which prints the asset's total when SRCHCODE changes.
  report::Group& asset = addGroup(DepItem::SRCHCODE);
  report::Band& assetTotal = asset.addFooter(9);
  assetTotal.addText({60, 1, 70, 5}, QStringLiteral("Total depreciation for this asset :"));
  assetTotal.addComputed(
      {134, 1, 28, 5},
      [this](const report::PrintContext&) { return common::formatFloat(kMoney, assetTotal_); },
      report::boldFont(), Qt::AlignRight);

  report::Band& detail = addDetail(25);
  detail.addText({0, 1, 20, 5}, QStringLiteral("Asset"), report::boldFont());
  detail.addField({22, 1, 168, 5}, DepItem::ITEMDESC, {}, report::boldFont());
  detail.addText({0, 7, 28, 5}, QStringLiteral("Purchased :"));
  detail.addField({30, 7, 40, 5}, DepItem::PUR_DATE, kDate);
  detail.addText({80, 7, 44, 5}, QStringLiteral("Purchase price :"));
  detail.addField({126, 7, 28, 5}, DepItem::PUR_PRICE, kMoney, {}, Qt::AlignRight);
  detail.addText({0, 13, 28, 5}, QStringLiteral("Disposed of :"));
  detail.addComputed({30, 13, 40, 5}, [](const report::PrintContext& c) {
    // An asset still held leaves the date blank.
    if (c.number(DepItem::DISPOSED) == 0) return QString();
    return common::formatDate(kDate, c.value(DepItem::DIS_DATE).toDate());
  });
  detail.addText({80, 13, 44, 5}, QStringLiteral("Disposal price :"));
  // A held asset's blank fields print as 0.00.
  auto money = [](const QString& field) {
    // The field name is captured by value because the returned function runs long after this call,
    // when the reference parameter may no longer be valid.
    return [field](const report::PrintContext& c) {
      return common::formatFloat(kMoney, c.number(field));
    };
  };
  detail.addComputed({126, 13, 28, 5}, money(DepItem::DIS_PRICE), {}, Qt::AlignRight);
  detail.addText({80, 19, 44, 5}, QStringLiteral("Gain/Loss on disposal :"));
  detail.addComputed({126, 19, 28, 5}, money(DepItem::GLDISPOSAL), {}, Qt::AlignRight);

  report::SubDetail& periods = addSubDetail(
      [this](const report::PrintContext& c) -> report::DataSource* {
        // Each asset starts from zero here, before its first period is read; otherwise its footer
        // would include the assets printed earlier.
        assetTotal_ = 0;
        // The one query serves all assets in turn, so the previous asset's rows are closed before
        // the new text and parameters go in.
        ScheduleQu_.close();
        QStringList sql{QStringLiteral("SELECT * FROM DEPDETAILS"),
                        QStringLiteral("WHERE COYCODE =:iCoyCode AND SRCHCODE =:sSrchCode")};
        // The match is exact: a period that ends before the last day of the chosen year is left
        // out. The clause and the Enddate parameter below depend on the same test and must change
        // together.
        if (!sYearSelected.isEmpty()) sql << QStringLiteral("AND PER_END =:Enddate");
        sql << QStringLiteral("ORDER BY PER_BEG");
        ScheduleQu_.setSql(sql);
        ScheduleQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
        ScheduleQu_.setString(QStringLiteral("sSrchCode"), c.text(DepItem::SRCHCODE).trimmed());
        if (!sYearSelected.isEmpty()) ScheduleQu_.setDate(QStringLiteral("Enddate"), yearEnd_);
        ScheduleQu_.open();
        return &schedule_;
      },
      5);
  report::Band& heads = periods.addHeader(6);
  heads.addText({10, 0, 40, 5}, QStringLiteral("Year begins"), report::boldFont());
  heads.addText({52, 0, 40, 5}, QStringLiteral("Year ends"), report::boldFont());
  heads.addText({84, 0, 50, 5}, QStringLiteral("Depreciation amount"), report::boldFont(),
                Qt::AlignRight);
  heads.addText({136, 0, 50, 5}, QStringLiteral("Adjusted tax value"), report::boldFont(),
                Qt::AlignRight);
  periods.band.addField({10, 0, 40, 5}, DepDetails::PER_BEG, kDate);
  periods.band.addField({52, 0, 40, 5}, DepDetails::PER_END, kDate);
  periods.band.addField({84, 0, 50, 5}, DepDetails::DEP_AMOUNT, kMoney, {}, Qt::AlignRight);
  periods.band.addField({136, 0, 50, 5}, DepDetails::CUR_VALUE, kMoney, {}, Qt::AlignRight);
  // Amounts are rounded to cents before they are added, so a total agrees with the figures printed
  // above it. Two periods of 10.004 print as 10.00 each and total 20.00, where the raw sum 20.008
  // would print as 20.01. Rounding the sum again keeps binary fractions from building up.
  periods.band.beforePrint = [this](report::PrintContext& c) {
    const double amount = common::roundCents(c.number(DepDetails::DEP_AMOUNT));
    assetTotal_ = common::roundCents(assetTotal_ + amount);
    total_ = common::roundCents(total_ + amount);
    return true;
  };

  report::Band& summary = addSummary(10);
  summary.addText({60, 2, 70, 5}, QStringLiteral("Total Depreciation : "), report::boldFont());
  summary.addComputed(
      {134, 2, 28, 5},
      [this](const report::PrintContext&) { return common::formatFloat(kMoney, total_); },
      report::boldFont(), Qt::AlignRight);
}

TAllAssetsReport::~TAllAssetsReport() = default;

// Connects and prepares the data for one render. Zeroing the totals here keeps a print after a
// preview from adding the same periods twice.
void TAllAssetsReport::open() {
  total_ = 0;
  assetTotal_ = 0;
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // A company that is not found leaves the name in the title empty; the render goes on.
  busName_ = company ? company->busName : QString();
  // Cleared first, so that a date from an earlier render does not carry over.
  yearEnd_ = QDate();
  if (!sYearSelected.isEmpty()) {
    data::Query ctl(conn_);
    ctl.setSql({QStringLiteral("SELECT * FROM CBDEPCNTR WHERE COYCODE =:iCoyCode")});
    ctl.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    ctl.open();
    // Keeps its default values when the company has no control row.
    YearDays days;
    if (!ctl.isEmpty())
      days = yearDaysOf(
          int(ctl.asInteger(CBDepCntr::FINYRBEG_D)), int(ctl.asInteger(CBDepCntr::FINYRBEG_M)),
          int(ctl.asInteger(CBDepCntr::FINYREND_D)), int(ctl.asInteger(CBDepCntr::FINYREND_M)));
    const auto year = assetYearOf(sYearSelected, days);
    // A label that yields no year leaves the date null.
    yearEnd_ = year ? year->last : QDate();
  }
  // Closed before its text is replaced, as the same query object is used for each render.
  AssetsQu_.close();
  QStringList sql{QStringLiteral("SELECT * FROM DEPITEM I"),
                  QStringLiteral("WHERE I.COYCODE =:iCoyCode")};
  // The clause is added under the same condition as its parameter below, so the text never names a
  // parameter that is not set.
  if (!sAssetCode.isEmpty()) sql << QStringLiteral("AND I.SRCHCODE =:sAssetCode");
  sql << QStringLiteral("ORDER BY I.PUR_DATE");
  AssetsQu_.setSql(sql);
  AssetsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  if (!sAssetCode.isEmpty()) AssetsQu_.setString(QStringLiteral("sAssetCode"), sAssetCode);
  AssetsQu_.open();
}

}  // namespace gst
