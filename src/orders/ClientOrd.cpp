/*
 * Lays out a client's order as a printed page and loads its data just before each render. The
 * constructor only describes the bands; openData(), run through beforeReport, fills header_ and
 * opens LinesQu_. The title and the total read header_ through callbacks, while the detail band
 * takes its rows from LinesQu_ through source_. The caller must have set the company, the order
 * number and the client before rendering.
 */
#include "orders/ClientOrd.h"

#include "common/format.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/StkOrder.h"
#include "orders/ClientOrderRules.h"
#include "orders/OrderKeys.h"

namespace orders {

namespace OrdDetail = data::tables::OrdDetail;
namespace StkOrder = data::tables::StkOrder;

namespace {

// The right-hand columns are placed to end here: the amount starts at 166 and is 24 wide, which
// makes 190.
constexpr double kWidth = 190;  // A4 portrait inside 10 mm margins
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

}  // namespace

// Runs before the caller has set any field, so the values are given as lambdas that read header_
// and sCliCode at print time. Reading them here would print blanks.
TClientOrder::TClientOrder() {
  reportTitle = QStringLiteral("Customer order");
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  report::Band& title = addTitle(86);
  auto text = [&title](const QRectF& r, std::function<QString()> value,
                       const report::FontSpec& font = {}, Qt::Alignment align = kLeft) {
    title.addComputed(
        r, [value = std::move(value)](const report::PrintContext&) { return value(); }, font,
        align);
  };
  text(
      {0, 0, kWidth, 9}, [this] { return header_.busName; }, report::boldFont(16), kCentre);
  text(
      {0, 10, kWidth, 5}, [this] { return header_.coyDesc; }, report::boldFont(), kCentre);
  text(
      {100, 16, 90, 5}, [this] { return header_.address1; }, {}, kRight);
  text(
      {100, 21, 90, 5}, [this] { return header_.address2; }, {}, kRight);
  text(
      {100, 26, 90, 5}, [this] { return header_.address3; }, {}, kRight);
  title.addText({0, 33, kWidth, 7}, QStringLiteral("Customer order"), report::boldFont(12),
                kCentre);
  title.addLine({0, 42}, {kWidth, 42}, 1.2);
  title.addText({0, 46, 14, 5}, QStringLiteral("For :"), report::boldFont(), kLeft);
  text({16, 46, 90, 5}, [this] { return header_.fullName; });
  text({16, 51, 90, 5}, [this] { return header_.post1; });
  text({16, 56, 90, 5}, [this] { return header_.post2; });
  text({16, 61, 60, 5}, [this] { return header_.post3; });
  text({78, 61, 28, 5}, [this] { return header_.postZone; });
  title.addText({118, 46, 34, 5}, QStringLiteral("Customer Code : "), report::boldFont(), kLeft);
  text({152, 46, 38, 5}, [this] { return sCliCode.trimmed(); });
  title.addText({118, 52, 34, 5}, QStringLiteral("Order No. :"), report::boldFont(), kLeft);
  text({152, 52, 38, 5}, [this] { return header_.orderNo; });
  title.addText({118, 58, 34, 5}, QStringLiteral("Order date :"), report::boldFont(), kLeft);
  text({152, 58, 38, 5}, [this] { return common::formatDate(u"dd mmmm yyyy", header_.orderDate); });
  title.addLine({0, 72}, {kWidth, 72}, 1.2);

  report::Band& heads = addColumnHeader(8);
  heads.addText({0, 1, 40, 5}, QStringLiteral("Code"), report::boldFont(), kLeft);
  heads.addText({44, 1, 96, 5}, QStringLiteral("Description"), report::boldFont(), kLeft);
  heads.addText({142, 1, 22, 5}, QStringLiteral("Quantity"), report::boldFont(), kRight);
  heads.addText({166, 1, 24, 5}, QStringLiteral("Amount"), report::boldFont(), kRight);
  heads.addLine({0, 7}, {kWidth, 7});

  report::Band& detail = addDetail(5);
  // The fields printed here must be among the columns LinesQu_ selects in openData().
  detail.addField({0, 0, 40, 5}, OrdDetail::STOCKNO, {}, {}, kLeft);
  detail.addField({44, 0, 96, 5}, OrdDetail::LINEDESC, {}, {}, kLeft);
  detail.addField({142, 0, 22, 5}, OrdDetail::LINEUNITS, {}, {}, kRight);
  detail.addField({166, 0, 24, 5}, OrdDetail::LINEAMT, QStringLiteral("0.00"), {}, kRight);

  report::Band& summary = addSummary(10);
  summary.addLine({0, 1}, {kWidth, 1});
  summary.addText({120, 3, 40, 5}, QStringLiteral("Total order"), report::boldFont(), kLeft);
  summary.addComputed(
      {166, 3, 24, 5},
      [this](const report::PrintContext&) { return common::formatFloat(u"0.00", header_.total); },
      report::boldFont(), kRight);
}

TClientOrder::~TClientOrder() = default;

// The order of the steps matters: the order header gives the number, the number gives the key, and
// the key selects both the amounts for the total and the lines.
void TClientOrder::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // Needed because the total is added up in header_. Without the reset, a second render of an
  // order of 80.00 would print 160.00.
  header_ = {};
  if (const auto company = data::readCompany(conn_, iCoyCode)) {
    header_.busName = company->busName;
    header_.coyDesc = company->coyDesc;
    header_.address1 = company->address1;
    header_.address2 = company->address2;
    header_.address3 = company->address3;
  }
  const ClientOrderParty party = readClientOrderParty(conn_, iCoyCode, sCliCode);
  header_.fullName = party.name;
  // A client without this row still prints with a name; only the address stays blank.
  if (party.hasWip) {
    header_.post1 = party.address.value(0);
    header_.post2 = party.address.value(1);
    header_.post3 = party.address.value(2);
    header_.postZone = party.address.value(3);
  }
  data::Query order(conn_);
  order.setSql({QStringLiteral("SELECT ORDERNO, ORDDATE FROM STKORDER"),
                QStringLiteral("WHERE COYCODE = :sCoyCode AND ORDERNO = :sOrderNo"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
  order.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  order.setString(QStringLiteral("sOrderNo"), sOrdNum.trimmed());
  order.open();
  if (!order.isEmpty()) {
    header_.orderNo = order.asString(StkOrder::ORDERNO).trimmed();
    header_.orderDate = order.asDate(StkOrder::ORDDATE);
  }
  // The key is made from the number found in the table, not from the one the caller gave. An order
  // that is not found leaves both the number and the key empty.
  const QString key = header_.orderNo.isEmpty() ? QString() : orderKey(header_.orderNo, iCoyCode);
  // The total is the sum of the rows printed below, each at cents as printed.
  data::Query amounts(conn_);
  amounts.setSql({QStringLiteral("SELECT LINEAMT FROM ORDDETAIL WHERE ORDNOCOY = :sOrdNoCoy")});
  amounts.setString(QStringLiteral("sOrdNoCoy"), key);
  // Rounding each row first keeps the total equal to what the reader can add up. Two lines of
  // 10.004 print as 10.00 each and total 20.00, where rounding only the sum would give 20.01.
  amounts.forEachRow([this](const data::RowView& r) {
    header_.total = common::roundCents(header_.total + common::roundCents(r.asFloat(0)));
  });

  // The previous render leaves this query open, so it is closed before it gets its SQL again. It
  // stays open after this method because the detail band reads its rows during printing.
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT STOCKNO, LINEDESC, LINEUNITS, LINEAMT FROM ORDDETAIL"),
                   QStringLiteral("WHERE ORDNOCOY = :sOrdNoCoy ORDER BY RECNO")});
  LinesQu_.setString(QStringLiteral("sOrdNoCoy"), key);
  LinesQu_.open();
}

}  // namespace orders
