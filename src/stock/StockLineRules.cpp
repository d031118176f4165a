/*
 * Adds, changes and deletes stock lines and the groups under them. A group belongs to its line
 * through STKCOY, the key made of line code and company, and items name their group by its code.
 * The change and delete rules reopen the row by record number and check that it still holds the
 * code the caller saw before they touch it. Deletes work from the bottom up: a group is refused
 * while items use it, and a line while it has groups. Adding returns the new record number for
 * later calls.
 */
#include "stock/StockLineRules.h"

#include <QStringList>

#include "common/link_key.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/StckGrp.h"
#include "data/tables/StkLine.h"
#include "data/transaction.h"

namespace stock {

namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

namespace {

// The words STKSUBGRP holds for a group's sales tax setting.
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");

// Tells whether a query finds at least one row. The company is bound for each statement, so the
// SQL passed in must name :iCoyCode; LIMIT 1 is appended, so it must not carry a limit of its own.
bool anyRow(data::Connection& conn, const QStringList& sql,
            std::initializer_list<std::pair<const char*, QString>> strings, int coyCode) {
  data::Query q(conn);
  q.setSql(sql);
  q.sql().add(QStringLiteral("LIMIT 1"));
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  for (const auto& [name, value] : strings) q.setString(QString::fromLatin1(name), value);
  q.open();
  return !q.isEmpty();
}

// The row at `recno` of `table` as a live result of one row (none when gone or another's).
void openRow(data::Query& row, const char* table, const char* where, int coyCode, uint32_t recno,
             const QString& lineKey = {}) {
  row.setLive(true);
  row.setSql({QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)),
              QStringLiteral("WHERE RECNO = :iRecNo AND COYCODE = :iCoyCode"),
              QString::fromLatin1(where)});
  row.setInteger(QStringLiteral("iRecNo"), recno);
  row.setInteger(QStringLiteral("iCoyCode"), coyCode);
  // The key is bound just when one was given, so it has to go together with a `where` that names
  // :sLineKey. The stock line rules pass neither.
  if (!lineKey.isNull()) row.setString(QStringLiteral("sLineKey"), lineKey);
  row.open();
}

// A code as read back: trailing blanks are the field's padding, leading ones are the code's.
QString asRead(const QString& code) {
  qsizetype n = code.size();
  while (n > 0 && code.at(n - 1) == u' ') --n;
  // "AB  " becomes "AB", while " AB" keeps its leading blank.
  return code.left(n);
}

// Guards against a record number that no longer stands for what the user saw: the row must exist
// and still hold `code`. The caller's code loses its trailing blanks first, since a stored value
// is read back without them.
bool isRow(const data::Query& row, const QString& field, const QString& code) {
  return !row.isEmpty() && row.asString(field) == asRead(code);
}

// Writes the fields that adding and changing a group have in common. Company, line code and STKCOY
// are left to addStockGroup, so a change cannot move a group to another line.
template <class Row>
void writeGroupFields(Row& row, const GroupValues& g) {
  row.set(StckGrp::STKGRP, g.code);
  row.set(StckGrp::GRPDESC, g.description);
  row.set(StckGrp::GRPSALE, g.onSale ? 1 : 0);
  row.set(StckGrp::GRPPERCENT, g.percent);
  row.set(StckGrp::SALESTART, g.saleStart);
  row.set(StckGrp::SALEEND, g.saleEnd);
  row.set(StckGrp::STKSUBGRP, g.salesTax ? kYes : kNo);
}

}  // namespace

// The value that links groups to their line: code " AB " of company 3 gives "AB-3".
QString lineKey(QStringView code, int coyCode) {
  return common::joinKey({code.trimmed(), QString::number(coyCode)});
}

AddedRow addStockLine(data::Connection& conn, int coyCode, const QString& code,
                      const QString& description) {
  const QString stored = code.trimmed();
  if (stored.isEmpty()) return {LineRefusal::kNoCode};
  if (anyRow(conn,
             {QStringLiteral("SELECT CNTRLCODE FROM STKLINE"),
              QStringLiteral("WHERE CNTRLCODE = :sCode AND COYCODE = :iCoyCode")},
             {{"sCode", stored}}, coyCode))
    return {LineRefusal::kDuplicate};
  // Begun after the checks: a refusal ended inside a caller's save would fail that save.
  data::Transaction txn(conn);
  data::Table lines(conn, StkLine::kTable);
  lines.open();
  auto row = data::appendRow(lines);
  row.set(StkLine::COYCODE, coyCode);
  row.set(StkLine::CNTRLCODE, stored);
  row.set(StkLine::STKCOY, lineKey(stored, coyCode));
  row.set(StkLine::STKDESC, description);
  row.post();
  // Read after the post, while the table still stands on the new row.
  const uint32_t recno = lines.recno();
  txn.commit();
  return {LineRefusal::kNone, recno};
}

