// The statement import window driven as a user would: a statement file chosen and listed, lines
// taken, coded, remembered per narrative and posted; the reference, reason and last-date rules; the
// checks and refusals; and a file loaded again leaving out what it posted before.

#include "banking/CBImportWin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include "banking/CBClRecp.h"
#include "banking/CBGetFil.h"
#include "cashbook/AcctLst.h"
#include "cashbook/CBAcLst.h"
#include "common/ini_file.h"
#include "suppliers/CBSpCha.h"
#include "suppliers/supplier_rows.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace banking {
namespace {

using testsupport::rowCount;
using testsupport::rows;
using ui::Driver;
using ui::ExpectedMessage;
using ui::testing::GTestScript;

// A fixed day given to the form as its today, so the date of a manual entry can be compared with
// 20/07/2025 whenever the tests run.
const QDate kImportToday{2025, 7, 20};

// Gives a test a company with one bank account, ledger accounts that pass or fail the window's
// checks, and a folder for statement files. The helpers drive the window; run() owns its life, so
// a test seeds its rows and files before run() and checks the stored result after it.
class ImportWindow : public ::testing::Test {
 protected:
  // The counters set the first references proposed: LASTREFNO 60 leads to 61, and LASTCHQ 500
  // leads to 501 for a cheque. GST at 15 percent is the base of the tax amounts expected below.
  ImportWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "P"}});
    df.addRow("CBBkHdr", {{"BANKCODE", "0305"}, {"NAME", "Kiwi Bank"}});
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "880012"},
                           {"BANKLINK", "2-0305-880012"},
                           {"DESC", "Cheque account"},
                           {"LASTCHQ", 500},
                           {"LASTREFNO", 60},
                           {"CURRBAL", 640.0}});
    suppliers::testing::addAccount(df, 2, "620", "Materials");
    suppliers::testing::addAccount(df, 2, "420", "Sales", {{"TYPECODE", "INC"}});
    // The next three accounts are the exceptions: one without GST, which hides the tax field, one
    // inactive, and one of company 3, which must not be found from company 2.
    suppliers::testing::addAccount(df, 2, "410", "Untaxed income",
                                   {{"TYPECODE", "INC"}, {"GSTAPPLIES", 0}});
    suppliers::testing::addAccount(df, 2, "630", "Old expenses", {{"ACTACTIVE", 0}});
    suppliers::testing::addAccount(df, 3, "640", "Another company's");
  }

  // The ini file in the data folder where the window keeps its remembered narratives and last
  // date. Tests write it before run() to set up a memory and read it afterwards to see what was
  // stored.
  QString memoryFile() const {
    return QString::fromStdString((df.home() / "ImpNarr.ini").string());
  }
  // A statement file of `lines` in the test's own folder.
  QString file(const QString& name, const QStringList& lines) {
    const QString path = dir.filePath(name);
    // The file object closes on return, so the text is on disk before the window reads it. The
    // newline after the last line does not add a row: 320 lines are listed as 320 rows.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join(u'\n') + u'\n').toUtf8());
    return path;
  }
  // Chooses `bank` and loads `path` through the file picker.
  // A message expected after the picker comes in `then`.
  static void load(Driver& d, GTestScript& script, const char* bank, const QString& path,
                   std::optional<ExpectedMessage> then = std::nullopt) {
    // The bank has to be chosen first, since asking for a file without one is refused with a
    // message.
    d.choose("BankComboBox", QString::fromLatin1(bank));
    // The picker opens inside the click on GetFileBtn, so its script, and the message that may
    // follow it, must be queued before that click.
    script.expectWindow<TGetBankAsciiFile>([path](TGetBankAsciiFile&, Driver& fd) {
      fd.setText("Edit1", path);
      fd.click("ConfirmBtn");
    });
    if (then) script.expectMessage(*then);
    d.click("GetFileBtn");
  }
  static QTableWidget* grid(Driver& d) { return d.find<QTableWidget>("StringGrid1"); }
  static QString cell(Driver& d, int row) {
    auto* item = grid(d)->item(row, 1);
    return item ? item->text() : QStringLiteral("<none>");
  }
  // Highlights line `row` (from 0) and takes it.
  static void take(Driver& d, int row) {
    grid(d)->setCurrentCell(row, 1);
    d.click("SelectBtn");
  }
  // The index follows the Type number kept in the narrative memory, with 0 for a deposit and 1 for
  // a withdrawal, so the order of the names matters. No checked button gives -1.
  static int checkedType(Driver& d) {
    const char* names[] = {"DepositRadio", "WithdrawalRadio", "ChequeRadio", "InterestRadio",
                           "FeesRadio"};
    for (int i = 0; i < 5; ++i)
      if (d.find<QAbstractButton>(names[i])->isChecked()) return i;
    return -1;
  }

  // Shows the window modally for company 2 and runs the test's steps inside it. Messages and
  // windows the steps expect go into the same script, and finished() then checks that none is
  // still waiting.
  template <class F>
  void run(F act) {
    GTestScript script;
    script.expectWindow<TImportTextForm>(QDialog::Rejected, [&](TImportTextForm& w, Driver& d) {
      act(w, d, script);
      // An entry still being added blocks closing, so Exit is clicked just when it is enabled.
      // Steps that take a line should therefore end by accepting or cancelling it.
      if (d.isEnabled("ExitBtn")) d.click("ExitBtn");
    });
    TImportTextForm form(nullptr);
    // Company and date are set before showing, since the title and the first bank account are
    // already there when the steps begin.
    form.iCoyCode = 2;
    form.today = kImportToday;
    ui::showModal(form);
    EXPECT_TRUE(script.finished());
  }

  testsupport::DataFolder df;
  QTemporaryDir dir;
};

