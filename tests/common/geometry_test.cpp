#include "common/geometry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/folders.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace common {
namespace {

TEST(Geometry, MissingSectionIsAbsentAndAWrittenRecordReadsBack) {
  testsupport::ScopedProgramFolders folders;
  const WindowGeometry designed{10, 20, 800, 600};
  EXPECT_FALSE(readGeometry(u"CBCoyOpsForm", designed).has_value()) << "no file yet";

  ASSERT_TRUE(writeGeometry(u"CustomerForm", {1, 2, 3, 4}));
  EXPECT_TRUE(std::filesystem::exists(folders.home() / "TQXCash.ini"));
  EXPECT_FALSE(readGeometry(u"CBCoyOpsForm", designed).has_value()) << "another window's only";

  ASSERT_TRUE(writeGeometry(u"CBCoyOpsForm", {-5, 40, 1024, 768}));
  EXPECT_EQ(readGeometry(u"cbcoyopsform", designed), (WindowGeometry{-5, 40, 1024, 768}));
  EXPECT_EQ(readGeometry(u"CustomerForm", designed), (WindowGeometry{1, 2, 3, 4}));
}

TEST(Geometry, KeysMissingBesideOthersKeepTheCurrentValues) {
  testsupport::ScopedProgramFolders folders;
  std::ofstream(folders.home() / kGeometryIni, std::ios::binary)
      << "[CBCoyOpsForm]\r\nLeft=5\r\nWidth=wide\r\nState=2\r\nBegDate=1/04/2024\r\n"
         "[StateOnly]\r\nState=2\r\n";
  EXPECT_EQ(readGeometry(u"CBCoyOpsForm", {10, 20, 800, 600}), (WindowGeometry{5, 20, 800, 600}));
  EXPECT_FALSE(readGeometry(u"StateOnly", {}).has_value());

  ASSERT_TRUE(writeGeometry(u"CBCoyOpsForm", {1, 2, 3, 4}));
  const IniFile ini = programIni(kGeometryIni);
  EXPECT_EQ(ini.readInteger(u"CBCoyOpsForm", u"State", 0), 2) << "other keys of the section stay";
  EXPECT_EQ(ini.readDate(u"CBCoyOpsForm", u"BegDate"), QDate(2024, 4, 1));
}

TEST(Geometry, WriteToAnUnreadableFileSaysWhy) {
  testsupport::ScopedProgramFolders folders;
  const std::string utf16("\xFF\xFE[\0A\0]\0", 8);
  std::ofstream(folders.home() / kGeometryIni, std::ios::binary) << utf16;
  QString error;
  EXPECT_FALSE(writeGeometry(u"CBCoyOpsForm", {1, 2, 3, 4}, &error));
  EXPECT_TRUE(error.contains(u"TQXCash.ini")) << error.toStdString();
  EXPECT_TRUE(error.contains(u"UTF-16")) << error.toStdString();
}

}  // namespace
}  // namespace common
