#pragma once
// The standard notes of a company (`InvNotes`): short lines the printed documents repeat, in the
// order they were added. Rows have no order field; the table's stored order is the order, and
// every reader takes the company's rows in it. Writes run in one data::Transaction; a refusal is
// returned with nothing written; a table fault throws data::Error.
//
// Invariants the writers keep:
//  (1) a note is written with its company's code and never moves to another company;
//  (2) `NOTE` holds at most its width (250) of the text; `LINENO` stays 0, `DEPTCODE` empty.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace data {
class Connection;
}

namespace layouts {

enum class NoteRefusal {
  kNone,
  kEmpty,  // no text, or blanks only (stored, they would be an empty note)
};

// Adds a note of company `coyCode`; *recno (when given) is its record number.
[[nodiscard]] NoteRefusal addNote(data::Connection& conn, int coyCode, const QString& text,
                                  uint32_t* recno = nullptr);
// Changes the text of the note at `recno`, which must be a note of company `coyCode` (Error
// otherwise).
[[nodiscard]] NoteRefusal changeNote(data::Connection& conn, int coyCode, uint32_t recno,
                                     const QString& text);
// Deletes the note at `recno` of company `coyCode` (Error when it is not one).
void deleteNote(data::Connection& conn, int coyCode, uint32_t recno);

// The company's notes in stored order, as the documents print them.
[[nodiscard]] QStringList companyNotes(data::Connection& conn, int coyCode);

}  // namespace layouts
