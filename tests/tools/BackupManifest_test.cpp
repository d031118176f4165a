/*
 * Checks that a backup manifest comes back unchanged after being written to text and read again,
 * and that a text which cannot be read to its end is refused with a reason naming the line. The
 * sample manifest feeds the round trip, and a table of short bad texts feeds the refusals.
 */
#include "tools/BackupManifest.h"

#include <gtest/gtest.h>

#include <string>

namespace tools {
namespace {

Manifest sampleManifest() {
  Manifest m;
  m.date = QDateTime(QDate(2024, 5, 1), QTime(14, 3, 9));
  m.folder = "/home/me/data 100%";
  // Each entry strains the format: 5000000000 does not fit in 32 bits, ffffffff is the largest
  // CRC, and tab, CR, LF and % have a meaning in the text itself.
  m.entries = {
      {"CBAccDet.dbf", false, 1234, 0x0000beefu},
      {"images/", true, 0, 0},
      {"images/logo.bmp", false, 5000000000ull, 0xffffffffu},
      {"odd\tname\r\n%.txt", false, 0, 0},
      {std::string("caf\xE9.ini"), false, 7, 1},  // not UTF-8: kept as its bytes
  };
  return m;
}

TEST(BackupManifest, ReadsBackWhatItWroteWhateverTheNames) {
  const Manifest m = sampleManifest();
  const std::string text = writeManifest(m);
  // Cut just before the first logo name, so the size and CRC columns of that entry are still
  // compared.
  EXPECT_EQ(text.substr(0, text.find("images/logo")),
            "TQXBackup\t1\r\nDate\t2024-05-01 14:03:09\r\nFolder\t/home/me/data 100%25\r\n"
            "F\t1234\t0000beef\tCBAccDet.dbf\r\nD\timages/\r\nF\t5000000000\tffffffff\t");
  EXPECT_NE(text.find("F\t0\t00000000\todd%09name%0D%0A%25.txt\r\n"), std::string::npos);
  const std::optional<Manifest> read = readManifest(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->version, 1);
  EXPECT_EQ(read->date, m.date);
  EXPECT_EQ(read->folder, m.folder);
  EXPECT_EQ(read->entries, m.entries);
  // Line ends of LF alone read the same.
  std::string lf = text;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  ASSERT_TRUE(readManifest(lf));
  EXPECT_EQ(readManifest(lf)->entries, m.entries);
}

TEST(BackupManifest, RefusesWhatItCannotReadWhole) {
  const std::string head = "TQXBackup\t1\r\nDate\t2024-05-01 14:03:09\r\nFolder\t/d\r\n";
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"empty", "", "line 1 of TQXBackup.txt: cut short"},
      {"another file", "PK\x03\x04", "line 1 of TQXBackup.txt: not a backup manifest"},
      {"later version", "TQXBackup\t2\r\n",
       "line 1 of TQXBackup.txt: made by a later version of "
       "the program"},
      {"bad date", "TQXBackup\t1\r\nDate\tsoon\r\n", "line 2 of TQXBackup.txt: no date"},
      {"no folder", "TQXBackup\t1\r\nDate\t2024-05-01 14:03:09\r\n",
       "line 3 of TQXBackup.txt: cut short"},
      {"size not a number", head + "F\tbig\t00000000\ta\r\n",
       "line 4 of TQXBackup.txt: not an entry"},
      {"short CRC", head + "F\t1\t0\ta\r\n", "line 4 of TQXBackup.txt: not an entry"},
      {"broken escape", head + "F\t1\t00000000\ta%4\r\n", "line 4 of TQXBackup.txt: not an entry"},
      {"unknown kind", head + "X\ta\r\n", "line 4 of TQXBackup.txt: not an entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    EXPECT_FALSE(readManifest(c.text, &why));
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace tools
