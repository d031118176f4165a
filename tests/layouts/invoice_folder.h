/*
 * Fills a data folder with one company, client and invoice whose amounts agree, then builds
 * layouts pointed at them and searches the rendered result. SetUp writes the base rows through the
 * same helpers that tests call to add more. Rows are tied together by composed keys such as
 * "SMITH-1" and "1001-SMITH-1", so the helpers must be given matching codes. The search functions
 * work on a finished document and hand out pointers into it.
 */
#pragma once
// The data folder the invoice layouts' tests print from: a registered company (prices inclusive
// of GST), client SMITH with a postal address, and invoice 1001 of two lines (a stock line and a
// delivery line with no unit price); helpers to add more, a logo and a header layout, and to read
// what a rendering placed.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/ini_file.h"
#include "layouts/CliInvFm.h"
#include "report/document.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace layouts::invoicetest {

using report::Document;
using report::PlacedItem;

constexpr double kMargin = 10.0;

// The first text item reading `text` exactly, on any page; null when none.
inline const PlacedItem* findText(const Document& doc, const QString& text) {
  // The pointer refers to an item inside doc, so it lasts as long as that document is alive and
  // unchanged.
  for (const report::Page& p : doc.pages)
    for (const PlacedItem& i : p.items)
      if (i.kind == report::ItemKind::Text && i.text == text) return &i;
  return nullptr;
}

// Takes the first image in page order, whatever its band; null means that no page has one.
inline const PlacedItem* findImage(const Document& doc) {
  for (const report::Page& p : doc.pages)
    for (const PlacedItem& i : p.items)
      if (i.kind == report::ItemKind::Image) return &i;
  return nullptr;
}

// Drops the vertical flags, so the result can be compared directly with a value such as
// Qt::AlignRight.
inline Qt::Alignment horizontal(const PlacedItem& i) { return i.align & Qt::AlignHorizontal_Mask; }

// The texts a page placed, in order; only those of bands of `band` when given.
inline QStringList texts(const report::Page& p,
                         std::optional<report::BandKind> band = std::nullopt) {
  // Empty strings are kept. Tests rely on this to see that an item was placed with nothing in it,
  // and to pick texts by index.
  QStringList out;
  for (const PlacedItem& i : p.items)
    if (i.kind == report::ItemKind::Text && (!band || i.band == *band)) out << i.text;
  return out;
}

// The texts of the whole document, of bands of `band` only.
inline QStringList bandTexts(const Document& doc, report::BandKind band) {
  // Pages are joined in order, so a band printed on two pages contributes its texts twice.
  QStringList out;
  for (const report::Page& p : doc.pages) out << texts(p, band);
  return out;
}

