/*
 * Writes the parts of a client's account (invoices, receipts, write-offs, notes) as raw rows, and
 * reads statements back from the rendered document. Nothing is calculated on the way in: amounts
 * and GST are stored as passed, so a test can set up figures that do not agree. The rows share the
 * client key, for example "SMITH-1". The readers rebuild structure from the placed items, using
 * their band, band print and position to find the value beside a caption or the rows of a list.
 */
#pragma once
// Rows of a client's account written straight into their tables, and read-back helpers, for the
// tests of the statement layouts.

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QImage>
#include <cmath>

#include "common/ini_file.h"
#include "report/document.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"

namespace layouts::statement_testing {

using report::Document;
using report::PlacedItem;

class StatementFixture : public ::testing::Test {
 protected:
  // Prepares the company row alone; each test adds its own client and account. At 15 percent, an
  // invoice of 230.00 contains 30.00 of GST (230 x 15 / 115).
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Harbour Joinery Ltd"},
                             {"ADDRESS1", "12 Wharf Road"},
                             {"ADDRESS2", "Onehunga"},
                             {"ADDRESS3", "Auckland 1061"},
                             {"PHONENO", "09 634 1234"},
                             {"GSTENABLED", 1},
                             {"GSTPERCENT", 15.0},
                             {"GSTNUMBER", "123-456-789"}});
  }

  void addClient(const QString& code, const QString& name, int coy = 1, bool wip = true) {
    const QString link = code + "-" + QString::number(coy);
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", QString::number(coy)},
                          {"CLIENTCOY", link},
                          {"FULLNAME", name}});
    // With wip false the client has a name but no address row.
    if (!wip) return;
    df.addRow("Cliwip", {{"CLICODE", code},
                         {"COYCODE", QString::number(coy)},
                         {"CLIENTCOY", link},
                         {"POSTADDR1", "PO Box 77"},
                         {"POSTADDR2", "Remuera"},
                         {"POSTADDR3", "Auckland"},
                         {"POSTZONE", "1541"}});
  }
  // An invoice: its header (with `desc`) and its debtor row.
  void addInvoice(int no, const QString& client, const QDate& due, double amount, double gst,
                  const QString& desc = {}, const testsupport::FieldValues& debtor = {},
                  int coy = 1) {
    const QString c = QString::number(coy);
    // The invoice number is stored as text here and as an integer in the debtor row below.
    df.addRow("CBInvoice", {{"INVOICENO", QString::number(no)},
                            {"CLICODE", client},
                            {"COYCODE", c},
                            {"CLIENTCOY", client + "-" + c},
                            {"INVCLICOY", QString::number(no) + "-" + client + "-" + c},
                            {"DUEDATE", due},
                            {"DESC", desc},
                            {"INVAMOUNT", amount},
                            {"INVGST", gst},
                            {"STATUS", "U"}});
    testsupport::FieldValues v = {
        {"INVOICENO", no}, {"CLICODE", client}, {"COYCODE", c},    {"CLIENTCOY", client + "-" + c},
        {"DUEDATE", due},  {"AMOUNT", amount},  {"GSTAMOUNT", gst}};
    // Extra fields reach the debtor row and not the header. With AMTPAID 115.00, TOTCREDIT 23.00
    // and WROFF 11.50 on an invoice of 230.00, 80.50 remains due; its GST is 80.50 x 30 / 230 =
    // 10.50, which leaves 70.00 without GST.
    v.insert(v.end(), debtor.begin(), debtor.end());
    df.addRow("Debtors", v);
  }
  // The GST is stored as given and not derived from the amount. A test can therefore record 30.00
  // beside a part payment of 115.00, whose proportional share would be 15.00.
  void addReceipt(const QString& client, const QDate& on, double amount, double gst,
                  const QString& invoice = "1", const QString& payee = "C", int coy = 1) {
    df.addRow("Tranjou", {{"CLICODE", client},
                          {"COYCODE", QString::number(coy)},
                          {"CLIENTCOY", client + "-" + QString::number(coy)},
                          {"INVOICENO", invoice},
                          {"PAYEE", payee},
                          {"NARRATIVE", "Thank you"},
                          {"PAY_DATE", on},
                          {"AMOUNT", amount},
                          {"GSTAMT", gst}});
  }
  // Company 1 and invoice "1" are fixed, so a write-off against another invoice has to be added
  // through df.addRow.
  void addWriteOff(const QString& client, const QDate& on, double amount, double gst) {
    df.addRow("Writeoff", {{"CLICODE", client},
                           {"COYCODE", "1"},
                           {"CLIENTCOY", client + "-1"},
                           {"INVOICENO", "1"},
                           {"NARRATIVE", "Bad debt"},
                           {"ENT_DATE", on},
                           {"AMOUNT", amount},
                           {"GSTAMT", gst}});
  }
  // The kind is stored as its own field and the amount keeps the sign it is given. It also picks
  // the description: "DR" gives "Extra freight", anything else "Returned panel". No invoice number
  // is written.
  void addNote(const QString& client, const QString& kind, const QDate& on, double amount,
               double gst) {
    df.addRow("CBNotes", {{"CLICODE", client},
                          {"COYCODE", "1"},
                          {"CLIENTCOY", client + "-1"},
                          {"CRDR", kind},
                          {"CRDR_DATE", on},
                          {"CRDRAMOUNT", amount},
                          {"GSTAMT", gst},
                          {"DESC", kind == "DR" ? "Extra freight" : "Returned panel"}});
  }
  std::filesystem::path images() const { return df.path() / "images"; }
  void addLogo(bool withEntry) {
    std::filesystem::create_directories(images());
    QImage logo(96, 48, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QString::fromStdString((images() / "logo.bmp").string()), "BMP"));
    // Without an entry the bitmap exists but no Imageloc.ini is written, unlike a file whose Logo
    // key is empty.
    if (!withEntry) return;
    common::IniFile ini(images() / "Imageloc.ini");
    ASSERT_TRUE(
        ini.writeString(u"1", u"Logo", QString::fromStdString((images() / "logo.bmp").string())));
  }

  void writeFormat(const char* text) {
    QFile f(QString::fromStdString((df.path() / "InvoiceFormat.ini").string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes up to the terminating null. The file is not opened in text mode, so the line ends in
    // kFormat are left to it.
    f.write(text);
  }

  testsupport::DataFolder df;
};

// "[COYNAME] Right, 20 pt, underlined; [DESC] Left, 12 pt, italic; [ADDR] Center, bold; logo at
// 270 px."
inline constexpr const char* kFormat =
    "[COYNAME]\r\nPOS=Right\r\nsize=20\r\nstyle=U\r\n[DESC]\r\nPOS=Left\r\nsize=12\r\n"
    "style=I\r\n[ADDR]\r\nPOS=Center\r\nstyle=B\r\n[LOGO]\r\nLogoLoc=CENTER\r\nLogoPos=270\r\n";

inline Qt::Alignment alignOf(const PlacedItem& i) { return i.align & Qt::AlignHorizontal_Mask; }

// Looks at one page, so a test can check pages separately. The pointer is into p and must not
// outlive it.
inline const PlacedItem* imageOn(const report::Page& p) {
  for (const PlacedItem& i : p.items)
    if (i.kind == report::ItemKind::Image) return &i;
  return nullptr;
}

// The page is a zero-based index and -1 searches them all; an index past the last page gives null.
inline const PlacedItem* textItem(const Document& doc, const QString& text, int page = -1) {
  for (int p = 0; p < int(doc.pages.size()); ++p) {
    if (page >= 0 && p != page) continue;
    for (const PlacedItem& i : doc.pages[p].items)
      if (i.kind == report::ItemKind::Text && i.text == text) return &i;
  }
  return nullptr;
}

inline bool pageHasImage(const report::Page& p) {
  for (const PlacedItem& i : p.items)
    if (i.kind == report::ItemKind::Image) return true;
  return false;
}

// The texts printed on the line of each `caption` on `page` (any page: -1), right of it, in
// order of printing; one entry per caption printed.
inline QStringList textsBeside(const Document& doc, const QString& caption, int page = -1) {
  QStringList out;
  for (int p = 0; p < int(doc.pages.size()); ++p) {
    if (page >= 0 && p != page) continue;
    const auto& items = doc.pages[p].items;
    for (const PlacedItem& c : items) {
      // Each match of the caption adds its own entry, so a caption repeated on a later page shows
      // up as a longer list.
      if (c.kind != report::ItemKind::Text || c.text != caption) continue;
      const PlacedItem* best = nullptr;
      // Candidates share the caption's band print, have a top within 0.5 mm of it and end further
      // right; the leftmost wins. For a caption ending at 150, a text from 155 to 170 is chosen
      // over one from 175 to 195. Right edges are compared because a value's box may begin inside
      // the caption's box.
      for (const PlacedItem& i : items)
        if (i.kind == report::ItemKind::Text && &i != &c && i.bandPrint == c.bandPrint &&
            std::abs(i.rect.top() - c.rect.top()) < 0.5 && i.rect.right() > c.rect.right() &&
            (!best || i.rect.left() < best->rect.left()))
          best = &i;
      // The marker keeps the entries in step with the captions when one has nothing beside it.
      out << (best ? best->text : QStringLiteral("<none>"));
    }
  }
  return out;
}

// The texts of the rows of the list whose heading is `heading` (the items of the band prints
// between that heading and the list's footer), one string per row, cells joined by " | ".
inline QStringList listedRows(const Document& doc, const QString& heading) {
  QStringList out;
  QStringList row;
  // Declared outside the page loop, as are row and print, so a list that runs over a page break is
  // read as one.
  bool in = false;
  int print = -1;
  // Does nothing while no cells are held, so it can be called at the first row, at the footer and
  // at the end without adding empty rows.
  auto flush = [&] {
    if (!row.isEmpty()) out << row.join(" | ");
    row.clear();
  };
  for (const report::Page& p : doc.pages) {
    for (const PlacedItem& i : p.items) {
      if (i.band == report::BandKind::SubHeader) {
        // Other texts of a subheader, such as column headings, leave the state alone. A second
        // list under the same heading is appended to the first.
        if (i.text == heading) in = true;
        continue;
      }
      if (i.band == report::BandKind::SubFooter && in) {
        // The last row has no following row to push it out, so the footer does. Further footer
        // items are passed over because the list is closed by then.
        flush();
        in = false;
        continue;
      }
      // Items of other bands are skipped without ending the row, so page headers and footers
      // between two pages do no harm.
      if (!in || i.band != report::BandKind::SubDetail || i.kind != report::ItemKind::Text)
        continue;
      // A new band print means a new row: cells a, b and c with prints 7, 7 and 8 give "a | b" and
      // "c".
      if (i.bandPrint != print) flush();
      print = i.bandPrint;
      row << i.text;
    }
  }
  // Saves the last row when the document ends without a footer for the list.
  flush();
  return out;
}

}  // namespace layouts::statement_testing
