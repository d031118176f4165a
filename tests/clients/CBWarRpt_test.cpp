// The registration report and the three contact lists, read back from their rendered items and
// from the files the preview exports.

#include "clients/CBWarRpt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRadioButton>

#include "clients/CBClPhone.h"
#include "clients/CBClRemind.h"
#include "clients/CBCliAddr.h"
#include "clients/CBWarQu.h"
#include "clients/CBWarRptD.h"
#include "common/format.h"
#include "report/export.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "report/text_metrics.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "support/temp_dir.h"
#include "ui/date_picker.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// The texts of all the pages in the order they are placed. Empty items are kept, so an expected
// list has to carry an empty string where a report places an empty text.
QStringList itemTexts(const report::Document& doc) {
  QStringList out;
  for (const report::Page& p : doc.pages)
    for (const report::PlacedItem& i : p.items)
      if (i.kind == report::ItemKind::Text) out << i.text;
  return out;
}

QString runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // waitForFinished also returns false when the program cannot start. That, 30 seconds without an
  // end and a non-zero exit code all give a null string, so a caller looking for a text in it
  // fails.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

class RegistrationReport : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Harbour Tools"}});
    for (const char* code : {"KAURI", "TOTARA"})
      df.addRow("Clients", {{"CLICODE", code},
                            {"COYCODE", 1},
                            {"CLIENTCOY", QString("%1-1").arg(code)},
                            {"FULLNAME", QString("%1 Ltd").arg(code)}});
  }
  // Adds a registration opened on 5 January 2024 and finishing on the given day of June 2024.
  // UNITS carries the finish time as hours and minutes: the default 16.2 prints as 16:20, and 10
  // as 10:00.
  void addReg(const char* code, const char* item, int finishDay, int closed, double units = 16.2,
              const char* kind = "WAR") {
    df.addRow("CliContact", {{"COYCODE", 1},
                             {"CLICODE", code},
                             {"CLIENTCOY", QString("%1-1").arg(code)},
                             {"CONCODE", kind},
                             {"MATCODE", item},
                             {"CONDESC", QString("About %1").arg(item)},
                             {"OPENDATE", QDate(2024, 1, 5)},
                             {"CONDATE", QDate(2024, 6, finishDay)},
                             {"UNITS", units},
                             {"CLOSED", closed}});
  }
  // Renders the report object directly, without the dialog. The period is fixed at 10 to 20 June
  // 2024, so the finish day given to addReg decides whether a row falls inside it.
  QStringList render(const QString& status, bool selected = false, const QString& code = {}) {
    TWarrantyReportForm report;
    report.iCoyCode = 1;
    report.sConCode = "WAR";
    report.sStatus = status;
    report.bSelectedCustomer = selected;
    report.sCliCode = code;
    report.dBegDate = QDate(2024, 6, 10);
    report.dEndDate = QDate(2024, 6, 20);
    return itemTexts(report::render(report));
  }
  // The item codes printed, in order.
  static QStringList items(const QStringList& texts) {
    QStringList out;
    // The match is case-sensitive, so the heading "Item Code " is passed over, as are the
    // descriptions, which start with About.
    for (const QString& t : texts)
      if (t.startsWith(u"IT")) out << t;
    return out;
  }

  testsupport::DataFolder df;
};

