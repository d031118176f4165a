/*
 * Builds the bands of an invoice once, in the constructor, and refreshes the data behind them at
 * every rendering. Most items hold a function that reads this object's members and the current
 * row, so new data shows without rebuilding anything. prepare() is the hook that runs before the
 * report: it reads the company, header settings, client, invoice with its lines, notes, contact
 * and line texts. The invoice must be read before the contact, whose lookup uses a key from the
 * invoice rows. The line design and the frame given to the constructor decide columns, heights and
 * optional parts.
 */
#include "layouts/InvoiceLayout.h"

#include <algorithm>
#include <functional>

#include "clients/ClientAddress.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "common/link_key.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Contacts.h"
#include "data/tables/InvDetail.h"
#include "layouts/InvNoteRules.h"
#include "report/text_metrics.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Contacts = data::tables::Contacts;
namespace InvDetail = data::tables::InvDetail;

namespace {

constexpr double kWidth = 190.0;
constexpr double kNotesTop = 14.8;
// The notes are both drawn and measured with this width. If the two differed, the text would wrap
// differently from the measurement and the closing rule would land at the wrong height.
constexpr double kNotesWidth = 186.5;
constexpr double kRow = 5.0;

const QString kDate = QStringLiteral("d mmmm yyyy");
const QString kMoney = QStringLiteral("0.00");

}  // namespace

// Uses the default frame and then fills the bands with the standard contents. The constructor that
// takes a frame leaves the addressee and foot bands for the derived layout to fill.
InvoiceLayout::InvoiceLayout(QWidget* owner, LineDesign design)
    : InvoiceLayout(owner, std::move(design), InvoiceFrame()) {
  buildStandardAddressee();
  buildStandardFoot();
}

InvoiceLayout::InvoiceLayout(QWidget* owner, LineDesign design, InvoiceFrame frame)
    : owner_(owner), design_(std::move(design)), frame_(std::move(frame)) {
  reportTitle = QStringLiteral("Invoice");
  printIfEmpty = false;
  setDataSource(&rows_);
  // The call goes through the hook at rendering time, when construction is over, so a derived
  // class's override of prepare() is the one that runs.
  beforeReport = [this] { prepare(); };
  buildHeader();
  // Creates the addressee, after-lines and summary bands. The standard builders put their items
  // into these, so they can only run after this.
  buildLines();
}

InvoiceLayout::~InvoiceLayout() = default;

QString InvoiceLayout::dateText(const QVariant& v) {
  QDate d = v.toDate();
  // A value that does not convert directly gets a second chance as ISO text, such as "2025-09-20".
  // A null or unreadable date prints as nothing.
  if (!d.isValid()) d = QDate::fromString(v.toString(), Qt::ISODate);
  return d.isValid() ? common::formatDate(kDate, d) : QString();
}

QString InvoiceLayout::money(double v) { return common::formatFloat(kMoney, v); }

void InvoiceLayout::buildHeader() {
  const double h = frame_.headerHeight;
  report::Band& header = addTitle(h);
  block_ = std::make_unique<CompanyBlock>(header, kWidth, frame_.block);
  header.addLine({0, h - 0.3}, {kWidth, h - 0.3}, 0.6);
}

// This one test governs the title, the GST number and the band after the lines, so the three agree
// on whether the document is a tax invoice.
bool InvoiceLayout::taxInvoice(const Ctx& c) const { return registered() && !zeroRated(c); }

QString InvoiceLayout::documentTitle(const Ctx& c) const {
  return taxInvoice(c) ? QStringLiteral("Tax Invoice.") : QStringLiteral("INVOICE");
}

// The address is chosen in a fixed order: the temporary one, then the contact's, then the
// client's. Only the first temporary line is tested, so a temporary address with that line empty
// is ignored even if the others are filled.
InvoiceLayout::Address InvoiceLayout::address() const {
  if (!sTempAd1.isEmpty()) return {{sTempAd1, sTempAd2, sTempAd3}, sTempPZ};
  const auto of = [](const QString(&a)[3], const QString& zone) {
    return Address{{a[0], a[1], a[2]}, zone};
  };
  if (bUseContact) {
    // A contact without postal lines is sent to at home, as a client is at its street address.
    const Contact c = contact_.value_or(Contact());
    const auto lines = clients::documentAddress({c.postAddr[0], c.postAddr[1], c.postAddr[2]},
                                                {c.homeAddr[0], c.homeAddr[1], c.homeAddr[2]});
    return {{lines[0], lines[1], lines[2]}, c.postZone};
  }
  return of(client_.postAddr, client_.postZone);
}

