/*
 * Plays a user through the company window and its logo window, then checks what reached the
 * CBCntrl table, the images folder and Imageloc.ini. Tests that need known starting values write
 * them first, queue the windows and messages they expect on a GTestScript, and call showModal,
 * during which the queued callbacks run. An expectation has to be queued before the action that
 * triggers it, because the message or window comes up while that action is still executing. Stored
 * values are read back through a separate connection, so the assertions see the table and not what
 * a window holds in its fields.
 */
#include "cashbook/CBCoy.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <filesystem>
#include <functional>
#include <optional>

#include "cashbook/CoyLogo.h"
#include "clients/GetImage.h"
#include "common/ini_file.h"
#include "data/connection.h"
#include "data/table.h"
#include "support/data_folder.h"
#include "ui/file_lists.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using testsupport::FieldValues;
using ui::Driver;
using ui::testing::GTestScript;

const QString kPercentRefusal =
    QStringLiteral("You have registered for G.S.T. Please enter a tax percent.");

// GoogleTest builds a new fixture for each test, so rows, files and ini entries made by one test
// do not reach the next. Within a test they do persist, which is why some loops below write the
// row again at the start of a pass.
class CompanyWindow : public ::testing::Test {
 protected:
  // Edits the row the table opens on and does not add one. Fields missing from `values` keep what
  // they held, so a test that relies on a starting value must name it here.
  void setCompany(const FieldValues& values) {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBCntrl", "COYCODE");
    t.open();
    t.edit();
    for (const auto& [field, value] : values) t.setValue(field, value);
    t.post();
  }
  // Opens its own connection for the read, so it returns only what has been posted. That makes it
  // usable while a window is still editing, to show that nothing has been written yet.
  QVariant stored(const char* field) {
    data::Connection conn;
    conn.connect();
    data::Table t(conn, "CBCntrl", "COYCODE");
    t.open();
    return t.value(QString::fromLatin1(field));
  }
  // Opens the company window, presses Edit, lets `act` change the fields and presses Save; a
  // `refusal` is expected after Save, and then Cancel is pressed. Exit closes the window.
  void editAndSave(const std::function<void(Driver&)>& act,
                   const std::optional<QString>& refusal = std::nullopt) {
    GTestScript script;
    script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm& w, Driver& d) {
      d.click("EditButton");
      act(d);
      // Queued after `act` and before the click, since the refusal appears inside the Save click.
      if (refusal) script.expectMessage({.text = *refusal, .beep = true});
      d.click("SaveBitBtn");
      if (refusal) {
        // A refused save must leave the window in edit mode. Exit is disabled during an edit, so
        // Cancel has to come first or the window could not be closed.
        EXPECT_TRUE(w.editState().editing());
        d.click("CancelBitBtn");
      }
      d.click("ExitButton");
    });
    // showModal returns only after Exit has closed the window, so a caller may read the stored
    // values as soon as this helper returns.
    TCBCompanyForm form(nullptr);
    ui::showModal(form);
  }
  // Makes the missing parent folders and writes a bitmap 10 pixels high. The format is passed
  // explicitly, so it does not depend on how the suffix of `file` is spelled. The ASSERT leaves
  // only this helper when it fails; the calling test carries on.
  void writeLogo(const std::filesystem::path& file, int width) {
    std::filesystem::create_directories(file.parent_path());
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
  }

  testsupport::DataFolder df;
  // A company on payments basis, "P". COUNTRY starts as "AU" because a successful save stores
  // "NZ": the tests use that change to tell a row that was written from one that was left alone.
  const FieldValues registered = {{"BUSNAME", "Harbour Joinery"},
                                  {"GSTENABLED", 1},
                                  {"GSTPERCENT", 15.0},
                                  {"GSTNUMBER", "123-456-789"},
                                  {"GSTPERIOD", 2},
                                  {"GSTTYPE", "P"},
                                  {"LASTINV", 41},
                                  {"COUNTRY", "AU"}};
};

