/*
 * Drives the invoice header layout window through a scripted user, then reads InvoiceFormat.ini to
 * see what was saved. run() registers the actions, opens the form modally for company 1 and
 * returns once the actions have closed it, so checks on controls belong inside the callback and
 * checks on the file after it. The data folder holds the company row, the optional logo and the
 * ini file, and that file is what carries a layout from one opening of the window to the next.
 */
#include "layouts/CBInvFormat.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

#include "common/ini_file.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace layouts {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class HeaderLayoutWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::updateRows("CBCntrl", "COYCODE", 1,
                            {{"BUSNAME", "Harbour Joinery Ltd"}, {"PHONENO", "09 634 1234"}});
  }
  std::filesystem::path file() const { return df.path() / "InvoiceFormat.ini"; }
  // A failed ASSERT_TRUE leaves only this helper, and the calling test goes on. The file is closed
  // when f goes out of scope, so its text is on disk before a window reads it.
  void writeFile(const char* text) {
    QFile f(QString::fromStdString(file().string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Writes both the bitmap and the Imageloc.ini entry that names it. A test that skips this call
  // finds the logo group hidden.
  void addLogo() {
    const auto images = df.path() / "images";
    std::filesystem::create_directories(images);
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString((images / "logo.bmp").string()), "BMP"));
    common::IniFile ini(images / "Imageloc.ini");
    ASSERT_TRUE(ini.writeString(u"1", u"Logo", u"logo.bmp"));
  }
  // Every key the window writes, as "SECTION.key=value".
  QStringList stored() const {
    // hasKey separates a key written empty from one that is absent: the first gives
    // "COYNAME.POS=", the second gives no entry at all.
    const common::IniFile ini(file());
    QStringList out;
    // This table fixes the order of the result, whatever order the keys have in the file, so
    // expected lists must follow it.
    const std::pair<const char*, QStringList> keys[] = {{"COYNAME", {"POS", "size", "style"}},
                                                        {"DESC", {"POS", "size", "style"}},
                                                        {"ADDR", {"POS", "style"}},
                                                        {"LOGO", {"LogoLoc", "LogoPos"}}};
    for (const auto& [section, names] : keys)
      for (const QString& k : names)
        if (ini.hasKey(QString::fromLatin1(section), k))
          out << QString("%1.%2=%3")
                     .arg(section, k, ini.readString(QString::fromLatin1(section), k));
    return out;
  }
  // The window has to be expected before showModal, because the callback runs while that call is
  // in progress. The callback must end by clicking ExitBtn, since Accept alone leaves the window
  // open.
  void run(std::function<void(TInvoiceFormatForm&, Driver&)> act) {
    GTestScript script;
    script.expectWindow<TInvoiceFormatForm>(std::move(act));
    TInvoiceFormatForm form(nullptr);
    form.iCoyCode = 1;
    ui::showModal(form);
  }

  testsupport::DataFolder df;
};