QString InvoiceLayout::contactName() const {
  return contact_ ? contact_->firstName + u' ' + contact_->lastName : QString();
}

QString InvoiceLayout::nameBlock() const {
  QString text = client_.fullName;
  // The contact's name goes here only when the invoice is addressed to the contact. contactBlock()
  // prints it in the opposite case, so it appears in one place or the other.
  if (bUseContact) text += u'\n' + contactName();
  return text;
}

QString InvoiceLayout::contactCaption(bool useContact) const {
  return useContact || !contact_ ? QString() : QStringLiteral("For : ");
}

QString InvoiceLayout::contactBlock(bool useContact) const {
  if (useContact || !contact_) return QString();
  QStringList lines{contactName()};
  // Empty lines are skipped so that the block closes up, unlike the addressee's lines, which have
  // fixed positions.
  for (const QString& a : contact_->homeAddr)
    if (!a.isEmpty()) lines << a;
  return lines.join(u'\n');
}

QString InvoiceLayout::contactPhone() const {
  return bIncPhNo ? QStringLiteral("Contact Phone: ") + client_.phone : QString();
}

QString InvoiceLayout::stamp() const { return bPaid ? QStringLiteral("PAID") : QString(); }

void InvoiceLayout::addParticular(report::Band& b, double top, const QString& label,
                                  report::ComputeFn value, double labelLeft, double valueRight) {
  // The caption's box reaches as far as the value's right edge, so the two boxes overlap. The
  // texts are kept apart by where the value's box starts, just after the measured caption.
  const QRectF rect(labelLeft, top, valueRight - labelLeft, kRow);
  b.addText(rect, label, report::plainFont(10));
  // The value keeps clear of its caption: a long date ("20 September 2025") printed over the end
  // of "Payment due by : ".
  const double captionEnd =
      labelLeft + report::textWidthMm(label.trimmed(), report::resolveFont(report::plainFont(10))) +
      1.5;
  b.addComputed(QRectF(captionEnd, top, valueRight - captionEnd, kRow), std::move(value),
                report::plainFont(10), Qt::AlignRight);
}

void InvoiceLayout::addStamp(report::Band& b, QPointF topLeft) {
  report::FontSpec font = report::plainFont(design_.stampPoints);
  font.color = QColor(0x80, 0x80, 0x80);
  b.addComputed(
      {topLeft, QSizeF(45, 12)}, [this](const Ctx&) { return stamp(); }, font);
}

void InvoiceLayout::addCommentAndNotes(report::Band& b, double commentTop, double notesTop,
                                       const report::FontSpec& commentFont) {
  // A negative top leaves the comment out altogether.
  if (commentTop >= 0)
    b.addComputed(
        {0, commentTop, kWidth, kRow}, [this](const Ctx&) { return sComment; }, commentFont,
        Qt::AlignHCenter);
  report::Item* notes = &b.addComputed({2.1, notesTop, kNotesWidth, kRow},
                                       [this](const Ctx&) { return notesText_.join(u'\n'); });
  notes->stretch = true;
  notes->wordWrap = true;
  const double height = b.height;
  report::Item* rule = &b.addLine({0, height - 0.2}, {kWidth, height - 0.2});
  // The rule stays at the band's foot however many notes the band grows to hold.
  auto before = std::move(b.beforePrint);
  // A hook already set on the band is kept and runs first, and its refusal to print is passed on.
  // The height is captured as it was designed, so growth in one rendering does not carry over to
  // the next.
  b.beforePrint = [this, notes, rule, notesTop, height, before](Ctx& c) {
    if (before && !before(c)) return false;
    const QString text = notesText_.join(u'\n');
    const double h = text.isEmpty() ? 0
                                    : report::textHeightMm(text, report::resolveFont(notes->font),
                                                           kNotesWidth, true);
    // Notes 12 mm tall starting at 14.8 need a foot at 27.8, and the rule is drawn 0.2 above it.
    // Short or absent notes leave the foot at the design height when that is the larger.
    const double foot = std::max(height, notesTop + h + 1.0);
    rule->rect = QRectF(0, foot - 0.2, kWidth, 0);
    return true;
  };
}

