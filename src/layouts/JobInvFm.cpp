/*
 * Lays out a project invoice within InvoiceLayout's frame: the base class takes the line columns
 * and band heights, then the constructor fills the addressee, after-lines and summary bands. Items
 * are placed once, at construction, but their values are worked out at printing, so inputs set
 * later and the company read by the preparation still reach the page.
 */
#include "layouts/JobInvFm.h"

#include "data/tables/CBInvoice.h"
#include "data/tables/Clients.h"

namespace layouts {

namespace CBInvoice = data::tables::CBInvoice;
namespace Clients = data::tables::Clients;

namespace {

constexpr double kWidth = 190.0;
constexpr double kRow = 5.0;

LineDesign design() {
  LineDesign d;
  // A long description wraps and its band grows from the 6.3 mm set below. Total ends at 180.2,
  // the same edge as the tax and payable amounts (140 + 40.2), so the figures line up.
  d.columns = {{LineContent::kDescription, QStringLiteral("Description "), 12.7, 142.1,
                Qt::AlignLeft, true, 147.0},
               {LineContent::kLineAmt, QStringLiteral("Total"), 148.4, 180.2, Qt::AlignRight}};
  d.bandHeight = 6.3;
  d.headingsHeight = 6.3;
  return d;
}

InvoiceFrame frame() {
  InvoiceFrame f;
  f.headerHeight = 43.1;
  f.block.name = report::boldFont(16);
  f.block.phoneAlone = QStringLiteral("Phone : ");
  f.logo = false;
  f.client = ClientRead::kAddressWithJob;
  f.addresseeHeight = 52.9;
  f.afterLinesHeight = 9.5;
  f.summaryHeight = 18.0;
  return f;
}

}  // namespace

TJobInvoice::TJobInvoice(QWidget* owner) : InvoiceLayout(owner, design(), frame()) {
  buildParticulars();
  buildFoot();
}

void TJobInvoice::buildParticulars() {
  report::Band& b = addressee();
  const report::FontSpec plain = report::plainFont(10);
  b.addText({10.6, 2.1, 10, kRow}, QStringLiteral("To :"));
  // One name line: the contact's in place of the client's.
  b.addComputed(
      {21.2, 2.1, 100, kRow},
      [this](const Ctx& c) { return bUseContact ? contactName() : c.text(Clients::FULLNAME); },
      report::boldFont(10));
  const double addrTops[] = {12.7, 19.1, 25.4};
  // The third line is held to 33 mm because the post code shares its row: 21.2 + 33 ends at 54.2,
  // just short of the code at 55.0.
  for (int i = 0; i < 3; ++i)
    b.addComputed({21.2, addrTops[i], i < 2 ? 100.0 : 33.0, kRow},
                  [this, i](const Ctx&) { return address().line[i]; });
  b.addComputed({55.0, 25.4, 30, kRow}, [this](const Ctx&) { return address().zone; });
  // Passing bUseContact empties the caption and block when the name line already shows the
  // contact, so the contact is not named twice.
  b.addComputed({10.6, 31.8, 10, kRow}, [this](const Ctx&) { return contactCaption(bUseContact); });
  report::Item& contact = b.addComputed({21.2, 31.8, 100, kRow},
                                        [this](const Ctx&) { return contactBlock(bUseContact); });
  contact.stretch = true;
  contact.wordWrap = true;
  report::FontSpec desc = report::boldFont(10);
  desc.underline = true;
  b.addField({0, 46.6, kWidth, kRow}, CBInvoice::DESC, {}, desc, Qt::AlignHCenter);

  report::FontSpec title = report::boldFont(14);
  title.family = QStringLiteral("Verdana");
  b.addComputed(
      {139.7, 2.1, 50.3, 7}, [this](const Ctx& c) { return documentTitle(c); }, title);
  // Caption and number test the same condition, so they print together or not at all; a zero-rated
  // invoice shows neither, even for a registered company.
  b.addComputed({129.1, 10.6, 34, kRow}, [this](const Ctx& c) {
    return taxInvoice(c) ? QStringLiteral("G.S.T. Number :") : QString();
  });
  b.addComputed(
      {163.0, 10.6, 27, kRow},
      [this](const Ctx& c) { return taxInvoice(c) ? company().gstNumber : QString(); }, plain);
  constexpr double kLabels = 129.1, kValues = 184.7;
  addParticular(
      b, 16.9, QStringLiteral("Invoice Number :"),
      [](const Ctx& c) { return c.text(CBInvoice::INVOICENO); }, kLabels, kValues);
  addParticular(
      b, 23.3, QStringLiteral("Job Card :"),
      [](const Ctx& c) { return c.text(CBInvoice::CLIJOBNO); }, kLabels, kValues);
  addParticular(
      b, 29.6, QStringLiteral("Date :"),
      [](const Ctx& c) { return dateText(c.value(CBInvoice::INVDATE)); }, kLabels, kValues);
  addParticular(
      b, 36.0, QStringLiteral("Payment due :"),
      [](const Ctx& c) { return dateText(c.value(CBInvoice::DUEDATE)); }, kLabels, kValues);
}

void TJobInvoice::buildFoot() {
  // The tax line with the stamp, only on a tax invoice.
  report::Band& tax = afterLines();
  const report::FontSpec bold = report::boldFont(10);
  // gstExclusive changes only the wording; INVGST prints as stored either way. The choice waits
  // until printing because the company is read afresh for each rendering.
  tax.addComputed(
      {23.3, 1.5, 34, kRow},
      [this](const Ctx&) {
        return company().gstExclusive ? QStringLiteral("Plus G.S.T. :")
                                      : QStringLiteral("Includes G.S.T. of : ");
      },
      bold);
  tax.addComputed(
      {140, 1.5, 40.2, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVGST)); }, bold,
      Qt::AlignRight);
  // The stamp starts in the gap between the caption, which ends at 23.3 + 34 = 57.3, and the
  // amount at 140.
  addStamp(tax, {58.7, 0.3});

  report::Band& s = summaryBand();
  report::FontSpec due = bold;
  due.underline = true;
  s.addText({23.3, 1.0, 40, kRow}, QStringLiteral("Total Payable : "), due);
  s.addComputed(
      {140, 1.0, 40.2, kRow}, [](const Ctx& c) { return money(c.number(CBInvoice::INVAMOUNT)); },
      due, Qt::AlignRight);
  s.addComputed(
      {0, 7.7, kWidth, kRow}, [this](const Ctx&) { return sComment; }, bold, Qt::AlignHCenter);
}

}  // namespace layouts
