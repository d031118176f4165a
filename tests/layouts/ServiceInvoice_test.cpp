/*
 * Renders service invoices from a folder of test rows and checks what lands on the page: the
 * payment slip, the columns, the tax line with the amount due, the stamp and notes, and the
 * company block. The fixture writes invoice 1001 before each test; the test then changes rows or
 * layout flags, renders, and reads the placed items back by band. Rows have to be changed before
 * the render that is to show them. One test also goes through a preview window to an exported PDF.
 */
#include "layouts/ServiceInvoice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <algorithm>

#include "common/ini_file.h"
#include "layouts/CliInvRAFm.h"
#include "layouts/CliInvRATxtFm.h"
#include "layouts/InvRANDTxtFm.h"
#include "layouts/invoice_folder.h"
#include "report/export.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "report/text_metrics.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace layouts {
namespace {

using invoicetest::bandTexts;
using invoicetest::findText;
using invoicetest::kMargin;
using invoicetest::texts;
using report::BandKind;
using report::Document;
using report::PlacedItem;

constexpr double kPageFoot = 297.0 - 10.0;  // the bottom margin's edge
// Height in mm kept for the slip above the bottom margin: 287.0 - 93.1 puts its upper edge at
// 193.9 mm from the top of the page.
constexpr double kSlip = 93.1;

// In the order of placing, because whole lists are compared and two tests pick entries by index: 5
// is the client's name, 14 and 15 are the total's caption and amount. Adding or moving an entry
// shifts those indexes.
const QStringList kSlipTexts = {QString(103, u'_'),
                                "IF PAYING BY CHEQUE PLEASE DETACH AND RETURN WITH PAYMENT",
                                "PAYMENT SLIP",
                                "From :",
                                "SMITH",
                                "John",
                                "Harbour Joinery Ltd",
                                "12 Wharf Road",
                                "Onehunga",
                                "Auckland 1061",
                                "Invoice date :",
                                "3 November 2026",
                                "Invoice No :",
                                "1001",
                                "Total due : ",
                                "950.00",
                                "Amount paid : ____________________",
                                "Kitchens and joinery"};

class ServiceInvoices : public invoicetest::InvoiceFolder {
 protected:
  // The base creates the client's row, so it has to run before FNAME can be set on it. FULLNAME
  // stays "John Smith", which lets the tests tell which of the two names a layout prints.
  void SetUp() override {
    InvoiceFolder::SetUp();
    testsupport::updateRows("Clients", "CLICODE", "SMITH", {{"FNAME", "John"}});
  }
  void addLines(int upTo) {
    for (int n = 3; n <= upTo; ++n)
      addLine("1001", n, 1, {{"LINEDESC", QString("Line %1").arg(n)}, {"LINEAMT", 1.0}});
  }
};

// Where the slip's and the body's items sit on a page of a 30-line invoice.
void expectSlipOnFirstPageOnly(const Document& doc) {
  // A failed ASSERT leaves this helper but not the test that called it. It stands first because
  // the checks below index pages 0 and 1.
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(texts(doc.pages[0], BandKind::PageFooter), kSlipTexts);
  EXPECT_TRUE(texts(doc.pages[1], BandKind::PageFooter).isEmpty());
  for (const report::Page& page : doc.pages)
    for (const PlacedItem& i : page.items) {
      // The two limits meet at 193.9 mm: slip items start at or below it, and items of other bands
      // end at or above it. The 1e-6 absorbs floating-point rounding.
      if (i.band == BandKind::PageFooter) {
        EXPECT_GE(i.rect.top(), kPageFoot - kSlip - 1e-6);
        continue;
      }
      // Lines and later bands never reach into the slip's space, on either page.
      EXPECT_LE(i.rect.bottom(), kPageFoot - kSlip + 1e-6)
          << "page " << page.number << ": " << i.text.toStdString();
    }
}

TEST_F(ServiceInvoices, TheSlipPrintsAtTheFootOfTheFirstPageOnlyInEveryRendering) {
  addLines(30);
  // Kept in a variable because the layout's own state, bFooterPrinted, is read after the render.
  auto l = layout<TClientRAInvoice>();
  const Document doc = report::render(*l);
  expectSlipOnFirstPageOnly(doc);
  // The tax band with the amount due follows the last line, on page 2.
  const QStringList second = texts(doc.pages[1]);
  ASSERT_TRUE(second.contains("Line 30"));
  EXPECT_GT(second.indexOf("Total Amount Due : "), second.indexOf("Line 30"));
  EXPECT_FALSE(texts(doc.pages[0]).contains("Total Amount Due : "));
  EXPECT_TRUE(l->bFooterPrinted);

  // Preview, then export from it: each rendering carries the slip on its first page.
  testsupport::TempDir out;
  const QString pdf = QString::fromStdString((out.path() / "inv.pdf").string());
  ui::testing::GTestScript script;
  // Registered before showPreview opens the window, so that the script has a handler for it. The
  // checks and the export run inside this callback, and the PDF is read once showPreview has
  // returned.
  script.expectModeless([&](QWidget& w) {
    auto& preview = dynamic_cast<report::PreviewWindow&>(w);
    expectSlipOnFirstPageOnly(testsupport::shownPages(preview));
    ASSERT_TRUE(preview.exportTo(report::ExportFormat::Pdf, pdf));
  });
  report::showPreview(std::unique_ptr<report::Layout>(layout<TClientRAInvoice>()));
  const QStringList pages = testsupport::pdfText(pdf).split(u'\f');
  // At least two rather than exactly two, since a form feed after the last page would add an empty
  // entry to the split.
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains("PAYMENT SLIP"));
  EXPECT_FALSE(pages[1].contains("PAYMENT SLIP"));
  EXPECT_TRUE(pages[1].contains("Total Amount Due"));
}

