/*
 * Builds the bands of a client statement once, in the constructor, and fills them from shared
 * members as they print. Each rendering starts with prepare(), which reads the company, sets the
 * heading texts and has the member open its rows through prepareRows(). For each row the client
 * band clears client_ and figures_ and calls startClient(), and the totals band then prints those
 * figures. The slip prints from its own copy, slip_, because client_ may already belong to the
 * next statement when a page ends. Items the design leaves out stay null pointers and are tested
 * before use.
 */
#include "layouts/StatementLayout.h"

#include <algorithm>

#include "clients/ClientAddress.h"
#include "common/format.h"
#include "common/rounding.h"
#include "data/query.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "layouts/InvNoteRules.h"

namespace layouts {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

namespace {

using Ctx = report::PrintContext;

constexpr double kWidth = 195.9;  // Letter, 10 mm margins
constexpr double kRow = 5.0;
constexpr double kPageHeader = 9.0;
constexpr double kTitleHeight = 30.0;
// The logo ends at 1 + 26 = 27, where the dividing line is drawn, 2 mm above the client's part.
constexpr double kCompanyTop = 29.0;  // the client's part of a band that opens with the company
constexpr double kClientHeight = 31.0;
constexpr double kTotalsHeight = 20.0;
constexpr double kNotesTop = 19.0;
constexpr double kSlipHeight = 44.0;
constexpr double kLabels = 110.0;  // labels on the right; their values end at kWidth

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

// Members are initialised in the order the class declares them: ownConn_ before conn_, which may
// point into it, and conn_ before clientsQu_, which is built on *conn_. Changing that order would
// use a pointer not yet set. `design` is moved from, so everything after reads design_.
StatementLayout::StatementLayout(QWidget* owner, data::Connection* conn, StatementDesign design)
    : owner_(owner),
      design_(std::move(design)),
      ownConn_(conn ? nullptr : std::make_unique<data::Connection>()),
      conn_(conn ? conn : ownConn_.get()) {
  page.size = report::PageSetup::kLetter;
  reportTitle = QStringLiteral("Client statement");
  printIfEmpty = false;
  // prepare() waits for the rendering because it calls the member's overrides, which cannot be
  // reached while this base is being constructed, and because the inputs are not set yet.
  beforeReport = [this] { prepare(); };

  report::Band& header = addPageHeader(kPageHeader);
  name_ = &header.addText({0, 0, kWidth, 8}, QString(), report::boldFont(14), Qt::AlignHCenter);
  buildTitle();
  buildClientBand();
  buildTotals();
  buildSlip();
  // The block takes copies of the item pointers, so it is made after the build methods have set
  // them; made earlier, it would hold nulls.
  CompanyBlock::Items items;
  items.name = name_;
  items.desc = title_;
  std::copy(std::begin(addr_), std::end(addr_), items.addr);
  items.logo = logo_;
  block_ = std::make_unique<CompanyBlock>(items);
}

StatementLayout::~StatementLayout() = default;

void StatementLayout::buildTitle() {
  // Without a title band, buildClientBand() places the title, address and logo instead.
  if (!design_.titleBand) return;
  report::Band& t = addTitle(kTitleHeight);
  if (design_.logo) logo_ = &t.addImage({2.1, 0, 60, 28}, QImage());
  title_ = &t.addText({0, 1, kWidth, 6}, QString(), report::boldFont(12), Qt::AlignHCenter);
  // Four lines here, the last for the phone. The client band has room for three, so addr_[3] stays
  // null in that design.
  for (int i = 0; i < 4; ++i)
    addr_[i] = &t.addText({0, 8 + i * kRow, kWidth, kRow}, QString(), report::plainFont(10),
                          Qt::AlignRight);
}

void StatementLayout::buildClientBand() {
  // One statement per row: a group whose key changes at every row.
  report::Group& statement = addGroup([](const Ctx& c) { return QVariant(c.rowNumber()); });
  // The client's items are placed from `top`: the band is 31 high under a title band, and 29 + 31
  // = 60 when it carries the company too.
  const double top = design_.titleBand ? 0 : kCompanyTop;
  report::Band& b = statement.addHeader(top + kClientHeight);
  b.startNewPage = design_.pagePerStatement;
  if (!design_.titleBand) {
    if (design_.logo) logo_ = &b.addImage({2.1, 1, 60, 26}, QImage());
    report::FontSpec title = report::boldFont(12);
    title.underline = true;
    title_ = &b.addText({0, 1, kWidth, 6}, QString(), title, Qt::AlignHCenter);
    for (int i = 0; i < 3; ++i)
      addr_[i] = &b.addText({0, 9 + i * kRow, kWidth, kRow}, QString(), report::plainFont(10),
                            Qt::AlignRight);
    b.addLine({0, top - 2}, {kWidth, top - 2}, 0.3);
  }
  // Runs before the band's items are worked out, so they show the new client. Clearing first means
  // that whatever startClient() leaves unset prints empty or as zero, not as the previous
  // client's.
  b.beforePrint = [this](Ctx& c) {
    client_ = {};
    figures_ = {};
    startClient(c);
    return true;
  };
  // Rule (2): the slip follows the statement once its band is on its page.
  b.afterPrint = [this](Ctx&) { slip_ = {client_.code, figures_.due, false}; };

  report::Item& name = b.addComputed(
      {0, top + 1, 100, kRow}, [this](const Ctx&) { return client_.fullName; },
      report::boldFont(10));
  name.wordWrap = true;
  for (int i = 0; i < 4; ++i)
    b.addComputed({0, top + 6 + i * kRow, 100, kRow},
                  [this, i](const Ctx&) { return i < 3 ? client_.postAddr[i] : client_.postZone; });
  const report::FontSpec bold = report::boldFont(10);
  b.addComputed({kLabels, top + 1, 40, kRow}, [this](const Ctx&) {
    return registered_ ? QStringLiteral("G.S.T. Number :") : QString();
  });
  b.addComputed(
      {kLabels + 40, top + 1, kWidth - kLabels - 40, kRow},
      [this](const Ctx&) { return registered_ ? company_.gstNumber : QString(); }, {},
      Qt::AlignRight);
  b.addComputed(
      {kLabels, top + 7, kWidth - kLabels, kRow},
      [this](const Ctx&) { return registered_ ? design_.taxInvoiceLine : QString(); }, bold);
  b.addComputed({kLabels, top + 13, kWidth - kLabels, kRow},
                [this](const Ctx&) { return periodLine_; });
}

// The test is on the rounded total: 0.004 due counts as nothing, whatever the tax, while a credit
// of -110.00 with tax of -10.00 keeps its -10.00.
double StatementLayout::dueTax() const {
  // Nothing due has no GST in it either.
  return common::roundCents(figures_.due) == 0 ? 0 : common::roundCents(figures_.tax);
}

void StatementLayout::buildTotals() {
  // Takes the group added last, so buildClientBand() must run before this, with no other group
  // added in between.
  report::Band& t = groups().back()->addFooter(kTotalsHeight);
  t.addLine({kLabels, 0.3}, {kWidth, 0.3});
  t.addComputed({0, 1, 60, kRow}, [this](const Ctx&) {
    return showThanks() ? QStringLiteral("Payments received (thank you):") : QString();
  });
  t.addComputed(
      {60, 1, 25, kRow},
      [this](const Ctx&) { return showThanks() ? money(figures_.paid) : QString(); }, {},
      Qt::AlignRight);
  struct Line {
    double top;
    QString caption;
    report::ComputeFn value;
    report::FontSpec font;
  };
  report::FontSpec total = report::boldFont(10);
  total.underline = true;
  // Rounding comes before subtracting. With 10.004 due and tax of 1.006 the parts print as 8.99
  // and 1.01, which make 10.00; the raw difference, 8.998, would print as 9.00 and the sum would
  // be a cent out.
  const Line lines[] = {
      // The two parts add to the total due as printed (rule (4)), a credit's GST with its sign.
      {1,
       design_.exclCaption,
       [this](const Ctx&) { return money(common::roundCents(figures_.due) - dueTax()); },
       {}},
      {6, design_.taxCaption, [this](const Ctx&) { return money(dueTax()); }, {}},
      {12, design_.dueCaption, [this](const Ctx&) { return money(figures_.due); }, total},
  };
  for (const Line& l : lines) {
    t.addText({kLabels, l.top, 50, kRow}, l.caption, l.font);
    t.addComputed({kLabels + 50, l.top, kWidth - kLabels - 50, kRow}, l.value, l.font,
                  Qt::AlignRight);
  }
  if (!design_.notes) return;
  // Starts at 19, below the total due, which ends at 17, and grows with the number of notes, one
  // to a line.
  report::Item& notes = t.addComputed({0, kNotesTop, kWidth, kRow},
                                      [this](const Ctx&) { return notesText_.join(u'\n'); });
  notes.stretch = true;
  notes.wordWrap = true;
}

void StatementLayout::buildSlip() {
  report::Band& s = addPageFooter(kSlipHeight);
  // Rule (2): once per statement, on the page its band printed on.
  s.beforePrint = [this](Ctx&) {
    // For a statement of three pages, page 1 prints the slip and sets the flag, and pages 2 and 3
    // are refused until the next client band replaces slip_.
    if (!bInclSlip || slip_.printed) return false;
    slip_.printed = true;
    return true;
  };
  s.addLine({0, 1}, {kWidth, 1}, 0.2);
  const report::FontSpec bold = report::boldFont(10);
  s.addText({0, 2, kWidth, kRow}, QStringLiteral("PLEASE DETACH AND RETURN WITH PAYMENT"),
            report::plainFont(8), Qt::AlignHCenter);
  s.addText({0, 8, 80, kRow}, QStringLiteral("PAYMENT SLIP"), bold);
  // The slip is returned with the money: it names the company whatever the letterhead.
  s.addComputed(
      {0, 15, 100, kRow}, [this](const Ctx&) { return company_.busName; }, bold);
  s.addComputed({0, 20, 100, kRow}, [this](const Ctx&) { return company_.address1; });
  s.addComputed({0, 25, 100, kRow}, [this](const Ctx&) { return company_.address2; });
  s.addComputed({0, 30, 100, kRow}, [this](const Ctx&) { return company_.address3; });
  s.addComputed({kLabels, 15, kWidth - kLabels, kRow},
                [this](const Ctx&) { return QStringLiteral("Client Code : ") + slip_.code; });
  s.addText({kLabels, 20, 40, kRow}, QStringLiteral("Date printed :"));
  s.addComputed(
      {kLabels + 40, 20, kWidth - kLabels - 40, kRow},
      [](const Ctx& c) { return common::shortDate(c.printDate()); }, {}, Qt::AlignRight);
  s.addText({kLabels, 25, 40, kRow}, QStringLiteral("Total due :"), bold);
  // Prints slip_.due and not figures_.due, which startClient() may already have changed for a
  // statement that begins on the next page.
  s.addComputed(
      {kLabels + 40, 25, kWidth - kLabels - 40, kRow},
      [this](const Ctx&) { return money(slip_.due); }, bold, Qt::AlignRight);
  s.addText({kLabels, 33, kWidth - kLabels, kRow},
            QStringLiteral("Amount paid : ____________________"));
}

void StatementLayout::prepare() {
  // A borrowed connection is left as its owner set it; only the layout's own is configured and
  // connected here.
  if (ownConn_) {
    ownConn_->setHideDeleted(true);
    ownConn_->connect();
  }
  // The optional is kept beside company_, since the heading and the logo step below must tell a
  // company that was not found from one with empty fields.
  const auto company = data::readCompany(*conn_, coyCode());
  company_ = company.value_or(data::Company());
  registered_ = company_.gstEnabled;
  // A fresh Slip has `printed` true, so no slip can print before a client band has supplied its
  // figures.
  slip_ = {};
  client_ = {};
  figures_ = {};
  periodLine_.clear();

  // The company's lines; empty on letterhead, which only the slip ignores.
  const bool blank = bLetterHead || !company;
  name_->text = blank ? QString() : company_.busName;
  // Letterhead empties the title of the title band only; "Statement" in the client band still
  // prints.
  title_->text = design_.titleBand && bLetterHead ? QString()
                 : design_.titleBand              ? QStringLiteral("Client Statement.")
                                                  : QStringLiteral("Statement");
  const QString lines[4] = {company_.address1, company_.address2, company_.address3,
                            company_.phoneNo};
  // The null test covers the phone line, which has no item when there is no title band.
  for (int i = 0; i < 4; ++i)
    if (addr_[i]) addr_[i]->text = blank ? QString() : lines[i];

  if (logo_) {
    const bool fileOnly = logoFileOnly();
    // fileOnly switches four arguments together: the letterhead flag is passed as false, so the
    // logo is not held back by it, and the test and the last two flags change with it.
    block_->logoStep(
        owner_, conn_->folder(), company ? company_.coyCode : coyCode(),
        fileOnly ? false : bLetterHead,
        fileOnly ? CompanyBlock::LogoTest::kFileOnly : CompanyBlock::LogoTest::kImageLocEntry,
        fileOnly, !fileOnly);
  }
  applyHeaderLayout();
  // Cleared before prepareRows(), as a member need not call setNotes(); otherwise the notes of an
  // earlier rendering would print again.
  notesText_.clear();
  prepareRows();
}

void StatementLayout::applyHeaderLayout() {
  block_->applyHeaderFormat(conn_->folder(), bLetterHead);
}

void StatementLayout::setNotes(bool include) {
  notesText_ = include && design_.notes ? companyNotes(*conn_, coyCode()) : QStringList();
}

void StatementLayout::openClientRows(const QString& code) {
  // The query is a member used again at each rendering, so the earlier result is closed before the
  // text and parameters are set.
  clientsQu_.close();
  clientsQu_.setSql(clientSql(QStringLiteral("ORDER BY C.FULLNAME")));
  clientsQu_.setString(QStringLiteral("iCoyCode"), iCoyCode.trimmed());
  clientsQu_.setString(QStringLiteral("CliCode"), code);
  clientsQu_.open();
  setDataSource(&clientRows_);
}

// Reads the row being printed, so it belongs in startClient() after openClientRows(), whose SQL
// selects these columns.
void StatementLayout::clientFromRow(const report::PrintContext& c) {
  client_.code = c.text(Clients::CLICODE);
  client_.fullName = c.text(Clients::FULLNAME);
  client_.postAddr[0] = c.text(Cliwip::POSTADDR1);
  client_.postAddr[1] = c.text(Cliwip::POSTADDR2);
  client_.postAddr[2] = c.text(Cliwip::POSTADDR3);
  client_.postZone = c.text(Cliwip::POSTZONE);
}

// Both callers must set iCoyCode and CliCode. The join on CLIENTCOY drops a client that has no
// CLIWIP row, and `order` goes last, empty when no sorting is wanted.
QStringList StatementLayout::clientSql(const QString& order) {
  return {QStringLiteral("SELECT C.CLICODE, C.CLIENTCOY, C.FULLNAME,"),
          clients::documentAddressSql(QStringLiteral("W")) +
              QStringLiteral(", W.POSTZONE FROM CLIENTS C, CLIWIP W"),
          QStringLiteral("WHERE C.COYCODE =:iCoyCode AND C.CLICODE =:CliCode"),
          QStringLiteral("AND W.CLIENTCOY = C.CLIENTCOY"), order};
}

bool StatementLayout::readClient(const QString& code) {
  client_ = {};
  client_.code = code;
  // A local query, so looking up a client does not disturb clientsQu_ or the row it stands on.
  data::Query q(*conn_);
  q.setSql(clientSql({}));
  q.setString(QStringLiteral("iCoyCode"), iCoyCode.trimmed());
  q.setString(QStringLiteral("CliCode"), code);
  q.open();
  if (q.isEmpty()) return false;
  client_.fullName = q.asString(Clients::FULLNAME);
  client_.postAddr[0] = q.asString(Cliwip::POSTADDR1);
  client_.postAddr[1] = q.asString(Cliwip::POSTADDR2);
  client_.postAddr[2] = q.asString(Cliwip::POSTADDR3);
  client_.postZone = q.asString(Cliwip::POSTZONE);
  return true;
}

}  // namespace layouts
