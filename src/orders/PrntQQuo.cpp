/*
 * Lays out and fills a printed client quote or estimate. The constructor builds the bands once,
 * mostly from closures that read the form's members when a band prints, so inputs set after
 * construction still count. Each rendering passes through prepare(), which runs the invoice
 * layout's own preparation, resets the sums and ends in openQuote(), where the client's name and
 * address are read and the joined header and line rows become the data source. As each line
 * prints, its amounts join the running totals, which the band after the lines shows.
 */
#include "orders/PrntQQuo.h"

#include "clients/ClientAddress.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/tables/CBQuotes.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/QuoteDet.h"
#include "ui/messages.h"

namespace orders {

namespace CBQuotes = data::tables::CBQuotes;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace QuoteDet = data::tables::QuoteDet;

using common::roundCents;

namespace {

constexpr double kWidth = 190.0;
constexpr double kRow = 5.0;
constexpr double kTextTop = 4.8;

// The lines' columns; the text layout's headings carry no "($)".
layouts::LineDesign quoteLines(bool lineTexts) {
  using layouts::LineColumn;
  using layouts::LineContent;
  layouts::LineDesign d;
  d.bandHeight = kRow;
  d.headingsHeight = 6.5;
  d.columnRules = false;
  d.logoTest = layouts::CompanyBlock::LogoTest::kImageLocEntry;
  const QString rate = lineTexts ? QStringLiteral("Unit Rate") : QStringLiteral("Unit Rate ($)");
  const QString amount = lineTexts ? QStringLiteral("Amount") : QStringLiteral("Amount ($)");
  d.columns = {
      {.content = LineContent::kDescription,
       .heading = QStringLiteral("Description"),
       .left = 0.5,
       .right = 98,
       .wrap = true},
      {.content = LineContent::kComputed,
       .heading = QStringLiteral("Quantity"),
       .left = 100,
       .right = 120,
       .align = Qt::AlignRight,
       .value =
           [](const report::PrintContext& c) {
             return common::formatFloat(u"0.00", c.number(QuoteDet::LINEUNITS));
           }},
      {.content = LineContent::kUnit,
       .heading = QStringLiteral("Units"),
       .left = 125,
       .right = 139,
       .headingAlign = Qt::AlignLeft,
       .headingLeft = 125},
      {.content = LineContent::kComputed,
       .heading = rate,
       .left = 141,
       .right = 164,
       .align = Qt::AlignRight,
       .value =
           [](const report::PrintContext& c) {
             // The rate is worked back from the amount and shown to two decimals: 100.00 over 8
             // units prints 12.50, while 100.00 over 3 prints 33.33, so rate times quantity need
             // not give the amount exactly. The test for zero units keeps the division from being
             // made.
             const double units = c.number(QuoteDet::LINEUNITS);
             const double amount = c.number(QuoteDet::LINEAMT);
             return common::formatFloat(u"0.00", units != 0 ? amount / units : amount);
           }},
      {.content = LineContent::kLineAmt,
       .heading = amount,
       .left = 167,
       .right = 189,
       .align = Qt::AlignRight},
  };
  return d;
}

// The heights must hold what buildParticulars() and buildTotals() place: the last particular ends
// at 32 + 5 = 37 of 42, the last total at 13 + 5 = 18 of 19. Moving an item further down means
// raising its band here.
layouts::InvoiceFrame quoteFrame() {
  layouts::InvoiceFrame f;
  f.headerHeight = 36;
  f.block.phoneAlone = QStringLiteral("  Phone ");
  f.addresseeHeight = 42;
  f.afterLinesHeight = 19;
  f.afterLinesRule = true;
  f.summaryHeight = 14;
  return f;
}

}  // namespace

TPrintQuickQuoteForm::TPrintQuickQuoteForm(QWidget* owner) : TPrintQuickQuoteForm(owner, false) {}

// The line design is built from the parameter, because the base class is constructed before
// lineTexts_ has a value.
TPrintQuickQuoteForm::TPrintQuickQuoteForm(QWidget* owner, bool lineTexts)
    : layouts::InvoiceLayout(owner, quoteLines(lineTexts), quoteFrame()),
      owner_(owner),
      lineTexts_(lineTexts) {
  reportTitle = QStringLiteral("Quote");
  previewMaximised = true;
  buildParticulars();
  buildTotals();
  // A quote without lines still prints its particulars and totals: its one row has no line.
  lineBand().printWhen = [](const Ctx& c) { return !c.value(QuoteDet::QUOLINENUM).isNull(); };
  // Each line is rounded to cents before it is added, so the total is a sum of whole cents: two
  // amounts of 10.004 give 20.00, not 20.01. The sums grow only as lines print, so they can be
  // shown only in a band that comes after the lines.
  lineBand().afterPrint = [this](Ctx& c) {
    dTotal_ = roundCents(dTotal_ + roundCents(c.number(QuoteDet::LINEAMT)));
    dTotalGST_ = roundCents(dTotalGST_ + roundCents(c.number(QuoteDet::LINEGST)));
  };
  if (lineTexts_) {
    report::Item& text = lineBand().addComputed({1.1, kTextTop, 96.9, kRow},
                                                [this](const Ctx& c) { return lineText(c); });
    text.stretch = true;
    text.wordWrap = true;
  }
}

TPrintQuickQuoteForm::~TPrintQuickQuoteForm() = default;

void TPrintQuickQuoteForm::buildParticulars() {
  report::Band& b = addressee();
  const report::FontSpec bold = report::boldFont(10);
  b.addComputed(
      {2.1, 2.1, 110, kRow}, [this](const Ctx&) { return fullName_; }, bold);
  // Tops fall at 8.1, 13.6 and 19.1. The third line is only 55 wide because the post zone shares
  // its row from 58 on.
  for (int i = 0; i < 3; ++i)
    b.addComputed({2.1, 8.1 + i * 5.5, i < 2 ? 110.0 : 55.0, kRow},
                  [this, i](const Ctx&) { return postAddr_[i]; });
  b.addComputed({58, 19.1, 30, kRow}, [this](const Ctx&) { return postZone_; });

  report::FontSpec title = report::boldFont(12);
  title.underline = true;
  b.addComputed(
      {124.9, 1.5, 61.9, 6},
      [this](const Ctx&) {
        return bEstimate ? QStringLiteral("Estimate") : QStringLiteral("Quote");
      },
      title, Qt::AlignRight);
  addParticular(b, 8.5, QStringLiteral("Our Ref:"),
                [](const Ctx& c) { return c.text(CBQuotes::QUOTENO); });
  b.addComputed({124.9, 14.5, 61.9, kRow}, [](const Ctx& c) {
    return QStringLiteral("Printed on : ") + common::formatDate(u"d mmmm yyyy", c.printDate());
  });
  b.addComputed(
      {84, 20.5, 64, kRow},
      [this](const Ctx&) {
        return bEstimate ? QStringLiteral("This estimate is valid to :")
                         : QStringLiteral("This quote is valid to :");
      },
      bold, Qt::AlignRight);
  b.addComputed(
      {149, 20.5, 37.8, kRow}, [](const Ctx& c) { return dateText(c.value(CBQuotes::CURRTO)); },
      bold, Qt::AlignRight);
  b.addLine({0, 29}, {kWidth, 29}, 0.8);
  b.addField({0, 32, kWidth, kRow}, CBQuotes::QUDESC, {}, bold, Qt::AlignHCenter);
}

void TPrintQuickQuoteForm::buildTotals() {
  report::Band& t = afterLines();
  t.printWhen = nullptr;  // every quote has its totals, registered or not
  const report::FontSpec bold = report::boldFont(10);
  // Labels end at 96 + 66 = 162 and values at 164 + 25 = 189, the right edge of the amount column,
  // so the totals stand under the amounts.
  auto total = [&](double top, report::ComputeFn label, report::ComputeFn value) {
    t.addComputed({96, top, 66, kRow}, std::move(label), bold, Qt::AlignRight);
    t.addComputed({164, top, 25, kRow}, std::move(value), bold, Qt::AlignRight);
  };
  total(
      1.0,
      [this](const Ctx&) {
        QString label =
            inclusive_ ? QStringLiteral("Including G.S.T.") : QStringLiteral("Excluding G.S.T.");
        return lineTexts_ ? label + QStringLiteral(" :") : label;
      },
      [this](const Ctx&) { return money(dTotal_); });
  total(
      7.0, [](const Ctx&) { return QStringLiteral("Total G.S.T. :"); },
      [this](const Ctx&) { return money(dTotalGST_); });
  total(
      13.0,
      [this](const Ctx&) {
        return bEstimate ? QStringLiteral("Total Estimate :") : QStringLiteral("Total Quote :");
      },
      [this](const Ctx&) {
        // With inclusive prices 110.00 already holds its 10.00 of GST and prints as it is;
        // otherwise 100.00 and 10.00 give 110.00. Adding the GST in both cases would count it
        // twice.
        return money(inclusive_ ? dTotal_ : roundCents(dTotal_ + dTotalGST_));
      });
  addCommentAndNotes(summaryBand(), 2.0, 8.0);
}

void TPrintQuickQuoteForm::prepare() {
  // The invoice family's reading of a client and an invoice finds nothing here: the quote's own
  // are read below.
  sCliCode.clear();
  sInvoiceNo.clear();
  layouts::InvoiceLayout::prepare();
  const data::Company& coy = company();
  inclusive_ = coy.gstEnabled && !coy.gstExclusive;
  // The same form can be rendered again, for a preview and then an export; without the reset the
  // second total of a 110.00 quote would read 220.00.
  dTotal_ = 0;
  dTotalGST_ = 0;
  layouts::CompanyBlock& block = companyBlock();
  if (!bLetterhead) {
    block.address(0).text = coy.address1;
    block.address(1).text = coy.address2 + u' ' + coy.address3;
    block.address(2).text = QStringLiteral("  Phone ") + coy.phoneNo;
  }
  block.address(3).visible = false;

  const auto folder = connection().folder();
  auto fileIn = [&folder](const QString& name) {
    const auto found = common::findFileCaseBlind(folder, name);
    return found ? *found : folder / name.toStdString();
  };
  // This reader is opened only for its error and dropped at once; a warning does not stop the
  // printing.
  if (const QString why =
          common::IniFile(fileIn(QString::fromLatin1(layouts::kHeaderFormatFile))).readError();
      !why.isEmpty())
    ui::warning(owner_, why);
  // Loaded anew for each rendering, so edits to the file show; company 3 reads QuoteTxt3.ini. It
  // stays null for the form without texts, which lineText() allows for.
  texts_.reset();
  if (lineTexts_) {
    texts_ =
        std::make_unique<common::IniFile>(fileIn(QStringLiteral("QuoteTxt%1.ini").arg(iCoyCode)));
    if (const QString why = texts_->readError(); !why.isEmpty()) ui::warning(owner_, why);
  }
  openQuote();
}

// The quote by its key (number, client, company), with its lines in line-number order; a quote
// without lines gives one row whose line fields are empty.
void TPrintQuickQuoteForm::openQuote() {
  // Cleared first so that a client without a row prints blanks, not the previous rendering's name
  // and address.
  fullName_.clear();
  for (QString& a : postAddr_) a.clear();
  postZone_.clear();
  const QString clientCoy = sClientCoy.trimmed();
  data::Query client(connection());
  client.setSql({QStringLiteral("SELECT FULLNAME FROM CLIENTS WHERE CLIENTCOY = :sClientCoy"),
                 QStringLiteral("ORDER BY RECNO LIMIT 1")});
  client.setString(QStringLiteral("sClientCoy"), clientCoy);
  client.open();
  if (!client.isEmpty()) fullName_ = client.asString(Clients::FULLNAME).trimmed();
  // The address comes from the CLIWIP row, not from CLIENTS; documentAddressSql() supplies the
  // columns read back below as POSTADDR1 to POSTADDR3.
  data::Query wip(connection());
  wip.setSql({QStringLiteral("SELECT ") + clients::documentAddressSql() +
                  QStringLiteral(", POSTZONE FROM CLIWIP"),
              QStringLiteral("WHERE CLIENTCOY = :sClientCoy ORDER BY RECNO LIMIT 1")});
  wip.setString(QStringLiteral("sClientCoy"), clientCoy);
  wip.open();
  if (!wip.isEmpty()) {
    postAddr_[0] = wip.asString(Cliwip::POSTADDR1).trimmed();
    postAddr_[1] = wip.asString(Cliwip::POSTADDR2).trimmed();
    postAddr_[2] = wip.asString(Cliwip::POSTADDR3).trimmed();
    postZone_ = wip.asString(Cliwip::POSTZONE).trimmed();
  }

  // One query object serves every rendering, so it is closed before it gets its SQL again. RECNO
  // settles the order of lines that share a number.
  quoteQu_.close();
  quoteQu_.setSql(
      {QStringLiteral("SELECT H.QUOTENO, H.QUDESC, H.CURRTO, D.QUOLINENUM, D.LINEDESC,"),
       QStringLiteral("D.LINEUNITS, D.LINEITEM, D.LINEAMT, D.LINEGST"),
       QStringLiteral("FROM CBQUOTES H LEFT JOIN QUOTEDET D ON D.QUOCLICOY = H.CLIQUOTECO"),
       QStringLiteral("WHERE H.CLIQUOTECO = :sKey AND H.COYCODE = :iCoyCode"),
       QStringLiteral("ORDER BY D.QUOLINENUM, D.RECNO")});
  // Quote QUO-17 with client key ABC-1 is sought as QUO-17-ABC-1.
  quoteQu_.setString(QStringLiteral("sKey"), sQuoteNo.trimmed() + u'-' + clientCoy);
  quoteQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  quoteQu_.open();
  setDataSource(&quoteRows_);
}

QString TPrintQuickQuoteForm::lineText(const Ctx& c) const {
  if (!texts_) return {};
  return texts_->readString(c.text(CBQuotes::QUOTENO),
                            QString::number(c.value(QuoteDet::QUOLINENUM).toLongLong()));
}

}  // namespace orders