TEST_F(ServiceInvoices, EveryMemberPrintsItsColumnsAndSlipName) {
  // The section and key match the invoice number and the number of its first line. The text is
  // written for all three cases, so its absence from the first comes from the layout and not from
  // the data.
  common::IniFile lineTexts(df.path() / "InvTxt1.ini");
  ASSERT_TRUE(lineTexts.writeString(u"1001", u"1", u"Soft-close hinges"));
  // The stored line amount is not touched, so 900.00 (2.00 x 450.00) is still expected in the
  // total column beside a discount of 12.50.
  testsupport::updateRows("InvDetail", "INVLINENUM", 1, {{"LINEDISC", 12.5}});
  struct Case {
    const char* what;
    // A factory lets one loop run three layout classes; each unique_ptr converts to the common
    // InvoiceLayout base.
    std::function<std::unique_ptr<InvoiceLayout>()> make;
    bool discount, lineText;
    QString slipName;
  } cases[] = {
      {"TClientRAInvoice", [this] { return layout<TClientRAInvoice>(); }, true, false, "John"},
      {"TClientRATxtInvoice", [this] { return layout<TClientRATxtInvoice>(); }, true, true,
       "John Smith"},
      {"TClientRANDTxtInvoice", [this] { return layout<TClientRANDTxtInvoice>(); }, false, true,
       "John Smith"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The layout is a temporary that ends with this statement, while the document is read for the
    // rest of the loop body.
    const Document doc = report::render(*c.make());
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList all = texts(doc.pages[0]);
    for (const char* t : {"Code", "CAB60", "Description", "Base cabinet 600", "Quantity", "2.00",
                          "Units", "ea", "Unit rate - incl G.S.T.", "Total - incl G.S.T.", "450.00",
                          "900.00", "Client code :", "Order/Job No. :", "J100"})
      EXPECT_TRUE(all.contains(t)) << t;
    EXPECT_EQ(all.contains("Discount (%)"), c.discount);
    EXPECT_EQ(all.contains("12.50"), c.discount);
    EXPECT_EQ(all.contains("Soft-close hinges"), c.lineText);
    EXPECT_EQ(texts(doc.pages[0], BandKind::PageFooter).at(5), c.slipName);
    // The client code line, among the particulars.
    const PlacedItem* label = findText(doc, "Client code :");
    ASSERT_TRUE(label);
    // Counted in the group header alone, as the slip prints the same client code in the page
    // footer.
    EXPECT_EQ(bandTexts(doc, BandKind::GroupHeader).count("SMITH"), 1);
    // The delivery line's unit rate of 0 prints "0.00", in the unit-rate column.
    QStringList rates;
    const PlacedItem* heading = findText(doc, "Unit rate - incl G.S.T.");
    ASSERT_TRUE(heading);
    // Finds the column by position: detail texts whose right edge lies within 0.01 mm of the
    // heading's. This tells an empty cell from a printed "0.00", which a search of the whole page
    // for the text could not place in a column.
    for (const PlacedItem& i : doc.pages[0].items)
      if (i.band == BandKind::Detail && i.kind == report::ItemKind::Text &&
          std::abs(i.rect.right() - heading->rect.right()) < 0.01)
        rates << i.text;
    EXPECT_EQ(rates, QStringList({"450.00", "0.00"}));
  }
}

// The slip's "Invoice date :" ran into a long date ("Invoice date :7 December 2026").
TEST_F(ServiceInvoices, SlipTextsFitTheirBoxesAndKeepApartOnARow) {
  // September is the longest month name, and a two-digit day makes the date wider still.
  testsupport::updateRows("CBInvoice", "INVOICENO", "1001", {{"INVDATE", QDate(2026, 9, 28)}});
  const Document doc = report::render(*layout<TClientRAInvoice>());
  ASSERT_FALSE(doc.pages.empty());
  std::vector<std::pair<QString, QRectF>> inked;  // where each text's letters lie
  for (const PlacedItem& i : doc.pages[0].items) {
    // Wrapped texts are left out because their width on a single line says nothing about the room
    // they take.
    if (i.band != BandKind::PageFooter || i.kind != report::ItemKind::Text || i.wordWrap) continue;
    const double w =
        QFontMetricsF(report::qtFont(i.font)).horizontalAdvance(i.text) / report::kUnitsPerMm;
    EXPECT_LE(w, i.rect.width() + 0.01) << i.text.toStdString();
    // Boxes may overlap where letters do not, so the inked span is worked out from the alignment.
    // For a 30 mm text in a box from 100 to 140, right alignment starts it at 110, centring at 105
    // and left alignment at 100.
    const double left = i.align & Qt::AlignRight     ? i.rect.right() - w
                        : i.align & Qt::AlignHCenter ? i.rect.center().x() - w / 2
                                                     : i.rect.left();
    inked.push_back({i.text, QRectF(left, i.rect.top(), w, i.rect.height())});
  }
  // Guards against an empty pass: the long date must be among the texts measured above.
  EXPECT_TRUE(std::any_of(inked.begin(), inked.end(),
                          [](const auto& t) { return t.first == "28 September 2026"; }));
  // Visits each pair once. Tops less than 1 mm apart count as one row, and spans that merely touch
  // do not intersect.
  for (size_t a = 0; a < inked.size(); ++a)
    for (size_t b = a + 1; b < inked.size(); ++b)
      if (std::abs(inked[a].second.top() - inked[b].second.top()) < 1.0) {
        EXPECT_FALSE(inked[a].second.intersects(inked[b].second))
            << inked[a].first.toStdString() << " / " << inked[b].first.toStdString();
      }
}

TEST_F(ServiceInvoices, TheAmountDueGoesWithTheTaxLine) {
  struct Case {
    const char* what;
    int registered, zeroRated, exclusive;
    const char* caption;  // null: no tax band
  } cases[] = {
      {"registered, inclusive", 1, 0, 0, "Includes Goods and Services Tax of :"},
      {"registered, exclusive", 1, 0, 1, "Plus Goods and Services Tax."},
      {"not registered", 0, 0, 0, nullptr},
      {"zero-rated", 1, 1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three flags are written in every case, because the rows persist through the loop and
    // would otherwise carry over from the case before.
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"GSTENABLED", c.registered}, {"GSTEXCL", c.exclusive}});
    testsupport::updateRows("CBInvoice", "INVOICENO", "1001", {{"ZERORATED", c.zeroRated}});
    const Document doc = report::render(*layout<TClientRAInvoice>());
    const QStringList body = bandTexts(doc, BandKind::GroupFooter);
    if (c.caption) {
      // 123.91 is the GST stored on the invoice, equal to the 15% contained in 950.00 (950 x 15 /
      // 115). The amount due is 950.00 under either caption.
      EXPECT_EQ(body, QStringList({c.caption, "123.91", "Total Amount Due : ", "950.00"}));
    } else {
      EXPECT_TRUE(body.isEmpty());
      EXPECT_FALSE(findText(doc, "Total Amount Due : "));
      EXPECT_FALSE(findText(doc, "Includes Goods and Services Tax of :"));
    }
    // Checked in all four cases: the slip shows the total even where the tax band, and the amount
    // due with it, is absent.
    EXPECT_EQ(bandTexts(doc, BandKind::PageFooter).mid(14, 2),
              QStringList({"Total due : ", "950.00"}));
  }
}