void InvoiceLayout::buildStandardAddressee() {
  report::Band& b = addressee();
  const report::FontSpec bold = report::boldFont(10);

  b.addText({19.1, 2.1, 14, kRow}, QStringLiteral("To :"));
  report::Item& names = b.addComputed(
      {33.9, 2.1, 88, kRow}, [this](const Ctx&) { return nameBlock(); }, bold);
  // The text can hold two lines, client and contact, which have the 9 mm down to the first address
  // line at 11.1.
  names.stretch = true;
  names.wordWrap = true;
  const double addrTops[] = {11.1, 16.7, 22.2};
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value because the function runs long after the loop has ended.
    b.addComputed({33.9, addrTops[i], 88, kRow}, [this, i](const Ctx&) {
      const Address a = address();
      // The zone shares the third line, so it prints there even when the address has only one or
      // two lines.
      return i < 2 ? a.line[i] : a.line[2] + u' ' + a.zone;
    });
  }
  b.addComputed({33.9, 27.8, 88, kRow}, [this](const Ctx&) { return contactPhone(); });
  b.addComputed({19.1, 33.9, 14, kRow}, [this](const Ctx&) { return contactCaption(bUseContact); });
  report::Item& contact = b.addComputed({33.9, 33.9, 88, kRow},
                                        [this](const Ctx&) { return contactBlock(bUseContact); });
  contact.stretch = true;
  contact.wordWrap = true;

  // The particulars, labels at 124.9 and values right-aligned to 186.8.
  report::FontSpec title = report::boldFont(10);
  title.family = QStringLiteral("Verdana");
  b.addComputed(
      {124.9, 2.1, 61.1, kRow}, [this](const Ctx& c) { return documentTitle(c); }, title,
      Qt::AlignRight);
  addParticular(b, 8.5, QStringLiteral("Invoice Number :"),
                [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); });
  addParticular(b, 27.5, QStringLiteral("Order No./Job Card :"),
                [](const Ctx& c) { return c.text(CBInvoice::CLIJOBNO); });
  addParticular(b, 33.9, QStringLiteral("Date :"),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); });
  addParticular(b, 40.2, QStringLiteral("Payment due by : "),
                [](const Ctx& c) { return dateText(c.value(CBInvoice::DUEDATE)); });
  // The GST number only on a tax invoice; otherwise label and number print empty.
  b.addComputed({124.9, 21.2, 61.9, kRow}, [this](const Ctx& c) {
    return taxInvoice(c) ? QStringLiteral("G.S.T. Number :") : QString();
  });
  b.addComputed(
      {124.9, 21.2, 61.9, kRow},
      [this](const Ctx& c) { return taxInvoice(c) ? company_.gstNumber : QString(); },
      report::plainFont(10), Qt::AlignRight);
  b.addField({0, 51.1, kWidth, kRow}, CBInvoice::DESC, {}, bold, Qt::AlignHCenter);
}

