/*
 * Exercises a company's invoice notes in two ways: through the modal notes window, driven by a
 * scripted user, and through the rule functions called directly on a connection. Both end in the
 * InvNotes table, which holds the notes of different companies together. stored() reads that table
 * without a filter, so a change to another company's note shows up too. run() opens a fresh window
 * for one company and returns after it closes, so checks on the table come after it.
 */
#include "layouts/CBInvNotes.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "data/error.h"
#include "layouts/InvNoteRules.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace layouts {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class NotesWindow : public ::testing::Test {
 protected:
  // The two companies get names of their own because the window title is built from the name, as
  // in "Invoice notes for:  Two Ltd".
  void SetUp() override {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Two Ltd"}});
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Three Ltd"}});
  }
  // A row becomes its two fields joined by a bar, such as "3|Three's note", in table order.
  static QStringList stored() { return testsupport::rows("InvNotes", {"COYCODE", "NOTE"}); }
  static void run(int coy, std::function<void(TInvoiceNotesForm&, Driver&)> act) {
    GTestScript script;
    script.expectWindow<TInvoiceNotesForm>(std::move(act));
    TInvoiceNotesForm form(nullptr);
    form.iCoyCode = coy;
    ui::showModal(form);
  }

  testsupport::DataFolder df;
};