// Loads a long file, then a short one, then two paths that cannot be opened, to show that a good
// load replaces the whole list and a failed one leaves it alone.
TEST_F(ImportWindow, OpensOnTheFirstAccountAndLoadsWholeFilesOnly) {
  const QString big = file(QStringLiteral("big.csv"),
                           QStringList(320, QStringLiteral("14/03/2025,\"-1.00\",LINE")));
  const QString small = file(QStringLiteral("small.CSV"),
                             QStringList(12, QStringLiteral("15/03/2025,\"2.00\",OTHER")));
  run([&](TImportTextForm& w, Driver& d, GTestScript& script) {
    EXPECT_EQ(w.windowTitle(), " Importing bank account file for : Kowhai Plumbing");
    EXPECT_EQ(d.text("BankCodeEdit"), "0305");
    EXPECT_EQ(d.text("AcctNoEdit"), "880012");
    EXPECT_EQ(d.text("AcctDescLabel"), "Cheque account");
    EXPECT_FALSE(d.isEnabled("BankCodeEdit"));
    EXPECT_FALSE(d.isEnabled("DetailGroup"));
    EXPECT_FALSE(d.isEnabled("AcceptBtn"));

    // The last value says whether a beep goes with the message.
    script.expectMessage({QStringLiteral("Please select bank!"), ui::Answer::Ok, true});
    d.click("GetFileBtn");

    d.choose("BankComboBox", QStringLiteral("ANZ"));
    script.expectWindow<TGetBankAsciiFile>([](TGetBankAsciiFile& p, Driver& fd) {
      EXPECT_EQ(p.windowTitle(), "Finding Bank import file");
      // Confirming an empty path counts as no choice: a message appears and the list stays empty.
      fd.setText("Edit1", QString());
      fd.click("ConfirmBtn");
    });
    script.expectMessage({QStringLiteral("No file selected.")});
    d.click("GetFileBtn");
    EXPECT_EQ(grid(d)->rowCount(), 0);

    load(d, script, "ANZ", big);
    EXPECT_EQ(grid(d)->rowCount(), 320) << "every line is listed";
    // Numbering starts at 1, so row 319 shows 320.
    EXPECT_EQ(grid(d)->item(319, 0)->text(), "320");
    load(d, script, "ANZ", small);
    EXPECT_EQ(grid(d)->rowCount(), 12) << "no stale rows of the longer file";
    EXPECT_EQ(cell(d, 11), "15/03/2025,\"2.00\",OTHER");

    // A folder, or a file that is not there: the message names it and the list stays.
    const QString gone = dir.filePath(QStringLiteral("gone.csv"));
    // Both paths fail to open but for different reasons, and the message has to carry the reason
    // as well as the path.
    const std::pair<QString, QString> bad[] = {
        {dir.path(), "Cannot open file \"" + dir.path() + "\". It is a folder."},
        {gone, "Cannot open file \"" + gone + "\". No such file or directory"}};
    for (const auto& [path, message] : bad) {
      load(d, script, "ANZ", path, ExpectedMessage{message});
      EXPECT_EQ(grid(d)->rowCount(), 12) << path.toStdString();
      EXPECT_EQ(cell(d, 0), "15/03/2025,\"2.00\",OTHER");
    }
  });
}