// Changes the description alone. The code serves to confirm the row and is never rewritten,
// because the line's groups hold a key built from it.
LineRefusal changeStockLine(data::Connection& conn, int coyCode, uint32_t recno,
                            const QString& code, const QString& description) {
  if (code.trimmed().isEmpty()) return LineRefusal::kNoCode;
  data::Transaction txn(conn);
  data::Query stored(conn);
  openRow(stored, "STKLINE", "", coyCode, recno);
  // Trimmed in the same way as when addStockLine stored it, so blanks typed around the code do not
  // make the row look changed.
  if (!isRow(stored, StkLine::CNTRLCODE, code.trimmed())) return LineRefusal::kNotFound;
  auto row = data::editRow(stored);
  row.set(StkLine::STKDESC, description);
  row.post();
  txn.commit();
  return LineRefusal::kNone;
}

LineRefusal deleteStockLine(data::Connection& conn, int coyCode, uint32_t recno,
                            const QString& code) {
  data::Transaction txn(conn);
  data::Query stored(conn);
  openRow(stored, "STKLINE", "", coyCode, recno);
  if (!isRow(stored, StkLine::CNTRLCODE, code.trimmed())) return LineRefusal::kNotFound;
  // Uses the key stored in the line, not one rebuilt from the code, since that stored key is what
  // the groups were saved with.
  if (anyRow(conn,
             {QStringLiteral("SELECT STKGRP FROM STCKGRP"),
              QStringLiteral("WHERE STKCOY = :sKey AND COYCODE = :iCoyCode")},
             {{"sKey", stored.asString(StkLine::STKCOY)}}, coyCode))
    return LineRefusal::kHasGroups;
  stored.remove();
  txn.commit();
  return LineRefusal::kNone;
}

// The line must exist under `key` in this company, and its code is copied into the group. A group
// code has to be unique within its line only: "01" may stand under two lines, but a second "01"
// under the same line is a duplicate.
AddedRow addStockGroup(data::Connection& conn, int coyCode, const QString& key,
                       const GroupValues& group) {
  data::Query line(conn);
  line.setSql({QStringLiteral("SELECT CNTRLCODE FROM STKLINE"),
               QStringLiteral("WHERE STKCOY = :sKey AND COYCODE = :iCoyCode LIMIT 1")});
  line.setString(QStringLiteral("sKey"), key);
  line.setInteger(QStringLiteral("iCoyCode"), coyCode);
  line.open();
  if (line.isEmpty()) return {LineRefusal::kNotFound};
  if (anyRow(conn,
             {QStringLiteral("SELECT STKGRP FROM STCKGRP"),
              QStringLiteral("WHERE STKGRP = :sCode AND STKCOY = :sKey AND COYCODE = :iCoyCode")},
             {{"sCode", group.code}, {"sKey", key}}, coyCode))
    return {LineRefusal::kDuplicate};
  data::Transaction txn(conn);  // after the checks, as in addStockLine
  data::Table groups(conn, StckGrp::kTable);
  groups.open();
  auto row = data::appendRow(groups);
  row.set(StckGrp::COYCODE, coyCode);
  // Taken from the line's own row, so the group's CNTRLCODE agrees with the line that `key` names.
  row.set(StckGrp::CNTRLCODE, line.asString(StkLine::CNTRLCODE));
  row.set(StckGrp::STKCOY, key);
  writeGroupFields(row, group);
  row.post();
  const uint32_t recno = groups.recno();
  txn.commit();
  return {LineRefusal::kNone, recno};
}

LineRefusal changeStockGroup(data::Connection& conn, int coyCode, uint32_t recno,
                             const QString& key, const GroupValues& group) {
  data::Transaction txn(conn);
  data::Query stored(conn);
  openRow(stored, "STCKGRP", "AND STKCOY = :sLineKey", coyCode, recno, key);
  // The stored code must equal the one being saved, so a group cannot be renamed here and the
  // items that name it keep their group. The other group fields are overwritten.
  if (!isRow(stored, StckGrp::STKGRP, group.code)) return LineRefusal::kNotFound;
  auto row = data::editRow(stored);
  writeGroupFields(row, group);
  row.post();
  txn.commit();
  return LineRefusal::kNone;
}

LineRefusal deleteStockGroup(data::Connection& conn, int coyCode, uint32_t recno,
                             const QString& key, const QString& code) {
  data::Transaction txn(conn);
  data::Query stored(conn);
  openRow(stored, "STCKGRP", "AND STKCOY = :sLineKey", coyCode, recno, key);
  if (!isRow(stored, StckGrp::STKGRP, code)) return LineRefusal::kNotFound;
  // Looks for items by group code and company; the line key takes no part in the match. The code
  // comes from the stored row, in the form the table gives it back.
  if (anyRow(conn,
             {QStringLiteral("SELECT STKGROUP FROM MATERIALS"),
              QStringLiteral("WHERE STKGROUP = :sCode AND COYCODE = :iCoyCode")},
             {{"sCode", stored.asString(StckGrp::STKGRP)}}, coyCode))
    return LineRefusal::kInUse;
  stored.remove();
  txn.commit();
  return LineRefusal::kNone;
}

// True as soon as the company has one stock line, whether or not that line has groups.
bool hasStockLines(data::Connection& conn, int coyCode) {
  return anyRow(conn,
                {QStringLiteral("SELECT CNTRLCODE FROM STKLINE"),
                 QStringLiteral("WHERE COYCODE = :iCoyCode")},
                {}, coyCode);
}

}  // namespace stock
