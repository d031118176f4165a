#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "common/whole_file.h"
#include "support/temp_dir.h"

namespace common {
namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spit(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The whole literal, NUL bytes included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

class IniFileTest : public testing::Test {
 protected:
  testsupport::TempDir dir_;
  std::filesystem::path path_ = dir_ / "Settings.ini";
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreatedByReading) {
  const IniFile ini(path_);
  EXPECT_FALSE(ini.exists());
  EXPECT_EQ(ini.readString(u"S", u"K", QStringLiteral("dflt")), u"dflt");
  EXPECT_EQ(ini.readString(u"S", u"K"), u"");
  EXPECT_EQ(ini.readInteger(u"S", u"K", 7), 7);
  EXPECT_EQ(ini.readFloat(u"S", u"K", 1.5), 1.5);
  EXPECT_TRUE(ini.readBool(u"S", u"K", true));
  EXPECT_EQ(ini.readDate(u"S", u"K", QDate(2024, 1, 2)), QDate(2024, 1, 2));
  EXPECT_FALSE(ini.hasSection(u"S"));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(IniFileTest, ReadsCaseBlindTrimsBlanksAndStripsMatchingQuotes) {
  spit(path_,
       "[CBCoyOpsForm]\r\n"
       "Left=12\r\n"
       "  Top = 34  \r\n"
       "Name=\"  Acme Ltd  \"\r\n"
       "Single='quoted'\r\n"
       "Mixed=\"half'\r\n"
       "Empty=\r\n"
       "[Caf\xc9]\n"  // LF alone; É in cp1252
       "Price=\x80"
       "5\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.readInteger(u"cbcoyopsform", u"LEFT", 0), 12);
  EXPECT_EQ(ini.readInteger(u"CBCoyOpsForm", u"top", 0), 34);
  EXPECT_EQ(ini.readString(u"CBCoyOpsForm", u"Name"), u"  Acme Ltd  ");
  EXPECT_EQ(ini.readString(u"CBCoyOpsForm", u"Single"), u"quoted");
  EXPECT_EQ(ini.readString(u"CBCoyOpsForm", u"Mixed"), u"\"half'");
  EXPECT_EQ(ini.readString(u"CBCoyOpsForm", u"Empty", QStringLiteral("dflt")), u"")
      << "a key that is there reads as its (empty) value";
  EXPECT_TRUE(ini.hasKey(u"CBCoyOpsForm", u"Empty"));
  EXPECT_EQ(ini.readString(u"caf\u00e9", u"price"), u"\u20ac5") << "accented names fold too";
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefaultOnBadText) {
  spit(path_,
       "[S]\nInt=42\nNeg=-3\nBadInt=12abc\nBlankInt=\nFloat=12.5\nComma=12,5\n"
       "One=1\nZero=0\nTwo=2\nYes=TRUE\nNo=false\nMaybe=perhaps\n"
       "Date=5/04/2024\nBadDate=31/02/2024\nIsoDate=2024-04-05\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.readInteger(u"S", u"Int", 0), 42);
  EXPECT_EQ(ini.readInteger(u"S", u"Neg", 0), -3);
  EXPECT_EQ(ini.readInteger(u"S", u"BadInt", 9), 9);
  EXPECT_EQ(ini.readInteger(u"S", u"BlankInt", 9), 9);
  EXPECT_EQ(ini.readFloat(u"S", u"Float", 0), 12.5);
  EXPECT_EQ(ini.readFloat(u"S", u"Comma", -1), -1);
  EXPECT_TRUE(ini.readBool(u"S", u"One", false));
  EXPECT_FALSE(ini.readBool(u"S", u"Zero", true));
  EXPECT_TRUE(ini.readBool(u"S", u"Two", false));
  EXPECT_TRUE(ini.readBool(u"S", u"Yes", false));
  EXPECT_FALSE(ini.readBool(u"S", u"No", true));
  EXPECT_TRUE(ini.readBool(u"S", u"Maybe", true));
  EXPECT_FALSE(ini.readBool(u"S", u"Maybe", false));
  EXPECT_EQ(ini.readDate(u"S", u"Date"), QDate(2024, 4, 5));
  EXPECT_EQ(ini.readDate(u"S", u"BadDate", QDate(2000, 1, 1)), QDate(2000, 1, 1));
  EXPECT_EQ(ini.readDate(u"S", u"IsoDate"), QDate());
}

TEST_F(IniFileTest, WritesCp1252WithCrLfAndReadsItBack) {
  const std::filesystem::path nested = dir_ / "new" / "folder" / "TQXRpts.ini";
  IniFile ini(nested);
  ASSERT_TRUE(ini.writeString(u"Texts", u"Desc", u"Caf\u00e9 \u2013 \u20ac5"));
  ASSERT_TRUE(ini.writeInteger(u"Texts", u"Days_Between", -14));
  ASSERT_TRUE(ini.writeFloat(u"Texts", u"Rate", 0.1 + 0.2));
  ASSERT_TRUE(ini.writeBool(u"Texts", u"On", true));
  ASSERT_TRUE(ini.writeDate(u"Texts", u"Last_Date", QDate(2024, 4, 5)));
  ASSERT_TRUE(ini.writeDate(u"Texts", u"NoDate", QDate()));
  EXPECT_EQ(slurp(nested),
            "[Texts]\r\n"
            "Desc=Caf\xe9 \x96 \x80"
            "5\r\n"
            "Days_Between=-14\r\n"
            "Rate=0.3\r\n"
            "On=1\r\n"
            "Last_Date=5/04/2024\r\n"
            "NoDate=\r\n");

  const IniFile again(nested);
  EXPECT_EQ(again.readString(u"texts", u"desc"), u"Caf\u00e9 \u2013 \u20ac5");
  EXPECT_EQ(again.readInteger(u"Texts", u"Days_Between", 0), -14);
  EXPECT_EQ(again.readFloat(u"Texts", u"Rate", 0), 0.3);
  EXPECT_TRUE(again.readBool(u"Texts", u"On", false));
  EXPECT_EQ(again.readDate(u"Texts", u"Last_Date"), QDate(2024, 4, 5));
  EXPECT_EQ(again.readDate(u"Texts", u"NoDate", QDate(2001, 1, 1)), QDate(2001, 1, 1));
}

TEST_F(IniFileTest, WriteKeepsTheFilesSpellingOrderAndOtherContent) {
  spit(path_, "; kept comment\r\n[Window]\r\nLEFT=1\r\nTop=2\r\n[Other]\r\nX=y\r\n");
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeInteger(u"WINDOW", u"left", 99));
  ASSERT_TRUE(ini.writeInteger(u"window", u"Width", 640));
  const std::string text = slurp(path_);
  EXPECT_EQ(text.rfind("; kept comment\r\n", 0), 0u) << text;
  const size_t window = text.find("[Window]\r\nLEFT=99\r\nTop=2\r\nWidth=640\r\n");
  const size_t other = text.find("[Other]\r\nX=y\r\n");
  EXPECT_NE(window, std::string::npos) << text;
  EXPECT_NE(other, std::string::npos) << text;
  EXPECT_LT(window, other) << text;
}

TEST_F(IniFileTest, EraseKeyRemovesOnlyThatKey) {
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeString(u"1", u"Logo", u"/images/logo.bmp"));
  ASSERT_TRUE(ini.writeString(u"1", u"Other", u"x"));
  EXPECT_TRUE(ini.eraseKey(u"1", u"logo"));
  EXPECT_FALSE(ini.hasKey(u"1", u"Logo"));
  EXPECT_EQ(ini.readString(u"1", u"Other"), u"x");
  EXPECT_TRUE(ini.eraseKey(u"1", u"Logo")) << "already gone counts as done";
  EXPECT_TRUE(IniFile(dir_ / "none.ini").eraseKey(u"1", u"Logo"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.ini"));
}

TEST_F(IniFileTest, EraseSectionRemovesEveryBlockOfItAndNothingElse) {
  spit(path_, "; kept\r\n[4410]\r\nComment=a\r\n[512]\r\nComment=b\r\n[4410]\r\nX=y\r\n");
  IniFile ini(path_);
  EXPECT_TRUE(ini.eraseSection(u"4410"));
  EXPECT_EQ(slurp(path_), "; kept\r\n[512]\r\nComment=b\r\n");
  EXPECT_FALSE(ini.hasSection(u"4410"));
  EXPECT_TRUE(ini.eraseSection(u"4410")) << "already gone counts as done";
  EXPECT_TRUE(IniFile(dir_ / "none.ini").eraseSection(u"1"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.ini"));
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldBreakTheFile) {
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeString(u"S", u"K", u"before"));
  const std::string before = slurp(path_);
  struct Case {
    const char16_t *section, *key, *value;
  };
  const Case cases[] = {
      {u"S", u"K", u"line one\nInjected=1"},
      {u"S", u"K", u"cr\rhere"},
      {u"S]x", u"K", u"v"},
      {u"S\n[T", u"K", u"v"},
      {u"S", u"K=1", u"v"},
      {u"S", u"", u"v"},
      {u"S", u"   ", u"v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.value).toStdString());
    EXPECT_FALSE(ini.writeString(c.section, c.key, c.value));
  }
  EXPECT_FALSE(ini.writeString(u"S", u"K", QStringView(u"a\0b", 3)));
  EXPECT_EQ(slurp(path_), before);
  EXPECT_EQ(ini.readString(u"S", u"K"), u"before");
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
  IniFile a(path_), b(path_);
  EXPECT_EQ(b.readString(u"S", u"K"), u"");  // b has now read the missing file
  ASSERT_TRUE(a.writeString(u"S", u"K", u"from a"));
  EXPECT_EQ(b.readString(u"S", u"K"), u"from a");
  ASSERT_TRUE(b.writeString(u"S", u"L", u"from b"));
  ASSERT_TRUE(a.writeString(u"S", u"M", u"from a again"));
  const IniFile c(path_);
  EXPECT_EQ(c.readString(u"S", u"K"), u"from a");
  EXPECT_EQ(c.readString(u"S", u"L"), u"from b") << "a must not write back a stale copy";
  EXPECT_EQ(c.readString(u"S", u"M"), u"from a again");
}

TEST_F(IniFileTest, WriteAtOnceWritesEveryChangeInOneReplacementOrNothing) {
  const std::string before = "[Keep]\r\nA=1\r\n[Disk0]\r\n1=old\r\n2=older\r\n";
  spit(path_, before);
  IniFile ini(path_);
  ASSERT_TRUE(ini.writeAtOnce([&] {
    const bool ok = ini.eraseSection(u"Disk0") && ini.writeString(u"Disk0", u"1", u"new") &&
                    ini.writeString(u"Head", u"Key", u"v");
    EXPECT_EQ(slurp(path_), before) << "nothing written before the end";
    EXPECT_EQ(ini.readString(u"Disk0", u"1"), u"new") << "the object sees its own changes";
    return ok;
  }));
  EXPECT_EQ(slurp(path_), "[Keep]\r\nA=1\r\n\r\n[Disk0]\r\n1=new\r\n\r\n[Head]\r\nKey=v\r\n");

  const std::string written = slurp(path_);
  EXPECT_FALSE(ini.writeAtOnce([&] { return ini.writeString(u"Keep", u"A", u"2") && false; }));
  EXPECT_FALSE(ini.writeAtOnce([&] { return ini.writeString(u"Keep", u"A", u"3\n4"); }));
  EXPECT_EQ(slurp(path_), written);
  EXPECT_EQ(ini.readString(u"Keep", u"A"), u"1") << "the changes not written are forgotten";
}

TEST_F(IniFileTest, UnwritableFolderReportsFailure) {
  spit(dir_ / "plainfile", "x");
  IniFile ini(dir_ / "plainfile" / "Settings.ini");
  EXPECT_FALSE(ini.writeString(u"S", u"K", u"v"));
  EXPECT_TRUE(ini.lastError().contains(u"plainfile/Settings.ini")) << ini.lastError().toStdString();
  EXPECT_EQ(ini.readString(u"S", u"K", QStringLiteral("dflt")), u"dflt");
}

// Fixed: an ini file whose write failed at the end was left empty, and the write said it was saved.
TEST_F(IniFileTest, AFailedWriteKeepsTheFileAndSaysSo) {
  const std::string old = "[DRIVE HDR]\r\nArchive Disk=E:\r\n";
  for (const WholeFileStep step : {WholeFileStep::kWrite, WholeFileStep::kSync}) {
    spit(path_, old);
    IniFile ini(path_);
    setWholeFileFault([step](WholeFileStep s) { return s == step ? ENOSPC : 0; });
    const bool written = ini.writeString(u"DRIVE HDR", u"Archive File", u"a.zip");
    setWholeFileFault({});
    EXPECT_FALSE(written);
    EXPECT_TRUE(ini.lastError().contains(u"Settings.ini")) << ini.lastError().toStdString();
    EXPECT_TRUE(ini.lastError().contains(u"No space left")) << ini.lastError().toStdString();
    EXPECT_EQ(slurp(path_), old);
    EXPECT_EQ(ini.readString(u"DRIVE HDR", u"Archive File"), u"");
  }
}

// SimpleIni stops reading at a NUL byte and finds nothing in a UTF-16 file, so writing such a file
// back kept only what it had read: every other section of TQXCash.ini was lost at the next close.
TEST_F(IniFileTest, FileThatDoesNotReadWholeIsNeverWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"NUL byte in a value", bytes("[A]\r\nX=1\r\n[S]\r\nK=v\0zz\r\n[B]\r\nY=2\r\n"),
       "NUL byte (at byte 18)"},
      {"UTF-16 LE with BOM", bytes("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0v\0\r\0\n\0"), "UTF-16"},
      {"UTF-16 BE with BOM", bytes("\xFE\xFF\0[\0S\0]\0\r\0\n\0K\0=\0v"), "UTF-16"},
      {"UTF-16 LE without BOM", bytes("[\0S\0]\0\r\0\n\0K\0=\0v\0"), "NUL byte (at byte 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spit(path_, c.bytes);
    IniFile ini(path_);
    EXPECT_EQ(ini.readString(u"A", u"X", QStringLiteral("dflt")), u"dflt") << "reads as empty";
    EXPECT_FALSE(ini.hasSection(u"S"));
    EXPECT_FALSE(ini.writeInteger(u"S", u"K", 1));
    EXPECT_TRUE(ini.lastError().contains(QString::fromStdString(path_.string())))
        << ini.lastError().toStdString();
    EXPECT_TRUE(ini.lastError().contains(QLatin1StringView(c.reason)))
        << ini.lastError().toStdString();
    EXPECT_FALSE(ini.eraseKey(u"A", u"X"));
    EXPECT_FALSE(IniFile(path_).writeString(u"New", u"K", u"v")) << "nor by another object";
    EXPECT_EQ(slurp(path_), c.bytes);
  }

  spit(path_, "[S]\r\nK=mended\r\n");
  IniFile ini(path_);
  EXPECT_TRUE(ini.writeInteger(u"S", u"L", 2)) << "a mended file is written again";
  EXPECT_TRUE(ini.lastError().isEmpty());
  EXPECT_EQ(ini.readString(u"S", u"K"), u"mended");
}

// SimpleIni skips lines it cannot read as a key (a name without '=', an empty name, a broken
// header) and writes back only what it read; a write here changes one line and keeps the others,
// line ends made CR LF (4). The value read afterwards is the one written, so the line edited is
// the one SimpleIni reads: the last copy of a key named twice, in any block of its section.
TEST_F(IniFileTest, WriteChangesOneLineAndKeepsEveryOther) {
  struct Case {
    const char* name;
    std::string before;
    const char16_t *section, *key, *value;  // value nullptr: erase
    std::string after;
  } cases[] = {
      {"lines the parser skips stay, a new key goes after them",
       "; head\r\n\r\n[S]\r\nK=v\r\nbare\r\n  spaced line  \r\n=noval\r\n\r\n[broken\r\nX=1\r\n"
       "[T]\r\nA=1\r\n; tail\r\n",
       u"S", u"New", u"w",
       "; head\r\n\r\n[S]\r\nK=v\r\nbare\r\n  spaced line  \r\n=noval\r\nNew=w\r\n\r\n[broken\r\n"
       "X=1\r\n[T]\r\nA=1\r\n; tail\r\n"},
      {"a key's value changes in place, in the file's spelling", "[S]\r\n  Key = old \r\nbare\r\n",
       u"s", u"KEY", u"new", "[S]\r\nKey=new\r\nbare\r\n"},
      {"the last copy of a key is the one read and written",
       "[S]\r\nK=1\r\nk=2\r\n[T]\r\nK=t\r\n[s]\r\nK=3\r\nL=4\r\n", u"S", u"K", u"9",
       "[S]\r\nK=1\r\nk=2\r\n[T]\r\nK=t\r\n[s]\r\nK=9\r\nL=4\r\n"},
      {"a new key goes into the section's last block",
       "[S]\r\nK=1\r\n\r\n[T]\r\n[S]\r\nL=2\r\n\r\n", u"S", u"M", u"3",
       "[S]\r\nK=1\r\n\r\n[T]\r\n[S]\r\nL=2\r\nM=3\r\n\r\n"},
      {"erasing removes every copy", "[S]\r\nK=1\r\nk=2\r\n[T]\r\nK=t\r\n[s]\r\nK=3\r\n", u"S",
       u"K", nullptr, "[S]\r\n[T]\r\nK=t\r\n[s]\r\n"},
      {"LF and CR alone end lines too", "[S]\nK=1\rbare\n", u"S", u"K", u"2",
       "[S]\r\nK=2\r\nbare\r\n"},
      {"a UTF-8 byte order mark stays", "\xEF\xBB\xBF[S]\r\nK=1\r\n", u"S", u"K", u"2",
       "\xEF\xBB\xBF[S]\r\nK=2\r\n"},
      {"keys before the first header", "; c\r\nTop=1\r\n[S]\r\nK=1\r\n", u"", u"New", u"2",
       "; c\r\nTop=1\r\nNew=2\r\n[S]\r\nK=1\r\n"},
      {"a new section after a last line without its break", "[S]\r\nK=1", u"T", u"A", u"1",
       "[S]\r\nK=1\r\n\r\n[T]\r\nA=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spit(path_, c.before);
    IniFile ini(path_);
    if (c.value) {
      ASSERT_TRUE(ini.writeString(c.section, c.key, c.value)) << ini.lastError().toStdString();
    } else {
      ASSERT_TRUE(ini.eraseKey(c.section, c.key)) << ini.lastError().toStdString();
    }
    EXPECT_EQ(slurp(path_), c.after);
    const IniFile again(path_);
    EXPECT_EQ(again.hasKey(c.section, c.key), c.value != nullptr);
    if (c.value) {
      EXPECT_EQ(again.readString(c.section, c.key), QString::fromUtf16(c.value));
    }
  }
}

TEST(IniFileFaults, FirstFaultOfAFileIsToldOncePerRun) {
  testsupport::TempDir dir;
  EXPECT_TRUE(firstFaultOf(dir / "a.ini"));
  EXPECT_FALSE(firstFaultOf(dir / "a.ini"));
  EXPECT_FALSE(firstFaultOf(dir / "." / "a.ini"));
  EXPECT_TRUE(firstFaultOf(dir / "b.ini"));
}

}  // namespace
}  // namespace common
