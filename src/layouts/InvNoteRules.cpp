/*
 * Adds, changes, deletes and lists the note rows of a company. Each writer works in a transaction
 * of its own and commits as its last step on the table, so an error thrown on the way never
 * reaches the commit. Changing and deleting share one check that the record exists and belongs to
 * the company.
 */
#include "layouts/InvNoteRules.h"

#include "data/connection.h"
#include "data/error.h"
#include "data/query.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/InvNotes.h"
#include "data/transaction.h"

namespace layouts {

namespace InvNotes = data::tables::InvNotes;

namespace {

// The table on the note at `recno` of company `coyCode` (1).
void gotoNote(data::Table& t, int coyCode, uint32_t recno) {
  // A record that cannot be reached shows either as the end of the table or as a different record
  // number, so both are tested. The company is compared last, on the row itself, so a number taken
  // from another company's list is refused.
  t.open();
  t.gotoBookmark({recno});
  if (t.eof() || t.recno() != recno || t.asInteger(InvNotes::COYCODE) != coyCode)
    throw data::Error(QStringLiteral("InvNotes"),
                      QStringLiteral("There is no note %1 of company %2.").arg(recno).arg(coyCode));
}

bool isEmpty(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

NoteRefusal addNote(data::Connection& conn, int coyCode, const QString& text, uint32_t* recno) {
  if (isEmpty(text)) return NoteRefusal::kEmpty;
  data::Transaction save(conn);
  data::Table t(conn, InvNotes::kTable);
  t.open();
  auto row = data::appendRow(t);
  row.set(InvNotes::COYCODE, coyCode);
  row.set(InvNotes::LINENO, 0);
  // A longer text is cut and not refused: 300 characters are stored as the first 250. Blanks at
  // the front are kept, because only the emptiness test trims.
  row.set(InvNotes::NOTE, text.left(InvNotes::NOTE.width));  // (2)
  row.post();
  // The number is read after the post, while the table still stands on the new row.
  if (recno) *recno = t.recno();
  save.commit();
  return NoteRefusal::kNone;
}

NoteRefusal changeNote(data::Connection& conn, int coyCode, uint32_t recno, const QString& text) {
  if (isEmpty(text)) return NoteRefusal::kEmpty;
  data::Transaction save(conn);
  data::Table t(conn, InvNotes::kTable);
  gotoNote(t, coyCode, recno);
  auto row = data::editRow(t);
  row.set(InvNotes::NOTE, text.left(InvNotes::NOTE.width));
  row.post();
  save.commit();
  return NoteRefusal::kNone;
}

void deleteNote(data::Connection& conn, int coyCode, uint32_t recno) {
  data::Transaction save(conn);
  data::Table t(conn, InvNotes::kTable);
  gotoNote(t, coyCode, recno);
  t.remove();
  save.commit();
}

QStringList companyNotes(data::Connection& conn, int coyCode) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT NOTE FROM INVNOTES"), QStringLiteral("WHERE COYCODE =:iCoyCode"),
            QStringLiteral("ORDER BY RECNO")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  QStringList notes;
  for (q.first(); !q.eof(); q.next()) notes << q.asString(InvNotes::NOTE);
  return notes;
}

}  // namespace layouts