void InvoiceLayout::buildLines() {
  // The addressee, then the headings, print once before the first line: groups whose key never
  // changes. The inner group's footer is the band after the last line.
  addressee_ = &addGroup([](const Ctx&) { return QVariant(1); }).addHeader(frame_.addresseeHeight);
  report::Group& once = addGroup([](const Ctx&) { return QVariant(1); });
  const double headingsHeight = design_.headingsHeight;
  report::Band& headings = once.addHeader(headingsHeight);
  if (design_.headingsRule)
    headings.addLine({0, headingsHeight - 0.2}, {kWidth, headingsHeight - 0.2});
  report::Band& line = addDetail(design_.bandHeight);

  const report::FontSpec bold = report::boldFont(10);
  const auto& columns = design_.columns;
  // The hook set on the line band further down keeps these pointers, so the items must stay in the
  // band for as long as it prints.
  std::vector<report::Item*> rules, stretching;  // items of the line band
  for (size_t i = 0; i < columns.size(); ++i) {
    const LineColumn& col = columns[i];
    // A column counts as a number unless it holds a code or description or is centred. Centring a
    // quantity therefore also takes away its right-aligned heading and the thin rule beside it.
    const bool number = col.content != LineContent::kStockNo &&
                        col.content != LineContent::kStockNoWhenPriced &&
                        col.content != LineContent::kDescription && col.align != Qt::AlignHCenter;
    // A heading may use the gap beside its column: up to the next column on the left-hand side,
    // a little into the gap before it on the right-hand side, wrapping within that.
    const double headingRight = col.headingRight > 0                ? col.headingRight
                                : !number && i + 1 < columns.size() ? columns[i + 1].left - 0.3
                                                                    : col.right;
    const double headingLeft = col.headingLeft >= 0 ? col.headingLeft
                               : number && i > 0    ? col.left - 3
                                                    : col.left;
    // Without explicit edges, a left-hand column whose neighbour starts at 102 has its heading run
    // to 101.7, and a number column starting at 145 has its heading begin at 142.
    const QRectF headingRect(headingLeft, 0.3, headingRight - headingLeft, headingsHeight - 0.5);
    const Qt::Alignment headingAlign =
        col.headingAlign.value_or(number ? Qt::AlignRight : Qt::AlignLeft);
    report::Item* heading = nullptr;
    if (col.headingValue) {
      heading = &headings.addComputed(headingRect, col.headingValue, bold, headingAlign);
    } else if (!col.heading.isEmpty()) {
      heading = &headings.addText(headingRect, col.heading, bold, headingAlign);
    } else {
      // Reached by a column that has neither a heading function nor a heading text. Every kind but
      // the unit rate gets the "Total" wording here, so a column meant to have other words must
      // bring them itself.
      const bool rate = col.content == LineContent::kUnitRate;
      heading = &headings.addComputed(
          headingRect,
          [this, rate](const Ctx& c) {
            // Headings follow the invoice's prices whether or not the company is registered.
            if (c.number(CBInvoice::ZERORATED) != 0)
              return rate ? QStringLiteral("Unit Rate") : QStringLiteral("Total");
            const QString mode = company_.gstExclusive ? QStringLiteral("excl G.S.T.")
                                                       : QStringLiteral("incl G.S.T.");
            return (rate ? QStringLiteral("Unit rate - ") : QStringLiteral("Total - ")) + mode;
          },
          bold, headingAlign);
    }
    heading->wordWrap = true;

    const QRectF rect(col.left, 0.3, col.right - col.left, kRow - 0.5);
    report::ComputeFn value;
    // There is no default case: a new kind of content needs its own case here, or its column is
    // added with an empty function.
    switch (col.content) {
      case LineContent::kStockNo:
        value = [](const Ctx& c) { return c.text(InvDetail::STOCKNO); };
        break;
      case LineContent::kStockNoWhenPriced:
        // The code is left out on lines without a unit rate, so unpriced lines show their
        // description alone.
        value = [](const Ctx& c) {
          return c.number(InvDetail::UNITCHAR) == 0 ? QString() : c.text(InvDetail::STOCKNO);
        };
        break;
      case LineContent::kDescription:
        value = [](const Ctx& c) { return c.text(InvDetail::LINEDESC); };
        break;
      case LineContent::kQuantity:
        value = [](const Ctx& c) {
          return common::formatFloat(u"#0.00", c.number(InvDetail::LINEUNITS));
        };
        break;
      case LineContent::kUnit:
        value = [](const Ctx& c) { return c.text(InvDetail::LINEITEM); };
        break;
      case LineContent::kDiscount:
        value = [](const Ctx& c) { return money(c.number(InvDetail::LINEDISC)); };
        break;
      case LineContent::kUnitRate:
        // The design's choice is copied when the columns are built, so changing it later has no
        // effect on this function.
        value = [shown = design_.zeroRatePrinted](const Ctx& c) {
          const double rate = c.number(InvDetail::UNITCHAR);
          return rate == 0 && !shown ? QString() : money(rate);
        };
        break;
      case LineContent::kTotal:
        value = [this](const Ctx& c) { return lineAmount(c); };
        break;
      // Prints the stored line amount as it is, whereas kTotal goes through lineAmount(), which
      // may pick the net amount instead.
      case LineContent::kLineAmt:
        value = [](const Ctx& c) { return money(c.number(InvDetail::LINEAMT)); };
        break;
      case LineContent::kComputed:
        value = col.value;
        break;
    }
    report::Item& item = line.addComputed(rect, value, report::plainFont(10), col.align);
    if (col.wrap) {
      item.stretch = true;
      item.wordWrap = true;
      stretching.push_back(&item);
    }
    if (design_.columnRules && number && col.content != LineContent::kUnit) {
      // Thin rules between the amounts on the right.
      rules.push_back(
          &line.addLine({col.left - 0.8, 0}, {col.left - 0.8, design_.bandHeight}, 0.1));
    }
  }
  // The right edge doubles as the switch for the text under each line: without it no item is made
  // here, and prepare() does not open the file of texts.
  if (design_.lineTextRight) {
    const double left = design_.lineTextLeft;
    report::Item& text = line.addComputed({left, 4.8, *design_.lineTextRight - left, kRow},
                                          [this](const Ctx& c) { return lineText(c); });
    text.stretch = true;
    text.wordWrap = true;
    stretching.push_back(&text);
  }
  // The rules run down the whole line, however far its wrapping texts make it grow.
  line.beforePrint = [this, rules, stretching](Ctx& c) {
    // The height starts again from the design for each line, so a tall line does not lengthen the
    // rules of the next. A text 12 mm tall whose box begins at 4.8 makes the rules 16.8 mm long in
    // a band of 9.5.
    double h = design_.bandHeight;
    for (const report::Item* item : stretching) {
      const double th = report::textHeightMm(item->compute(c), report::resolveFont(item->font),
                                             item->rect.width(), true);
      h = std::max(h, item->rect.top() + std::max(item->rect.height(), th));
    }
    for (report::Item* rule : rules) rule->rect.setHeight(h);
    return true;
  };

  // After the last line, only on a tax invoice.
  afterLines_ = &once.addFooter(frame_.afterLinesHeight);
  afterLines_->printWhen = [this](const Ctx& c) { return taxInvoice(c); };
  if (frame_.afterLinesRule) afterLines_->addLine({0, 0}, {kWidth, 0});
  addSummary(frame_.summaryHeight);
}