// Follows a line through its whole life: taken, coded, posted, remembered, then recognised when
// the file is loaded again. The last two lines are equal on purpose, to show that posted lines are
// matched by count and not just by content.
TEST_F(ImportWindow, ATakenLineIsCodedPostedRememberedAndLeftOutWhenLoadedAgain) {
  const QString path =
      file(QStringLiteral("march.csv"), {QStringLiteral("14/03/2025,\"-62.40\",KOWHAI DAIRY"),
                                         QStringLiteral("21/03/2025,\"-18.00\",KOWHAI DAIRY"),
                                         QStringLiteral("21/03/2025,\"-18.00\",KOWHAI DAIRY")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    take(d, 0);
    EXPECT_TRUE(d.find<QAbstractButton>("MiscRadio")->isChecked());
    EXPECT_EQ(checkedType(d), 1) << "a negative ANZ amount is a withdrawal";
    EXPECT_EQ(d.text("SourceComboBox"), "EFTPOS");
    // The account's LASTREFNO is 60, so the next reference is 61.
    EXPECT_EQ(d.text("RefNoEdit"), "61");
    EXPECT_EQ(d.text("DateEdit"), "14/03/2025");
    EXPECT_EQ(d.text("NarrativeEdit"), "KOWHAI DAIRY");
    EXPECT_EQ(d.text("AmountEdit"), "-62.40");
    EXPECT_FALSE(d.isEnabled("AcceptBtn")) << "no ledger account yet";
    EXPECT_FALSE(d.isEnabled("SelectBtn"));
    d.setText("PurposeEdit", QStringLiteral("620"));
    EXPECT_EQ(d.text("PurposeDescLabel"), "Materials");
    // The tax is the part contained in the amount: 62.40 x 15 / 115 = 8.14, with the sign of the
    // amount.
    EXPECT_EQ(d.text("TaxEdit"), "-8.14");
    d.click("AcceptBtn");
    // Posting empties the row and does not remove it, so the rows below keep their positions and
    // numbers.
    EXPECT_EQ(cell(d, 0), "");
    EXPECT_EQ(grid(d)->currentRow(), 0) << "the highlight stays on the emptied row";
    EXPECT_TRUE(d.isEnabled("SelectBtn"));
    // The amount is stored with its sign, the narrative becomes the reason, and the date is the
    // statement's and not today's.
    EXPECT_EQ(rows("CBBnkTr", {"TRANNUM", "AMOUNT", "REASON", "TRANDATE"}),
              QStringList{"61|-62.4|KOWHAI DAIRY|2025-03-14"});

    // The narrative is remembered: the next such line codes itself.
    common::IniFile ini(memoryFile().toStdString());
    // A section is named by the narrative in single quotes. The default of -1 for Type below makes
    // a missing entry differ from a stored 0.
    EXPECT_EQ(ini.readString(u"'KOWHAI DAIRY'", u"Code"), "620");
    EXPECT_EQ(ini.readString(u"'KOWHAI DAIRY'", u"Source"), "EFTPOS");
    EXPECT_EQ(ini.readInteger(u"'KOWHAI DAIRY'", u"Type", -1), 1);
    // The same narrative on a later day needs no typing: account, description and Accept are ready
    // at once. The 21st is after the 14th just posted, so no question about the date is expected.
    take(d, 1);
    EXPECT_EQ(d.text("PurposeEdit"), "620");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Materials");
    EXPECT_TRUE(d.isEnabled("AcceptBtn"));
    d.click("AcceptBtn");

    // Loaded again, the posted lines are left out one for one: one of the two equal lines of
    // the 21st was posted, the other stays.
    load(d, script, "ANZ", path,
         ExpectedMessage{
             QStringLiteral("2 lines of this file were imported before and are left out.")});
    // Left out lines are emptied in place. The file has one line of the 14th and two of the 21st,
    // the account holds one of each, so 3 - 2 = 1 line remains, the last.
    EXPECT_EQ(cell(d, 0), "");
    EXPECT_EQ(cell(d, 1), "");
    EXPECT_EQ(cell(d, 2), "21/03/2025,\"-18.00\",KOWHAI DAIRY");
  });
  // Loading the file a second time posts nothing by itself; the two rows come from the two
  // accepted lines.
  EXPECT_EQ(rowCount("CBBnkTr"), 2);
}

