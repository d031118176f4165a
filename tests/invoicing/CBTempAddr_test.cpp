/*
 * Tests the dialog that takes a temporary delivery address for one invoice. Accepting stores the
 * address in TempAddr.ini, and opening the dialog again for the same invoice and company fills the
 * boxes from there.
 */
#include "invoicing/CBTempAddr.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/ini_file.h"
#include "support/data_folder.h"
#include "ui/ui_script.h"

namespace invoicing {
namespace {

using ui::Driver;

TEST(TempAddressDialog, AcceptNeedsAStreetStoresTheAddressAndOffersItAgain) {
  testsupport::DataFolder df;
  ui::testing::GTestScript script;
  // Builds a new form on each call, so an address seen on the second opening can only have come
  // from the file.
  auto open = [&](auto act) {
    script.expectWindow<TTempAddressForm>(act);
    TTempAddressForm form(nullptr);
    form.iCoyCode = 3;
    form.sInvNo = QStringLiteral("512");
    ui::showModal(form);
    return form.bAccepted;
  };
  EXPECT_TRUE(open([&](TTempAddressForm& f, Driver& d) {
    EXPECT_EQ(f.windowTitle(), "Enter temporary/delivery address");
    script.expectMessage(
        {.text = "You need to enter at least a street address to accept!", .beep = true});
    d.click("AcceptBtn");
    d.setText("Edit1", "12 Rata St");
    d.setText("Edit2", "Café Corner");
    d.setText("Edit3", "Nelson");
    d.setText("Edit4", "7010");
    d.click("AcceptBtn");
  }));
  // The section name is the invoice number and the company code, 512-3.
  const common::IniFile ini(df.path() / "TempAddr.ini");
  EXPECT_EQ(ini.readString(u"512-3", u"Street"), "12 Rata St");
  EXPECT_EQ(ini.readString(u"512-3", u"PostZone"), "7010");

  // Cancel returns false, and the changed street must not reach the file.
  EXPECT_FALSE(open([](TTempAddressForm& f, Driver& d) {
    EXPECT_EQ(f.Edit1->text(), "12 Rata St");
    EXPECT_EQ(f.Edit2->text(), "Café Corner");
    EXPECT_EQ(f.Edit3->text(), "Nelson");
    d.setText("Edit1", "Changed");
    d.click("CancelBtn");
  }));
  EXPECT_EQ(ini.readString(u"512-3", u"Street"), "12 Rata St");
}

}  // namespace
}  // namespace invoicing