TEST_F(RegistrationReport, PeriodStatusClientAndHeaders) {
  // The finish days sit on and just outside both ends of the period: 9 and 21 are left out, 10 and
  // 20 are in. ITLB falls inside it but is of kind LAYBY, which a WAR report skips.
  addReg("KAURI", "IT09", 9, 0);
  addReg("KAURI", "IT10", 10, 0);
  addReg("TOTARA", "IT14", 14, 1);
  addReg("KAURI", "IT15", 15, 0, 10);
  addReg("KAURI", "IT20", 20, 1);
  addReg("KAURI", "IT21", 21, 0);
  addReg("KAURI", "ITLB", 12, 0, 1, "LAYBY");

  const QStringList all = render("ALL");
  EXPECT_EQ(items(all), QStringList({"IT10", "IT14", "IT15", "IT20"}));
  EXPECT_EQ(all.mid(0, 6), QStringList({"Registration report for all customers.",
                                        "For Registrations that expire between  10 Jun 2024 and "
                                        "20 Jun 2024",
                                        "Item Code ", "Description ", "Purchased on",
                                        "Finishes on"}));
  // A header whenever the client changes in finish-date order: KAURI twice.
  EXPECT_EQ(all.mid(6), QStringList({"Client :", "KAURI", "KAURI Ltd", "IT10", "About IT10",
                                     "5 Jan 2024", "10 Jun 2024 At :16:20", "Client :", "TOTARA",
                                     "TOTARA Ltd", "IT14", "About IT14", "5 Jan 2024",
                                     "14 Jun 2024 At :16:20", "Client :", "KAURI", "KAURI Ltd",
                                     "IT15", "About IT15", "5 Jan 2024", "15 Jun 2024 At :10:00",
                                     "IT20", "About IT20", "5 Jan 2024",
                                     "20 Jun 2024 At :16:20"}));
  // Headings, dates and finish times are printed whole.
  {
    TWarrantyReportForm layout;
    layout.iCoyCode = 1;
    layout.sStatus = "ALL";
    layout.dBegDate = QDate(2024, 6, 10);
    layout.dEndDate = QDate(2024, 6, 20);
    const report::Document doc = report::render(layout);
    for (const report::PlacedItem& i : doc.pages.at(0).items) {
      if (i.kind != report::ItemKind::Text || i.text.startsWith(u"About")) continue;
      const QFontMetricsF m(report::qtFont(i.font));
      // Dividing by kUnitsPerMm brings the measured advance to the unit of the item's rectangle;
      // the 0.01 allows for rounding.
      EXPECT_LE(m.horizontalAdvance(i.text) / report::kUnitsPerMm, i.rect.width() + 0.01)
          << i.text.toStdString();
    }
  }
  EXPECT_EQ(items(render("OPEN")), QStringList({"IT10", "IT15"}));
  EXPECT_EQ(items(render("CLOSED")), QStringList({"IT14", "IT20"}));

  // The client code is given with spaces around it, which the report must ignore to find TOTARA.
  // An unknown code gives no registrations instead of all of them.
  const QStringList one = render("ALL", true, " TOTARA ");
  EXPECT_EQ(one.first(), "Registration report for selected customer.");
  EXPECT_EQ(items(one), QStringList({"IT14"}));
  EXPECT_TRUE(items(render("ALL", true, "NOBODY")).isEmpty());
}