class InvoiceFolder : public ::testing::Test {
 protected:
  // The figures have to agree: lines of 900.00 and 50.00 make the invoice's 950.00, and 117.39 is
  // the 15% GST contained in 900.00 (900 x 15 / 115). The tests compare the printed amounts with
  // these.
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Harbour Joinery Ltd"},
                             {"COYDESC", "Kitchens and joinery"},
                             {"ADDRESS1", "12 Wharf Road"},
                             {"ADDRESS2", "Onehunga"},
                             {"ADDRESS3", "Auckland 1061"},
                             {"PHONENO", "09 634 1234"},
                             {"FAXNO", ""},
                             {"SIGNAME", "www.harbourjoinery.co.nz"},
                             {"GSTENABLED", 1},
                             {"GSTEXCL", 0},
                             {"GSTNUMBER", "123-456-789"}});
    addClient("SMITH", "John Smith");
    addInvoice("1001", "SMITH", 1);
    addLine("1001", 1, 1,
            {{"STOCKNO", "CAB60"},
             {"LINEDESC", "Base cabinet 600"},
             {"LINEUNITS", 2.0},
             {"LINEITEM", "ea"},
             {"UNITCHAR", 450.0},
             {"LINEAMT", 900.0},
             {"NETAMT", 900.0},
             {"LINEGST", 117.39}});
    // The unit charge is an explicit 0.0 beside an amount of 50.00, which gives the tests a line
    // whose unit rate prints as "0.00".
    addLine("1001", 2, 1,
            {{"LINEDESC", "Delivery"},
             {"LINEUNITS", 1.0},
             {"UNITCHAR", 0.0},
             {"LINEAMT", 50.0},
             {"NETAMT", 50.0}});
  }

  void addClient(const QString& code, const QString& name, int coy = 1) {
    // For client SMITH of company 1 this is "SMITH-1". The invoice and contact helpers build the
    // same key, so the format must stay the same in all of them.
    const QString link = code + "-" + QString::number(coy);
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", QString::number(coy)},
                          {"CLIENTCOY", link},
                          {"FULLNAME", name}});
    // The postal address goes into this second table, under the same key as the client's name.
    df.addRow("Cliwip", {{"CLICODE", code},
                         {"COYCODE", QString::number(coy)},
                         {"CLIENTCOY", link},
                         {"POSTADDR1", "PO Box 77"},
                         {"POSTADDR2", "Remuera"},
                         {"POSTADDR3", "Auckland"},
                         {"POSTZONE", "1541"},
                         {"PHONENUM", "021 555 0101"}});
  }
  void addInvoice(const QString& no, const QString& client, int coy,
                  const testsupport::FieldValues& more = {}) {
    // INVCLICOY comes out as "1001-SMITH-1", the key addLine repeats on each line. The amounts are
    // fixed defaults and are not summed from the lines.
    testsupport::FieldValues v = {{"INVOICENO", no},
                                  {"CLICODE", client},
                                  {"COYCODE", QString::number(coy)},
                                  {"CLIENTCOY", client + "-" + QString::number(coy)},
                                  {"INVCLICOY", no + "-" + client + "-" + QString::number(coy)},
                                  {"INVDATE", QDate(2026, 11, 3)},
                                  {"DUEDATE", QDate(2026, 12, 20)},
                                  {"DESC", "Kitchen cabinets"},
                                  {"CLIJOBNO", "J100"},
                                  {"INVAMOUNT", 950.0},
                                  {"INVGST", 123.91},
                                  {"STATUS", "U"}};
    // Extra fields follow the defaults, so a field named in both reaches addRow twice, the default
    // first.
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("CBInvoice", v);
  }
  void addLine(const QString& no, int n, int coy, const testsupport::FieldValues& more,
               const QString& client = "SMITH") {
    // The client is part of the key, so lines of an invoice for anyone but SMITH need the last
    // argument.
    testsupport::FieldValues v = {{"INVNUM", no},
                                  {"INVLINENUM", n},
                                  {"COYCODE", coy},
                                  {"CLICODE", client},
                                  {"INVCLICOY", no + "-" + client + "-" + QString::number(coy)}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("InvDetail", v);
  }
  // The invoice's contact Jane Doe, with a postal and a home address.
  void addContact() {
    // Ties contact "JD" to the invoice. The code is stored as CONCODE here and as CONTCODE in the
    // contact's own row, and the two values must match.
    df.addRow("CBInvCon", {{"COYCODE", 1},
                           {"CLICODE", "SMITH"},
                           {"CONCODE", "JD"},
                           {"INVNUM", "1001"},
                           {"CLIENTCOY", "SMITH-1"}});
    df.addRow("Contacts", {{"COYCODE", 1},
                           {"CLIENTCOY", "SMITH-1"},
                           {"CLICODE", "SMITH"},
                           {"CONTCODE", "JD"},
                           {"FIRSTNAME", "Jane"},
                           {"LASTNAME", "Doe"},
                           {"POSTADDR1", "PO Box 9"},
                           {"POSTADDR2", "Newmarket"},
                           {"POSTADDR3", "Auckland"},
                           {"POSTZONE", "1149"},
                           {"HOMEADDR1", "4 Home Street"},
                           {"HOMEADDR3", "Epsom"}});
  }
  std::filesystem::path images() const { return df.path() / "images"; }
  void addLogo(bool withEntry = true) {
    // Has to come first, because QImage::save does not create missing folders.
    std::filesystem::create_directories(images());
    QImage logo(96, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QString::fromStdString((images() / "logo.bmp").string()), "BMP"));
    common::IniFile ini(images() / "Imageloc.ini");
    // Without an entry the key is still written, with an empty path, and the bitmap stays on disk.
    ASSERT_TRUE(ini.writeString(
        u"1", u"Logo",
        withEntry ? QString::fromStdString((images() / "logo.bmp").string()) : QString()));
  }
  void writeFormat(const QString& text) {
    // Opening with WriteOnly truncates, so a second call replaces the earlier format. The file is
    // closed when f goes out of scope, before the caller can render.
    QFile f(QString::fromStdString((df.path() / "InvoiceFormat.ini").string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
  }
  // Returns the layout unrendered, so the caller can still set flags such as bPaid. Any L will do
  // that can be built from nullptr and has these three fields.
  template <class L = TClientInvoice>
  static std::unique_ptr<L> layout(const QString& no = "1001", const QString& client = "SMITH") {
    auto l = std::make_unique<L>(nullptr);
    l->iCoyCode = 1;
    l->sInvoiceNo = no;
    l->sCliCode = client;
    return l;
  }

  // As a member it is constructed before SetUp writes any row, and it lasts until the test object
  // is destroyed.
  testsupport::DataFolder df;
};

}  // namespace layouts::invoicetest
