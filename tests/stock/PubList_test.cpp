/*
 * Checks how the publisher list is read, added to and written back, comparing the file byte by
 * byte so that encoding and line ends count too. A list is read from a folder, takes new names in
 * memory through add, and touches the file only when write is called with something added.
 */
#include "stock/PubList.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <filesystem>

#include "support/temp_dir.h"

namespace stock {
namespace {

class PublisherList : public ::testing::Test {
 protected:
  void writeFile(const QByteArray& bytes, const char* name = "PubList.txt") {
    QFile f(QFile::decodeName((dir / name).c_str()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file gives a marker text, which tells it apart from an empty one.
  QByteArray fileBytes(const char* name = "PubList.txt") {
    QFile f(QFile::decodeName((dir / name).c_str()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  testsupport::TempDir dir;
};

TEST_F(PublisherList, OffersTheLinesUpToTheFirstBlankOne) {
  // The name differs in case from the usual one and must still be found. The line of two spaces
  // counts as blank, and the single byte e9 must be read as é.
  writeFile("Alpha Press\r\nB\xe9ta Books\r\n  \r\nGamma Print\r\n", "publist.TXT");
  PubList list = PubList::read(dir.path());
  EXPECT_EQ(list.offered(), (QStringList{"Alpha Press", QStringLiteral("Béta Books")}));
  EXPECT_TRUE(list.contains("Gamma Print")) << "a line after the blank one is still a line";
  EXPECT_FALSE(list.add("Gamma Print"));
  EXPECT_FALSE(list.add(""));
  EXPECT_TRUE(list.add("Delta House"));
  EXPECT_FALSE(list.add("Delta House"));
  // An added name goes ahead of those read from the file.
  EXPECT_EQ(list.offered(),
            (QStringList{"Delta House", "Alpha Press", QStringLiteral("Béta Books")}));
  EXPECT_TRUE(PubList::read(dir / "none").offered().isEmpty());
}

// The rewrite at close kept only the lines up to the first blank one, and rewrote the file at
// every close in book mode: publishers after a blank line were lost.
TEST_F(PublisherList, RewriteKeepsEveryLineAfterTheNewOnes) {
  writeFile("Alpha Press\r\n\r\nBeta Books\r\n");
  PubList list = PubList::read(dir.path());
  EXPECT_EQ(list.write(dir.path()), "");
  EXPECT_EQ(fileBytes(), "Alpha Press\r\n\r\nBeta Books\r\n");

  ASSERT_TRUE(list.add("Gamma Print"));
  ASSERT_TRUE(list.add("Delta House"));
  // Another user's line, written since the list was read, stays too.
  writeFile("Alpha Press\r\n\r\nBeta Books\nOmega Press");
  EXPECT_EQ(list.write(dir.path()), "");
  // Added names come first, the latest on top. The bare line feed and the missing final line end
  // both become CR LF.
  EXPECT_EQ(fileBytes(),
            "Delta House\r\nGamma Print\r\nAlpha Press\r\n\r\nBeta Books\r\nOmega Press\r\n");
}

TEST_F(PublisherList, AFirstPublisherMakesTheFile) {
  PubList list = PubList::read(dir.path());
  EXPECT_EQ(list.write(dir.path()), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "PubList.txt")) << "nothing added, nothing written";
  ASSERT_TRUE(list.add(QStringLiteral("Éditions Sud")));
  EXPECT_EQ(list.write(dir.path()), "");
  // The literal is split because a hex escape would otherwise take in the d that follows.
  EXPECT_EQ(fileBytes(),
            "\xc9"
            "ditions Sud\r\n")
      << "Windows-1252, as other programs read it";
}

}  // namespace
}  // namespace stock