void InvoiceLayout::buildStandardFoot() {
  report::Band& tax = afterLines();
  const report::FontSpec bold = report::boldFont(10);
  tax.addComputed(
      {106.1, 0.8, 66, kRow},
      [this](const Ctx&) {
        return company_.gstExclusive ? QStringLiteral("Plus Goods and Services Tax.")
                                     : QStringLiteral("Includes Goods and Services Tax of :");
      },
      bold);
  // Tax and amount due are the totals stored on the invoice, not sums of the lines. The query
  // repeats them on every line's row, so whichever row is current at the foot supplies them.
  tax.addComputed(
      {150, 0.8, 37.1, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVGST)); }, bold,
      Qt::AlignRight);

  report::Band& s = summaryBand();
  report::FontSpec due = report::boldFont(10);
  due.underline = true;
  s.addText({105.0, 1.0, 45, kRow}, QStringLiteral("Total Amount Due : "), due);
  s.addComputed(
      {150, 1.0, 36.3, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVAMOUNT)); },
      due, Qt::AlignRight);
  addStamp(s, {38.1, 8.7});
  addCommentAndNotes(s, 7.7, kNotesTop);
}

void InvoiceLayout::prepare() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // When the company is not found, default values stand in for the functions that read company_
  // later, while the block is given null and prints empty.
  company_ = company.value_or(data::Company());
  block_->fill(company ? &company_ : nullptr, bLetterhead);
  if (frame_.logo)
    block_->logoStep(owner_, conn_.folder(), company ? company_.coyCode : iCoyCode, bLetterhead,
                     design_.logoTest, design_.hideFailedLogo);
  HeaderFormat format = readHeaderFormat(conn_.folder());
  // A frame without a logo has skipped the logo step as well. Clearing the position keeps that
  // item at its design place, while the name, description and address settings still apply.
  if (!frame_.logo) format.logoPos.clear();  // without the [LOGO] section
  block_->applyHeaderFormat(format, bLetterhead);
  openClient();
  openInvoice();
  notesText_ = bIncNotes ? companyNotes(conn_, iCoyCode) : QStringList();
  openContact();
  // Dropped and opened again each time, so texts edited since the last rendering are picked up.
  lineTexts_.reset();
  if (design_.lineTextRight) {
    // Each company has its own file: company 3 reads InvTxt3.ini. If no spelling of the name is
    // found, the path is formed from this one.
    const QString name = QStringLiteral("InvTxt%1.ini").arg(iCoyCode);
    const auto file = common::findFileCaseBlind(conn_.folder(), name);
    lineTexts_ =
        std::make_unique<common::IniFile>(file ? *file : conn_.folder() / name.toStdString());
  }
}