TEST_F(ServiceInvoices, TheFootPrintsOnlyWithACommentOrNotes) {
  // The notes row exists in every case, so whether it prints depends on bIncNotes alone.
  df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Goods remain ours until paid for."}});
  struct Case {
    const char* what;
    QString comment;
    bool notes;
    QStringList expected;  // the summary band's texts
  } cases[] = {
      {"neither: no band, so no stamp", "", false, {}},
      {"a comment", "Thank you", false, {"PAID", "Thank you", ""}},
      {"notes asked for", "", true, {"PAID", "", "Goods remain ours until paid for."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = layout<TClientRAInvoice>();
    // Set in every case, so a missing "PAID" in the first one shows that the whole band was left
    // out.
    l->bPaid = true;
    l->sComment = c.comment;
    l->bIncNotes = c.notes;
    EXPECT_EQ(bandTexts(report::render(*l), BandKind::Summary), c.expected);
  }
}

TEST_F(ServiceInvoices, CompanyBlockAndLetterhead) {
  addLogo();
  auto l = layout<TClientRAInvoice>();
  Document doc = report::render(*l);
  EXPECT_TRUE(findText(doc, "Phone : 09 634 1234"));
  EXPECT_TRUE(invoicetest::findImage(doc));
  // The slip holds the same text, but findText returns the first one placed, which has to be the
  // title's.
  const PlacedItem* desc = findText(doc, "Kitchens and joinery");
  ASSERT_TRUE(desc);
  EXPECT_EQ(desc->band, BandKind::Title);
  EXPECT_EQ(desc->font.pointSize, 12);
  // The same layout is rendered again, so this also checks that the company row is read afresh for
  // each render.
  testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"FAXNO", "09 634 9999"}});
  EXPECT_TRUE(findText(report::render(*l), "Phone : 09 634 1234 Fax :  09 634 9999"));

  // Letterhead: the block prints empty and without the logo; the slip keeps the company.
  l->bLetterhead = true;
  // Replaces the document that desc points into, so desc must not be used from here on.
  doc = report::render(*l);
  for (const QString& t : texts(doc.pages[0], BandKind::Title)) EXPECT_EQ(t, "");
  EXPECT_FALSE(invoicetest::findImage(doc));
  EXPECT_EQ(texts(doc.pages[0], BandKind::PageFooter), kSlipTexts);
}

}  // namespace
}  // namespace layouts
