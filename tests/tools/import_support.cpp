/*
 * Sets up the data an import test starts from, makes the files it feeds in, and reads back what
 * the import left. Rows built by journalRow and bankRow go through journalLine and bankLine into
 * files of Windows-1252 bytes. textLines and importedTables then turn files and tables into string
 * lists that a test can compare whole.
 */
#include "tools/import_support.h"

#include "common/cp1252.h"
#include "support/rows.h"
#include "tools/TQXPair.h"
#include "tools/backup_support.h"

namespace tools::testing {

void addCompany(testsupport::DataFolder& df) {
  const char* accounts[][2] = {{"REPAIRS", "EXP"},
                               {"FEES", "EXP"},
                               {"DRAWINGS", "EXP"},
                               {"SALES", "INC"},
                               {"INTEREST", "INC"}};
  // All five accounts carry link "0", so REPAIRS gets the full code "0-REPAIRS".
  for (const auto& a : accounts)
    df.addRow("CBAccDet", {{"COYCODE", "2"},
                           {"ACCTCODE", a[0]},
                           {"TYPECODE", a[1]},
                           {"LINKCODE", "0"},
                           {"FULLCODE", QStringLiteral("0-") + a[0]}});
  // Company 1 has a REPAIRS account of a division: never the one company 2's lines take.
  df.addRow("CBAccDet", {{"COYCODE", "1"},
                         {"ACCTCODE", "REPAIRS"},
                         {"TYPECODE", "EXP"},
                         {"LINKCODE", "1-7"},
                         {"FULLCODE", "1-7-REPAIRS"}});
  df.addRow("CBBkHdr", {{"BANKCODE", "WPC"}, {"NAME", "Westpac"}});
  // CURRBAL and INITBAL start equal, which gives a test a known figure to measure a posting
  // against: 500.00 for kAcct, 0.00 for kSavings.
  for (const auto& [acct, balance] : {std::pair{kAcct, 500.0}, std::pair{kSavings, 0.0}})
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "WPC"},
                           {"ACCTNO", acct},
                           {"BANKLINK", "2-WPC-" + acct},
                           {"LINKCODE", "2-0"},
                           {"CURRBAL", balance},
                           {"INITBAL", balance}});
}

JournalRow journalRow(const QString& acctCode, const QString& ref, const QString& origin,
                      const QString& type, double amount) {
  JournalRow r;
  r.acctCode = acctCode;
  r.ref = ref;
  r.gstType = QStringLiteral("I");
  r.lineNo = 1;
  r.bankAcct = kAcct;
  // The comma puts a separator inside the field, so a reader that ignores quotes would cut the
  // line in the wrong place.
  r.desc = QStringLiteral("Line, of ") + ref;
  r.amount = amount;
  // toLongLong gives 0 for text that is not a whole number: "1042" becomes 1042, "A12" becomes 0.
  r.tranNum = ref.toLongLong();
  r.tranDate = kDay;
  r.hasBnkAcct = 1;
  r.tranType = type;
  r.reason = origin;
  return r;
}

BankRow bankRow(const QString& type, qint64 number, double amount) {
  BankRow r;
  r.bankCode = QStringLiteral("OLD");  // the other folder's code: the account's is taken
  r.bankAcct = kAcct;
  r.source = QStringLiteral("Savings");
  r.destBank = QStringLiteral("WPC");
  r.destAcct = kSavings;
  r.reason = QStringLiteral("To savings");
  r.amount = amount;
  r.tranDate = kDay;
  r.tranNum = number;
  r.tranType = type;
  r.tranRef = QStringLiteral("ref");
  return r;
}

void writeJournalFile(const std::filesystem::path& path, const std::vector<JournalRow>& rows) {
  std::string bytes;
  // The text is converted before it becomes a std::string, so the file holds Windows-1252 and not
  // UTF-8. The last row gets its CR LF too, and no rows make an empty file.
  for (const JournalRow& r : rows) bytes += common::toCp1252(journalLine(r)).toStdString() + "\r\n";
  writeBytes(path, bytes);
}

void writeBankFile(const std::filesystem::path& path, const std::vector<BankRow>& rows) {
  std::string bytes;
  for (const BankRow& r : rows) bytes += common::toCp1252(bankLine(r)).toStdString() + "\r\n";
  writeBytes(path, bytes);
}

QStringList textLines(const std::filesystem::path& path) {
  const QString all = common::fromCp1252(QByteArray::fromStdString(readBytes(path)));
  QStringList lines = all.split(QStringLiteral("\r\n"));
  // More lenient than fileLines: a last line without CR LF is kept and nothing fails, so "a" CR LF
  // "b" gives two lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QStringList importedTables() {
  QStringList all;
  // Only the fields named here reach the result, so a change to another field of these tables goes
  // unnoticed by a test that compares the lists.
  const std::pair<const char*, QStringList> tables[] = {
      {"CBChhdr", {"CHQBNKCOY", "AMOUNT", "GSTAMT", "BUSAMT", "CHQDATE"}},
      {"CBChqDet", {"CHQBNKCOY", "LINENO", "TOT_AMT", "ACCTNO"}},
      {"CBBnkTr", {"BNKTRNLNK", "AMOUNT", "TRANTYPE", "TRANDATE"}},
      {"CBBnkAct", {"ACCTNO", "CURRBAL", "LASTCHQ", "LASTREFNO"}},
      {"CBActTr", {"SRCHCODE", "BNKLINKNO", "LINENO", "AMOUNT", "TRANDATE"}}};
  for (const auto& [table, fields] : tables)
    for (const QString& r : testsupport::rows(table, fields))
      all << table + QStringLiteral(": ") + r;
  return all;
}

}  // namespace tools::testing