TEST_F(HeaderLayoutWindow, AcceptWritesTheChosenLayoutAndKeepsTheRestOfTheFile) {
  addLogo();
  // A section outside the four that the window writes, to show that saving changes single keys and
  // does not replace the file.
  writeFile("[OTHER]\r\nkeep=1\r\n");
  run([](TInvoiceFormatForm&, Driver& d) {
    EXPECT_EQ(d.text("CoyNameLabel"), "Harbour Joinery Ltd");
    EXPECT_EQ(d.text("PhoneLabel"), "Phone:  09 634 1234");
    d.setChecked("NameRightRadio", true);
    d.choose("NameSizeBox", "22");
    d.setChecked("NameUnderlineCheck", true);
    d.setChecked("DescLeftRadio", true);
    d.choose("DescSizeBox", "12");
    d.setChecked("DescItalicCheck", true);
    d.setChecked("AddrCenterRadio", true);
    d.setChecked("AddrBoldCheck", true);
    d.setChecked("LogoCenterRadio", true);
    // The preview follows each control.
    auto* name = d.find<QLabel>("CoyNameLabel");
    ASSERT_TRUE(name);
    // The mask drops the vertical part of the alignment, which could otherwise make the comparison
    // fail.
    EXPECT_EQ(name->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(name->font().pointSize(), 22);
    EXPECT_TRUE(name->font().underline());
    EXPECT_FALSE(name->font().bold());
    // The same 270 is expected below as LogoPos, so the stored number has to agree with the logo's
    // place in the preview.
    EXPECT_EQ(d.find<QLabel>("Image1")->x(), 270);
    d.click("AcceptBtn");
    d.click("ExitBtn");
  });
  EXPECT_EQ(stored(),
            QStringList({"COYNAME.POS=Right", "COYNAME.size=22", "COYNAME.style=U", "DESC.POS=Left",
                         "DESC.size=12", "DESC.style=I", "ADDR.POS=Center", "ADDR.style=B",
                         "LOGO.LogoLoc=CENTER", "LOGO.LogoPos=270"}));
  EXPECT_EQ(common::IniFile(file()).readString(u"OTHER", u"keep"), "1");

  // Read back, the controls show what was stored.
  run([](TInvoiceFormatForm&, Driver& d) {
    EXPECT_TRUE(d.find<QAbstractButton>("NameRightRadio")->isChecked());
    EXPECT_EQ(d.text("NameSizeBox"), "22");
    EXPECT_TRUE(d.find<QAbstractButton>("DescItalicCheck")->isChecked());
    EXPECT_TRUE(d.find<QAbstractButton>("LogoCenterRadio")->isChecked());
    d.click("ExitBtn");
  });
}

TEST_F(HeaderLayoutWindow, NothingChosenWritesEmptyKeysAndASizeNotInTheListIsSavedAsZero) {
  // Size 9 is not among the choices of the box, so it shows as text with index -1, and Accept then
  // writes size 0. POS=Left does match a choice and survives the save.
  writeFile("[DESC]\r\nPOS=Left\r\nsize=9\r\n");
  run([](TInvoiceFormatForm&, Driver& d) {
    auto* size = d.find<QComboBox>("DescSizeBox");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->currentText(), "9");
    EXPECT_EQ(size->currentIndex(), -1);
    // Without logo.bmp the logo group is hidden; the logo's place is still written.
    EXPECT_TRUE(d.find<QGroupBox>("LogoPosGroup")->isHidden());
    d.click("AcceptBtn");
    d.click("ExitBtn");
  });
  // Accept writes the keys of a group even when nothing was chosen in it: an empty position or
  // style, and 0 for a size.
  EXPECT_EQ(stored(),
            QStringList(
                {"COYNAME.POS=", "COYNAME.size=0", "COYNAME.style=", "DESC.POS=Left", "DESC.size=0",
                 "DESC.style=", "ADDR.POS=", "ADDR.style=", "LOGO.LogoLoc=", "LOGO.LogoPos=510"}));
}

TEST_F(HeaderLayoutWindow, ExitWritesNothing) {
  run([](TInvoiceFormatForm&, Driver& d) {
    d.setChecked("NameLeftRadio", true);
    d.click("ExitBtn");
  });
  // The file did not exist before the window opened, so its absence shows that Exit dropped the
  // choice made above.
  EXPECT_FALSE(std::filesystem::exists(file()));
}

// "Accept" used to say nothing when the file was not written, so the user took the layout for
// saved. A file holding a NUL byte cannot be read whole, and is never written over.
TEST_F(HeaderLayoutWindow, AnAcceptThatCannotWriteSaysWhy) {
  QFile f(QString::fromStdString(file().string()));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray("[COYNAME]\r\nPOS=Left\r\n") + '\0');
  f.close();
  // The probe attempts a write that must be refused in the same way, so the expected message can
  // be taken from lastError() and need not be spelled out. The close() above comes first because
  // buffered bytes have to be on disk before the file is read.
  common::IniFile probe(file());
  ASSERT_FALSE(probe.writeString(u"COYNAME", u"POS", u"Right"));
  // run() keeps its script to itself, but this callback needs the script to announce a message.
  GTestScript script;
  script.expectWindow<TInvoiceFormatForm>([&](TInvoiceFormatForm&, Driver& d) {
    d.setChecked("NameRightRadio", true);
    // Has to come before the click on Accept, which is what brings the message up.
    script.expectMessage({.text = probe.lastError(), .kind = ui::MessageKind::Error});
    d.click("AcceptBtn");
    d.click("ExitBtn");
  });
  TInvoiceFormatForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
}

}  // namespace
}  // namespace layouts