TEST_F(CompanyWindow, RegisteredNeedsAPositivePercentAndNothingIsWritten) {
  setCompany({{"BUSNAME", "Harbour Joinery"}, {"GSTPERCENT", 15.0}});
  struct Case {
    const char* percent;
    QString refusal;  // a percent that is no number is named after the window's text
  } cases[] = {{"", kPercentRefusal},
               {"0", kPercentRefusal},
               {"-5", kPercentRefusal},
               {"fifteen", kPercentRefusal + "\nPercent"}};
  // The row is set up once, before the loop, because no case may change it: a pass that wrote
  // anything would also break the checks of the passes after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    editAndSave(
        [&](Driver& d) {
          d.setText("NameEdit", "Changed");
          d.setChecked("CheckBox1", true);
          d.setText("PercentEdit", QString::fromLatin1(c.percent));
        },
        c.refusal);
    // The new name was valid in itself, so finding the old one shows that a bad percent holds back
    // the whole record and not just the GST fields.
    EXPECT_EQ(stored("BUSNAME").toString(), "Harbour Joinery");
    EXPECT_EQ(stored("GSTENABLED").toInt(), 0);
  }
}

TEST_F(CompanyWindow, ClearingRegisteredKeepsNumberPercentAndPeriod) {
  setCompany(registered);
  // Only the flag drops to 0. The number, percent, period and basis outlast the unticking, and
  // COUNTRY going from "AU" to "NZ" proves that the save did write the row.
  editAndSave([](Driver& d) { d.setChecked("CheckBox1", false); });
  EXPECT_EQ(stored("GSTENABLED").toInt(), 0);
  EXPECT_EQ(stored("GSTNUMBER").toString(), "123-456-789");
  EXPECT_DOUBLE_EQ(stored("GSTPERCENT").toDouble(), 15.0);
  EXPECT_EQ(stored("GSTPERIOD").toInt(), 2);
  EXPECT_EQ(stored("GSTTYPE").toString(), "P");
  EXPECT_EQ(stored("COUNTRY").toString(), "NZ");
}

TEST_F(CompanyWindow, RegistrationStoresTheGstSettings) {
  editAndSave([](Driver& d) {
    d.setText("NameEdit", "Harbour Joinery");
    d.setChecked("CheckBox1", true);
    // Nine digits typed without dashes are stored in groups of three, as 987-654-321. The percent
    // below may carry its sign: "12.5%" is stored as 12.5.
    d.setText("GSTNumberMaskEdit", "987654321");
    d.setText("PercentEdit", "12.5%");
    d.setValue("SpinEdit1", 6);
    // The three basis buttons map to one letter in GSTTYPE: RadioButton1 stores "I", RadioButton2
    // "P" and RadioButton3 "H".
    d.setChecked("RadioButton3", true);
    d.setChecked("GSTCheckBox", true);
    d.setChecked("CheckBox2", true);
  });
  EXPECT_EQ(stored("BUSNAME").toString(), "Harbour Joinery");
  EXPECT_EQ(stored("GSTENABLED").toInt(), 1);
  EXPECT_EQ(stored("GSTNUMBER").toString(), "987-654-321");
  EXPECT_DOUBLE_EQ(stored("GSTPERCENT").toDouble(), 12.5);
  EXPECT_EQ(stored("GSTPERIOD").toInt(), 6);
  EXPECT_EQ(stored("GSTTYPE").toString(), "H");
  EXPECT_EQ(stored("GSTEXCL").toInt(), 1);
  EXPECT_EQ(stored("RECAUTO").toInt(), 1);
  EXPECT_EQ(stored("COUNTRY").toString(), "NZ");
}