TEST_F(RegistrationReport, DialogDefaultsAndChoicesReachTheReport) {
  addReg("TOTARA", "IT14", 14, 1);
  GTestScript script;
  const QDate today = QDate::currentDate();
  script.expectWindow<TWarrantyDiagForm>([&](TWarrantyDiagForm& w, Driver& d) {
    // The dialog opens on a period of 15 days either side of today. The registration here finishes
    // in June 2024, so the test sets its own dates before previewing.
    EXPECT_EQ(d.find<ui::DatePicker>("DateFromPicker")->date(), today.addDays(-15));
    EXPECT_EQ(d.find<ui::DatePicker>("DateToPicker")->date(), today.addDays(15));
    EXPECT_TRUE(d.find<QRadioButton>("AllRadio")->isChecked());
    EXPECT_TRUE(d.find<QWidget>("ClientGroup")->isHidden());
    d.setChecked("SelCustCheckBox", true);
    EXPECT_FALSE(d.find<QWidget>("ClientGroup")->isHidden());
    // Ticking the box shows a client that has not been typed yet: KAURI, the first of the two by
    // code.
    EXPECT_EQ(d.text("CodeEdit"), "KAURI");
    EXPECT_EQ(d.text("NameLabel"), "KAURI Ltd");
    d.setText("CodeEdit", "NOBODY");
    EXPECT_EQ(d.text("NameLabel"), "Could not find this client code.");
    d.setText("CodeEdit", "TOTARA");
    d.setChecked("ClosedRadio", true);
    d.setDate("DateFromPicker", QDate(2024, 6, 10));
    d.setDate("DateToPicker", QDate(2024, 6, 20));
    TWarrantyReportForm report;
    // setUpReport copies the dialog's choices into a report without showing it, so they can be
    // checked one by one. WAR is there although the test sets no contact code on the form.
    w.setUpReport(report);
    EXPECT_EQ(report.sStatus, "CLOSED");
    EXPECT_EQ(report.sConCode, "WAR");
    script.expectModeless([](QWidget& preview) {
      auto* p = qobject_cast<report::PreviewWindow*>(&preview);
      ASSERT_NE(p, nullptr);
      // A preview gives out single pages, so they are gathered into a Document for itemTexts; the
      // loop ends at the null after the last page.
      report::Document shown;
      for (int i = 0; const report::Page* page = p->page(i); ++i) shown.pages.push_back(*page);
      EXPECT_TRUE(itemTexts(shown).contains("14 Jun 2024 At :16:20"));
    });
    d.click("PreviewBtn");
    // With no printer the print says so (it used to fail naming an empty printer).
    script.expectMessage({.text = "There is no printer to print on.",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("PrintBtn");
    d.click("ExitBtn");
  });
  TWarrantyDiagForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  script.verify();
}

class ContactLists : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1, {{"BUSNAME", "Harbour Tools"}});
    // TOTARA is added before KAURI, so a list in order of entry would differ from the expected
    // ones. Its second address line is empty, which must leave no gap in the joined address.
    addClient("TOTARA", "Totara", "Tom Totara", "PO Box 5", "", "Nelson", "7010", "03 555");
    addClient("KAURI", "Kauri", "Ana Kauri", "1 Bay Rd", "Sunny Hts", "Auckland", "1010", "09 777");
    // This client has no Cliwip row and appears in none of the lists. Its last name, Aaa, would
    // put it at the top of one sorted by name.
    df.addRow("Clients", {{"CLICODE", "NOADDR"}, {"COYCODE", 1}, {"CLIENTCOY", "NOADDR-1"},
                          {"LNAME", "Aaa"}, {"FULLNAME", "No Address"}});
    const QDate today = QDate::currentDate();
    addContact("KAURI", "Ben", "Zed", "021 1", today, "Check the pump");
    addContact("KAURI", "Cat", "Ark", "021 2", today.addDays(-1), "Yesterday");
    addContact("TOTARA", "Dan", "Moa", "021 3", today, "");
  }
  void addClient(const char* code, const char* lname, const char* full, const char* a1,
                 const char* a2, const char* a3, const char* zone, const char* phone) {
    const QString link = QString("%1-1").arg(code);
    df.addRow("Clients", {{"CLICODE", code}, {"COYCODE", 1}, {"CLIENTCOY", link},
                          {"LNAME", lname}, {"FULLNAME", full}});
    df.addRow("Cliwip", {{"CLICODE", code}, {"COYCODE", 1}, {"CLIENTCOY", link},
                         {"POSTADDR1", a1}, {"POSTADDR2", a2}, {"POSTADDR3", a3},
                         {"POSTZONE", zone}, {"PHONENUM", phone},
                         {"EMAILID", QString("%1@mail.nz").arg(code)}});
  }
  void addContact(const char* client, const char* first, const char* last, const char* ddi,
                  const QDate& due, const char* notes) {
    df.addRow("Contacts", {{"COYCODE", 1}, {"CLICODE", client},
                           {"CLIENTCOY", QString("%1-1").arg(client)}, {"CONTCODE", last},
                           {"FIRSTNAME", first}, {"LASTNAME", last}, {"DDI", ddi},
                           {"EMAIL", QString("%1@x.nz").arg(first)}, {"BIRTHDAY", due},
                           {"NOTES", notes}});
  }

  testsupport::DataFolder df;
};

