/*
 * Renders client invoices from rows and ini files in a data folder and checks the placed items
 * that come out: text, font, alignment, band and position. A test adds to or changes what the
 * fixture supplies, takes a layout from layout(), sets its public options and passes it to
 * report::render. Rows are read while rendering, so they must be in place before that call, and
 * one layout can be rendered again after the rows change. The concrete layouts differ in columns,
 * line texts and the rule for the logo, so a test names one as template argument or takes the
 * default.
 */
#include "layouts/InvoiceLayout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <cmath>

#include "common/ini_file.h"
#include "layouts/CliInvFm.h"
#include "layouts/CliInvNDFm.h"
#include "layouts/CliInvNDTxtFm.h"
#include "layouts/CliInvTxtFm.h"
#include "layouts/invoice_folder.h"
#include "report/export.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "support/data_folder.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace layouts {
namespace {

using invoicetest::findImage;
using invoicetest::findText;
using invoicetest::horizontal;
using invoicetest::kMargin;
using report::Document;
using report::PlacedItem;

// Adds nothing to the folder fixture; it gives this suite its own name and serves as base for
// InvoiceAddressees. GoogleTest wants one fixture class per suite, so tests needing extra helpers
// get a derived class instead.
class InvoiceLayouts : public invoicetest::InvoiceFolder {};

// The band a text item printed in, and its text, for the items of the title band.
QStringList titleTexts(const Document& doc) {
  // Reads the first page only, so the document must have one. Texts keep the order of the page's
  // items, which the phone line test compares exactly, and blank items stay in as empty strings,
  // which the letterhead test relies on.
  QStringList out;
  for (const PlacedItem& i : doc.pages.at(0).items)
    if (i.kind == report::ItemKind::Text && i.band == report::BandKind::Title) out << i.text;
  return out;
}

// Gives name, description and address three different positions and styles, so that a setting
// applied to the wrong block shows up at once.
TEST_F(InvoiceLayouts, HeaderLayoutPlacesTheCompanyBlock) {
  addLogo();
  writeFormat(
      "[COYNAME]\r\nPOS=Right\r\nsize=22\r\nstyle=U\r\n[DESC]\r\nPOS=Left\r\nsize=12\r\n"
      "style=I\r\n[ADDR]\r\nPOS=Center\r\nstyle=B\r\n[LOGO]\r\nLogoLoc=CENTER\r\nLogoPos=270\r\n");
  const Document doc = report::render(*layout());
  // The item found is part of doc, so doc is kept in a variable for as long as the pointers into
  // it are used.
  const PlacedItem* name = findText(doc, "Harbour Joinery Ltd");
  ASSERT_TRUE(name);
  EXPECT_EQ(horizontal(*name), Qt::AlignRight);
  EXPECT_EQ(name->font.pointSize, 22);
  EXPECT_TRUE(name->font.underline);
  EXPECT_FALSE(name->font.bold) << "the style is exactly the one stored";
  const PlacedItem* desc = findText(doc, "Kitchens and joinery");
  ASSERT_TRUE(desc);
  EXPECT_EQ(horizontal(*desc), Qt::AlignLeft);
  EXPECT_EQ(desc->font.pointSize, 12);
  EXPECT_TRUE(desc->font.italic);
  EXPECT_FALSE(desc->font.bold);
  // The one ADDR section governs the address lines, the phone line and the web address alike,
  // hence the same checks on each of them.
  for (const char* line : {"12 Wharf Road Onehunga", "Auckland 1061", "Phone:  09 634 1234",
                           "www.harbourjoinery.co.nz"}) {
    SCOPED_TRACE(line);
    const PlacedItem* a = findText(doc, line);
    ASSERT_TRUE(a);
    EXPECT_EQ(horizontal(*a), Qt::AlignHCenter);
    EXPECT_TRUE(a->font.bold);
    // ADDR stores no size in the file above, so the lines keep 10.
    EXPECT_EQ(a->font.pointSize, 10);
  }
  const PlacedItem* logo = findImage(doc);
  ASSERT_TRUE(logo);
  // LogoPos is not in page units: the stored 270 comes out as 71.4 from the margin. The tolerance
  // is wider here than for the design position, which is checked to 0.01.
  EXPECT_NEAR(logo->rect.left() - kMargin, 71.4, 0.05);
}

// Each case stores something the layout has to ignore, and the loop then expects the design
// values: name 14 and bold, description 10 and bold, address 10, right-aligned and plain, logo at
// 2.1. Only the alignment of name and description may differ from case to case.
TEST_F(InvoiceLayouts, WhatTheHeaderLayoutCannotUseLeavesTheDesignSetting) {
  addLogo();
  struct Case {
    const char* what;
    const char* file;
    // Right only in the last case, where the position is usable although the size beside it is
    // not. That shows keys are judged one by one once the name has a position.
    Qt::Alignment nameAlign;
    bool descLeft;
  } cases[] = {
      {"no file", nullptr, Qt::AlignHCenter, false},
      {"styles in lower case or out of order",
       "[COYNAME]\r\nPOS=Center\r\nsize=14\r\nstyle=bi\r\n[DESC]\r\nPOS=Center\r\nsize=10\r\n"
       "style=IB\r\n[ADDR]\r\nPOS=Right\r\nstyle=ib\r\n",
       Qt::AlignHCenter, false},
      {"no name position switches every setting off",
       "[COYNAME]\r\nPOS=\r\nsize=22\r\nstyle=U\r\n[DESC]\r\nPOS=Left\r\nsize=12\r\nstyle=I\r\n"
       "[LOGO]\r\nLogoPos=510\r\n",
       Qt::AlignHCenter, false},
      // Sizes of 0 or not a number and a logo position that is no whole number would print an
      // unreadable name or throw the logo anywhere: the design stays for those keys alone.
      {"size 0, a size or logo position that is no whole number",
       "[COYNAME]\r\nPOS=Right\r\nsize=0\r\n[DESC]\r\nPOS=Left\r\nsize=big\r\n"
       "[LOGO]\r\nLogoPos=27x\r\n",
       Qt::AlignRight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's file, so that the case with a null file really runs without one.
    // Removing a file that is not there is no error, which covers the first pass.
    std::filesystem::remove(df.path() / "InvoiceFormat.ini");
    if (c.file) writeFormat(c.file);
    const Document doc = report::render(*layout());
    const PlacedItem* name = findText(doc, "Harbour Joinery Ltd");
    const PlacedItem* desc = findText(doc, "Kitchens and joinery");
    const PlacedItem* addr = findText(doc, "Auckland 1061");
    const PlacedItem* logo = findImage(doc);
    ASSERT_TRUE(name && desc && addr && logo);
    EXPECT_EQ(horizontal(*name), c.nameAlign);
    EXPECT_EQ(name->font.pointSize, 14);
    EXPECT_TRUE(name->font.bold);
    EXPECT_FALSE(name->font.italic || name->font.underline);
    // In the case without a name position DESC still asks for Left, yet the description stays
    // centred: an empty COYNAME position turns off the other sections too.
    EXPECT_EQ(horizontal(*desc), c.descLeft ? Qt::AlignLeft : Qt::AlignHCenter);
    EXPECT_EQ(desc->font.pointSize, 10);
    EXPECT_TRUE(desc->font.bold);
    EXPECT_FALSE(desc->font.italic);
    EXPECT_EQ(horizontal(*addr), Qt::AlignRight);
    EXPECT_FALSE(addr->font.bold);
    EXPECT_EQ(addr->font.pointSize, 10);
    // Reached from three sides: no LogoPos at all, 510 stored but switched off with the rest, and
    // 27x, which is not read as 27.
    EXPECT_NEAR(logo->rect.left() - kMargin, 2.1, 0.01);
  }
}

// For preprinted paper: the company's texts and logo go, but the space they took must stay, or the
// invoice would slide up into the printed heading.
TEST_F(InvoiceLayouts, LetterheadPrintsAnEmptyBlockOfTheSameHeight) {
  addLogo();
  writeFormat("[COYNAME]\r\nPOS=\r\n[LOGO]\r\nLogoPos=270\r\n");
  auto l = layout();
  l->bLetterhead = true;
  const Document doc = report::render(*l);
  for (const QString& t : titleTexts(doc)) EXPECT_EQ(t, "");
  EXPECT_FALSE(findImage(doc));
  // The label below the title block tells whether the block kept its height. It is expected at
  // 47.4 + 2.1 = 49.5 below the margin, even though nothing visible is printed above it.
  const PlacedItem* to = findText(doc, "To :");
  ASSERT_TRUE(to);
  EXPECT_NEAR(to->rect.top(), kMargin + 47.4 + 2.1, 0.01);
}

// Compares the whole title band as a list, so order, spacing and the absence of further lines
// count as well as the words.
TEST_F(InvoiceLayouts, PhoneLineAndWebAddress) {
  EXPECT_EQ(titleTexts(report::render(*layout())),
            QStringList({"Harbour Joinery Ltd", "Kitchens and joinery", "12 Wharf Road Onehunga",
                         "Auckland 1061", "Phone:  09 634 1234", "www.harbourjoinery.co.nz"}));
  // A fax number changes the wording of the line too: "Phone:" with two spaces becomes "Phone :
  // ... Fax : ...". The web address is held in SIGNAME, so emptying that column removes the line.
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"FAXNO", "09 634 9999"}, {"SIGNAME", ""}});
  EXPECT_EQ(titleTexts(report::render(*layout())),
            QStringList({"Harbour Joinery Ltd", "Kitchens and joinery", "12 Wharf Road Onehunga",
                         "Auckland 1061", "Phone : 09 634 1234 Fax : 09 634 9999"}))
      << "an empty web address prints no fourth line";
}

