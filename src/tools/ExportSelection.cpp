/*
 * Reads a company's journal rows and bank rows for a period into memory and sorts them there. The
 * journal side first loads the ledger accounts into a list and a hash from full code to list
 * index, then matches each journal row against that hash and copies the account's columns into it;
 * a row with no match is dropped. The bank side needs no account and keeps each row the query
 * returns. Both readers address columns by their position in the SELECT list, so the list and the
 * numbers in the row callback have to change together.
 */
#include "tools/ExportSelection.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "common/link_key.h"
#include "data/query.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBBnkTr.h"

namespace tools {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBBnkTr = data::tables::CBBnkTr;

namespace {

// Progress is called when the number of kept rows reaches 256, 512 and so on, so a selection of
// fewer than 256 rows reports nothing.
constexpr int kProgressEvery = 256;

// A text column without a QVariant on the way: a period's rows are many.
QString str(const data::RowView& r, int column) {
  const std::string_view t = r.text(column);
  // fromUtf8 makes a copy, so the result does not depend on the row's buffer once the reader moves
  // on.
  return t.empty() ? QString() : QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// A date column, which SQL gives as "YYYY-MM-DD"; the empty date as "".
QDate date(const data::RowView& r, int column) {
  const std::string_view t = r.text(column);
  // Reads n characters starting at `at` as a decimal number. For "2024-03-15" the three calls
  // below give 2024 from offset 0, 3 from offset 5 and 15 from offset 8, stepping over the dashes
  // at 4 and 7.
  auto digits = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
    return v;
  };
  // Text of another length, the empty date included, is left to the row's own conversion; the
  // fixed offsets hold only for ten characters.
  if (t.size() != 10) return r.asDate(column);
  return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

// A name's place in the list is its column number in the row callbacks, so a field inserted in the
// middle shifts the number of each field after it.
QString selectList(std::initializer_list<QString> fields) {
  return QStringList(fields).join(QStringLiteral(", "));
}

// The ledger columns that selectJournal copies into each matching row. An account is held once in
// a vector and found by index.
struct Account {
  QString expCode, descr, typeCode;
  int domestic = 0, allocPer = 0;
};

// Every FULLCODE a journal row of the company may carry, to the account it names.
void readAccounts(data::Connection& conn, const QString& coy, int coyCode,
                  std::vector<Account>& accounts, QHash<QString, int>& byFullCode) {
  data::Query q(conn);
  q.setSql(
      {QStringLiteral("SELECT ") +
           selectList({CBAccDet::ACCTCODE, CBAccDet::FULLCODE, CBAccDet::EXPCODE, CBAccDet::DESCR,
                       CBAccDet::DOMESTIC, CBAccDet::ALLOCPER, CBAccDet::TYPECODE}),
       QStringLiteral("FROM ") + QString(CBAccDet::kTable),
       QStringLiteral("WHERE ") + QString(CBAccDet::COYCODE) + QStringLiteral(" = :sCoyCode")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.forEachRow([&](const data::RowView& r) {
    // An index rather than a pointer, because the vector may move its elements as it grows.
    const int at = int(accounts.size());
    accounts.push_back(
        {str(r, 2), str(r, 3), str(r, 6).trimmed(), int(r.asInteger(4)), int(r.asInteger(5))});
    // The first account of a code keeps the code's company forms; a stored key of a division
    // account is its own.
    for (const QString& full : common::companyFullCodes(coyCode, str(r, 0)))
      byFullCode.insert(full, byFullCode.value(full, at));
    // An empty stored code is not entered, since it would become a key that journal rows without a
    // code match. In both inserts value() returns the index already held, if there is one: when
    // accounts 2 and 5 give the same key, it keeps pointing to 2.
    const QString stored = str(r, 1);
    if (!stored.isEmpty()) byFullCode.insert(stored, byFullCode.value(stored, at));
  });
}

// Sorts `rows` by `less`, rows that compare equal kept in record order. In place: rows mostly come
// in date order already, and new memory is what costs most here.
template <class Row, class Less>
void sortRows(std::deque<Row>& rows, Less less) {
  // std::sort does not keep the order of equal elements, so the record number decides ties and
  // makes the result the same on every run.
  const auto before = [&](const Row& a, const Row& b) {
    if (less(a, b)) return true;
    if (less(b, a)) return false;
    return a.recNo < b.recNo;
  };
  if (!std::is_sorted(rows.begin(), rows.end(), before))
    std::sort(rows.begin(), rows.end(), before);
}

}  // namespace

// Joins journal rows to accounts in memory instead of in SQL, so one hash lookup covers the
// several code forms an account can have. Rows dropped for want of an account count neither in the
// result nor in the progress.
JournalRows selectJournal(data::Connection& conn, int coyCode, const QDate& from, const QDate& to,
                          const SelectionProgress& progress) {
  const QString coy = common::coyText(coyCode);
  std::vector<Account> accounts;
  QHash<QString, int> byFullCode;
  readAccounts(conn, coy, coyCode, accounts, byFullCode);

  JournalRows rows;
  // Without accounts no journal row could match, so the journal query is not run.
  if (accounts.empty()) return rows;
  // Read in the order the company's tag gives and sorted here, so that rows arrive (and the
  // progress moves) from the start instead of after the engine's sort.
  data::Query q(conn);
  // The 23 listed fields are columns 0 to 22, and RECNO, added after them, is column 23. It is
  // needed for the tie rule in sortRows.
  q.setSql(
      {QStringLiteral("SELECT ") +
           selectList(
               {CBActTr::FULLCODE,   CBActTr::ACCTCODE,   CBActTr::LINKCODE, CBActTr::REF,
                CBActTr::SUPPCODE,   CBActTr::CLIENTCODE, CBActTr::GSTTYPE,  CBActTr::LINENO,
                CBActTr::BANKACCT,   CBActTr::DESC,       CBActTr::AMOUNT,   CBActTr::BUSAMT,
                CBActTr::ZERORATED,  CBActTr::GSTAMT,     CBActTr::GSTDATE,  CBActTr::TRANNUM,
                CBActTr::TRANDATE,   CBActTr::HASBNKACCT, CBActTr::TRANTYPE, CBActTr::SPLITDEST,
                CBActTr::SPLITSOURC, CBActTr::REASON,     CBActTr::CLIJOBNO}) +
           QStringLiteral(", RECNO"),
       QStringLiteral("FROM ") + QString(CBActTr::kTable),
       QStringLiteral("WHERE ") + QString(CBActTr::COYCODE) + QStringLiteral(" = :sCoyCode"),
       QStringLiteral("AND (") + QString(CBActTr::TRANDATE) +
           QStringLiteral(" BETWEEN :StartDate AND :EndDate)")});
  q.setString(QStringLiteral("sCoyCode"), coy);
  q.setDate(QStringLiteral("StartDate"), from);
  q.setDate(QStringLiteral("EndDate"), to);
  q.forEachRow([&](const data::RowView& r) {
    QString full = str(r, 0);
    const auto account = byFullCode.constFind(full);
    if (account == byFullCode.constEnd()) return;
    // The code is looked up before `full` is moved into the row below; after the move its content
    // could no longer be relied on.
    const Account& a = accounts[size_t(*account)];
    JournalRow j;
    j.fullCode = std::move(full);
    j.acctCode = str(r, 1);
    j.linkCode = str(r, 2);
    j.ref = str(r, 3);
    j.suppCode = str(r, 4);
    j.clientCode = str(r, 5);
    j.gstType = str(r, 6);
    j.lineNo = int(r.asInteger(7));
    j.bankAcct = str(r, 8);
    j.desc = str(r, 9);
    j.amount = r.asFloat(10);
    j.busAmt = r.asFloat(11);
    j.zeroRated = int(r.asInteger(12));
    j.gstAmt = r.asFloat(13);
    j.gstDate = date(r, 14);
    j.tranNum = r.asInteger(15);
    j.tranDate = date(r, 16);
    j.hasBnkAcct = int(r.asInteger(17));
    j.tranType = str(r, 18);
    j.splitDest = str(r, 19);
    j.splitSource = str(r, 20);
    j.reason = str(r, 21);
    j.cliJobNo = str(r, 22);
    j.recNo = quint32(r.asInteger(23));
    // Account columns are copied because the account list lives only as long as this call.
    j.expCode = a.expCode;
    j.acctDescr = a.descr;
    j.typeCode = a.typeCode;
    j.domestic = a.domestic;
    j.allocPer = a.allocPer;
    rows.push_back(std::move(j));
    if (progress && rows.size() % kProgressEvery == 0) progress(int(rows.size()));
  });
  sortRows(rows, [](const JournalRow& a, const JournalRow& b) { return a.tranDate < b.tranDate; });
  return rows;
}

BankRows selectBank(data::Connection& conn, int coyCode, const QDate& from, const QDate& to,
                    const SelectionProgress& progress) {
  BankRows rows;
  data::Query q(conn);
  // Here the 18 listed fields are columns 0 to 17 and RECNO is column 18.
  q.setSql(
      {QStringLiteral("SELECT ") +
           selectList({CBBnkTr::BANKCODE, CBBnkTr::BANKACCT, CBBnkTr::SOURCE, CBBnkTr::DESTBANK,
                       CBBnkTr::DESTACCT, CBBnkTr::SOURCEBANK, CBBnkTr::SOURCEACCT, CBBnkTr::REASON,
                       CBBnkTr::AMOUNT, CBBnkTr::CONFIRMED, CBBnkTr::RECONCILED, CBBnkTr::TRANDATE,
                       CBBnkTr::TRANNUM, CBBnkTr::TRANTYPE, CBBnkTr::TRANREF, CBBnkTr::CSHACCDET,
                       CBBnkTr::PURPOSE, CBBnkTr::FULLCODE}) +
           QStringLiteral(", RECNO"),
       QStringLiteral("FROM ") + QString(CBBnkTr::kTable),
       QStringLiteral("WHERE ") + QString(CBBnkTr::COYCODE) + QStringLiteral(" = :iCoyCode"),
       QStringLiteral("AND (") + QString(CBBnkTr::TRANDATE) +
           QStringLiteral(" BETWEEN :StartDate AND :EndDate)")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.setDate(QStringLiteral("StartDate"), from);
  q.setDate(QStringLiteral("EndDate"), to);
  q.forEachRow([&](const data::RowView& r) {
    BankRow b;
    b.bankCode = str(r, 0);
    b.bankAcct = str(r, 1);
    b.source = str(r, 2);
    b.destBank = str(r, 3);
    b.destAcct = str(r, 4);
    b.sourceBank = str(r, 5);
    b.sourceAcct = str(r, 6);
    b.reason = str(r, 7);
    b.amount = r.asFloat(8);
    b.confirmed = int(r.asInteger(9));
    b.reconciled = int(r.asInteger(10));
    b.tranDate = date(r, 11);
    b.tranNum = r.asInteger(12);
    b.tranType = str(r, 13);
    b.tranRef = str(r, 14);
    b.cshAccDet = int(r.asInteger(15));
    b.purpose = str(r, 16);
    b.fullCode = str(r, 17);
    b.recNo = quint32(r.asInteger(18));
    rows.push_back(std::move(b));
    if (progress && rows.size() % kProgressEvery == 0) progress(int(rows.size()));
  });
  // Transaction number comes first, then date: number 5 of 3 March, number 4 of 9 March and number
  // 5 of 1 March come out as 4, then 5 of 1 March, then 5 of 3 March.
  sortRows(rows, [](const BankRow& a, const BankRow& b) {
    if (a.tranNum != b.tranNum) return a.tranNum < b.tranNum;
    return a.tranDate < b.tranDate;
  });
  return rows;
}

}  // namespace tools
