/*
 * Renders the project invoice and compares the texts of whole bands with lists, so an extra,
 * missing or misplaced item fails as well as a wrong one. The fixture shares the invoice data
 * folder and adds a job card and a reader for the addressee band. The tests follow the tax band
 * through the tax settings, the addressee through its possible sources, and the options that this
 * layout does not act on.
 */
#include "layouts/JobInvFm.h"

#include <gtest/gtest.h>

#include "layouts/invoice_folder.h"
#include "report/renderer.h"
#include "support/rows.h"

namespace layouts {
namespace {

using invoicetest::bandTexts;
using invoicetest::findText;
using invoicetest::kMargin;
using report::BandKind;
using report::Document;
using report::PlacedItem;

class ProjectInvoices : public invoicetest::InvoiceFolder {
 protected:
  // CLIENTCOY combines client code and company, "SMITH-1". The addressee test breaks the link by
  // changing just this value.
  void addJobCard() {
    df.addRow("cliJobs", {{"CLICODE", "SMITH"},
                          {"COYCODE", "1"},
                          {"CLIENTCOY", "SMITH-1"},
                          {"JOBNO", "J100"},
                          {"CLIJOBNO", "J100"}});
  }
  // The addressee band's texts left of the particulars: name, address lines, post code,
  // "For : " and the contact block.
  static QStringList addressee(const Document& doc) {
    QStringList out;
    const PlacedItem* to = findText(doc, "To :");
    if (!to) return out;
    // Has no lower limit for the left edge, unlike the reader for client invoices, but a limit on
    // width, which keeps very wide items out of the list.
    for (const PlacedItem& i : doc.pages.at(0).items)
      if (i.kind == report::ItemKind::Text && i.bandPrint == to->bandPrint && &i != to &&
          i.rect.left() < kMargin + 100 && i.rect.width() < 150)
        out << i.text;
    return out;
  }
};

// The tax band exists only for a registered company with an invoice that is not zero-rated. The
// amounts are the same in all four cases: 900.00 + 50.00 = 950.00 payable, with 123.91 as the tax
// when it is shown.
TEST_F(ProjectInvoices, TaxBandAndTotalPayable) {
  // A stock line's NETAMT differs from its LINEAMT; the project invoice prints LINEAMT always.
  testsupport::updateRows("InvDetail", "INVLINENUM", 1, {{"NETAMT", 782.61}});
  struct Case {
    const char* what;
    int registered, exclusive, zeroRated;
    // PAID is part of this list because the stamp sits in the tax band. bPaid is set in each case,
    // yet without the band no stamp is printed.
    QStringList tax;  // the tax band's texts; empty: no band
  } cases[] = {
      {"inclusive prices", 1, 0, 0, {"Includes G.S.T. of : ", "123.91", "PAID"}},
      {"exclusive prices", 1, 1, 0, {"Plus G.S.T. :", "123.91", "PAID"}},
      {"not registered", 0, 0, 0, {}},
      {"zero-rated", 1, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"GSTENABLED", c.registered}, {"GSTEXCL", c.exclusive}});
    testsupport::updateRows("CBInvoice", "INVOICENO", "1001", {{"ZERORATED", c.zeroRated}});
    auto l = layout<TJobInvoice>();
    l->bPaid = true;
    l->sComment = "Thank you";
    const Document doc = report::render(*l);
    EXPECT_EQ(bandTexts(doc, BandKind::GroupFooter), c.tax);
    EXPECT_EQ(bandTexts(doc, BandKind::Summary),
              QStringList({"Total Payable : ", "950.00", "Thank you"}));
    EXPECT_EQ(bandTexts(doc, BandKind::Detail),
              QStringList({"Base cabinet 600", "900.00", "Delivery", "50.00"}));
    // The words "Tax Invoice." and the G.S.T. number follow the same condition as the band, so the
    // empty list serves as the expected value for them too.
    EXPECT_EQ(bool(findText(doc, "Tax Invoice.")), !c.tax.isEmpty());
    EXPECT_EQ(bool(findText(doc, "123-456-789")), !c.tax.isEmpty());
  }
}

// The client's own address prints only when a job card links to it; otherwise the name stands
// alone over blank lines. A temporary address or the contact's needs no card.
TEST_F(ProjectInvoices, WhoItIsAddressedTo) {
  addContact();
  struct Case {
    const char* what;
    bool jobCard, temp, useContact;
    // City and post code are separate entries here. Using the contact replaces the client's name
    // altogether and leaves the "For : " block empty.
    QStringList expected;
  } cases[] = {
      {"a client with a job card",
       true,
       false,
       false,
       {"John Smith", "PO Box 77", "Remuera", "Auckland", "1541",
        "For : ", "Jane Doe\n4 Home Street\nEpsom"}},
      {"a client without a job card",
       false,
       false,
       false,
       {"John Smith", "", "", "", "", "For : ", "Jane Doe\n4 Home Street\nEpsom"}},
      {"the contact in the client's place",
       false,
       false,
       true,
       {"Jane Doe", "PO Box 9", "Newmarket", "Auckland", "1149", "", ""}},
      {"a temporary address",
       false,
       true,
       false,
       {"John Smith", "8 Site Road", "Albany", "Auckland", "0632",
        "For : ", "Jane Doe\n4 Home Street\nEpsom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.jobCard) addJobCard();
    auto l = layout<TJobInvoice>();
    l->bUseContact = c.useContact;
    if (c.temp) {
      l->sTempAd1 = "8 Site Road";
      l->sTempAd2 = "Albany";
      l->sTempAd3 = "Auckland";
      l->sTempPZ = "0632";
    }
    EXPECT_EQ(addressee(report::render(*l)).join(" | ").toStdString(),
              c.expected.join(" | ").toStdString());
    // Unlinks the card added by the first case, so the later ones run without it. The case with
    // the card therefore has to come first.
    testsupport::updateRows("cliJobs", "CLICODE", "SMITH", {{"CLIENTCOY", "gone"}});
  }
}

// Supplies a logo file and a note and turns the notes option on, so their absence is due to the
// layout and not to missing data.
TEST_F(ProjectInvoices, NoLogoNotesOrPhoneLine) {
  addLogo();
  addJobCard();
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Goods remain ours until paid for."}});
  auto l = layout<TJobInvoice>();
  l->bIncNotes = true;
  l->bIncPhNo = true;
  const Document doc = report::render(*l);
  EXPECT_FALSE(invoicetest::findImage(doc));
  EXPECT_FALSE(findText(doc, "Goods remain ours until paid for."));
  EXPECT_FALSE(findText(doc, "Contact Phone: 021 555 0101"));
  for (const char* t : {"Job Card :", "J100", "Invoice Number :", "Payment due :",
                        "20 December 2026", "Phone : 09 634 1234", "Description ", "Total"})
    EXPECT_TRUE(findText(doc, t)) << t;
  const PlacedItem* name = findText(doc, "Harbour Joinery Ltd");
  ASSERT_TRUE(name);
  // This layout's own design size, where the client invoice uses 14.
  EXPECT_EQ(name->font.pointSize, 16);
  // Letterhead blanks the block.
  l->bLetterhead = true;
  // The same layout is rendered again with only the letterhead option changed. Items of the title
  // band may remain, but without text.
  for (const QString& t : invoicetest::texts(report::render(*l).pages.at(0), BandKind::Title))
    EXPECT_EQ(t, "");
}

}  // namespace
}  // namespace layouts