// Goes through the logo's conditions in turn on one folder: no file, a file with an empty entry,
// then an entry with a damaged file. The order matters, since each step builds on what the one
// before left behind.
TEST_F(InvoiceLayouts, LogoStep) {
  // No logo.bmp: none, whatever the company's entry says.
  EXPECT_FALSE(findImage(report::render(*layout())));
  EXPECT_FALSE(findImage(report::render(*layout<TClientInvoiceNDText>())));
  // An empty entry: none, except on the one layout that looks only for the file.
  addLogo(false);
  EXPECT_FALSE(findImage(report::render(*layout())));
  EXPECT_FALSE(findImage(report::render(*layout<TClientInvoiceText>())));
  EXPECT_TRUE(findImage(report::render(*layout<TClientInvoiceNDText>())));
  // A file that is no picture: told with a beep, and the invoice still prints.
  addLogo(true);
  // Overwrites the file that addLogo has just put there. It still exists under the expected name,
  // so the layout gets as far as loading it and fails only then.
  QFile bad(QString::fromStdString((images() / "logo.bmp").string()));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("not a picture");
  bad.close();
  // The message names the full path, so it is built from the same string the file was opened with.
  const QString text = "Could not find logo  " + bad.fileName() + ". You need to reload!";
  for (bool nd : {false, true}) {
    SCOPED_TRACE(nd);
    // A new script for each pass, made before rendering because the message appears during it.
    // Both logo rules must report the damaged file in the same words.
    ui::testing::GTestScript script;
    script.expectMessage({.text = text, .beep = true});
    const Document doc =
        nd ? report::render(*layout<TClientInvoiceNDText>()) : report::render(*layout());
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(findText(doc, "Total Amount Due : "));
    EXPECT_FALSE(findImage(doc));
  }
}