// Changing a registered company's basis from payments to invoice said nothing: the GST in what
// clients and suppliers were owed at the change fell in no return. Now the change names the
// adjustment and asks; No keeps the old basis.
TEST_F(CompanyWindow, ChangingTheBasisNamesTheAdjustmentOfTheFirstReturnAndAsks) {
  setCompany(registered);
  // The last return on file ends on 31/08/2026 and the company's GSTPERIOD is 2, so the first
  // return on the new basis runs for two months from the next day, 1/09/2026 to 31/10/2026. The
  // date quoted for what was still owed is this row's end date.
  df.addRow("CBGst",
            {{"COYNO", 1}, {"GSTBEGDATE", QDate(2026, 7, 1)}, {"GSTENDDATE", QDate(2026, 8, 31)}});
  // Dated before the changeover, so it counts as owed on 31/08/2026. Its INVGST is the 15 percent
  // contained in the gross amount: 206.54 * 3 / 23 = 26.94.
  df.addRow("CBInvoice", {{"COYCODE", "1"},
                          {"CLICODE", "SMITH"},
                          {"INVOICENO", "1001"},
                          {"INVDATE", QDate(2026, 7, 10)},
                          {"INVAMOUNT", 206.54},
                          {"INVGST", 26.94},
                          {"STATUS", "U"}});
  // The supplier side of the same changeover: 585.35 * 3 / 23 = 76.35. The two GST amounts differ,
  // so the messages show which one went to which box.
  df.addRow("Creditors", {{"COYCODE", "1"},
                          {"INVSUPCOY", "T100-TIMBER-1"},
                          {"ENTRYDATE", QDate(2026, 7, 12)},
                          {"AMOUNT", 585.35},
                          {"BUSAMT", 585.35},
                          {"GSTAMOUNT", 76.35},
                          {"HASGST", 1}});
  // No must come first: it leaves the basis at "P", so the second pass starts from the same state
  // and is asked the same question. Yes then stores "I", which the switch back after the loop
  // starts from.
  for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
    GTestScript script;
    script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm& w, Driver& d) {
      d.click("EditButton");
      d.setChecked("RadioButton1", true);
      script.expectMessage(
          {.text = QStringLiteral(
               "The G.S.T. basis changes from payments to invoice basis.  The first return on "
               "the new basis, for 1/09/2026 to 31/10/2026, must adjust for the G.S.T. in what "
               "was still owed on 31/08/2026:\n"
               "- G.S.T. in what clients owed, 26.94: add it to box 9.\n"
               "- G.S.T. in what was owed to suppliers, 76.35: add it to box 13 as a manual "
               "adjustment.\n"
               "Box 9: 26.94.  Box 13: 76.35.\n\nChange the basis?"),
           .answer = answer});
      d.click("SaveBitBtn");
      // Answering No returns to the edit with the save undone, so Cancel is needed before Exit.
      // Yes completes the save and ends the edit.
      EXPECT_EQ(w.editState().editing(), answer == ui::Answer::No);
      if (answer == ui::Answer::No) d.click("CancelBitBtn");
      d.click("ExitButton");
    });
    TCBCompanyForm form(nullptr);
    ui::showModal(form);
    EXPECT_EQ(stored("GSTTYPE").toString(), answer == ui::Answer::No ? "P" : "I");
  }
  // Back to payments basis: the invoices counted are owed, their GST already returned.
  GTestScript script;
  // The same two amounts swap boxes in this direction: the clients' 26.94 goes to box 13 and the
  // suppliers' 76.35 to box 9. Invoice basis had already counted both, so payments basis would
  // count them a second time when the money moves.
  script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm&, Driver& d) {
    d.click("EditButton");
    d.setChecked("RadioButton2", true);
    script.expectMessage(
        {.text = QStringLiteral(
             "The G.S.T. basis changes from invoice to payments basis.  The first return on the "
             "new basis, for 1/09/2026 to 31/10/2026, must adjust for the G.S.T. in what was "
             "still owed on 31/08/2026:\n"
             "- G.S.T. in what clients owed, 26.94, already returned: add it to box 13 as a "
             "manual adjustment.\n"
             "- G.S.T. in what was owed to suppliers, 76.35, already claimed: add it to box 9.\n"
             "Box 9: 76.35.  Box 13: 26.94.\n\nChange the basis?"),
         .answer = ui::Answer::Yes});
    d.click("SaveBitBtn");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
  EXPECT_EQ(stored("GSTTYPE").toString(), "P");
}

// An 8-digit GST number typed with its dashes was stored "49--091--85".
TEST_F(CompanyWindow, EightDigitGstNumberIsStoredWholeAndSavedAgainUnchanged) {
  editAndSave([](Driver& d) {
    d.setChecked("CheckBox1", true);
    // Eight digits group as 2-3-3, where nine group as 3-3-3, so the dashes cannot sit at fixed
    // places.
    d.setText("GSTNumberMaskEdit", "49-091-850");
    d.setText("PercentEdit", "15");
  });
  EXPECT_EQ(stored("GSTNUMBER").toString(), "49-091-850");
  // Changes only the name, so the stored number is loaded into its edit and saved from there. A
  // fault in either direction would show as a changed GSTNUMBER.
  editAndSave([](Driver& d) { d.setText("NameEdit", "Kowhai Plumbing Ltd"); });
  EXPECT_EQ(stored("GSTNUMBER").toString(), "49-091-850");
}