TEST_F(NotesWindow, AddEditAndDeleteKeepTheCompanysNotesInTheirOrder) {
  // Company 3's row goes in first, so a window that simply showed the first record of the table
  // would be caught.
  df.addRow("InvNotes", {{"COYCODE", 3}, {"NOTE", "Three's note"}});
  df.addRow("InvNotes", {{"COYCODE", 2}, {"NOTE", "Prices include delivery."}});
  run(2, [](TInvoiceNotesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Invoice notes for:  Two Ltd");
    EXPECT_EQ(d.text("NoteEdit"), "Prices include delivery.") << "company 3's note never shows";
    EXPECT_FALSE(d.isEnabled("GroupBox1"));
    EXPECT_FALSE(d.isEnabled("SaveBitBtn"));
    d.click("AddBitBtn");
    EXPECT_EQ(d.text("NoteEdit"), "");
    // With the grid and Exit disabled while a note is being added, the user has to finish with
    // Save or Cancel before moving or leaving.
    EXPECT_FALSE(d.isEnabled("DBGrid1"));
    EXPECT_FALSE(d.isEnabled("ExitBitBtn"));
    d.setText("NoteEdit", "Goods remain ours until paid.");
    d.click("SaveBitBtn");
    EXPECT_EQ(d.text("NoteEdit"), "Goods remain ours until paid.") << "the new note is current";
    d.click("EditBitBtn");
    d.setText("NoteEdit", "Goods remain ours until paid for.");
    d.click("SaveBitBtn");
    d.click("AddBitBtn");
    d.setText("NoteEdit", "Thank you.");
    w.close();  // the close box a desktop draws
    EXPECT_TRUE(w.isShowing()) << "no closing while adding, and no message either";
    // Cancel drops "Thank you." and returns to the note that was current before Add; the stored
    // rows below confirm that it was not written.
    d.click("CancelBitBtn");
    EXPECT_EQ(d.text("NoteEdit"), "Goods remain ours until paid for.");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(stored(), QStringList({"3|Three's note", "2|Prices include delivery.",
                                   "2|Goods remain ours until paid for."}));

  // Delete takes the current note at once, without asking, and shows the one that takes its place.
  run(2, [](TInvoiceNotesForm&, Driver& d) {
    // The reopened window starts on the first of the company's two notes, so this removes the
    // delivery note and the later one takes its place. The second click leaves the company with
    // none, and the field goes empty.
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("NoteEdit"), "Goods remain ours until paid for.");
    d.click("DeleteBitBtn");
    EXPECT_EQ(d.text("NoteEdit"), "");
    d.click("ExitBitBtn");
  });
  EXPECT_EQ(stored(), QStringList({"3|Three's note"}));
}

TEST_F(NotesWindow, RefusalsSoundNoBeepAndWriteNothing) {
  GTestScript script;
  script.expectWindow<TInvoiceNotesForm>([&script](TInvoiceNotesForm&, Driver& d) {
    // Each message is expected before the click that raises it.
    script.expectMessage({.text = "Nothing to delete.", .beep = false});
    d.click("DeleteBitBtn");
    d.click("AddBitBtn");
    script.expectMessage({.text = "You must enter a note.", .beep = false});
    d.click("SaveBitBtn");
    // Blanks alone count as no note, so they meet the same refusal as an empty field.
    d.setText("NoteEdit", "   ");
    script.expectMessage({.text = "You must enter a note.", .beep = false});
    d.click("SaveBitBtn");
    EXPECT_TRUE(d.isEnabled("SaveBitBtn")) << "still adding";
    d.click("CancelBitBtn");
    d.click("ExitBitBtn");
  });
  TInvoiceNotesForm form(nullptr);
  form.iCoyCode = 2;
  ui::showModal(form);
  EXPECT_EQ(testsupport::rowCount("InvNotes"), 0);
}

TEST_F(NotesWindow, ALongNoteIsStoredCutToItsField) {
  // The first 250 characters are a's and the remaining 50 are b's. A cut at 250 therefore leaves
  // no b, and a cut at 251 would show one in the comparison.
  const QString longNote = QString(250, u'a') + QString(50, u'b');
  run(2, [&](TInvoiceNotesForm&, Driver& d) {
    d.click("AddBitBtn");
    d.setText("NoteEdit", longNote);
    d.click("SaveBitBtn");
    d.click("ExitBitBtn");
  });
  // The rule cuts too, for a caller whose text did not come through the field.
  data::Connection conn;
  conn.connect();
  uint32_t recno = 0;
  // Company 3 keeps this row apart from the one the window saved for company 2, so both cuts can
  // be compared in one list.
  ASSERT_EQ(addNote(conn, 3, longNote, &recno), NoteRefusal::kNone);
  EXPECT_EQ(stored(), QStringList({"2|" + QString(250, u'a'), "3|" + QString(250, u'a')}));
  const auto row = testsupport::findRow("InvNotes", "COYCODE", 3);
  ASSERT_TRUE(row);
  // addNote is given no value for these two fields, which must come out as 0 and an empty string.
  EXPECT_EQ(row->at("LINENO").toInt(), 0);
  EXPECT_EQ(row->at("DEPTCODE").toString(), "");
}

TEST_F(NotesWindow, RulesTouchOnlyTheirCompanysNotes) {
  df.addRow("InvNotes", {{"COYCODE", 3}, {"NOTE", "Three's"}});
  data::Connection conn;
  conn.connect();
  // Record 1 is company 3's note, so naming it on behalf of company 2 throws. An empty text is
  // treated differently: it comes back as a NoteRefusal, which the caller can show to the user.
  EXPECT_THROW((void)changeNote(conn, 2, 1, "Two's now"), data::Error);
  EXPECT_THROW(deleteNote(conn, 2, 1), data::Error);
  EXPECT_EQ(changeNote(conn, 3, 1, ""), NoteRefusal::kEmpty);
  uint32_t recno = 0;
  ASSERT_EQ(addNote(conn, 2, "Two's", &recno), NoteRefusal::kNone);
  ASSERT_EQ(addNote(conn, 2, "Two's second", &recno), NoteRefusal::kNone);
  EXPECT_EQ(companyNotes(conn, 2), QStringList({"Two's", "Two's second"}));
  EXPECT_EQ(companyNotes(conn, 3), QStringList({"Three's"}));
  // A company without notes gives an empty list, not an error.
  EXPECT_EQ(companyNotes(conn, 4), QStringList());
}

}  // namespace
}  // namespace layouts
