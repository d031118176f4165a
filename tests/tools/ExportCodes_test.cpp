/*
 * Checks the export formats' list and the account codes that go with them. The codes live in
 * MYOBCode.ini in the data folder: reading fills the window's two fields, and checking either
 * refuses them or stores them for next time. Much of this is about what a call leaves in that
 * file, so the fixture can compare it byte for byte.
 */
#include "tools/ExportCodes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

class ExportCodesTest : public ::testing::Test {
 protected:
  fs::path ini() const { return dir / "MYOBCode.ini"; }
  std::string iniBytes() const {
    std::ifstream in(ini(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Binary mode keeps the carriage returns exactly as given, here and in iniBytes(), so a
  // comparison is not upset by newline translation.
  void writeIni(const char* text) const { std::ofstream(ini(), std::ios::binary) << text; }

  testsupport::TempDir dir;
};

TEST_F(ExportCodesTest, TheListOffersEveryFormatInItsOrder) {
  const char* items[] = {"Tarvex Korvin", "Kelsy Cash Manager",  "Excel CSV", "MYOB",
                         "Quicken",       "Trevant Cash Manager"};
  for (size_t i = 0; i < kExportFormats.size(); ++i) {
    EXPECT_EQ(kExportFormats[i].item, QString(items[i]));
    // The position in the list and the format's numeric value must agree, so that a row of the
    // combo box can be turned into its format.
    EXPECT_EQ(size_t(kExportFormats[i].format), i);
    EXPECT_TRUE(kExportFormats[i].available) << items[i];
  }
}

TEST_F(ExportCodesTest, EachFormatShowsItsGroup) {
  const CodeGroupLook myob = codeGroupLook(ExportFormat::kMyob);
  EXPECT_TRUE(myob.shown);
  EXPECT_EQ(myob.caption, " MYOB Account Codes ");
  EXPECT_EQ(myob.firstLabel, "Cheque account code.");
  EXPECT_EQ(myob.secondLabel, "Bank account code.");
  EXPECT_FALSE(myob.checkBox);
  // MYOB shows its fields even without a tick, as its group has no check box. Trevant below needs
  // the tick.
  EXPECT_TRUE(codeFieldsShown(ExportFormat::kMyob, false));

  const CodeGroupLook trevant = codeGroupLook(ExportFormat::kTrevant);
  EXPECT_TRUE(trevant.shown);
  EXPECT_EQ(trevant.caption, " Trevant Cash Manager ");
  EXPECT_EQ(trevant.firstLabel, "General Ledger a/c for GST receipts.");
  EXPECT_EQ(trevant.secondLabel, "General Ledger a/c for GST payments.");
  EXPECT_TRUE(trevant.checkBox);
  EXPECT_FALSE(codeFieldsShown(ExportFormat::kTrevant, false));
  EXPECT_TRUE(codeFieldsShown(ExportFormat::kTrevant, true));

  for (ExportFormat f : {ExportFormat::kTarvex, ExportFormat::kCashMan, ExportFormat::kExcel,
                         ExportFormat::kQuicken}) {
    EXPECT_FALSE(codeGroupLook(f).shown);
    // A tick left over from Trevant makes no difference to a format without codes.
    EXPECT_FALSE(codeFieldsShown(f, true));
  }
}

TEST_F(ExportCodesTest, CodesAreReadFromTheirSections) {
  writeIni(
      "[MYOB Cheque Code]\r\nCode=1-1100\r\n[MYOB Bank Code]\r\nCode=1-1200\r\n"
      "[Trevant]\r\nGST receipts=2-300\r\nGST payments=2-310\r\n");
  // `first` and `second` follow the order of the window's fields: cheque and bank code for MYOB,
  // receipts and payments code for Trevant.
  const ExportCodeValues myob = readExportCodes(dir.path(), ExportFormat::kMyob);
  EXPECT_EQ(myob.first, "1-1100");
  EXPECT_EQ(myob.second, "1-1200");
  const ExportCodeValues trevant = readExportCodes(dir.path(), ExportFormat::kTrevant);
  EXPECT_EQ(trevant.first, "2-300");
  EXPECT_EQ(trevant.second, "2-310");
  // A format without codes gets empty values, and so does MYOB once the file is gone; neither is
  // an error.
  EXPECT_TRUE(readExportCodes(dir.path(), ExportFormat::kExcel).first.isEmpty());
  fs::remove(ini());
  EXPECT_TRUE(readExportCodes(dir.path(), ExportFormat::kMyob).first.isEmpty());
}

TEST_F(ExportCodesTest, RefusalsLeaveTheFileAsItWas) {
  writeIni("[MYOB Cheque Code]\r\nCode=OLD\r\n");
  const std::string before = iniBytes();
  // One attempt that must be refused. `ticked` is the balancing check box, and `cashman` says
  // whether the Trevant table is put in the folder first.
  struct Case {
    const char* name;
    ExportFormat format;
    bool ticked;
    ExportCodeValues codes;
    bool cashman;
    const char* refusal;
  };
  const Case cases[] = {
      {"MYOB without the cheque code",
       ExportFormat::kMyob,
       false,
       {"", "1-1200"},
       false,
       "You must enter Cheque and Bank account codes."},
      {"Trevant without its table",
       ExportFormat::kTrevant,
       true,
       {"2-300", "2-310"},
       false,
       "The required data file for Trevant 'CASHMAN.DBF' does not exist.  Please contact Tarvex "
       "Systems."},
      {"Trevant balancing without the receipts code",
       ExportFormat::kTrevant,
       true,
       {"", "2-310"},
       true,
       "You must enter Receipts and Payments account codes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table has a lower-case name here and an upper-case one in the next test. Both must be
    // found, as the third case would otherwise stop at the missing table and not at the missing
    // code.
    if (c.cashman)
      std::ofstream(dir / "cashman.dbf") << "x";
    else
      fs::remove(dir / "cashman.dbf");
    const CodeCheck check = checkExportCodes(dir.path(), c.format, c.ticked, c.codes);
    EXPECT_EQ(check.refusal.toStdString(), c.refusal);
    // The old cheque code must survive a refusal, including the first case, whose bank code alone
    // was filled in.
    EXPECT_EQ(iniBytes(), before);
  }
}

TEST_F(ExportCodesTest, AcceptedCodesAreRemembered) {
  // An empty bank code is accepted; for MYOB it is the cheque code that is refused when missing,
  // as the first case above shows.
  CodeCheck check = checkExportCodes(dir.path(), ExportFormat::kMyob, false, {"1-1100", ""});
  EXPECT_TRUE(check.refusal.isEmpty());
  EXPECT_TRUE(check.writeError.isEmpty());
  {
    const common::IniFile file(ini());
    EXPECT_EQ(file.readString(u"MYOB Cheque Code", u"Code"), "1-1100");
    // The key is written even though its value is empty, so a bank code that was cleared does not
    // come back from an earlier entry.
    EXPECT_TRUE(file.hasKey(u"MYOB Bank Code", u"Code"));
  }

  std::ofstream(dir / "CASHMAN.DBF") << "x";
  // Not balancing: the codes are neither tested nor kept.
  check = checkExportCodes(dir.path(), ExportFormat::kTrevant, false, {"", ""});
  EXPECT_TRUE(check.refusal.isEmpty());
  // The section is not even created when the balancing box is unticked.
  EXPECT_FALSE(common::IniFile(ini()).hasSection(u"Trevant"));
  check = checkExportCodes(dir.path(), ExportFormat::kTrevant, true, {"2-300", "2-310"});
  EXPECT_TRUE(check.refusal.isEmpty());
  const common::IniFile file(ini());
  EXPECT_EQ(file.readString(u"Trevant", u"GST receipts"), "2-300");
  EXPECT_EQ(file.readString(u"Trevant", u"GST payments"), "2-310");
  // Storing the Trevant codes leaves the MYOB section of the same file alone.
  EXPECT_EQ(file.readString(u"MYOB Cheque Code", u"Code"), "1-1100");

  // The other formats need no codes.
  EXPECT_TRUE(checkExportCodes(dir.path(), ExportFormat::kTarvex, false, {}).refusal.isEmpty());
}

}  // namespace
}  // namespace tools