// A click into the empty GST number put the cursor at the end of its mask and the digits typed
// were lost; a second click, the field already focused, did the same.
TEST_F(CompanyWindow, AClickIntoTheGstNumberTakesTheDigitsTyped) {
  editAndSave([](Driver& d) {
    d.setChecked("CheckBox1", true);
    d.clickInto("GSTNumberMaskEdit");
    d.type("GSTNumberMaskEdit", "123");
    // The second click lands in a field that already has the focus and holds three digits. The
    // next six must continue after them, giving 123-456-789.
    d.clickInto("GSTNumberMaskEdit");
    d.type("GSTNumberMaskEdit", "456789");
    d.setText("PercentEdit", "15");
  });
  EXPECT_EQ(stored("GSTNUMBER").toString(), "123-456-789");
}

// A bad number used to cancel the save without a word; the user is now told what to type.
TEST_F(CompanyWindow, LastInvoiceNumberOnlyWhenTypedAndWhole) {
  // Blank or spaces leave the stored 41 alone, whereas "0" is a real entry and overwrites it.
  // "1,000.0" passes because its value is whole in spite of the separator and decimal; "1.5" is
  // refused.
  struct Case {
    const char* typed;
    qint64 expected;
    bool refused;
  } cases[] = {{"", 41, false},         {"   ", 41, false},       {"0", 0, false},
               {" 1000 ", 1000, false}, {"1,000.0", 1000, false}, {"12x", 41, true},
               {"1.5", 41, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Needed in each pass: the accepted cases change LASTINV and turn COUNTRY to "NZ", and both
    // must be back at 41 and "AU" for the next check to mean anything.
    setCompany(registered);
    editAndSave([&](Driver& d) { d.setText("LastInvNoEdit", QString::fromLatin1(c.typed)); },
                c.refused ? std::optional<QString>(
                                "This must be a whole number eg 1000, or 1, or 0\nLast Invoice No.")
                          : std::nullopt);
    EXPECT_EQ(stored("LASTINV").toLongLong(), c.expected);
    // For the blank cases LASTINV is 41 whether or not the save ran, so COUNTRY is what tells
    // "saved, number kept" from "refused".
    EXPECT_EQ(stored("COUNTRY").toString(), c.refused ? "AU" : "NZ");
  }
}

TEST_F(CompanyWindow, AutoNumberingOnAnEmptyFieldStartsAtZero) {
  // The 7 is a leftover number with numbering off. It must not come back when numbering is
  // switched on: the edit shows 0, and 0 replaces the 7 on saving.
  setCompany({{"BUSNAME", "Harbour Joinery"}, {"SCHEDTABNO", 7}});
  GTestScript script;
  script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& d) {
    // isVisibleTo asks whether the edit would show if its group did, so the answer does not depend
    // on the group itself being on screen.
    EXPECT_FALSE(d.find<QWidget>("edLastCode")->isVisibleTo(d.find<QWidget>("ClientCodeGroup")));
    d.click("EditButton");
    d.setChecked("CheckBox4", true);
    EXPECT_EQ(d.text("edLastCode"), "0");
    d.click("SaveBitBtn");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
  EXPECT_EQ(stored("USETABLE2").toInt(), 1);
  EXPECT_EQ(stored("SCHEDTABNO").toLongLong(), 0);

  // Clearing the tick stores both as 0 again.
  editAndSave([](Driver& d) { d.setChecked("CheckBox4", false); });
  EXPECT_EQ(stored("USETABLE2").toInt(), 0);
}

// With client numbering on, an emptied "Last number :" used to be stored as 0.
TEST_F(CompanyWindow, LastClientNumberMustBeWholeWhileNumberingIsOn) {
  // Blank is refused here, unlike the last invoice number, where it means "leave as is". Spaces
  // around a whole number are accepted, so " 40 " is stored as 40.
  struct Case {
    const char* typed;
    bool refused;
  } cases[] = {{"", true}, {"  ", true}, {"12x", true}, {" 40 ", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    setCompany({{"BUSNAME", "Harbour Joinery"}, {"USETABLE2", 1}, {"SCHEDTABNO", 7}});
    editAndSave(
        [&](Driver& d) {
          d.setText("NameEdit", "Changed");
          d.setText("edLastCode", QString::fromLatin1(c.typed));
        },
        c.refused
            ? std::optional<QString>("This must be a whole number eg 1000, or 1, or 0\nLast number")
            : std::nullopt);
    // The name is changed along with the number, so a refusal has to leave both as they were.
    EXPECT_EQ(stored("BUSNAME").toString(), c.refused ? "Harbour Joinery" : "Changed");
    EXPECT_EQ(stored("SCHEDTABNO").toLongLong(), c.refused ? 7 : 40);
  }
}

TEST_F(CompanyWindow, StockPricesBoxIsHiddenAndKeptWhileReceiptTableExists) {
  setCompany({{"BUSNAME", "Harbour Joinery"}, {"USETABLE1", 1}});
  {
    // Only the file's presence counts, in any letter case.
    QFile f(QString::fromStdString((df.path() / "RECEIPT.DBF").string()));
    // Opening for writing creates an empty file, which is enough. The end of the block closes it
    // before the window is built and before it is removed further down.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  GTestScript script;
  script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& d) {
    EXPECT_TRUE(d.find<QCheckBox>("CheckBox3")->isHidden());
    d.click("EditButton");
    d.click("SaveBitBtn");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
  // The tick cannot be reached while hidden, so a save has to carry the stored 1 through. COUNTRY
  // confirms that the save took place.
  EXPECT_EQ(stored("USETABLE1").toInt(), 1);
  EXPECT_EQ(stored("COUNTRY").toString(), "NZ");

  // With the file gone, the window opened next offers the box again, and clearing it is stored.
  std::filesystem::remove(df.path() / "RECEIPT.DBF");
  editAndSave([](Driver& d) { d.setChecked("CheckBox3", false); });
  EXPECT_EQ(stored("USETABLE1").toInt(), 0);
}

// The edits allowed one character more than the fields hold; such a name could not be saved.
TEST_F(CompanyWindow, TextsAreBoundByTheirFieldWidths) {
  // 120 characters is more than the widest of these fields, COYDESC with 100, so the texts checked
  // below must come back cut to their own width: 45, 100, 25, 45 and 25.
  const QString longText(120, u'x');
  editAndSave([&](Driver& d) {
    for (const char* edit :
         {"NameEdit", "CoyDescEdit", "Address1Edit", "SignaturyEdit", "PhoneEdit", "FaxEdit"})
      d.setText(QString::fromLatin1(edit), longText);
  });
  EXPECT_EQ(stored("BUSNAME").toString(), QString(45, u'x'));
  EXPECT_EQ(stored("COYDESC").toString(), QString(100, u'x'));
  EXPECT_EQ(stored("ADDRESS1").toString(), QString(25, u'x'));
  EXPECT_EQ(stored("SIGNAME").toString(), QString(45, u'x'));
  EXPECT_EQ(stored("FAXNO").toString(), QString(25, u'x'));
}

// "Kōwhai Electrical" could not be stored: Save failed with the engine's text (table, field, code
// point). The question comes where the letter is typed, and nothing is written until Save.
TEST_F(CompanyWindow, AMacronIsOfferedWithoutItsMarkWhereItIsTyped) {
  GTestScript script;
  script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm&, Driver& d) {
    d.click("EditButton");
    // Queued before setText and not before Save, since the question is raised by the change of
    // text itself.
    script.expectMessage({.text = "The letter ō cannot be stored in Company Name.  Use o?",
                          .answer = ui::Answer::Yes});
    d.setText("NameEdit", "Kōwhai Electrical");
    EXPECT_EQ(d.text("NameEdit"), "Kowhai Electrical");
    // Gives the edit a storable text first, so that answering No below has something to go back
    // to.
    d.setText("Address2Edit", "Rata Road");
    script.expectMessage(
        {.text = "The letter Ō cannot be stored in Address.  Use O?", .answer = ui::Answer::No});
    d.setText("Address2Edit", "Ōtaki");
    EXPECT_EQ(d.text("Address2Edit"), "Rata Road") << "No leaves the text as it was";
    EXPECT_NE(stored("BUSNAME").toString(), "Kowhai Electrical") << "nothing written yet";
    d.click("SaveBitBtn");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
  EXPECT_EQ(stored("BUSNAME").toString(), "Kowhai Electrical");
  EXPECT_EQ(stored("ADDRESS2").toString(), "Rata Road");
}

TEST_F(CompanyWindow, ClosingWhileEditingIsRefused) {
  GTestScript script;
  script.expectWindow<TCBCompanyForm>([&script](TCBCompanyForm& w, Driver& d) {
    d.click("EditButton");
    EXPECT_FALSE(d.isEnabled("ExitButton"));
    EXPECT_FALSE(d.isEnabled("BitBtn1"));
    script.expectMessage({.text = "Complete edit, or Cancel!", .kind = ui::MessageKind::Warning});
    // Exit is disabled during the edit, so the close is attempted through done(), where QDialog's
    // own accept and reject also end up. The window must stay showing until Cancel has ended the
    // edit.
    w.done(QDialog::Rejected);
    EXPECT_TRUE(w.isShowing());
    d.click("CancelBitBtn");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
}

// A save that could not be written used to leave the window editing without a word.
TEST_F(CompanyWindow, SaveThatCannotWriteSaysSoAndKeepsTheRow) {
  setCompany(registered);
  // A second connection plays the other user. Its row stays in edit until cancel() after the
  // window has closed, so the conflict lasts through the whole modal run.
  data::Connection other;
  other.connect();
  data::Table held(other, "CBCntrl", "COYCODE");
  held.open();
  held.edit();  // another user holds the row
  GTestScript script;
  script.expectWindow<TCBCompanyForm>([&script](TCBCompanyForm& w, Driver& d) {
    // Starting the edit raises no message although the row is held; the conflict is reported at
    // Save.
    d.click("EditButton");
    d.setText("NameEdit", "Changed");
    script.expectMessage({.text = "Save did not succeed.  Try again.\n"
                                  "CBCntrl is in use by another user. Try again.",
                          .beep = true});
    d.click("SaveBitBtn");
    EXPECT_TRUE(w.editState().editing());
    d.click("CancelBitBtn");
    // Cancel puts back the stored text, so the failed change does not linger in the window.
    EXPECT_EQ(d.text("NameEdit"), "Harbour Joinery");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
  held.cancel();
  EXPECT_EQ(stored("BUSNAME").toString(), "Harbour Joinery");
}

// --- logo ---------------------------------------------------------------------------------------

TEST_F(CompanyWindow, LogoNameMustBeOneOfTheFourSpellings) {
  // The bitmap is in the images folder from the start. The finder below only supplies a path and a
  // name, so these cases turn on the spelling alone.
  writeLogo(df.path() / "images" / "logo.bmp", 12);
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"LOGO.BMP", false}, {"Logo.BMP", true}, {"logo.bmp", true}, {"logo.png", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    GTestScript script;
    script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm&, Driver& d) {
      // The windows nest: the company window's click opens the logo window, whose Load click opens
      // the finder. Each callback queues the next window just before the click that opens it, and
      // that click returns only once the inner window has closed.
      script.expectWindow<TCoyLogoForm>([&](TCoyLogoForm& logo, Driver& ld) {
        EXPECT_EQ(logo.windowTitle(), "Load company logo into the Company Control record..");
        const QString images = QString::fromStdString((df.path() / "images/").string());
        EXPECT_TRUE(ld.text("Label1").endsWith(images)) << "the window says where the logo goes";
        script.expectWindow<clients::TGetImageFile>(
            QDialog::Accepted, [&](clients::TGetImageFile& f, Driver& fd) {
              EXPECT_EQ(fd.find<ui::FolderList>("DirectoryListBox1")->folder(),
                        QString::fromStdString((df.path() / "images").string()))
                  << "the finder opens in the images folder";
              // Sets the finder's result fields directly, as though a file had been picked from
              // another drive. Nothing is created at that path.
              f.bFileSel = true;
              f.sFileLoc = QStringLiteral("/media/usb/") + name;
              f.sFileName = name;
            });
        if (!c.accepted)
          script.expectMessage({.text = "Logo file must be 'logo.bmp'!", .beep = true});
        ld.click("LoadBtn");
        // A refused name leaves the picture hidden even though images/logo.bmp exists.
        EXPECT_EQ(ld.find<QLabel>("Image1")->isHidden(), !c.accepted);
        ld.click("ExitBtn");
      });
      d.click("BitBtn1");
      EXPECT_EQ(d.find<QLabel>("Image1")->pixmap().isNull(), !c.accepted);
      d.click("ExitButton");
    });
    // Removes what an earlier pass recorded. Without this, the entry from "logo.bmp" would still
    // be there when "logo.png" is expected to leave none.
    common::IniFile(df.path() / "images" / "Imageloc.ini").eraseKey(u"1", u"Logo");
    TCBCompanyForm form(nullptr);
    ui::showModal(form);
    const QString recorded =
        common::IniFile(df.path() / "images" / "Imageloc.ini").readString(u"1", u"Logo");
    // The recorded path joins the images folder to the picked name with its case kept; the folder
    // the file was picked from does not appear in it.
    EXPECT_EQ(recorded, c.accepted ? QString::fromStdString((df.path() / "images/").string()) + name
                                   : QString());
  }
}

// A path recorded in Imageloc.ini is never followed: only the images folder's logo is shown.
TEST_F(CompanyWindow, RecordedLogoPathElsewhereIsNotLoaded) {
  const auto elsewhere = df.home() / "elsewhere" / "logo.bmp";
  // A real bitmap lies at the recorded path, so a hidden image shows that the path was ignored and
  // not merely that loading it failed.
  writeLogo(elsewhere, 30);
  common::IniFile ini(df.path() / "images" / "Imageloc.ini");
  ASSERT_TRUE(ini.writeString(u"1", u"Logo", QString::fromStdString(elsewhere.string())));
  // Appending an empty component ends the path with a separator, so the file name can be joined on
  // directly.
  const QString expectedPath =
      QString::fromStdString((df.path() / "images" / "").string()) + "logo.bmp";

  GTestScript script;
  script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm&, Driver& d) {
    EXPECT_TRUE(d.find<QLabel>("Image1")->isHidden()) << "no logo in the images folder";
    script.expectWindow<TCoyLogoForm>([&](TCoyLogoForm&, Driver& ld) {
      EXPECT_TRUE(ld.find<QLabel>("Image1")->isHidden());
      ld.click("ExitBtn");
    });
    // Queued together with the logo window, because the single click on BitBtn1 brings up both.
    // The path named is the one in the images folder, not the recorded one.
    script.expectMessage(
        {.text = "Could not find logo  " + expectedPath + ". You need to reload!", .beep = true});
    d.click("BitBtn1");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);

  // With the images folder's own file (named in capitals), that one is shown.
  writeLogo(df.path() / "images" / "LOGO.BMP", 12);
  script.expectWindow<TCBCompanyForm>([](TCBCompanyForm&, Driver& d) {
    const QLabel* image = d.find<QLabel>("Image1");
    EXPECT_FALSE(image->isHidden());
    EXPECT_FALSE(image->pixmap().isNull());
    d.click("ExitButton");
  });
  // A new form is used because the bitmap was written after the first one had been built and
  // closed.
  TCBCompanyForm again(nullptr);
  ui::showModal(again);
}

TEST_F(CompanyWindow, ClearForgetsTheLogoButKeepsTheFile) {
  writeLogo(df.path() / "images" / "logo.bmp", 12);
  common::IniFile ini(df.path() / "images" / "Imageloc.ini");
  // "x" is no usable path, yet the logo window shows a picture: the image comes from the images
  // folder, and the entry only has to exist so that Clear has something to remove.
  ASSERT_TRUE(ini.writeString(u"1", u"Logo", u"x"));
  GTestScript script;
  script.expectWindow<TCBCompanyForm>([&](TCBCompanyForm&, Driver& d) {
    script.expectWindow<TCoyLogoForm>([](TCoyLogoForm&, Driver& ld) {
      EXPECT_FALSE(ld.find<QLabel>("Image1")->isHidden());
      ld.click("ClearBtn");
      EXPECT_TRUE(ld.find<QLabel>("Image1")->isHidden());
      ld.click("ExitBtn");
    });
    d.click("BitBtn1");
    d.click("ExitButton");
  });
  TCBCompanyForm form(nullptr);
  ui::showModal(form);
  // Reads through a new IniFile so the check does not depend on the object that wrote the entry.
  EXPECT_FALSE(common::IniFile(df.path() / "images" / "Imageloc.ini").hasKey(u"1", u"Logo"));
  EXPECT_TRUE(std::filesystem::exists(df.path() / "images" / "logo.bmp"));
}

}  // namespace
}  // namespace cashbook
