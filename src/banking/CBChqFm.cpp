/*
 * Prints a cheque on its own page for each payment header matching a company, a number and, if
 * given, a supplier. The selection fields are read when the report starts, so they must be set
 * before then. openData runs the header query, and each row then passes through the band's
 * beforePrint, which resolves the payee and refits the date and amount boxes before the items are
 * drawn.
 */
#include "banking/CBChqFm.h"

#include <QFontMetricsF>

#include "common/amount_words.h"
#include "common/format.h"
#include "common/number_text.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Clients.h"
#include "report/text_metrics.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;
namespace CBSupp = data::tables::CBSupp;
namespace Clients = data::tables::Clients;

namespace {

// `box`, widened to the left as far as `text` needs in `font`.
QRectF fitLeftward(const QRectF& box, const QString& text, const report::FontSpec& font) {
  const QFontMetricsF metrics(report::qtFont(report::resolveFont(font)));
  // The division turns the text width into millimetres, the unit of the boxes; 0.5 mm is added as
  // slack.
  const double needed = metrics.horizontalAdvance(text) / report::kUnitsPerMm + 0.5;
  if (needed <= box.width()) return box;
  // The right edge stays put: a box from 147.9 to 166.7 whose text needs 25 mm then starts at
  // 141.7.
  return {box.right() - needed, box.top(), needed, box.height()};
}

}  // namespace

QString chequePayee(data::Connection& conn, const data::Query& header) {
  const QString supplier = header.asString(CBChhdr::SUPPLIER).trimmed();
  const QString type = header.asString(CBChhdr::SUPPTYPE).trimmed();
  const QString client = header.asString(CBChhdr::CLICODE).trimmed();
  // Tested first because a miscellaneous payee is the typed text itself, with no record to look
  // up.
  if (type == u"MISC") return supplier;
  // A client code alone marks a refund only when no supplier is named; with both present, the
  // CLIREFUND flag decides.
  if (header.asInteger(CBChhdr::CLIREFUND) == 1 || (supplier.isEmpty() && !client.isEmpty())) {
    data::Query q(conn);
    q.setSql({QStringLiteral("SELECT C.FULLNAME FROM CLIENTS C"),
              QStringLiteral("WHERE C.CLIENTCOY =:sClientCoy")});
    // The key runs client first, then company: client AB of company 3 is "AB-3", the reverse of
    // SUPPCOY's order.
    q.setString(QStringLiteral("sClientCoy"),
                client + QLatin1Char('-') + header.asString(CBChhdr::COYCODE).trimmed());
    q.open();
    return q.isEmpty() ? client : q.asString(Clients::FULLNAME).trimmed();
  }
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT S.BUSNAME FROM CBSUPP S"),
            QStringLiteral("WHERE S.SUPPCOY =:sSuppCoy")});
  q.setString(QStringLiteral("sSuppCoy"), header.asString(CBChhdr::SUPPCOY).trimmed());
  q.open();
  // A supplier deleted since still has its cheque made out by the code typed.
  return q.isEmpty() ? supplier : q.asString(CBSupp::BUSNAME).trimmed();
}

TChequePrintForm::TChequePrintForm(data::Connection& conn) : conn_(conn) {
  reportTitle = QStringLiteral("Cheque");
  // The stationery feeds sideways: 70 mm across the feed, 180 mm along it.
  page.size = {70.0, 180.0};
  // Turned sideways, the page is 180 mm wide and 70 mm high, so the 70 mm band fills it and the
  // date box, ending at 170.6 mm, fits.
  page.landscape = true;
  page.left = page.top = page.right = page.bottom = 0.0;
  printIfEmpty = false;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  const report::FontSpec font = report::boldFont(12);
  report::Band& cheque = addDetail(70.0);
  cheque.startNewPage = true;
  cheque.addComputed(
      {25.4, 23.3, 120.0, 6.0}, [this](const report::PrintContext&) { return payee_; }, font);
  const QRectF dateBox{149.2, 12.7, 21.4, 6.0};
  const QRectF amountBox{147.9, 27.5, 18.8, 6.0};
  report::Item& date = cheque.addField(dateBox, CBChhdr::CHQDATE, QStringLiteral("dd mm yyyy"),
                                       font, Qt::AlignRight);
  report::Item& amount =
      cheque.addField(amountBox, CBChhdr::AMOUNT, QStringLiteral("0.00"), font, Qt::AlignRight);
  // The two boxes are captured by value so that every cheque is fitted from the original size, not
  // from a box widened for the one before.
  cheque.beforePrint = [this, &date, &amount, dateBox, amountBox, font](report::PrintContext& c) {
    payee_ = payeeOf();
    // A figure wider than its box (a large amount, a font wider than the stationery's) grows to
    // the left from the box's right edge rather than losing its leading digits.
    date.rect = fitLeftward(
        dateBox, common::formatDate(u"dd mm yyyy", c.value(CBChhdr::CHQDATE).toDate()), font);
    amount.rect =
        fitLeftward(amountBox, common::formatFloat(u"0.00", c.number(CBChhdr::AMOUNT)), font);
    return true;
  };
  cheque
      .addComputed(
          {21.2, 29.6, 106.1, 13.0},
          [](const report::PrintContext& c) {
            return common::convertToWords(c.number(CBChhdr::AMOUNT));
          },
          font)
      .wordWrap = true;
}

TChequePrintForm::~TChequePrintForm() = default;

QString TChequePrintForm::payeeOf() const { return chequePayee(conn_, ChequeQu_); }

void TChequePrintForm::openData() {
  ChequeQu_.close();
  QStringList sql = {QStringLiteral("SELECT * FROM CBCHHDR H"),
                     QStringLiteral("WHERE H.COYCODE =:sCoyCode"),
                     QStringLiteral("AND H.TRANNUM =:sChequeNo")};
  // The same test guards the parameter below, so it is set only when the SQL contains it.
  if (!sSupplier.trimmed().isEmpty()) sql << QStringLiteral("AND H.SUPPLIER =:sSupplier");
  ChequeQu_.setSql(sql);
  ChequeQu_.setString(QStringLiteral("sCoyCode"), sCoyCode.trimmed());
  // A number that is not whole names no payment.
  ChequeQu_.setFloat(QStringLiteral("sChequeNo"),
                     static_cast<double>(common::readWholeNumber(sChequeNo).value_or(-1)));
  if (!sSupplier.trimmed().isEmpty())
    ChequeQu_.setString(QStringLiteral("sSupplier"), sSupplier.trimmed());
  ChequeQu_.open();
}

}  // namespace banking