void InvoiceLayout::openClient() {
  // Cleared before the query, since a client that is not found returns early and would otherwise
  // leave the previous one on the page.
  client_ = {};
  data::Query q(conn_);
  switch (frame_.client) {
    // The join drops a client that has no address row, so its name is then missing as well as its
    // address.
    case ClientRead::kClientAndAddress:
      q.setSql({QStringLiteral("SELECT C.CLICODE, C.FNAME, C.FULLNAME,"),
                clients::documentAddressSql(QStringLiteral("W")) +
                    QStringLiteral(", W.POSTZONE, W.PHONENUM FROM CLIENTS C, CLIWIP W"),
                QStringLiteral("WHERE C.COYCODE =:iCoyCode AND C.CLICODE =:CliCode"),
                QStringLiteral("AND W.CLIENTCOY = C.CLIENTCOY")});
      break;
    case ClientRead::kAddressWithJob:
      // The address row paired with the client's job cards: no job card, no address.
      q.setSql({QStringLiteral("SELECT"), clients::documentAddressSql(QStringLiteral("W")),
                QStringLiteral(", W.POSTZONE FROM CLIWIP W, CLIJOBS J"),
                QStringLiteral("WHERE W.COYCODE =:iCoyCode AND W.CLICODE =:CliCode"),
                QStringLiteral("AND J.CLIENTCOY = W.CLIENTCOY")});
      break;
    case ClientRead::kAddressAlone:
      q.setSql({QStringLiteral("SELECT ADDRESS1, ADDRESS2, ADDRESS3,"),
                clients::documentAddressSql(), QStringLiteral(", POSTZONE, PHONENUM FROM CLIWIP"),
                QStringLiteral("WHERE COYCODE =:iCoyCode AND CLICODE =:CliCode")});
      break;
  }
  q.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("CliCode"), sCliCode);
  q.open();
  // Only the first row is read. The job card join gives a row for each card, with the address
  // repeated on them.
  if (q.isEmpty()) return;
  // The three selects return different fields, and one that was not selected reads as empty. The
  // full name, for instance, is asked for only by kClientAndAddress.
  const auto read = [&](const QString& field) {
    return q.hasField(field) ? q.asString(field) : QString();
  };
  client_.code = read(Clients::CLICODE);
  client_.firstName = read(Clients::FNAME);
  client_.fullName = read(Clients::FULLNAME);
  client_.street[0] = read(Cliwip::ADDRESS1);
  client_.street[1] = read(Cliwip::ADDRESS2);
  client_.street[2] = read(Cliwip::ADDRESS3);
  client_.postAddr[0] = read(Cliwip::POSTADDR1);
  client_.postAddr[1] = read(Cliwip::POSTADDR2);
  client_.postAddr[2] = read(Cliwip::POSTADDR3);
  client_.postZone = read(Cliwip::POSTZONE);
  client_.phone = read(Cliwip::PHONENUM);
}