TEST_F(ContactLists, AddressRemindersAndPhoneListsOnRenderedItems) {
  // iCoyCode is text on these three forms, unlike the number that the hub and the registration
  // report take.
  TClientAddressForm addresses;
  addresses.iCoyCode = "1";
  EXPECT_EQ(itemTexts(report::render(addresses)),
            QStringList({"Address list for Harbour Tools", "Name", "Postal Address", "Ana Kauri",
                         "1 Bay Rd Sunny Hts Auckland 1010", "Tom Totara",
                         "PO Box 5 Nelson 7010", "Page : 1"}));

  // Despite its name TClientPhoneForm prints the reminder notices, and TClientReminderForm the
  // phone numbers. The notices take only contacts due today, so Cat is missing; Dan stays in, with
  // an empty text for his notes.
  TClientPhoneForm notices;
  notices.iCoyCode = "1";
  const QString today = common::formatDate(u"d mmmm yyyy", QDate::currentDate());
  EXPECT_EQ(itemTexts(report::render(notices)),
            QStringList({"Reminder notices for Harbour Tools", "Due on : " + today, "Name",
                         "Phone", "Email", "Dan Moa", "021 3", "Dan@x.nz", "", "Ben Zed",
                         "021 1", "Ben@x.nz", "Check the pump"}));

  // A client line is followed by that client's contacts, Ark before Zed although Ben Zed was added
  // first. Due dates play no part, so Cat is listed here.
  TClientReminderForm phones;
  phones.iCoyCode = "1";
  EXPECT_EQ(itemTexts(report::render(phones)),
            QStringList({"Phone numbers for Harbour Tools", "Name", "Phone", "Email",
                         "Ana Kauri", "09 777", "KAURI@mail.nz", "Cat Ark", "021 2", "Cat@x.nz",
                         "Ben Zed", "021 1", "Ben@x.nz", "Tom Totara", "03 555",
                         "TOTARA@mail.nz", "Dan Moa", "021 3", "Dan@x.nz", "Page : 1"}));
}

TEST_F(ContactLists, HubPreviewsEachListAndItExportsToPdfCsvAndSpreadsheet) {
  testsupport::TempDir dir;
  GTestScript script;
  int previews = 0;
  script.expectWindow<TWarrQuForm>([&](TWarrQuForm&, Driver& d) {
    for (const char* button : {"AddressesBtn", "RemindersBtn", "PhoneListBtn"}) {
      script.expectModeless([&, button](QWidget& w) {
        auto* p = qobject_cast<report::PreviewWindow*>(&w);
        // ASSERT_NE returns from the lambda only, not from the test. The counter after it
        // therefore goes up only for a real preview, and the check for 3 at the end covers all the
        // buttons.
        ASSERT_NE(p, nullptr);
        ++previews;
        const QString base = dir.path().string().c_str() + QString("/") + button;
        ASSERT_TRUE(p->exportTo(report::ExportFormat::Pdf, base + ".pdf"));
        ASSERT_TRUE(p->exportTo(report::ExportFormat::Csv, base + ".csv"));
        ASSERT_TRUE(p->exportTo(report::ExportFormat::Xlsx, base + ".xlsx"));
        EXPECT_GT(QFile(base + ".xlsx").size(), 0) << button;
        // The final - sends the extracted text to standard output, where runTool reads it; -layout
        // keeps the columns of a line together.
        const QString pdf = runTool("pdftotext", {"-layout", base + ".pdf", "-"});
        QFile csv(base + ".csv");
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString csvText = QString::fromLatin1(csv.readAll());
        // Each list is recognised by a text that the other two do not print: the joined postal
        // address, the notes of the contact due today, and a client's own e-mail address.
        const QString expected = QString(button) == "AddressesBtn"   ? "PO Box 5 Nelson 7010"
                                 : QString(button) == "RemindersBtn" ? "Check the pump"
                                                                     : "TOTARA@mail.nz";
        EXPECT_TRUE(pdf.contains(expected)) << button << "\n" << pdf.toStdString();
        EXPECT_TRUE(csvText.contains(expected)) << button << "\n" << csvText.toStdString();
      });
      d.click(button);
    }
    d.click("ExitBtn");
  });
  TWarrQuForm hub(nullptr);
  hub.sConCode = "WAR";
  hub.iCoyCode = 1;
  ui::showModal(hub);
  script.verify();
  EXPECT_EQ(previews, 3);
}

}  // namespace
}  // namespace clients