// Covers taking with nothing to take, with no bank, and with an empty list, then a very long line
// and a deleted one. Nothing here may reach the bank transactions.
TEST_F(ImportWindow, TakingWithoutALineOrABank) {
  const QString longLine = QStringLiteral("14/03/2025,\"-3.00\",") + QString(10000, u'N');
  const QString path = file(QStringLiteral("long.csv"), {longLine, QStringLiteral("DROP ME")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    script.expectMessage({QStringLiteral("Please select a source bank!"), ui::Answer::Ok, true});
    d.click("SelectBtn");
    EXPECT_TRUE(d.isEnabled("SelectBtn")) << "back to browsing";
    EXPECT_FALSE(d.isEnabled("DetailGroup"));

    // An empty list with a bank chosen: a manual entry of today.
    d.choose("BankComboBox", QStringLiteral("Westpac"));
    // With no line to convert, the entry opens with today's date from the form, a zero amount and
    // the next reference, ready to be filled by hand.
    d.click("SelectBtn");
    EXPECT_EQ(d.text("DateEdit"), "20/07/2025");
    EXPECT_EQ(d.text("AmountEdit"), "0.00");
    EXPECT_EQ(d.text("RefNoEdit"), "61");
    d.setText("PurposeEdit", QStringLiteral("420"));
    d.setText("NarrativeEdit", QStringLiteral("CASH SALE"));
    d.setText("AmountEdit", QStringLiteral("0"));
    // One click on Accept brings two messages in this order: the reason, then the general refusal.
    // Both must be queued before the click.
    script.expectMessage(
        {QStringLiteral("Please make sure there is an amount to save."), ui::Answer::Ok, true});
    script.expectMessage({QStringLiteral("Selected record not imported! It could be a duplicate "
                                         "cheque or for the wrong bank."),
                          ui::Answer::Ok, true});
    d.click("AcceptBtn");
    // A refused entry stays open, so what was typed can be corrected.
    EXPECT_TRUE(d.isEnabled("CancelBtn")) << "still adding";
    // Closing while adding is refused, without a beep.
    script.expectMessage(
        {QStringLiteral("Cancel operation or Accept to allow exit!"), ui::Answer::Ok, false});
    // Closes the window itself rather than clicking Exit, so the refusal is tested on the close
    // path too.
    d.find<QWidget>("StringGrid1")->window()->close();
    d.click("CancelBtn");

    // A 10,000-character line is listed and taken like any other; a deleted one keeps its number.
    load(d, script, "ANZ", path);
    EXPECT_EQ(cell(d, 0), longLine);
    take(d, 0);
    EXPECT_EQ(d.text("NarrativeEdit"), QString(10000, u'N'));
    EXPECT_EQ(d.text("AmountEdit"), "-3.00");
    d.click("CancelBtn");
    // Row 1 is the second line. Deleting clears its text but leaves the number 2.
    grid(d)->setCurrentCell(1, 1);
    d.click("DeleteBtn");
    EXPECT_EQ(cell(d, 1), "");
    EXPECT_EQ(grid(d)->item(1, 0)->text(), "2");
  });
  EXPECT_EQ(rowCount("CBBnkTr"), 0);
}

// Seeds the memory by hand and takes lines whose amounts disagree with it. Which of the two
// decides the type depends on the bank: the remembered type for ANZ, the sign for BNZ.
TEST_F(ImportWindow, TheMemoryFillsAccountSourceAndTypeInTheBanksOrder) {
  {
    // The block ends this ini object before the window works on the same file.
    common::IniFile ini(memoryFile().toStdString());
    // An apostrophe in a narrative is doubled inside the quoted section name, so O'BRIEN is found
    // under 'O''BRIEN'. The value is quoted as well, yet the account field shows plain 420.
    ini.writeString(u"'O''BRIEN'", u"Code", u"'420'");
    ini.writeString(u"'O''BRIEN'", u"Source", u"'Direct Credit'");
    ini.writeInteger(u"'O''BRIEN'", u"Type", 0);
    // An entry with an empty code still has a source and a type. The source is used, while the
    // account stays blank and the type comes from the sign, not from the stored 3.
    ini.writeString(u"'NO CODE'", u"Code", u"''");
    ini.writeString(u"'NO CODE'", u"Source", u"'AP'");
    ini.writeInteger(u"'NO CODE'", u"Type", 3);
    ini.writeString(u"'REFUND A B C'", u"Code", u"'420'");
    ini.writeInteger(u"'REFUND A B C'", u"Type", 0);
  }
  const QString anz =
      file(QStringLiteral("anz.csv"), {QStringLiteral("14/03/2025,\"-50.00\",O'BRIEN"),
                                       QStringLiteral("14/03/2025,\"-9.00\",NO CODE"),
                                       QStringLiteral("14/03/2025,\"-7.00\",JOE'S CAFE"),
                                       QStringLiteral("14/03/2025,\"-5.00\",A]B")});
  // The narrative of a BNZ line is put together from four fields with spaces between them, which
  // is why the section seeded above is named REFUND A B C.
  const QString bnz = file(QStringLiteral("bnz.trn"),
                           {QStringLiteral("3,1,\"0305-880012\",-40.00,0,0,\"REFUND\",\"A\",\"B\","
                                           "\"C\",\"9/7/25\"")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", anz);
    take(d, 0);
    // The amount is -50.00, which by its sign would be a withdrawal (1); the remembered 0 replaces
    // it.
    EXPECT_EQ(checkedType(d), 0) << "for ANZ a remembered Deposit wins over the sign";
    EXPECT_EQ(d.text("PurposeEdit"), "420");
    EXPECT_EQ(d.text("SourceComboBox"), "Direct Credit");
    d.click("CancelBtn");
    take(d, 1);
    EXPECT_EQ(d.text("PurposeEdit"), "") << "an empty code leaves account and type";
    EXPECT_EQ(checkedType(d), 1);
    EXPECT_EQ(d.text("SourceComboBox"), "AP");
    d.click("CancelBtn");
    for (int row : {2, 3}) {
      // The two cancelled lines did not move the last date, so row 2 raises no question. Accepting
      // row 2 sets it to 14/03/2025, and row 3 on that same day then counts as an overlap.
      if (row == 3)  // the line before moved the last date on to this same day
        script.expectMessage({QStringLiteral("Transaction date overlaps a previous transaction.  "
                                             "Continue?"),
                              ui::Answer::Yes});
      take(d, row);
      d.setText("PurposeEdit", QStringLiteral("620"));
      // Gives the two entries distinct references, 72 and 73, in place of the proposed ones.
      d.setText("RefNoEdit", QString::number(70 + row));
      d.click("AcceptBtn");
    }
    load(d, script, "BNZ", bnz);
    take(d, 0);
    EXPECT_EQ(d.text("PurposeEdit"), "420");
    // The memory says deposit (0) here too, but the amount of -40.00 makes it a withdrawal. The
    // remembered account is still used.
    EXPECT_EQ(checkedType(d), 1) << "for BNZ the sign wins";
    d.click("CancelBtn");
  });
  const common::IniFile ini(memoryFile().toStdString());
  EXPECT_EQ(ini.readString(u"'JOE''S CAFE'", u"Code"), "620");
  // In an ini file a ] ends the section name, so such a narrative could not be read back. The
  // transaction itself is still posted, as the count of two shows.
  EXPECT_FALSE(ini.hasSection(u"'A]B'")) << "a narrative holding ] is not remembered";
  EXPECT_EQ(rowCount("CBBnkTr"), 2);
}

