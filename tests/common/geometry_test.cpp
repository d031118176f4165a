#include "common/geometry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace common {

void PrintTo(const WindowGeometry& g, std::ostream* os) {
  *os << "{" << g.Left << ", " << g.Top << ", " << g.Width << ", " << g.Height << "}";
}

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
         "[StateOnly]\r\nState=2\r\n[NoSize]\r\nLeft=-7\r\nWidth=0\r\nHeight=-300\r\n";
  EXPECT_EQ(readGeometry(u"CBCoyOpsForm", {10, 20, 800, 600}), (WindowGeometry{5, 20, 800, 600}));
  EXPECT_FALSE(readGeometry(u"StateOnly", {}).has_value());
  EXPECT_EQ(readGeometry(u"NoSize", {10, 20, 800, 600}), (WindowGeometry{-7, 20, 800, 600}))
      << "a width or height below 1 is no size";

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

// A stored position off every screen (a second monitor gone, garbage) left the window where
// nobody could see it.
TEST(Geometry, PlacedWhollyOnAScreen) {
  const QRect primary(0, 0, 1920, 1040);     // a task bar takes the bottom 40 pixels
  const QRect right(1920, 0, 1280, 1024);    // a second monitor to its right
  const QRect left(-1280, 100, 1280, 1024);  // or to its left, lower down
  const std::vector<QRect> one{primary}, two{primary, right}, leftToo{primary, left};
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    const std::vector<QRect>& screens;
    WindowGeometry stored, shown;
  } cases[] = {
      {"on the primary", one, {100, 50, 800, 600}, {100, 50, 800, 600}},
      {"filling the primary", one, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},
      {"on the second monitor", two, {2000, 100, 600, 400}, {2000, 100, 600, 400}},
      {"on a monitor left of the primary", leftToo, {-1000, 200, 600, 400}, {-1000, 200, 600, 400}},
      {"second monitor gone", one, {2000, 100, 600, 400}, {1320, 100, 600, 400}},
      {"left monitor gone", one, {-1000, 200, 600, 400}, {0, 200, 600, 400}},
      {"half off the right edge", one, {1700, 100, 600, 400}, {1320, 100, 600, 400}},
      {"under the task bar", one, {100, 900, 600, 400}, {100, 640, 600, 400}},
      {"across two monitors, centre on the second",
       two,
       {1800, 100, 400, 300},
       {1920, 100, 400, 300}},
      {"larger than the screen", one, {10, 10, 3000, 2000}, {0, 0, 1920, 1040}},
      {"taller only", two, {2100, 50, 600, 5000}, {2100, 0, 600, 1024}},
      {"far off, negative", one, {-30000, -30000, 640, 480}, {0, 0, 640, 480}},
      {"far off, positive", two, {30000, 30000, 640, 480}, {1280, 560, 640, 480}},
      {"huge everything", one, {kMax, kMax, kMax, kMax}, {0, 0, 1920, 1040}},
      {"most negative", one, {kMin, kMin, 640, 480}, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeOnScreen(c.stored, c.screens), c.shown);
  }
  EXPECT_EQ(placeOnScreen({-5000, 0, 10, 10}, {}), (WindowGeometry{-5000, 0, 10, 10}))
      << "no screen to go by";
}

}  // namespace
}  // namespace common
