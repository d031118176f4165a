/*
 * Checks how bank statement files are split into lines and how a line becomes a StatementLine,
 * using small fixture files and inline text. fixture() reads a file and hands its bytes to
 * statementLines(); a line from it goes to convertStatementLine() with its bank, line number and
 * account, and describe() flattens the result to one string, so that a table row pins the fields,
 * their order and the failure together. The amount and date readers are also tested alone. The
 * last test sends randomly damaged lines through the same conversion and checks rules that hold
 * whatever the damage.
 */
#include "banking/CBImport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <random>

namespace banking {
namespace {

// EXPECT_TRUE records a file that does not open but does not stop the test; the list is then made
// from no bytes.
QStringList fixture(const char* name) {
  QFile f(QStringLiteral(FW_STATEMENT_FIXTURES "/") + QString::fromLatin1(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return statementLines(f.readAll());
}

// The sign is dropped first and put back at the end, because whole-number division would lose it
// below a dollar: -5 gives 0 and 05, then "-0.05".
QString centsText(qint64 cents) {
  const QString digits = QString::number(std::abs(cents) / 100) + u'.' +
                         QStringLiteral("%1").arg(int(std::abs(cents) % 100), 2, 10, QChar(u'0'));
  return cents < 0 ? u'-' + digits : digits;
}

// The steps of a conversion in their order, with the value each filled, then the failure.
QString describe(const StatementLine& l) {
  QStringList out;
  for (StatementFill f : l.steps) {
    switch (f) {
      case StatementFill::kNarrative:
        out << QStringLiteral("N:") + l.narrative;
        break;
      case StatementFill::kAmount:
        // An amount step can be recorded with no cents set, as for ANZ's heading row; it prints as
        // a bare "A:" and stays distinct from "A:0.00".
        out << QStringLiteral("A:") + (l.cents ? centsText(*l.cents) : QString());
        break;
      case StatementFill::kDate:
        out << QStringLiteral("D:") + l.date.toString(Qt::ISODate);
        break;
      case StatementFill::kWithdrawal:
        out << QStringLiteral("W");
        break;
      case StatementFill::kCheque:
        out << QStringLiteral("C");
        break;
      case StatementFill::kReference:
        out << QStringLiteral("R:") + l.reference;
        break;
    }
  }
  // Steps taken before a failure stay in the text and show how far the conversion got. With no
  // step and no failure the result is empty, which is how a skipped line appears in the table.
  if (l.failed()) out << QStringLiteral("! ") + l.failure;
  return out.join(QStringLiteral(" | "));
}

TEST(StatementFormats, EachBankFillsItsFieldsInItsOrder) {
  struct Case {
    StatementBank bank;
    const char* file;
    int line;  // counted from 1
    const char* expected;
    const char* acctNo = "880012";
  };
  // The order inside a string is part of the check. W comes first for ANZ and last for TSB, and an
  // unreadable date leaves ANZ's narrative and amount filled but stops Westpac before any step.
  const Case cases[] = {
      // ANZ: the amount is converted before anything is filled; the rest of the line, commas
      // and quotes kept, is the narrative.
      {StatementBank::kANZ, "anz.csv", 1,
       "N:Payee,Particulars,Code,Reference | A: | ! Line 1: the date \"Date\" cannot be read."},
      {StatementBank::kANZ, "anz.csv", 2,
       "W | N:MITRE 10, HENDERSON \"EFTPOS\" | A:-62.40 | D:2025-03-14"},
      {StatementBank::kANZ, "anz.csv", 3, "N:TOTARA HOLDINGS,INV 8150 | A:1250.00 | D:2025-03-15"},
      {StatementBank::kANZ, "anz.csv", 4, "! Line 4: the amount \"12,50\" cannot be read."},
      {StatementBank::kANZ, "anz.csv", 5,
       "W | N:NO SUCH DAY | A:-5.00 | ! Line 5: the date \"31/02/2025\" cannot be read."},
      // BNZ: only record type 3 of the window's account; the date is read before anything.
      {StatementBank::kBNZ, "bnz.trn", 1, ""},
      {StatementBank::kBNZ, "bnz.trn", 2, "N:DEPOSIT TOTARA INV 8150 DC | A:118.00 | D:2025-07-09"},
      {StatementBank::kBNZ, "bnz.trn", 3, ""},
      {StatementBank::kBNZ, "bnz.trn", 2, "", "880013"},
      {StatementBank::kBNZ, "bnz.trn", 3, "N:DEPOSIT TOTARA INV 8150 DC | A:118.00 | D:2025-07-09",
       "880013"},
      {StatementBank::kBNZ, "bnz.trn", 4,
       "N:EFTPOS KOWHAI DAIRY  POS | A:-45.00 | D:2025-07-10 | W"},
      {StatementBank::kBNZ, "bnz.trn", 5,
       "N:EFTPOS KOWHAI DAIRY  POS | ! Line 5: the amount \"45.x0\" cannot be read."},
      {StatementBank::kBNZ, "bnz.trn", 6, ""},
      // Westpac: a cheque line ends as Cheque/Payment with the file's cheque number.
      {StatementBank::kWestpac, "westpac.csv", 1,
       "W | N:CHEQUE | A:-310.00 | D:2025-07-09 | C | R:000512"},
      {StatementBank::kWestpac, "westpac.csv", 2,
       "W | N:EFTPOS KOWHAI DAIRY | A:-18.20 | D:2025-07-10 | W"},
      {StatementBank::kWestpac, "westpac.csv", 3, "N:DEPOSIT | A:400.00 | D:2025-07-11"},
      {StatementBank::kWestpac, "westpac.csv", 4,
       "! Line 4: the date \"2025-07-12\" cannot be read."},
      // ASB: year/month/day; the amount is the rest of the line.
      {StatementBank::kASB, "asb.csv", 1,
       "C | W | N:HARDCO | A:-161.00 | D:2025-07-09 | C | R:512"},
      {StatementBank::kASB, "asb.csv", 2, "N:TOTARA HOLDINGS | A:118.00 | D:2025-07-10"},
      {StatementBank::kASB, "asb.csv", 3, "N:FEES | A: | D:2025-07-11"},
      {StatementBank::kASB, "asb.csv", 4,
       "W | N:BAD MONTH | A:-1.00 | ! Line 4: the date \"2025/13/01\" cannot be read."},
      // TSB, KiwiBank, National Bank: failures now say so instead of keeping today's date.
      {StatementBank::kTSB, "tsb.csv", 1, "N:KOWHAI DAIRY | A:-23.10 | D:2025-07-09 | W"},
      {StatementBank::kTSB, "tsb.csv", 2,
       "N:KOWHAI DAIRY | A:-23.10 | ! Line 2: the date \"09-JUL-2025\" cannot be read."},
      {StatementBank::kTSB, "tsb.csv", 3, "N: | ! Line 3: the amount \"Amount\" cannot be read."},
      {StatementBank::kKiwiBank, "kiwibank.csv", 1,
       "N:KOWHAI DAIRY ;EFTPOS | A:-23.10 | D:2025-07-09 | W"},
      {StatementBank::kKiwiBank, "kiwibank.csv", 2,
       "N:KOWHAI DAIRY ;EFTPOS | A:-23.10 | ! Line 2: the date \"09 Jul 2025\" cannot be read."},
      {StatementBank::kKiwiBank, "kiwibank.csv", 3,
       "N:INTEREST | ! Line 3: the amount \"\" cannot be read."},
      {StatementBank::kNational, "national.csv", 1,
       "N:KOWHAI DAIRY EFTPOS | A:-23.10 | D:2025-07-09 | W"},
      {StatementBank::kNational, "national.csv", 2,
       "N:TOTARA HOLDINGS INV 8150 | A:118.00 | ! Line 2: the date \"\" cannot be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(c.line) + " " + c.acctNo);
    const QStringList lines = fixture(c.file);
    // ASSERT rather than EXPECT, since the index below would run past the end of a short list;
    // c.line counts from 1 and the list from 0.
    ASSERT_LE(c.line, lines.size());
    const StatementLine got = convertStatementLine(
        c.bank, lines[c.line - 1], c.line, {QStringLiteral("0305"), QString::fromLatin1(c.acctNo)});
    EXPECT_EQ(describe(got), QString::fromUtf8(c.expected));
    // Compared on every row, so a Westpac or ASB line that fails must still have it set, and a
    // skipped BNZ line must not.
    EXPECT_EQ(got.chequeNumbers,
              c.bank == StatementBank::kWestpac || c.bank == StatementBank::kASB);
  }
}

TEST(StatementFormats, FilesReadWithEitherLineEndAndEitherEncoding) {
  const QStringList lines = fixture("crlf_cp1252.csv");
  // The empty third entry has to be kept, or the lines after it would lose their numbers.
  EXPECT_EQ(lines, QStringList({QStringLiteral("ANZ line ends CR LF"),
                                QStringLiteral("14/03/2025,\"-3.00\",CAF\u00c9 M\u00c4ORI"),
                                QString(), QStringLiteral("last line without an end")}));
  EXPECT_EQ(statementLines("A\n\xc4\x81 UTF-8\n"),
            QStringList({QStringLiteral("A"), QStringLiteral("\u0101 UTF-8")}));
  // The byte order mark must not stay in front of the first field. The literal is split because a
  // hex escape takes in every hex digit that follows, so the letter a would become part of the
  // last one.
  EXPECT_EQ(statementLines("\xef\xbb\xbf"
                           "a\r\n"),
            QStringList({QStringLiteral("a")}));
  EXPECT_EQ(statementLines("a\r\nb\r\n\x1A"), QStringList({"a", "b"})) << "an end-of-file mark";
  // A control character from the file used to reach the narrative as it stood.
  const StatementLine nul = convertStatementLine(
      StatementBank::kANZ, QString::fromLatin1("14/03/2025,\"-3.00\",CA\0FE", 24), 5);
  // The text is passed with its length, 24, as it would otherwise end at the zero byte. Counted
  // from 1, the date and comma take 11 characters, the quoted amount runs to 18, the next comma is
  // 19, C and A are 20 and 21, and the zero is 22.
  EXPECT_EQ(nul.failure, "Line 5 holds a control character (code 0) at character 22.");
  EXPECT_TRUE(nul.steps.empty());
  // An empty line, or one of blanks, converts nothing and fails nothing.
  for (StatementBank bank : {StatementBank::kANZ, StatementBank::kTSB, StatementBank::kNational}) {
    const StatementLine l = convertStatementLine(bank, lines[2], 3);
    EXPECT_TRUE(l.steps.empty());
    EXPECT_FALSE(l.failed());
    EXPECT_TRUE(convertStatementLine(bank, u"   \t ", 4).steps.empty());
  }
}

TEST(StatementFormats, AmountsAndDatesFollowNewZealandRulesOnly) {
  struct Amount {
    const char* text;
    std::optional<qint64> cents;
  };
  const Amount amounts[] = {
      {"-62.40", -6240},
      {" 118.00 ", 11800},
      {"118", 11800},
      {"0.5", 50},
      {".75", 75},
      {"5.", 500},
      {"0007.10", 710},
      {"999999999.99", 99999999999LL},
      {"1000000000.00", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"12,50", std::nullopt},
      {"1,250.00", std::nullopt},
      {"1.005", std::nullopt},
      {"+5.00", std::nullopt},
      {"--5", std::nullopt},
      {"- 5", std::nullopt},
      {"5-", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"\u0665.00", std::nullopt},
      {"0x10", std::nullopt},
      {"NaN", std::nullopt},
  };
  for (const Amount& a : amounts) {
    SCOPED_TRACE(a.text);
    EXPECT_EQ(statementCents(QString::fromUtf8(a.text)), a.cents);
  }
  struct Date {
    const char* text;
    QDate date;
  };
  // The day comes first, so 9/7/2025 is 9 July. 29/02 is accepted in 2024 and refused in 2025,
  // which is no leap year.
  const Date dates[] = {
      {"9/7/2025", {2025, 7, 9}},
      {"09/07/2025", {2025, 7, 9}},
      {"29/02/2024", {2024, 2, 29}},
      {"29/02/2025", {}},
      {"7/9/25", {}},
      {"2025/07/09", {}},
      {"09-07-2025", {}},
      {"09/07/2025/1", {}},
      {"009/07/2025", {}},
      {"0/07/2025", {}},
      {"\u0669/07/2025", {}},
      {"", {}},
  };
  for (const Date& d : dates) {
    SCOPED_TRACE(d.text);
    // A refusal becomes a null QDate, which equals the empty entries of the table.
    EXPECT_EQ(statementDate(QString::fromUtf8(d.text)).value_or(QDate()), d.date);
  }
}

// Statement files are outside input: garbled lines of every shape must fail with a message or
// convert to values the line really holds, never crash or invent an amount.
TEST(StatementFormats, GarbledLinesFailCleanlyOrConvertFaithfully) {
  const QStringList seeds = {
      QStringLiteral("14/03/2025,\"-62.40\",MITRE 10, HENDERSON \"EFTPOS\""),
      QStringLiteral(
          "3,1,\"0305-880012\",118.00,0,0,\"DEPOSIT\",\"TOTARA\",\"INV\",\"DC\",\"9/7/25\""),
      QStringLiteral("09/07/2025,-310.00,\"CHEQUE\",\"000512\""),
      QStringLiteral("2025/07/09,1,CHQ,512,\"HARDCO\",\"\",-161.00"),
      QStringLiteral("09-Jul-2025,-23.10,\"EFTPOS\",\"KOWHAI DAIRY\",\"12345\""),
      QStringLiteral("09 JUL 2025,KOWHAI DAIRY,,-23.10,640.00"),
      QStringLiteral("KOWHAI DAIRY,EFTPOS,,,,-23.10,09/07/2025,"),
  };
  // Repeated characters weight the draw: a comma or a 9 comes up more often than a slash, which
  // shifts fields and lengthens numbers.
  const QString alphabet = QStringLiteral("0123456789,,,\"\"./-- JULJul\u00e9\u0101\t\r9999");
  // The fixed seed repeats the same engine values on every run, so a failing line can be met
  // again.
  std::mt19937 rng(20250709);
  auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const StatementAccount account{QStringLiteral("0305"), QStringLiteral("880012")};
  for (int i = 0; i < 20000; ++i) {
    QString line = seeds[pick(int(seeds.size()))];
    const int edits = 1 + pick(6);
    // A removal can empty the line, and pick() needs at least 1, so the edits stop there.
    for (int e = 0; e < edits && !line.isEmpty(); ++e) {
      const int at = pick(int(line.size()));
      switch (pick(4)) {
        case 0:
          line.remove(at, 1 + pick(4));
          break;
        case 1:
          line.insert(at, alphabet[pick(int(alphabet.size()))]);
          break;
        case 2:
          line[at] = alphabet[pick(int(alphabet.size()))];
          break;
        default:
          // Up to 39 nines at once push a number far past the amount limit; a draw of 0 changes
          // nothing.
          line.insert(at, QString(pick(40), QChar(u'9')));
          break;
      }
    }
    // Drawn apart from the seed line, so a layout also meets other banks' readers. The values 0 to
    // 6 are as many as the banks named in the first table; a further bank needs a larger count.
    const auto bank = StatementBank(pick(7));
    const StatementLine l = convertStatementLine(bank, line, i + 1, account);
    SCOPED_TRACE(line.toStdString());
    if (l.failed()) {
      // The fixed wording also rules out the control-character message of the earlier test, so the
      // tab and carriage return in the alphabet must not cause it.
      EXPECT_TRUE(l.failure.startsWith(QStringLiteral("Line %1: the ").arg(i + 1)));
      EXPECT_TRUE(l.failure.endsWith(QStringLiteral("\" cannot be read.")));
    }
    // Failed lines are checked here too, since the steps before a failure keep their values.
    if (l.filled(StatementFill::kAmount) && l.cents) {
      // The amount is written in the line as it was read.
      EXPECT_LT(std::abs(*l.cents), 100'000'000'000LL);
      bool seen = false;
      // If a reader dropped the comma of "1,250.00" and took 125000 cents, the pieces 1 and 250.00
      // would give 100 and 25000, and no piece would match.
      for (const QString& field : line.split(QRegularExpression(QStringLiteral("[,\"]"))))
        seen = seen || statementCents(field) == l.cents;
      EXPECT_TRUE(seen) << centsText(*l.cents).toStdString();
    }
    if (l.filled(StatementFill::kDate)) {
      EXPECT_TRUE(l.date.isValid());
    }
    // Checked on the finished line, because W is recorded before A for some banks and after it for
    // others. A zero amount must not count as a withdrawal.
    if (l.filled(StatementFill::kWithdrawal)) {
      EXPECT_TRUE(l.cents && *l.cents < 0);
    }
  }
}

}  // namespace
}  // namespace banking