// The reference proposed on a change of type depends on the bank and on whether a line was taken,
// and a number already used by the account is refused.
TEST_F(ImportWindow, TypeChangesProposeReferencesByTheBanksRule) {
  // Occupies reference 65 on the account shown, so that typing 65 later meets a number in use.
  df.addRow("CBBnkTr", {{"COYCODE", 2},
                        {"BANKCODE", "0305"},
                        {"BANKACCT", "880012"},
                        {"BANKLINK", "2-0305-880012"},
                        {"BNKTRNLNK", "0305-880012-65"},
                        {"TRANNUM", 65},
                        {"AMOUNT", 1.0},
                        {"TRANDATE", QDate(2025, 1, 5)}});
  const QString kiwi = file(QStringLiteral("kiwi.csv"),
                            {QStringLiteral("09 JUL 2025,KOWHAI DAIRY ;EFTPOS,,-23.10,640.00")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    // Before any line: every change of type proposes LASTREFNO + 1.
    d.choose("BankComboBox", QStringLiteral("Westpac"));
    d.click("SelectBtn");
    d.setText("RefNoEdit", QStringLiteral("70"));
    // A change of type overwrites a typed reference: 70 goes back to 60 + 1 = 61.
    d.setChecked("InterestRadio", true);
    EXPECT_EQ(d.text("RefNoEdit"), "61");
    d.setText("SourceComboBox", QStringLiteral("CHEQUE"));
    EXPECT_EQ(checkedType(d), 2) << "source CHEQUE makes a cheque";
    // The number is checked as soon as it is set in the field, not at Accept, so the message is
    // queued before the text.
    script.expectMessage({QStringLiteral("Reference number  65 is in use."), ui::Answer::Ok, true});
    d.setText("RefNoEdit", QStringLiteral("65"));
    EXPECT_FALSE(d.isEnabled("AcceptBtn"));
    d.click("CancelBtn");

    // After a KiwiBank line: Cheque/Payment proposes LASTCHQ + 1, and Deposit keeps it.
    load(d, script, "KiwiBank", kiwi);
    take(d, 0);
    EXPECT_EQ(d.text("RefNoEdit"), "61");
    d.setChecked("ChequeRadio", true);
    // The cheque counter is separate: LASTCHQ 500 gives 501, while the first proposal of 61 came
    // from LASTREFNO.
    EXPECT_EQ(d.text("RefNoEdit"), "501");
    d.setChecked("DepositRadio", true);
    // Going on to Deposit does not return to 61; the reference already in the field stays.
    EXPECT_EQ(d.text("RefNoEdit"), "501");
    d.click("CancelBtn");
  });
}

