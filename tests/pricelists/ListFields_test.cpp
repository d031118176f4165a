#include "pricelists/ListFields.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "pricelists/ListFile.h"
#include "support/temp_dir.h"

namespace pricelists {
namespace {

// How a line splits when each field is taken with the reader named in `kinds` ('p' plain,
// 'q' quoted, 'r' the rest), joined by '|'.
QString split(const QString& line, const char* kinds) {
  CommaFields f(line);
  QStringList out;
  for (const char* k = kinds; *k; ++k)
    out << (*k == 'p' ? f.plain() : *k == 'q' ? f.quoted() : f.rest());
  return out.join(u'|');
}

TEST(CommaFields, ConsumesFieldsAsTheLayoutNamesThem) {
  struct Case {
    const char* line;
    const char* kinds;
    const char* fields;
  };
  const Case cases[] = {
      {"a,\"b, c\",d", "pqr", "a|b, c|d"},
      {"\"say \"\"hi\"\"\",x", "qr", "say \"hi\"|x"},
      {"a,b", "ppr", "a||b"},                 // a missing comma reads empty and removes nothing
      {"  x\"y\",z", "qr", "y|z"},            // text before the opening quote is dropped
      {"\"open,rest", "qr", "|\"open,rest"},  // no closing quote: empty, nothing removed
      {"a\"b,c", "pr", "a\"b|c"},             // a quote in a plain field is text
      {" a , b ", "pr", " a | b "},           // nothing is trimmed
      {"\"q\"x,y", "qr", "q|x,y"},            // only a comma right after the value is removed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split(QString::fromLatin1(c.line), c.kinds), QString::fromLatin1(c.fields));
  }
}

TEST(ListNumbers, DecimalWithAFullStopBlanksAroundAllowed) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {" 2.50", 2.5},
      {"", 0.0},
      {"   ", std::nullopt},
      {"2,5", std::nullopt},
      {"1,000", std::nullopt},
      {"1e3", std::nullopt},
      {"12.", 12.0},
      {".5", 0.5},
      {"-3", -3.0},
      {"+4.25 ", 4.25},
      {"\t7\t", 7.0},
      {"4.1.2", std::nullopt},
      {"$5", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readListNumber(QString::fromLatin1(c.text)), c.value);
  }
}

TEST(ListColumns, AShortRecordGivesWhatThereIs) {
  const QString line = QStringLiteral("ABCDEFGH");
  EXPECT_EQ(columns(line, 1, 3), "ABC");
  EXPECT_EQ(columns(line, 7, 5), "GH");
  EXPECT_EQ(columns(line, 9, 5), "");
  EXPECT_EQ(columnsFrom(line, 8), "H");
  EXPECT_EQ(columnsFrom(line, 150), "");
}

class ListFileTest : public ::testing::Test {
 protected:
  QString write(const QByteArray& bytes) {
    const QString path = QFile::decodeName((dir / "list.txt").c_str());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The lines read, "number:text" each.
  static QStringList readAll(LineReader& r) {
    QStringList out;
    ListLine line;
    while (r.next(line)) out << QString::number(line.number) + u':' + line.text;
    return out;
  }

  testsupport::TempDir dir;
};

TEST_F(ListFileTest, LinesEndInCrLfOrLfAndTheListAtItsFirstEmptyLine) {
  // 0x96 is an en dash in Windows-1252; a CR inside a line is text.
  OpenedList list = openTextList(write("a\r\nb\x96x\nc\rd\r\n\r\ne\nf\n\n"));
  ASSERT_TRUE(list.reader) << list.error.toStdString();
  EXPECT_EQ(readAll(*list.reader), QStringList({"1:a", QStringLiteral("2:b\u2013x"), "3:c\rd"}));
  EXPECT_EQ(list.reader->end().emptyLine, 4);
  EXPECT_EQ(list.reader->end().unread, 2);

  list = openTextList(write("x\ny"));  // the last line without its line end
  EXPECT_EQ(readAll(*list.reader), QStringList({"1:x", "2:y"}));
  EXPECT_EQ(list.reader->end().emptyLine, 0);
}

TEST_F(ListFileTest, WhatIsNoTextListIsRefusedNamingTheFile) {
  const QString folder = QFile::decodeName(dir.path().c_str());
  EXPECT_EQ(openTextList(folder).error,
            u'"' + folder + QStringLiteral("\" is a folder, not a list."));
  const QString missing = folder + QStringLiteral("/none.txt");
  EXPECT_TRUE(openTextList(missing).error.startsWith(u'"' + missing + "\" cannot be read: "));
  // "AB" in UTF-16: a NUL after each letter.
  const QString utf16 =
      write(QByteArray("\xff\xfe"
                       "A\0B\0",
                       6));
  OpenedList list = openTextList(utf16);
  EXPECT_FALSE(list.reader);
  EXPECT_EQ(list.error, u'"' + utf16 +
                            QStringLiteral("\" holds NUL bytes: it is not a text list (a binary "
                                           "file, or text in UTF-16)."));
}

}  // namespace
}  // namespace pricelists
