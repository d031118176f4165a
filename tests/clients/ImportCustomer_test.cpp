// The client import window driven as a user would: the question when the company has clients,
// the file chosen, and what an import tells.

#include "clients/ImportCustomer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "clients/LoadCustomerFile.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

using testsupport::rows;
using ui::Driver;
using ui::testing::GTestScript;

const char* const kExists = "Customers already exist.  Proceed anyway?";

class ImportWindow : public ::testing::Test {
 protected:
  // A file of `bytes` beside the data folder; its path.
  QString file(const char* name, const std::string& bytes) {
    const auto p = df.path().parent_path() / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return QString::fromStdString(p.string());
  }
  // The file chooser, confirming `path`.
  void chooses(const QString& path) {
    script.expectWindow<TLoadCustomerFile>([path](TLoadCustomerFile&, Driver& d) {
      d.setText("Edit1", path);
      d.click("ConfirmBtn");
    });
  }
  template <class F>
  void show(F act) {
    script.expectWindow<TImportCustomerForm>(act);
    TImportCustomerForm form(nullptr);
    form.iCoyCode = 1;
    ui::showModal(form);
  }

  testsupport::DataFolder df;
  GTestScript script;
};

TEST_F(ImportWindow, ImportsTheChosenFileAndSaysHowManyCame) {
  const QString path =
      file("clients.csv",
           "kauri,Ana,M,Kauri,12 Rata Rd,,,07 555 1000,,ana@rata.nz,PO Box 3,,,3200\r\n"
           "TOTARA,Tom,,Totara Ltd,9 Kea St\r\n"
           "rimu,Rua,,Rimu,\r\n");
  show([&](TImportCustomerForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Import customer file - CSV format");
    EXPECT_EQ(d.text("StatusLabel"), "No customer import file selected.");
    EXPECT_FALSE(d.isEnabled("ImportBtn"));
    chooses(path);
    d.click("FindFileBtn");
    EXPECT_EQ(d.text("StatusLabel"), "Importing customers from:  " + path);
    d.click("ImportBtn");
    EXPECT_EQ(d.text("StatusLabel"), "3 customers imported.");
    d.click("ExitBtn");
  });
  EXPECT_EQ(rows("Clients", {"CLICODE", "FULLNAME"}),
            (QStringList{"KAURI|Ana M Kauri", "TOTARA|Tom  Totara Ltd", "RIMU|Rua  Rimu"}));
}

TEST_F(ImportWindow, ABadLineIsNamedAndNothingIsStored) {
  const QString path = file("clients.csv", "kauri,Ana,,Kauri\r\nKAURI,Ana,,Kauri\r\n");
  const QString missing = QString::fromStdString((df.path() / "gone.csv").string());
  const QString empty = file("empty.csv", "\r\nkauri,Ana\r\n");
  show([&](TImportCustomerForm&, Driver& d) {
    chooses(path);
    d.click("FindFileBtn");
    script.expectMessage(
        {.text = "Importing of customer file failed at line 2: client code KAURI is on line 1 "
                 "too.  No customers were imported.",
         .beep = true});
    d.click("ImportBtn");

    chooses(empty);
    d.click("FindFileBtn");
    script.expectMessage({.text = "Importing of customer file failed at line 1: the line is "
                                  "empty.  No customers were imported.",
                          .beep = true});
    d.click("ImportBtn");

    chooses(file("nul.csv", std::string("kauri,Ana,,Kauri\r\nrimu,R\0ua,,Rimu\r\n", 35)));
    d.click("FindFileBtn");
    script.expectMessage({.text = "Importing of customer file failed at line 2: the line holds a "
                                  "control character (code 0) at character 7.  No customers were "
                                  "imported.",
                          .beep = true});
    d.click("ImportBtn");

    chooses(missing);
    d.click("FindFileBtn");
    script.expectMessage({.text = "The customer file " + missing +
                                  " cannot be read: No such file or directory.  No customers "
                                  "were imported.",
                          .beep = true,
                          .kind = ui::MessageKind::Error});
    d.click("ImportBtn");
    d.click("ExitBtn");
  });
  for (const char* t : {"Clients", "Cliwip", "Cliledg"})
    EXPECT_EQ(testsupport::rowCount(t), 0) << t;
}

TEST_F(ImportWindow, NoToTheQuestionLeavesImportDisabledWhateverFileIsChosen) {
  df.addRow("Clients", {{"CLICODE", "KAURI"}, {"COYCODE", "1"}, {"CLIENTCOY", "KAURI-1"}});
  const QString path = file("clients.csv", "rimu,Rua,,Rimu\r\n");
  script.expectWindow<TImportCustomerForm>([&](TImportCustomerForm&, Driver& d) {
    EXPECT_EQ(d.text("StatusLabel"), "");
    chooses(path);
    d.click("FindFileBtn");
    EXPECT_FALSE(d.isEnabled("ImportBtn"));
    EXPECT_EQ(d.text("StatusLabel"), "");
    d.click("ExitBtn");
  });
  script.expectMessage(
      {.text = kExists, .answer = ui::Answer::No, .beep = true, .kind = ui::MessageKind::Question});
  TImportCustomerForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
  EXPECT_EQ(testsupport::rowCount("Clients"), 1);

  // Yes goes on as for a company without clients; another company's clients ask nothing.
  script.expectWindow<TImportCustomerForm>([&](TImportCustomerForm&, Driver& d) {
    EXPECT_EQ(d.text("StatusLabel"), "No customer import file selected.");
    chooses(path);
    d.click("FindFileBtn");
    d.click("ImportBtn");
    EXPECT_EQ(d.text("StatusLabel"), "1 customers imported.");
    d.click("ExitBtn");
  });
  script.expectMessage({.text = kExists, .answer = ui::Answer::Yes});
  TImportCustomerForm again(nullptr);
  again.iCoyCode = 1;
  ui::showModal(again);
  script.expectWindow<TImportCustomerForm>([](TImportCustomerForm&, Driver& d) {
    EXPECT_EQ(d.text("StatusLabel"), "No customer import file selected.");
    d.click("ExitBtn");
  });
  TImportCustomerForm other(nullptr);
  other.iCoyCode = 2;
  ui::showModal(other);
}

}  // namespace
}  // namespace clients