// Covers which amount a line prints and which tax wording surrounds it. The stock line has LINEAMT
// 900.00 and NETAMT 782.61; only the unregistered exclusive company prints the latter. The labour
// line has no NETAMT, so it prints 80.00 there as well.
TEST_F(InvoiceLayouts, GstModes) {
  // A labour line stores no NETAMT; a stock line of an exclusive company stores it apart.
  addLine("1001", 3, 1, {{"LINEDESC", "Fitting"}, {"DETTYPE", "E"}, {"LINEAMT", 80.0}});
  testsupport::updateRows("InvDetail", "INVLINENUM", 1, {{"NETAMT", 782.61}});
  // A case lists texts that must appear and texts that must not; the second list catches a heading
  // or amount of another mode printed beside the right one. The due amount stays 950.00 although
  // the lines now add up to 900 + 50 + 80 = 1030, so it is not summed from them.
  struct Case {
    const char* what;
    bool registered;
    int exclusive;
    int zeroRated;
    // Picks TClientInvoiceText instead of the default layout. It is set for the zero-rated case,
    // whose headings lose the G.S.T. wording.
    bool text;  // the text member
    QStringList present;
    QStringList absent;
  } cases[] = {
      {"registered, inclusive",
       true,
       0,
       0,
       false,
       {"Tax Invoice.", "G.S.T. Number :", "123-456-789", "Unit rate - incl G.S.T.",
        "Total - incl G.S.T.", "Includes Goods and Services Tax of :", "123.91", "900.00", "80.00",
        "Total Amount Due : ", "950.00"},
       {"INVOICE", "782.61"}},
      {"registered, exclusive",
       true,
       1,
       0,
       false,
       {"Tax Invoice.", "Unit rate - excl G.S.T.", "Plus Goods and Services Tax.", "900.00"},
       {"INVOICE"}},
      {"not registered, exclusive",
       false,
       1,
       0,
       false,
       {"INVOICE", "Unit rate - excl G.S.T.", "Total - excl G.S.T.", "782.61", "80.00", "950.00"},
       {"Tax Invoice.", "G.S.T. Number :", "123-456-789", "Plus Goods and Services Tax.", "123.91",
        "900.00"}},
      {"registered, zero-rated, with line texts",
       true,
       0,
       1,
       true,
       {"INVOICE", "Unit Rate", "Total", "900.00"},
       {"Tax Invoice.", "G.S.T. Number :", "Includes Goods and Services Tax of :", "782.61"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both switches are written on every pass, and ZERORATED below too, so no case inherits a
    // setting from the one before.
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"GSTENABLED", c.registered ? 1 : 0}, {"GSTEXCL", c.exclusive}});
    testsupport::updateRows("CBInvoice", "INVOICENO", "1001", {{"ZERORATED", c.zeroRated}});
    const Document doc =
        c.text ? report::render(*layout<TClientInvoiceText>()) : report::render(*layout());
    for (const QString& t : c.present) EXPECT_TRUE(findText(doc, t)) << t.toStdString();
    for (const QString& t : c.absent) EXPECT_FALSE(findText(doc, t)) << t.toStdString();
  }
}