// The reason has to fit the type: a supplier payment needs money going out and a client invoice
// needs a deposit. A refused or abandoned choice falls back to Miscellaneous, and a completed one
// must update the right charge or invoice and leave nothing behind for the next line.
TEST_F(ImportWindow, ReasonsAskForTheRightTypeAndAPaidCharge) {
  // One open supplier charge of 500 and one client invoice of 230 are set up, so each payment has
  // something to settle.
  suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
  suppliers::testing::addInvoice(df, 2, "HARDCO", "K-2210", 500);
  df.addRow("Clients", {{"CLICODE", "TOTARA"}, {"CLIENTCOY", "TOTARA-2"}, {"COYCODE", "2"}});
  df.addRow("Cliledg", {{"CLICODE", "TOTARA"}, {"CLIENTCOY", "TOTARA-2"}, {"COYCODE", "2"}});
  df.addRow("Debtors", {{"CLICODE", "TOTARA"},
                        {"COYCODE", "2"},
                        {"CLIENTCOY", "TOTARA-2"},
                        {"INVOICENO", 8150},
                        {"INVCLILNK", "8150-TOTARA-2"},
                        {"AMOUNT", 230.0}});
  // The dates rise from line to line, so the overlap question never comes between the messages
  // this test expects.
  const QString path =
      file(QStringLiteral("pay.csv"), {QStringLiteral("14/03/2025,\"120.00\",REFUND"),
                                       QStringLiteral("15/03/2025,\"-230.00\",HARDCO PAYMENT"),
                                       QStringLiteral("16/03/2025,\"-40.00\",CHEQUE OUT")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    take(d, 0);
    script.expectMessage({QStringLiteral("To select a supplier payment the transaction must be a "
                                         "withdrawal or a cheque/payment!"),
                          ui::Answer::Ok, true});
    // The line is a deposit of 120.00, so the supplier choice is refused before any charge window
    // opens.
    d.setChecked("SupplierRadio", true);
    EXPECT_TRUE(d.find<QAbstractButton>("MiscRadio")->isChecked());
    d.click("CancelBtn");

    // A client invoice: only for a deposit; no choice goes back to Miscellaneous.
    take(d, 0);
    // No steps are given for this window, so it closes without a choice.
    script.expectWindow<TClientReceiptsForm>(QDialog::Rejected);
    d.setChecked("ClientInvRadio", true);
    EXPECT_TRUE(d.find<QAbstractButton>("MiscRadio")->isChecked()) << "no invoice chosen";
    // Fills the picker's result fields directly and closes it as accepted; how the picker finds an
    // invoice is tested apart from this.
    script.expectWindow<TClientReceiptsForm>([](TClientReceiptsForm& p) {
      p.sClientCode = QStringLiteral("TOTARA");
      p.sInvoiceNum = QStringLiteral("8150");
      p.sAcctNo = QStringLiteral("420");
      p.done(QDialog::Accepted);
    });
    d.setChecked("ClientInvRadio", true);
    // The invoice's account goes into the ledger field and is looked up there like a typed one,
    // hence the description.
    EXPECT_EQ(d.text("PurposeEdit"), "420");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Sales");
    d.click("AcceptBtn");

    take(d, 1);
    script.expectMessage({QStringLiteral("To select a client invoice the transaction must be a "
                                         "deposit!"),
                          ui::Answer::Ok, true});
    d.setChecked("ClientInvRadio", true);
    EXPECT_TRUE(d.find<QAbstractButton>("MiscRadio")->isChecked());
    script.expectWindow<suppliers::TSupplierChargesForm>(QDialog::Rejected);
    d.setChecked("SupplierRadio", true);
    EXPECT_TRUE(d.find<QAbstractButton>("MiscRadio")->isChecked()) << "no charge chosen";
    script.expectWindow<suppliers::TSupplierChargesForm>([](suppliers::TSupplierChargesForm& p) {
      p.sSuppCode = QStringLiteral("HARDCO");
      // This is the key of the Creditors row to be paid, the same value that is looked up after
      // the run.
      p.sInvSupCoy = QStringLiteral("K-2210-HARDCO-2");
      p.sSuppInv = QStringLiteral("K-2210");
      p.done(QDialog::Accepted);
    });
    d.setChecked("SupplierRadio", true);
    EXPECT_TRUE(d.find<QAbstractButton>("SupplierRadio")->isChecked());
    // Here the ledger account is typed, whereas the client invoice brought its own.
    d.setText("PurposeEdit", QStringLiteral("620"));
    d.click("AcceptBtn");

    // A cheque taken after the client receipt carries no client.
    take(d, 2);
    d.setChecked("ChequeRadio", true);
    EXPECT_EQ(d.text("RefNoEdit"), "501");
    d.setText("PurposeEdit", QStringLiteral("620"));
    d.click("AcceptBtn");
  });
  // The empty part after the bar is the client code: TOTARA from the first line must not reach the
  // cheque's details.
  EXPECT_EQ(rows("CBChqDet", {"CHEQUENO", "CLICODE"}), QStringList{"501|"});
  // The bank line is -230.00, but the charge counts it as 230 paid. The client invoice below gets
  // 120 of its 230, a part payment.
  EXPECT_EQ(rows("Creditors", {"INVSUPCOY", "AMTPAID"}), QStringList{"K-2210-HARDCO-2|230"});
  EXPECT_EQ(rows("Debtors", {"INVCLILNK", "AMTPAID"}), QStringList{"8150-TOTARA-2|120"});
}

