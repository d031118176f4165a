#pragma once
// The two selections every transaction export writes from, read for one company and one period
// (both days included), each row as its values, texts without trailing blanks.
//
// Journal selection: the rows of `CBActTr` whose `COYCODE` is the company code as text, whose
// `TRANDATE` lies in the period and whose `FULLCODE` names a ledger account of the company
// (`CBAccDet` with the same `COYCODE`): the account's stored `FULLCODE`, or either form
// common::companyFullCodes() lists for its code, since another program stores the company-code
// form ("3-FUEL") where this system writes "0-FUEL". Rows come by `TRANDATE`, rows of one day in
// stored order. Each carries the account's columns the other formats use.
//
// Bank selection: the rows of `CBBnkTr` whose `COYCODE` is the company code (a number there) and
// whose `TRANDATE` lies in the period, by `TRANNUM`, then `TRANDATE`, then stored order.
//
// Both throw data::Error when a table cannot be opened or read; nothing is written by either.

#include <QDate>
#include <QString>
#include <deque>
#include <functional>

namespace data {
class Connection;
}

namespace tools {

struct JournalRow {
  // CBActTr
  QString acctCode, fullCode, linkCode, ref, suppCode, clientCode, gstType;
  int lineNo = 0;
  QString bankAcct, desc;
  double amount = 0, busAmt = 0;
  int zeroRated = 0;
  double gstAmt = 0;
  QDate gstDate;  // invalid: empty
  qint64 tranNum = 0;
  QDate tranDate;
  int hasBnkAcct = 0;
  QString tranType, splitDest, splitSource, reason, cliJobNo;
  // The ledger account of CBAccDet the row is coded to.
  QString expCode, acctDescr, typeCode;
  int domestic = 0, allocPer = 0;
  quint32 recNo = 0;  // the row's record number in CBActTr
};

struct BankRow {
  QString bankCode, bankAcct, source, destBank, destAcct, sourceBank, sourceAcct, reason, purpose;
  double amount = 0;
  int confirmed = 0, reconciled = 0;
  QDate tranDate;
  qint64 tranNum = 0;
  QString tranType, tranRef, fullCode;
  int cshAccDet = 0;
  quint32 recNo = 0;  // the row's record number in CBBnkTr
};

// A selection's rows. A deque: a period's rows are many, and growing it moves none of them.
using JournalRows = std::deque<JournalRow>;
using BankRows = std::deque<BankRow>;

// Called now and then while a selection is read: `rows` found so far.
using SelectionProgress = std::function<void(int rows)>;

[[nodiscard]] JournalRows selectJournal(data::Connection& conn, int coyCode, const QDate& from,
                                        const QDate& to, const SelectionProgress& progress = {});
[[nodiscard]] BankRows selectBank(data::Connection& conn, int coyCode, const QDate& from,
                                  const QDate& to, const SelectionProgress& progress = {});

}  // namespace tools