// The rate of the first line is 450.00, which at quantity 2.00 makes its 900.00. The delivery line
// has a total but no rate, and must not show 0.00 in that column.
TEST_F(InvoiceLayouts, AZeroUnitRatePrintsAnEmptyCell) {
  const Document doc = report::render(*layout());
  // The delivery line: its unit-rate cell (ending at 165.6) is empty, its total is not.
  QStringList cells;
  // Cells carry no column name, so the column is recognised by its right edge, with a small
  // tolerance for floating point. The band condition keeps out the heading.
  for (const PlacedItem& i : doc.pages.at(0).items)
    if (i.kind == report::ItemKind::Text && i.band == report::BandKind::Detail &&
        std::abs(i.rect.right() - kMargin - 165.6) < 0.01)
      cells << i.text;
  EXPECT_EQ(cells, QStringList({"450.00", ""}));
  EXPECT_TRUE(findText(doc, "50.00"));
}

// Adds a reader for the addressee band to the invoice fixture. Its tests compare the band as a
// list in which blank cells count, so a text that moved to another line is noticed.
class InvoiceAddressees : public InvoiceLayouts {
 protected:
  // The addressee band's texts on the left: name block, three lines, phone, "For : ", contact.
  static QStringList addressee(const Document& doc) {
    QStringList out;
    // The label marks the band wanted. Without it the list stays empty, which fails the comparison
    // in the test instead of crashing on a null pointer.
    const PlacedItem* to = findText(doc, "To :");
    if (!to) return out;
    // bandPrint ties an item to one particular printing of a band. The limits on the left edge, 15
    // to 100 from the margin, leave out what is printed further right, and the label is excluded
    // by its address in the document.
    for (const PlacedItem& i : doc.pages.at(0).items)
      if (i.kind == report::ItemKind::Text && i.bandPrint == to->bandPrint &&
          i.rect.left() > kMargin + 15 && i.rect.left() < kMargin + 100 && &i != to)
        out << i.text;
    return out;
  }
};