// Lines on either side of a stored last date of 31 March 2025: the earlier one asks before going
// on, the later one does not and moves the date forward when posted.
TEST_F(ImportWindow, TheLastDateAsksAboutOverlapsAndMovesOn) {
  common::IniFile(memoryFile().toStdString()).writeDate(u"Last Date", u"Date", {2025, 3, 31});
  const QString path =
      file(QStringLiteral("april.csv"), {QStringLiteral("28/03/2025,\"-10.00\",EARLY"),
                                         QStringLiteral("04/04/2025,\"-11.00\",LATER")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    script.expectMessage({QStringLiteral("Transaction date overlaps a previous transaction.  "
                                         "Continue?"),
                          ui::Answer::No});
    // 28 March lies before the stored date, so taking the line asks. Answering No does not drop
    // the entry; it just leaves Accept disabled until a valid account is entered.
    take(d, 0);
    EXPECT_FALSE(d.isEnabled("AcceptBtn"));
    d.setText("PurposeEdit", QStringLiteral("620"));
    EXPECT_TRUE(d.isEnabled("AcceptBtn")) << "a later valid account enables it";
    // The early line is cancelled, so it does not change the last date; the line of 4 April does,
    // on Accept.
    d.click("CancelBtn");
    take(d, 1);
    d.setText("PurposeEdit", QStringLiteral("620"));
    d.click("AcceptBtn");
  });
  // Reads the raw text, because the stored form matters: the day has no leading zero and the month
  // has one.
  QFile f(memoryFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("Date=4/04/2025"));
}

// Changes the account fields of one entry step by step. Accept depends on both the ledger account
// and the bank account, and the tax field follows the GST setting of the ledger account.
TEST_F(ImportWindow, AccountChecksAndTheTaxField) {
  const QString path = file(QStringLiteral("one.csv"), {QStringLiteral("14/03/2025,\"-80.50\",X")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    take(d, 0);
    // Account 640 exists, but for company 3, so it must be reported as not found here.
    d.setText("PurposeEdit", QStringLiteral("640"));
    EXPECT_EQ(d.text("PurposeDescLabel"), "Cannot find account!") << "another company's";
    EXPECT_FALSE(d.isEnabled("AcceptBtn"));
    script.expectMessage(
        {QStringLiteral("Sorry.  This account is inactive. You will need to activate it"),
         ui::Answer::Ok, true});
    d.setText("PurposeEdit", QStringLiteral("630"));
    // The tax field is hidden for 410 and must come back for 620, with the tax worked out afresh:
    // 80.50 x 15 / 115 = 10.50.
    d.setText("PurposeEdit", QStringLiteral("410"));
    EXPECT_TRUE(d.find<QWidget>("TaxEdit")->isHidden()) << "an account without GST";
    d.setText("PurposeEdit", QStringLiteral("620"));
    EXPECT_FALSE(d.find<QWidget>("TaxEdit")->isHidden());
    EXPECT_EQ(d.text("TaxEdit"), "-10.50");

    script.expectMessage({QStringLiteral("Cannot find this bank code"), ui::Answer::Ok, true});
    // The ledger account 620 stays valid throughout, so the change of Accept comes from the bank
    // code alone. Putting 0305 back enables it again without retyping anything else.
    d.setText("BankCodeEdit", QStringLiteral("9999"));
    EXPECT_EQ(d.text("AcctDescLabel"), "Account cannot be found.");
    EXPECT_FALSE(d.isEnabled("AcceptBtn")) << "no bank account, however good the ledger account";
    d.setText("BankCodeEdit", QStringLiteral("0305"));
    EXPECT_EQ(d.text("AcctDescLabel"), "Cheque account");
    EXPECT_TRUE(d.isEnabled("AcceptBtn"));
    d.click("CancelBtn");
  });
}

