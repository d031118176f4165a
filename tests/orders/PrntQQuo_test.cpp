/*
 * Checks printed quotes from stored data to placed text, and the quote window that previews and
 * emails them. `QuotePrintout` seeds one quote with its company and notes, builds a layout form
 * and renders it to a document whose texts, fonts and images are inspected. `QuoteMail` builds on
 * it and drives the window through a script: each window or message must be queued before the
 * action that brings it up. Emailed quotes are read back from the PDF file.
 */
#include "orders/PrntQQuo.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <filesystem>

#include "cashbook/Emailer.h"
#include "common/folders.h"
#include "common/ini_file.h"
#include "orders/CBClQuote.h"
#include "orders/PrntQTxtQuo.h"
#include "orders/quote_fixture.h"
#include "report/renderer.h"
#include "support/report_readback.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace orders {
namespace {

using report::Document;
using report::PlacedItem;
using testsupport::pageTexts;
using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

// A fixed print date, so that "Printed on : 3 March 2027" does not depend on the day the tests
// run.
const QDate kPrinted{2027, 3, 3};

// QUO-2209 of TOTARA: line 1 "Gate" (`LINEAMT` 60.00, `LINEGST` 9.00, 2 units) and line 2
// "Posts" (80.00, 12.00, no units); the company at 15 %, exclusive unless a case says otherwise.
class QuotePrintout : public ::testing::Test, protected testing::QuoteData {
 protected:
  // The total is the sum of both lines with their tax: 60 + 9 + 80 + 12 = 161. Company 1's note
  // sits between company 3's two, so a printout that ignored the company would show it in the
  // middle.
  QuotePrintout() {
    setCompany({{"GSTEXCL", 1},
                {"COYDESC", "Electrical contractors"},
                {"ADDRESS1", "3 Quay Street"},
                {"ADDRESS2", "Nelson"},
                {"ADDRESS3", "7010"},
                {"PHONENO", "03 548 1234"}});
    addQuote("QUO-2209", "TOTARA", 161.00);
    testsupport::updateRows("CBQuotes", "QUOTENO", "QUO-2209",
                            {{"QUDESC", "Front fence"}, {"CURRTO", QDate(2027, 4, 2)}});
    addQuoteLine("QUO-2209", 1, "Gate", 60.00, 9.00, {{"LINEUNITS", 2.0}, {"LINEITEM", "ea"}});
    addQuoteLine("QUO-2209", 2, "Posts", 80.00, 12.00, {{"LINEUNITS", 0.0}});
    df.addRow("InvNotes", {{"COYCODE", 3}, {"NOTE", "Prices valid 30 days."}});
    df.addRow("InvNotes", {{"COYCODE", 1}, {"NOTE", "Another company's note."}});
    df.addRow("InvNotes", {{"COYCODE", 3}, {"NOTE", "Payment on completion."}});
  }