// The order of preference is temporary address, then the contact's if asked for, then the client's
// own. Asking for the contact also moves the contact's name under the client's and empties the
// "For : " block.
TEST_F(InvoiceAddressees, WhoTheInvoiceIsAddressedTo) {
  addContact();
  // The expected list has seven entries throughout: name block, three address lines, phone, label
  // and contact block. City and post code share the third address line, so with neither known a
  // single space remains.
  struct Case {
    const char* what;
    bool temp, useContact, phone, contact;
    QStringList expected;
  } cases[] = {
      {"the client, with the contact below",
       false,
       false,
       false,
       true,
       {"John Smith", "PO Box 77", "Remuera", "Auckland 1541", "",
        "For : ", "Jane Doe\n4 Home Street\nEpsom"}},
      {"a temporary address wins over the contact, whose name still joins",
       true,
       true,
       true,
       true,
       {"John Smith\nJane Doe", "8 Site Road", "Albany", "Auckland 0632",
        "Contact Phone: 021 555 0101", "", ""}},
      {"the contact's postal address",
       false,
       true,
       false,
       true,
       {"John Smith\nJane Doe", "PO Box 9", "Newmarket", "Auckland 1149", "", "", ""}},
      {"the contact asked for, but the invoice has none",
       false,
       true,
       false,
       false,
       {"John Smith\n", "", "", " ", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Detaches the contact by giving its row another invoice number. Nothing attaches it again, so
    // the case without a contact has to stay last in the table.
    if (!c.contact) testsupport::updateRows("CBInvCon", "INVNUM", "1001", {{"INVNUM", "999"}});
    auto l = layout();
    if (c.temp) {
      l->sTempAd1 = "8 Site Road";
      l->sTempAd2 = "Albany";
      l->sTempAd3 = "Auckland";
      l->sTempPZ = "0632";
    }
    l->bUseContact = c.useContact;
    // Set only in the temporary address case; in the others the phone cell is expected empty,
    // although in two of them the invoice has the same contact.
    l->bIncPhNo = c.phone;
    // Joined into one string each, so that a failure shows both addresses in full on a line.
    EXPECT_EQ(addressee(report::render(*l)).join(" | ").toStdString(),
              c.expected.join(" | ").toStdString());
  }
}

// A client with a physical address and no postal one got an invoice showing the post code alone.
TEST_F(InvoiceAddressees, WithoutAPostalAddressTheStreetAddressIsUsed) {
  addContact();
  // The second line holds a single space, not an empty string, and must count as empty too. The
  // post code column is left alone, so the street address prints with the postal code 1541.
  testsupport::updateRows("Cliwip", "CLICODE", "SMITH",
                          {{"POSTADDR1", ""},
                           {"POSTADDR2", " "},
                           {"POSTADDR3", ""},
                           {"ADDRESS1", "12 Rata Road"},
                           {"ADDRESS2", "Henderson"},
                           {"ADDRESS3", "Auckland"}});
  // Only the contact's three postal lines are cleared. Its post code 1149 remains and is joined to
  // the last line of the street address, giving "Epsom 1149".
  testsupport::updateRows("Contacts", "CONTCODE", "JD",
                          {{"POSTADDR1", ""}, {"POSTADDR2", ""}, {"POSTADDR3", ""}});
  auto l = layout();
  EXPECT_EQ(addressee(report::render(*l)).mid(0, 4),
            QStringList({"John Smith", "12 Rata Road", "Henderson", "Auckland 1541"}));
  // Takes a new layout, so the contact option is the only difference from the first rendering. The
  // check again stops after four entries, since phone and contact block are not the subject here.
  l = layout();
  l->bUseContact = true;
  EXPECT_EQ(addressee(report::render(*l)).mid(0, 4),
            QStringList({"John Smith\nJane Doe", "4 Home Street", "", "Epsom 1149"}));
}

// Line texts come from an ini file, with the invoice number as section and the line number as key,
// while the notes come from rows. One invoice carries both, together with a comment and, later,
// the stamp.
TEST_F(InvoiceLayouts, LineTextsNotesAndStamp) {
  addLine("1001", 3, 1, {{"LINEDESC", "Bench top"}, {"LINEAMT", 10.0}, {"NETAMT", 10.0}});
  addLine("1001", 4, 1, {{"LINEDESC", "Handles"}, {"LINEAMT", 10.0}, {"NETAMT", 10.0}});
  // Long enough to need more than one printed line. trimmed() drops the space that the last
  // repetition leaves at the end, so the text sought ends where the sentence does.
  const QString longText =
      QString("Brushed steel handles fitted to every door and drawer. ").repeated(3).trimmed();
  common::IniFile texts(df.path() / "InvTxt1.ini");
  ASSERT_TRUE(texts.writeString(u"1001", u"4", longText));
  ASSERT_TRUE(texts.writeString(u"1001", u"03", u"not line 3"));
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Goods remain ours until paid for."}});
  // Stands between the two notes of company 1, so the joined text expected below proves both the
  // filter by company and the order of adding.
  df.addRow("InvNotes", {{"COYCODE", 2}, {"NOTE", "Another company's note."}});
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Added last."}});

  auto l = layout<TClientInvoiceText>();
  l->bIncNotes = true;
  l->sComment = "Thank you";
  Document doc = report::render(*l);
  const PlacedItem* text = findText(doc, longText);
  ASSERT_TRUE(text) << "line 4's text, under key 4";
  EXPECT_GT(text->rect.height(), 6.0) << "wrapped";
  EXPECT_FALSE(findText(doc, "not line 3"));
  EXPECT_TRUE(findText(doc, "Goods remain ours until paid for.\nAdded last."));
  EXPECT_TRUE(findText(doc, "Thank you"));
  EXPECT_FALSE(findText(doc, "PAID"));

  // Without notes for the company the notes area is empty; the stamp only when paid.
  testsupport::updateRows("InvNotes", "COYCODE", 1, {{"COYCODE", 3}});
  l->bPaid = true;
  doc = report::render(*l);
  const PlacedItem* stamp = findText(doc, "PAID");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->band, report::BandKind::Summary);
  EXPECT_FALSE(findText(doc, "Goods remain ours until paid for.\nAdded last."));
  // The notes cell is found by its position in the summary band, 2.1 from the margin. It must
  // still be there, once, with an empty text.
  QStringList notesArea;
  for (const PlacedItem& i : doc.pages.at(0).items)
    if (i.band == report::BandKind::Summary && std::abs(i.rect.left() - kMargin - 2.1) < 0.01)
      notesArea << i.text;
  EXPECT_EQ(notesArea, QStringList({""}));
}

TEST_F(InvoiceLayouts, LongInvoiceRunsOnWithoutHeadings) {
  for (int n = 3; n <= 40; ++n)
    addLine("1001", n, 1, {{"LINEDESC", QString("Line %1").arg(n)}, {"LINEAMT", 1.0}});
  auto l = layout();
  l->bPaid = true;
  const Document doc = report::render(*l);
  // Stops the test here if the count is wrong, because pages[1] is read below without a further
  // check.
  ASSERT_EQ(doc.pages.size(), 2u);
  auto texts = [](const report::Page& p) {
    QStringList out;
    for (const PlacedItem& i : p.items)
      if (i.kind == report::ItemKind::Text) out << i.text;
    return out;
  };
  const QStringList second = texts(doc.pages[1]);
  EXPECT_FALSE(second.contains("Description"));
  EXPECT_FALSE(second.contains("Harbour Joinery Ltd"));
  EXPECT_TRUE(second.contains("Line 40"));
  EXPECT_TRUE(second.contains("PAID")) << "on the last page";
  // The stamp belongs to the summary, which follows the last line, so it must not appear on the
  // first page as well.
  EXPECT_FALSE(texts(doc.pages[0]).contains("PAID"));
}

// An invoice needs a matching client and at least one line before a page is printed. The result is
// a document without pages, not an error, so callers must allow for an empty list.
TEST_F(InvoiceLayouts, NoPageWithoutLinesOrForAnotherClient) {
  addClient("JONES", "Mary Jones");
  addInvoice("1002", "SMITH", 1);
  EXPECT_TRUE(report::render(*layout("1002")).pages.empty()) << "an invoice without lines";
  EXPECT_TRUE(report::render(*layout("1001", "JONES")).pages.empty());
  EXPECT_TRUE(report::render(*layout("1001", "NOBODY")).pages.empty());
  EXPECT_TRUE(report::render(*layout("1003")).pages.empty());
}

// Lines used to join their invoice by its number alone, so another company's invoice of the
// same number printed its lines on this one.
TEST_F(InvoiceLayouts, AnotherCompanysInvoiceOfTheSameNumberAddsNoLines) {
  // Company two gets the same client code and the same invoice number as company one, so the
  // company code is the only thing that tells their rows apart.
  df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Two Ltd"}});
  addClient("SMITH", "Smith of Two", 2);
  addInvoice("1001", "SMITH", 2);
  addLine("1001", 1, 2, {{"LINEDESC", "Company two's line"}, {"LINEAMT", 5.0}});
  // Checked in both directions: the foreign line must not appear, and the own line must appear
  // exactly once, since a join by number alone could also double it.
  Document doc = report::render(*layout());
  EXPECT_FALSE(findText(doc, "Company two's line"));
  EXPECT_EQ(testsupport::pageTexts(doc).count("Base cabinet 600"), 1)
      << "company two's invoice does not print company one's lines twice";
  auto two = layout();
  two->iCoyCode = 2;
  doc = report::render(*two);
  EXPECT_TRUE(findText(doc, "Company two's line"));
  EXPECT_FALSE(findText(doc, "Base cabinet 600"));
  EXPECT_TRUE(findText(doc, "Smith of Two"));
}

// Code and discount are the columns that come and go between the layouts. Description, quantity
// and unit are printed by each, which the last three checks confirm.
TEST_F(InvoiceLayouts, EveryMemberPrintsItsColumns) {
  struct Case {
    // The layouts are different types, so each case holds a function that makes its own and
    // returns it as the common base. The lambdas capture this because layout() belongs to the
    // fixture.
    std::function<std::unique_ptr<InvoiceLayout>()> make;
    QStringList headings;
    bool discount;
  } cases[] = {
      {[this] { return layout<TClientInvoice>(); },
       {"Code", "Quantity", "Units", "Discount (%)"},
       true},
      {[this] { return layout<TClientInvoiceNoDiscount>(); }, {"Code", "Quantity", "Unit"}, false},
      {[this] { return layout<TClientInvoiceText>(); },
       {"Quantity", "Units", "Discount (%)"},
       true},
      {[this] { return layout<TClientInvoiceNDText>(); }, {"Quantity", "Units"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headings.join(", ").toStdString());
    const Document doc = report::render(*c.make());
    for (const QString& h : c.headings) EXPECT_TRUE(findText(doc, h)) << h.toStdString();
    EXPECT_EQ(bool(findText(doc, "Discount (%)")), c.discount);
    // CAB60 is the item code of the first line, so it may appear only where the headings include
    // "Code".
    EXPECT_EQ(bool(findText(doc, "CAB60")), c.headings.contains("Code"));
    EXPECT_TRUE(findText(doc, "Base cabinet 600"));
    EXPECT_TRUE(findText(doc, "2.00"));
    EXPECT_TRUE(findText(doc, "ea"));
  }
}

// Follows one invoice through the preview window: its pages are read, exported in five formats and
// read again, to show that exporting leaves the preview as it was.
TEST_F(InvoiceLayouts, PreviewExportsAndRendersAgainAlike) {
  testsupport::TempDir out;
  ui::testing::GTestScript script;
  // The callback has to be registered before showPreview opens the window. An ASSERT inside it
  // leaves only the lambda, so the rendering check at the end of the test still runs.
  script.expectModeless([&](QWidget& w) {
    auto& preview = dynamic_cast<report::PreviewWindow&>(w);
    const Document first = testsupport::shownPages(preview);
    struct Format {
      report::ExportFormat format;
      const char* file;
    } formats[] = {{report::ExportFormat::Pdf, "inv.pdf"},
                   {report::ExportFormat::Text, "inv.txt"},
                   {report::ExportFormat::Csv, "inv.csv"},
                   {report::ExportFormat::Html, "inv.html"},
                   {report::ExportFormat::Rtf, "inv.rtf"}};
    for (const Format& f : formats) {
      SCOPED_TRACE(f.file);
      const QString path = QString::fromStdString((out.path() / f.file).string());
      ASSERT_TRUE(preview.exportTo(f.format, path));
      QString text;
      // A PDF does not hold its text as plain bytes, so it goes through a text extractor; the
      // other formats are searched as they were written.
      if (f.format == report::ExportFormat::Pdf) {
        text = testsupport::pdfText(path);
      } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        text = QString::fromLatin1(file.readAll());
      }
      EXPECT_TRUE(text.contains("Base cabinet 600"));
      EXPECT_TRUE(text.contains("950.00"));
    }
    EXPECT_EQ(testsupport::pageTexts(first),
              testsupport::pageTexts(testsupport::shownPages(preview)));
  });
  // The window takes ownership of the layout, so a new one is made for the comparison below.
  report::showPreview(std::unique_ptr<report::Layout>(layout()));
  // A second rendering of one layout gives the same pages.
  auto again = layout();
  EXPECT_EQ(testsupport::pageTexts(report::render(*again)),
            testsupport::pageTexts(report::render(*again)));
}

}  // namespace
}  // namespace layouts
