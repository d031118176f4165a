// The credit-note layout: the company, the client, the invoice less its first credit note with
// the GST left, the reason; debit notes and other invoices' or suppliers' notes never print; A4
// portrait, and the same text read back from the PDF it prints.

#include "debtors/CBCrNote.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include "debtors/writeoff_fixture.h"
#include "report/painter.h"
#include "report/renderer.h"
#include "support/report_readback.h"
#include "support/rows.h"

namespace debtors {
namespace {

using namespace writeofftest;

// The fixture puts invoice 8130 on file with a postal address and four notes, of which a single
// one may print, and points the layout at that invoice. The tests change rows where they need to
// and then render the layout, reading the texts back from the page and from a printed PDF.
class CreditNoteLayout : public ::testing::Test {
 protected:
  CreditNoteLayout() {
    addCompany(df);
    // Only the postal address comes from this row, which is found by CLIENTCOY. The client's name
    // has another source, as the second test shows by breaking this link.
    df.addRow("Cliwip", {{"CLICODE", "TOTARA"},
                         {"COYCODE", "3"},
                         {"CLIENTCOY", "TOTARA-3"},
                         {"POSTADDR1", "12 Kowhai Lane"},
                         {"POSTADDR2", "Stoke"},
                         {"POSTADDR3", "Nelson"},
                         {"POSTZONE", "7011"}});
    addInvoice(df, 8130, "Garden design", 460.0);
    // The GST is the part inside the invoice's 460.00: 460 x 15 / 115 = 60.
    testsupport::updateRows("Debtors", "INVOICENO", 8130, {{"GSTAMOUNT", 60.0}});
    // A supplier's note of the same number, and a debit note, come first on file.
    note("", "CR", 500.0, 50.0, "Supplier's", "PAPERS");
    // The debit note stands before the credits, so a layout that took the invoice's first note of
    // either kind would print this one.
    note("TOTARA", "DR", 46.0, 6.0, "Extra visit");
    note("TOTARA", "CR", 69.0, 9.0, "Hedge left uneven");
    // Only the note meant to print gets this date, found by its text, so "4 June 2027" on the page
    // also shows which note was used.
    testsupport::updateRows("CBNotes", "DESC", "Hedge left uneven",
                            {{"CRDR_DATE", QDate(2027, 6, 4)}});
    // A later credit on the same invoice is not deducted. Were it included, the revised value
    // would be 368.00 and not 391.00.
    note("TOTARA", "CR", 23.0, 3.0, "Second credit");
    layout.iCoyCode = 3;
    layout.sInvNum = QStringLiteral("8130");
    layout.sCliCode = QStringLiteral("TOTARA");
    layout.printDate = QDate(2027, 6, 9);
  }
  void note(const char* client, const char* kind, double amount, double gst, const char* desc,
            const char* supplier = "") {
    // An empty client code makes a supplier's note. It gets another INVCODECOY but the same
    // INVCODLINE of 8130, so the bare number cannot tell it from the invoice's own notes.
    df.addRow("CBNotes", {{"CLICODE", client},
                          {"SUPPCODE", supplier},
                          {"COYCODE", "3"},
                          {"INVCODECOY", *client ? "8130-TOTARA-3" : "K-8130"},
                          {"INVCODLINE", "8130"},
                          {"CRDR", kind},
                          {"CRDRAMOUNT", amount},
                          {"GSTAMT", gst},
                          {"DESC", desc}});
  }
  testsupport::DataFolder df;
  TCreditNoteForm layout;
};

TEST_F(CreditNoteLayout, PrintsTheInvoiceLessItsFirstCreditNote) {
  EXPECT_EQ(layout.page.pageSize(), report::PageSetup::kA4);
  EXPECT_FALSE(layout.page.landscape);
  const report::Document doc = report::render(layout);
  ASSERT_EQ(doc.pages.size(), 1u);
  // The page is compared whole and in order, so an extra or missing text fails too. The last
  // figures are worked out: 460 - 69 = 391 for the value and 60 - 9 = 51 for the GST.
  EXPECT_EQ(testsupport::pageTexts(doc), (QStringList{"Credit Note",
                                                      "Totara Gardens",
                                                      "Lawns and hedges",
                                                      "4 Rata Street",
                                                      "Nelson",
                                                      "7010",
                                                      "G.S.T. Number :",
                                                      "111-222-333",
                                                      "Tane Totara",
                                                      "12 Kowhai Lane",
                                                      "Stoke",
                                                      "Nelson",
                                                      "7011",
                                                      "Credit note of : 4 June 2027",
                                                      "For invoice : ",
                                                      "8130",
                                                      "Date printed :  9 June 2027",
                                                      QString(120, u'_'),
                                                      "Invoice value  (including G.S.T.);",
                                                      "460.00",
                                                      "Credit note value (including G.S.T.)",
                                                      "69.00",
                                                      "Revised taxable value :",
                                                      "391.00",
                                                      "Total G.S.T.",
                                                      "51.00",
                                                      "Reason : Hedge left uneven"}));

  const QString pdf = QString::fromStdString((df.home() / "credit.pdf").string());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(report::print(report::render(layout), printer));
  // Runs of blanks and line breaks are folded to single spaces. That lets "For invoice : 8130" be
  // found as one piece, although the page draws it as two texts.
  const QString text = testsupport::pdfText(pdf).simplified();
  for (const char* s : {"Credit Note", "For invoice : 8130", "460.00", "69.00", "391.00", "51.00",
                        "Reason : Hedge left uneven"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s << "\n" << text.toStdString();
  // These belong to the notes that must not print: their reasons, the supplier's 500.00 and the
  // debit note's 46.00. The invoice's 460.00 does not contain "46.00", so it causes no false hit.
  for (const char* s : {"Extra visit", "Second credit", "Supplier's", "500.00", "46.00"})
    EXPECT_FALSE(text.contains(QString::fromLatin1(s))) << s;
}

TEST_F(CreditNoteLayout, WithoutCreditNoteOrAddressTheInvoiceStands) {
  // Every credit becomes a debit, which leaves the invoice no credit note at all. The address row
  // is then tied to another company, while its client code still matches.
  testsupport::updateRows("CBNotes", "CRDR", "CR", {{"CRDR", "DR"}});
  testsupport::updateRows("Cliwip", "CLICODE", "TOTARA", {{"CLIENTCOY", "TOTARA-9"}});
  const QStringList texts = testsupport::pageTexts(report::render(layout));
  EXPECT_TRUE(texts.contains("Tane Totara"));
  EXPECT_FALSE(texts.contains("12 Kowhai Lane"));
  // With nothing credited, the calculation still runs: 460 - 0 prints the invoice's value a second
  // time, the credit shows as 0.00 and the GST stays at 60.00.
  EXPECT_EQ(texts.count("460.00"), 2) << "invoice and revised value";
  EXPECT_TRUE(texts.contains("0.00"));
  EXPECT_TRUE(texts.contains("60.00"));
  EXPECT_TRUE(texts.contains("Reason : "));
}

}  // namespace
}  // namespace debtors