  // Builds either layout with the same settings. The quote number and the client key together
  // select the quote, so both must match the seeded rows for a page to be produced.
  template <class L = TPrintQuickQuoteForm>
  std::unique_ptr<L> layout() {
    auto l = std::make_unique<L>(nullptr);
    l->iCoyCode = 3;
    l->sQuoteNo = QStringLiteral("QUO-2209");
    l->sClientCoy = QStringLiteral("TOTARA-3");
    l->printDate = kPrinted;
    return l;
  }
  static QString after(const QStringList& texts, const QString& label) {
    const qsizetype i = texts.indexOf(label);
    return i < 0 || i + 1 >= texts.size() ? QStringLiteral("<none>") : texts.at(i + 1);
  }
  // Matches the whole text, not a part of it, and gives null when there is none. The pointer leads
  // into `doc`, so it must be looked up again after `doc` is assigned a new rendering.
  static const PlacedItem* find(const Document& doc, const QString& text) {
    for (const report::Page& p : doc.pages)
      for (const PlacedItem& i : p.items)
        if (i.kind == report::ItemKind::Text && i.text == text) return &i;
    return nullptr;
  }
  // A placed image item with a null picture counts as no image, so a hidden or unloaded logo gives
  // false.
  static bool hasImage(const Document& doc) {
    for (const report::Page& p : doc.pages)
      for (const PlacedItem& i : p.items)
        if (i.kind == report::ItemKind::Image && !i.image.isNull()) return true;
    return false;
  }
  std::filesystem::path images() const { return df.path() / "images"; }
  // Without bytes it writes a real 40 by 20 bitmap; with bytes it writes them as they are, to make
  // a logo file that exists but cannot be decoded. Either way the entry for company 3 names the
  // file. A failed ASSERT here leaves this helper, not the calling test.
  void addLogo(const QByteArray& bytes = {}) {
    std::filesystem::create_directories(images());
    const QString file = QString::fromStdString((images() / "logo.bmp").string());
    if (bytes.isEmpty()) {
      QImage logo(40, 20, QImage::Format_RGB32);
      logo.fill(Qt::darkBlue);
      ASSERT_TRUE(logo.save(file, "BMP"));
    } else {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    common::IniFile(images() / "Imageloc.ini").writeString(u"3", u"Logo", u"logo.bmp");
  }
  // Replaces the whole file. `f` closes on return, so the text is on disk before the next render
  // reads it.
  void writeFormat(const QByteArray& text) {
    QFile f(QString::fromStdString((df.path() / "InvoiceFormat.ini").string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
};

TEST_F(QuotePrintout, UnitRatesTotalsAndWordingFollowTheCompanyAndTheEstimateBox) {
  // `expected` is read two at a time. An empty value means that the label must merely appear; any
  // other value must be the text right after it. Inclusive amounts already hold the tax, 69 + 92 =
  // 161, so the total must not add the 21 again, while exclusive ones reach it as 140 + 21.
  struct Case {
    const char* what;
    int exclusive;
    double amounts[2];
    bool estimate;
    QStringList expected;  // label, value pairs
  } cases[] = {
      {"exclusive quote",
       1,
       {60.00, 80.00},
       false,
       {"Quote", "", "Excluding G.S.T.", "140.00", "Total G.S.T. :", "21.00",
        "Total Quote :", "161.00", "This quote is valid to :", "2 April 2027"}},
      {"inclusive quote",
       0,
       {69.00, 92.00},
       false,
       {"Including G.S.T.", "161.00", "Total G.S.T. :", "21.00", "Total Quote :", "161.00"}},
      {"exclusive estimate",
       1,
       {60.00, 80.00},
       true,
       {"Estimate", "", "Excluding G.S.T.", "140.00", "Total Estimate :", "161.00",
        "This estimate is valid to :", "2 April 2027"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setCompany({{"GSTEXCL", c.exclusive}});
    testsupport::updateRows("QuoteDet", "QUOLINENUM", 1, {{"LINEAMT", c.amounts[0]}});
    testsupport::updateRows("QuoteDet", "QUOLINENUM", 2, {{"LINEAMT", c.amounts[1]}});
    auto l = layout();
    l->bEstimate = c.estimate;
    const QStringList texts = pageTexts(report::render(*l));
    for (qsizetype i = 0; i + 1 < c.expected.size(); i += 2) {
      if (c.expected[i + 1].isEmpty()) {
        EXPECT_TRUE(texts.contains(c.expected[i])) << c.expected[i].toStdString();
        continue;
      }
      EXPECT_EQ(after(texts, c.expected[i]), c.expected[i + 1]) << c.expected[i].toStdString();
    }
    // Unit rate: the amount over the units, or the amount when there are none.
    const QString rate = QString::number(c.amounts[0] / 2, 'f', 2);
    // The five texts of a line must follow one another in column order: description, units, unit
    // name, rate, amount.
    EXPECT_EQ(texts.mid(texts.indexOf("Gate"), 5),
              (QStringList{"Gate", "2.00", "ea", rate, QString::number(c.amounts[0], 'f', 2)}));
    EXPECT_EQ(texts.mid(texts.indexOf("Posts"), 5),
              (QStringList{"Posts", "0.00", "", QString::number(c.amounts[1], 'f', 2),
                           QString::number(c.amounts[1], 'f', 2)}));
    EXPECT_FALSE(texts.contains(c.estimate ? "Total Quote :" : "Total Estimate :"));
  }
}

TEST_F(QuotePrintout, ClientParticularsCommentAndNotes) {
  auto l = layout();
  l->sComment = QStringLiteral("Thank you for the enquiry.");
  QStringList texts = pageTexts(report::render(*l));
  // Each entry must equal a whole placed text. "Nelson 7010" therefore shows two address fields
  // joined on one line, and the phone text needs its two leading blanks.
  for (const char* shown :
       {"Totara Builders", "14 Mill Road", "Otaki", "5512", "Front fence",
        "Thank you for the enquiry.", "Rata Electrical", "Electrical contractors", "3 Quay Street",
        "Nelson 7010", "  Phone 03 548 1234", "Printed on : 3 March 2027", "Description",
        "Quantity", "Units", "Unit Rate ($)", "Amount ($)"})
    EXPECT_TRUE(texts.contains(shown)) << shown;
  EXPECT_EQ(after(texts, "Our Ref:"), "QUO-2209");
  EXPECT_EQ(texts.count("Front fence"), 1);
  // The texts are joined first so that part of a note would be found too. Notes stay off until
  // `bIncNotes` is set.
  EXPECT_FALSE(texts.join(u'\n').contains("Prices valid"));

  l->bIncNotes = true;
  // Rendering the same form again picks up the changed setting. Company 3's two notes come out as
  // one text, one per line, without company 1's.
  texts = pageTexts(report::render(*l));
  EXPECT_TRUE(texts.contains("Prices valid 30 days.\nPayment on completion."));

  // Another client's key finds no quote: no page.
  l->sClientCoy = QStringLiteral("KAURI-3");
  EXPECT_TRUE(report::render(*l).pages.empty());
}

// A client with no postal lines was printed as its post code alone.
TEST_F(QuotePrintout, AClientWithoutPostalLinesIsSentToItsStreetAddress) {
  // Both postal lines have to be blanked for the street address to take their place. The post code
  // 5512 is still printed after it.
  testsupport::updateRows("Cliwip", "CLIENTCOY", "TOTARA-3",
                          {{"POSTADDR1", ""},
                           {"POSTADDR2", ""},
                           {"ADDRESS1", "22 Beach Road"},
                           {"ADDRESS2", "Paekakariki"}});
  const QStringList texts = pageTexts(report::render(*layout()));
  for (const char* shown : {"Totara Builders", "22 Beach Road", "Paekakariki", "5512"})
    EXPECT_TRUE(texts.contains(shown)) << shown;
}

TEST_F(QuotePrintout, TheTextLayoutPrintsEachLinesTextUnderIt) {
  common::IniFile(df.path() / "QuoteTxt3.ini").writeString(u"QUO-2209", u"2", u"Treated pine");
  const QStringList texts = pageTexts(report::render(*layout<TPrintQuickQuoteTextForm>()));
  EXPECT_EQ(texts.mid(texts.indexOf("Gate"), 6),
            (QStringList{"Gate", "2.00", "ea", "30.00", "60.00", ""}));
  EXPECT_EQ(texts.mid(texts.indexOf("Posts"), 6),
            (QStringList{"Posts", "0.00", "", "80.00", "80.00", "Treated pine"}));
  for (const char* shown : {"Unit Rate", "Amount", "Excluding G.S.T. :"})
    EXPECT_TRUE(texts.contains(shown)) << shown;
  // This layout has its own headings, "Unit Rate" and "Amount"; the "($)" form belongs to the
  // plain one.
  EXPECT_FALSE(texts.contains("Amount ($)"));
}

TEST_F(QuotePrintout, TheHeaderLayoutAndLogoAsTheInvoicesHaveThem) {
  // With no format file yet, the first render shows the design's own settings, centred and bold,
  // which the file then overrides.
  addLogo();
  Document doc = report::render(*layout());
  const PlacedItem* name = find(doc, "Rata Electrical");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_TRUE(name->font.bold);
  EXPECT_TRUE(hasImage(doc));

  // "BU" asks for bold and underline together. "12x" starts with digits but is not a whole number,
  // so it must be ignored as a whole and not read as 12.
  writeFormat("[COYNAME]\r\nPOS=Left\r\nsize=16\r\nstyle=BU\r\n[LOGO]\r\nLogoPos=12x\r\n");
  doc = report::render(*layout());
  name = find(doc, "Rata Electrical");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->align & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(name->font.pointSize, 16);
  EXPECT_TRUE(name->font.bold && name->font.underline);
  // A logo position that is no whole number leaves the design's, 2.1 mm into the band.
  for (const PlacedItem& i : doc.pages.at(0).items)
    if (i.kind == report::ItemKind::Image) {
      // The expected left edge is 12.1: the band's start at 10 plus the design's offset of 2.1.
      EXPECT_NEAR(i.rect.left(), 10 + 2.1, 0.01);
    }

  // Pre-printed stationery: the block prints empty and the logo is hidden.
  auto clear = layout();
  // A fresh form carries the setting, while the format file and the logo from the steps above are
  // still in place. What disappears is therefore due to `bLetterhead` alone.
  clear->bLetterhead = true;
  doc = report::render(*clear);
  for (const char* gone :
       {"Rata Electrical", "Electrical contractors", "3 Quay Street", "  Phone 03 548 1234"})
    EXPECT_FALSE(find(doc, gone)) << gone;
  EXPECT_FALSE(hasImage(doc));

  // A logo that does not load is told, and the quote prints without it.
  addLogo("not a picture");
  const QString file = QString::fromStdString((images() / "logo.bmp").string());
  GTestScript script;
  // Queued before the render, because the message comes up while the layout is being rendered.
  script.expectMessage(
      {.text = "Could not find logo  " + file + ". You need to reload!", .beep = true});
  doc = report::render(*layout());
  script.verify();
  EXPECT_TRUE(find(doc, "Total Quote :"));
  EXPECT_FALSE(hasImage(doc));

  // No logo file: no logo, whatever the company's entry says.
  std::filesystem::remove(images() / "logo.bmp");
  // The entry in Imageloc.ini still names the file. Unlike the undecodable logo, a missing one is
  // passed over, and no message is queued for it.
  EXPECT_FALSE(hasImage(report::render(*layout())));
}

TEST_F(QuotePrintout, AHeaderLayoutFileThatDoesNotReadWholeIsToldAndLeftAsItIs) {
  // The length is given because the text holds zero bytes; without it the array would end at the
  // first of them.
  const QByteArray utf16("\xFF\xFE[\0C\0]\0", 8);
  writeFormat(utf16);
  GTestScript script;
  const QString file = QString::fromStdString((df.path() / "InvoiceFormat.ini").string());
  script.expectMessage({.text = "Settings could not be read from \"" + file +
                                "\": the file is saved as Unicode (UTF-16), so it cannot be read "
                                "whole. It was left as it is; save it as ANSI text, or remove "
                                "it, to keep settings in it again."});
  const Document doc = report::render(*layout());
  script.verify();
  // None of the file is applied, so the name keeps the design's centring.
  const PlacedItem* name = find(doc, "Rata Electrical");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes are compared with what was written, since saving settings back into an unreadable
  // file would destroy its content.
  EXPECT_EQ(f.readAll(), utf16);
}

// The quote window's "Print" and "Email".
class QuoteMail : public QuotePrintout {
 protected:
  // Opens the quote window on the seeded quote and lets `act` work its controls. `showModal` does
  // not return until the window closes, so the window must be queued first and `act` has to finish
  // by clicking the exit button. The window takes the bare client code, not the key with the
  // company in it.
  template <class F>
  void run(F act) {
    script.expectWindow<TQuickQuoteForm>(QDialog::Rejected, act);
    TQuickQuoteForm form(nullptr);
    form.iCoyCode = 3;
    form.sClientCode = QStringLiteral("TOTARA");
    form.sInvNum = QStringLiteral("QUO-2209");
    ui::showModal(form);
    script.verify();
  }
  // The file is expected in the install folder under a fixed name, so a later email of the same
  // kind uses the same path.
  static QString pdf(const char* name) {
    return QString::fromStdString((common::installFolder() / name).string());
  }
  // A member, so that actions capturing `this` can queue further windows while the quote window is
  // open.
  GTestScript script;
};

TEST_F(QuoteMail, PrintPreviewsTheLayoutTheBoxesAskFor) {
  common::IniFile(df.path() / "QuoteTxt3.ini").writeString(u"QUO-2209", u"2", u"Treated pine");
  run([this](TQuickQuoteForm&, Driver& d) {
    d.setText("CommentEdit", "Thank you.");
    d.setChecked("TextBox", true);
    d.setChecked("EstimateBox", true);
    d.setChecked("NotesBox", true);
    // The preview is modeless: the click on Print returns while it is up, and the exit click can
    // follow. Each text checked inside comes from a different control or from the client's record.
    script.expectModeless([](QWidget& preview) {
      // Casting to a reference throws if the window that came up is not a preview, so a wrong
      // window cannot pass unnoticed.
      const QStringList texts =
          pageTexts(testsupport::shownPages(dynamic_cast<report::PreviewWindow&>(preview)));
      for (const char* shown : {"Treated pine", "Estimate", "Thank you.", "Totara Builders",
                                "Prices valid 30 days.\nPayment on completion."})
        EXPECT_TRUE(texts.contains(shown)) << shown;
    });
    d.click("PrintBtn");
    d.click("ExitBitBtn");
  });
}

TEST_F(QuoteMail, EmailAttachesThePlainQuoteOrEstimateAndKeepsANewAddressOnTheClient) {
  common::IniFile(df.path() / "QuoteTxt3.ini").writeString(u"QUO-2209", u"2", u"Treated pine");
  // Company 1's own TOTARA must not take the address.
  df.addRow("Cliwip", {{"CLICODE", "TOTARA"}, {"CLIENTCOY", "TOTARA-1"}, {"EMAILID", "n@t.nz"}});
  run([this](TQuickQuoteForm&, Driver& d) {
    // The box is ticked on purpose: it chooses the text layout for the preview, but the emailed
    // PDF must still lack "Treated pine".
    d.setChecked("TextBox", true);
    script.expectWindow<cashbook::TEmailOrderForm>(
        QDialog::Rejected, [](cashbook::TEmailOrderForm& mail) {
          EXPECT_EQ(mail.iCoyCode, 3);
          EXPECT_EQ(mail.sEmailAddress, "office@totara.nz");
          EXPECT_EQ(mail.sFileLoc, pdf("quote.pdf"));
          EXPECT_EQ(mail.edSubject()->text(), "Order confirmation");
          EXPECT_EQ(mail.sType, "QUOTE");
          EXPECT_TRUE(mail.bUseStandText);
          EXPECT_FALSE(mail.CheckBox2()->isHidden());
          // The PDF is read while the mail window is open, so it must already be written when that
          // window appears.
          const QString text = testsupport::pdfText(mail.sFileLoc);
          EXPECT_TRUE(text.contains("QUO-2209")) << text.toStdString();
          EXPECT_TRUE(text.contains("161.00"));
          EXPECT_TRUE(text.contains("Quote"));
          EXPECT_FALSE(text.contains("Treated pine")) << "the plain layout goes";
          // The new address is kept although the mail window closes as rejected, so storing it
          // does not depend on that result.
          mail.sNewAddr = QStringLiteral("accounts@totara.nz");
        });
    d.click("EmailBtn");
    // The second email is sent from the same open window. It goes to estimate.pdf and must already
    // offer the address kept by the first, while the subject stays the same.
    d.setChecked("EstimateBox", true);
    script.expectWindow<cashbook::TEmailOrderForm>(
        QDialog::Rejected, [](cashbook::TEmailOrderForm& mail) {
          EXPECT_EQ(mail.sFileLoc, pdf("estimate.pdf"));
          EXPECT_EQ(mail.sEmailAddress, "accounts@totara.nz");
          EXPECT_EQ(mail.edSubject()->text(), "Order confirmation");
          EXPECT_TRUE(testsupport::pdfText(mail.sFileLoc).contains("Estimate"));
        });
    d.click("EmailBtn");
    d.click("ExitBitBtn");
  });
  // Both rows have the code TOTARA, so the update has to find its row by the key that includes the
  // company.
  EXPECT_EQ(rows("Cliwip", {"CLIENTCOY", "EMAILID"}),
            (QStringList{"TOTARA-3|accounts@totara.nz", "TOTARA-1|n@t.nz"}));
}

}  // namespace
}  // namespace orders