// A failed conversion must show its own message and leave the entry open, to be filled by hand.
TEST_F(ImportWindow, ALineThatDoesNotConvertSaysWhyAndStaysAdding) {
  // 16 March is before this date, so a converted line would bring the overlap question. The script
  // expects just the one message, which shows that the question is skipped.
  common::IniFile(memoryFile().toStdString()).writeDate(u"Last Date", u"Date", {2025, 3, 31});
  const QString bad = QStringLiteral("16/03/2025,\"12,50\",BAD AMOUNT");
  const QString path = file(QStringLiteral("bad.csv"), {bad});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    // The expected text is taken from the converter, so this test checks that its message is
    // passed on, not its wording. The next check makes sure the line really fails to convert.
    const QString why = convertStatementLine(StatementBank::kANZ, bad, 1).failure;
    ASSERT_FALSE(why.isEmpty());
    // The converter's message, and no question about the last date.
    script.expectMessage({why});
    take(d, 0);
    EXPECT_TRUE(d.isEnabled("CancelBtn")) << "still adding, to be completed by hand";
    d.click("CancelBtn");
  });
}

// Account 620 shows its tax field when the company is registered for GST; switching the company
// off must hide it whatever the account says.
TEST_F(ImportWindow, NoTaxFieldForACompanyNotRegistered) {
  // The fixture has already added the company, so its row is changed before the window opens. The
  // result of 1 confirms that one row was matched.
  ASSERT_EQ(testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"GSTENABLED", 0}}), 1);
  const QString path = file(QStringLiteral("one.csv"), {QStringLiteral("14/03/2025,\"-80.50\",X")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    take(d, 0);
    d.setText("PurposeEdit", QStringLiteral("620"));
    EXPECT_TRUE(d.find<QWidget>("TaxEdit")->isHidden());
    d.click("CancelBtn");
  });
}

// What counts as already imported belongs to the bank account shown, so moving to another account
// compares the loaded list again. The rest checks that the two account pickers fill their fields.
TEST_F(ImportWindow, AnotherAccountLeavesOutWhatItHoldsAndThePickersFillTheFields) {
  df.addRow("CBBnkAct", {{"COYCODE", "2"},
                         {"BANKCODE", "0305"},
                         {"ACCTNO", "990077"},
                         {"BANKLINK", "2-0305-990077"},
                         {"DESC", "Savings"},
                         {"LASTREFNO", 7}});
  // Same date, amount and narrative as the statement line below, but held by the second account.
  df.addRow("CBBnkTr", {{"COYCODE", 2},
                        {"BANKLINK", "2-0305-990077"},
                        {"TRANNUM", 7},
                        {"AMOUNT", -62.4},
                        {"REASON", "KOWHAI DAIRY"},
                        {"TRANDATE", QDate(2025, 3, 14)}});
  const QString path =
      file(QStringLiteral("march.csv"), {QStringLiteral("14/03/2025,\"-62.40\",KOWHAI DAIRY")});
  run([&](TImportTextForm&, Driver& d, GTestScript& script) {
    load(d, script, "ANZ", path);
    EXPECT_EQ(cell(d, 0), "14/03/2025,\"-62.40\",KOWHAI DAIRY") << "posted to the other account";
    // Queued before the move, because changing the account is what brings the message. Loading the
    // file on the first account raised none.
    script.expectMessage(
        {QStringLiteral("1 lines of this file were imported before and are left out.")});
    d.click("DBNavigator1Next");
    EXPECT_EQ(d.text("AcctDescLabel"), "Savings");
    EXPECT_EQ(cell(d, 0), "");

    take(d, 0);
    // Savings has LASTREFNO 7, so 8 is proposed and not the 61 of the cheque account.
    EXPECT_EQ(d.text("RefNoEdit"), "8") << "the shown account's counter";
    // The picker is handed the company and gives back bank and account together; the new
    // description shows that both reached the fields.
    script.expectWindow<cashbook::TAcctSelForm>([](cashbook::TAcctSelForm& p) {
      EXPECT_EQ(p.sCoyCode, "2");
      p.sBankCode = QStringLiteral("0305");
      p.CodeHolder = QStringLiteral("880012");
      p.bSelected = true;
      p.done(QDialog::Accepted);
    });
    d.click("AcctListBtn");
    EXPECT_EQ(d.text("AcctDescLabel"), "Cheque account");
    // The type is set first because the ledger list depends on it: for a withdrawal it is asked
    // for EXP accounts.
    d.setChecked("WithdrawalRadio", true);
    script.expectWindow<cashbook::TAcctsListForm>([](cashbook::TAcctsListForm& p) {
      EXPECT_EQ(p.sTranType, "EXP");
      p.CodeHolder = QStringLiteral("620");
      p.bSelected = true;
      p.done(QDialog::Accepted);
    });
    d.click("PurposeListBtn");
    EXPECT_EQ(d.text("PurposeDescLabel"), "Materials");
    d.click("CancelBtn");
  });
}

}  // namespace
}  // namespace banking