void InvoiceLayout::openInvoice() {
  // The query is a member used again at every rendering, so its last result is closed before the
  // SQL is set. The result has one row for each invoice line with the invoice's own fields
  // repeated, and an invoice without lines gives no rows at all.
  invoiceQu_.close();
  // The invoice is the client's of this company (its link key), and lines are the invoice's by its
  // number and its company: another company's invoice of the same number adds none.
  invoiceQu_.setSql(
      {QStringLiteral("SELECT I.INVOICENO, I.INVDATE, I.DUEDATE, I.CLIJOBNO, I.\"DESC\","),
       QStringLiteral("I.INVAMOUNT, I.INVGST, I.ZERORATED, I.CLIENTCOY, D.INVLINENUM, D.STOCKNO,"),
       QStringLiteral("D.LINEDESC, D.LINEUNITS, D.LINEITEM, D.LINEDISC, D.UNITCHAR, D.NETAMT,"),
       QStringLiteral("D.LINEAMT, D.DETTYPE, C.FULLNAME, I.FORCURR, I.FCEXRATE"),
       QStringLiteral("FROM CBINVOICE I, CLIENTS C, INVDETAIL D"),
       QStringLiteral("WHERE C.COYCODE =:iCoyCode AND C.CLICODE =:CliCode"),
       QStringLiteral("AND I.CLICODE = C.CLICODE AND I.CLIENTCOY = C.CLIENTCOY"),
       QStringLiteral("AND I.INVOICENO =:InvoiceNo"),
       QStringLiteral("AND D.INVNUM = I.INVOICENO AND D.COYCODE =:CoyCode"),
       QStringLiteral("ORDER BY D.INVLINENUM")});
  // The company is bound twice under two names: as text for the client's row, and as an integer
  // below for the detail lines. Both must name the same company.
  invoiceQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  invoiceQu_.setString(QStringLiteral("CliCode"), sCliCode);
  invoiceQu_.setString(QStringLiteral("InvoiceNo"), sInvoiceNo);
  invoiceQu_.setInteger(QStringLiteral("CoyCode"), iCoyCode);
  invoiceQu_.open();
}

void InvoiceLayout::openContact() {
  contact_.reset();
  // Without invoice rows there is no key to look the contact up by, and contact_ stays empty from
  // the reset above.
  if (invoiceQu_.isEmpty()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT T.FIRSTNAME, T.LASTNAME, T.POSTADDR1, T.POSTADDR2,"),
            QStringLiteral("T.POSTADDR3, T.POSTZONE, T.HOMEADDR1, T.HOMEADDR2, T.HOMEADDR3"),
            QStringLiteral("FROM CBINVCON L, CONTACTS T"),
            QStringLiteral("WHERE L.CLIENTCOY =:sClientCoy AND L.INVNUM =:sInvNum"),
            QStringLiteral("AND T.CLIENTCOY = L.CLIENTCOY AND T.CONTCODE = L.CONCODE")});
  // The first row is enough, because the query ties all its rows to the client through this same
  // key.
  q.setString(QStringLiteral("sClientCoy"), invoiceQu_.valueAt(0, CBInvoice::CLIENTCOY).toString());
  q.setString(QStringLiteral("sInvNum"), sInvoiceNo);
  q.open();
  // An invoice linked to several contacts uses the first row returned; the query sets no order
  // among them.
  if (q.isEmpty()) return;
  Contact c;
  c.firstName = q.asString(Contacts::FIRSTNAME);
  c.lastName = q.asString(Contacts::LASTNAME);
  c.postAddr[0] = q.asString(Contacts::POSTADDR1);
  c.postAddr[1] = q.asString(Contacts::POSTADDR2);
  c.postAddr[2] = q.asString(Contacts::POSTADDR3);
  c.postZone = q.asString(Contacts::POSTZONE);
  c.homeAddr[0] = q.asString(Contacts::HOMEADDR1);
  c.homeAddr[1] = q.asString(Contacts::HOMEADDR2);
  c.homeAddr[2] = q.asString(Contacts::HOMEADDR3);
  contact_ = c;
}

QString InvoiceLayout::lineText(const Ctx& c) const {
  if (!lineTexts_) return {};
  const QVariant n = c.value(InvDetail::INVLINENUM);
  return lineTexts_->readString(c.text(CBInvoice::INVOICENO), QString::number(n.toLongLong()));
}

QString InvoiceLayout::lineAmount(const Ctx& c) const { return money(lineValue(c)); }

double InvoiceLayout::lineValue(const Ctx& c) const {
  // Trimmed so that padding around the stored code does not defeat the comparisons below.
  const QString kind = c.text(InvDetail::DETTYPE).trimmed();
  // Labour and plant lines store no NETAMT: their amount is LINEAMT whatever the company.
  const bool net = !registered() && kind != u"E" && kind != u"P";
  // For an unregistered company a stock line gives NETAMT, but a line of type "E" or "P" gives
  // LINEAMT. A registered company gets LINEAMT for every type. The value is returned unrounded;
  // lineAmount() does the formatting.
  return c.number(net ? InvDetail::NETAMT : InvDetail::LINEAMT);
}

bool InvoiceLayout::zeroRated(const Ctx& c) { return c.number(CBInvoice::ZERORATED) == 1; }

}  // namespace layouts
