/*
 * Prints one supplier stock order. The constructor places the title, column headings, line band
 * and closing rule once; their closures read header_ and code_ when the bands print. Before each
 * report openData() connects, fills header_ from the company, the order, its supplier and the
 * customer number, and opens the line query behind the data source. The order row has to be read
 * before the supplier and customer number, because it gives the supplier code. Each line's printed
 * code is looked up just before its band prints.
 */
#include "orders/QNVOrd.h"

#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBSupp.h"
#include "data/tables/OrdDetail.h"
#include "data/tables/StkCust.h"
#include "data/tables/StkOrder.h"
#include "orders/OrderItems.h"
#include "orders/OrderKeys.h"
#include "orders/OrderRules.h"

namespace orders {

namespace CBSupp = data::tables::CBSupp;
namespace OrdDetail = data::tables::OrdDetail;
namespace StkCust = data::tables::StkCust;
namespace StkOrder = data::tables::StkOrder;

namespace {

constexpr double kWidth = 190;  // A4 portrait inside 10 mm margins
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

TOrderForm::TOrderForm() {
  reportTitle = QStringLiteral("Stock order");
  setDataSource(&source_);
  // Data is read at the start of a report, not here, because the caller sets iCoyCode and sOrdNum
  // after construction.
  beforeReport = [this] { openData(); };

  report::Band& title = addTitle(82);
  auto text = [&title](double x, double y, double w, std::function<QString()> value,
                       const report::FontSpec& font = {}) {
    // The item keeps only the moved value closure; the reference to title is used just while the
    // constructor runs.
    title.addComputed(
        {x, y, w, 5}, [value = std::move(value)](const report::PrintContext&) { return value(); },
        font, kLeft);
  };
  title.addText({0, 0, 100, 9}, QStringLiteral("Stock Order"), report::boldFont(16), kLeft);
  title.addText({0, 12, 22, 5}, QStringLiteral("For :"), report::boldFont(), kLeft);
  text(24, 12, 90, [this] { return header_.busName; });
  text(24, 17, 90, [this] { return header_.address1; });
  text(24, 22, 90, [this] { return header_.address2; });
  text(24, 27, 90, [this] { return header_.address3; });
  title.addText({118, 12, 34, 5}, QStringLiteral("Customer Code : "), report::boldFont(), kLeft);
  text(152, 12, 38, [this] { return header_.custNum; });
  title.addText({118, 18, 34, 5}, QStringLiteral("Order date :"), report::boldFont(), kLeft);
  text(152, 18, 38, [this] { return common::formatDate(u"dd mmmm yyyy", header_.orderDate); });
  title.addText({118, 24, 34, 5}, QStringLiteral("Order No. :"), report::boldFont(), kLeft);
  text(152, 24, 38, [this] { return header_.orderNo; });
  title.addText({0, 40, 22, 5}, QStringLiteral("Supplier :"), report::boldFont(), kLeft);
  text(24, 40, 100, [this] { return header_.suppName; });
  text(24, 45, 100, [this] { return header_.post1; });
  text(24, 50, 100, [this] { return header_.post2; });
  text(24, 55, 100, [this] { return header_.post3; });
  text(24, 60, 100, [this] { return header_.postCode; });
  title.addLine({0, 78}, {kWidth, 78}, 0.8);

  report::Band& heads = addColumnHeader(8);
  heads.addText({0, 1, 40, 5}, QStringLiteral("Code"), report::boldFont(), kLeft);
  heads.addText({44, 1, 116, 5}, QStringLiteral("Description"), report::boldFont(), kLeft);
  heads.addText({162, 1, 28, 5}, QStringLiteral("Quantity"), report::boldFont(), kRight);
  heads.addLine({0, 7}, {kWidth, 7});

  report::Band& detail = addDetail(5);
  detail.addComputed(
      {0, 0, 40, 5}, [this](const report::PrintContext&) { return code_; }, {}, kLeft);
  detail.addField({44, 0, 116, 5}, OrdDetail::LINEDESC, {}, {}, kLeft);
  detail.addField({162, 0, 28, 5}, OrdDetail::LINEUNITS, {}, {}, kRight);
  // Runs before the band's items, so code_ holds this line's code when the first column reads it.
  // A line with STOCKNO A1 prints X9 if its item has BUSCODE X9, and A1 if the item is not found
  // or has no such code. Returning true lets the line print.
  detail.beforePrint = [this](report::PrintContext& c) {
    const QString stockNo = c.text(OrdDetail::STOCKNO).trimmed();
    const auto item = findOrderItem(conn_, iCoyCode, stockNo);
    code_ = item && !item->busCode.isEmpty() ? item->busCode : stockNo;
    return true;
  };

  report::Band& summary = addSummary(4);
  summary.addLine({0, 1}, {kWidth, 1});
}

TOrderForm::~TOrderForm() = default;

void TOrderForm::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // A later render may be for another order; starting blank keeps old values out of whatever is
  // not found below.
  header_ = {};
  const auto company = data::readCompany(conn_, iCoyCode);
  if (company) {
    header_.busName = company->busName;
    header_.address1 = company->address1;
    header_.address2 = company->address2;
    header_.address3 = company->address3;
  }
  const QString coy = common::coyText(iCoyCode);
  data::Query order(conn_);
  order.setSql({QStringLiteral("SELECT ORDERNO, ORDDATE, SUPPCODE FROM STKORDER"),
                QStringLiteral("WHERE COYCODE = :sCoyCode AND ORDERNO = :sOrderNo"),
                QStringLiteral("ORDER BY RECNO LIMIT 1")});
  order.setString(QStringLiteral("sCoyCode"), coy);
  order.setString(QStringLiteral("sOrderNo"), sOrdNum.trimmed());
  order.open();
  QString suppCode;
  if (!order.isEmpty()) {
    // The stored number, not the one the caller gave, is printed and later makes the line key; it
    // stays empty when the order is not found.
    header_.orderNo = order.asString(StkOrder::ORDERNO).trimmed();
    header_.orderDate = order.asDate(StkOrder::ORDDATE);
    suppCode = order.asString(StkOrder::SUPPCODE).trimmed();
  }
  data::Query supplier(conn_);
  supplier.setSql({QStringLiteral("SELECT * FROM CBSUPP WHERE SUPPCOY = :sSuppCoy"),
                   QStringLiteral("ORDER BY RECNO LIMIT 1")});
  // CBSUPP is searched by company and supplier in one joined key, company first.
  supplier.setString(QStringLiteral("sSuppCoy"), common::joinKey({coy, suppCode}));
  supplier.open();
  // The lookup runs even without a supplier code, so the code is tested too: a row stored with an
  // empty code must not be taken for the order's supplier. The customer number below is guarded in
  // the same way.
  if (!suppCode.isEmpty() && !supplier.isEmpty()) {
    header_.suppName = supplier.asString(CBSupp::BUSNAME).trimmed();
    header_.post1 = supplier.asString(CBSupp::POST_ADDR1).trimmed();
    header_.post2 = supplier.asString(CBSupp::POST_ADDR2).trimmed();
    header_.post3 = supplier.asString(CBSupp::POST_ADDR3).trimmed();
    header_.postCode = supplier.asString(CBSupp::POSTCODE).trimmed();
  }
  // The company's own number at the supplier: another company's row for the same supplier is not
  // this company's customer code.
  data::Query custNo(conn_);
  custNo.setSql({QStringLiteral("SELECT CUSTNUM FROM STKCUST WHERE COYCODE = :iCoyCode"),
                 QStringLiteral("AND SUPPCODE = :sSuppCode ORDER BY RECNO LIMIT 1")});
  // STKCUST takes the company as a number, where STKORDER above takes it as text.
  custNo.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  custNo.setString(QStringLiteral("sSuppCode"), suppCode);
  custNo.open();
  if (!suppCode.isEmpty() && !custNo.isEmpty())
    header_.custNum = custNo.asString(StkCust::CUSTNUM).trimmed();

  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT STOCKNO, LINEDESC, LINEUNITS FROM ORDDETAIL"),
                   QStringLiteral("WHERE ORDNOCOY = :sOrdNoCoy ORDER BY RECNO")});
  // The key is made only for an order that was found; otherwise an empty text is bound instead of
  // a key with a blank number in it.
  LinesQu_.setString(QStringLiteral("sOrdNoCoy"),
                     header_.orderNo.isEmpty() ? QString() : orderKey(header_.orderNo, iCoyCode));
  // Left open, since source_ steps through this query as the lines print.
  LinesQu_.open();
}

}  // namespace orders
