#pragma once
// data::Table: one table of the data folder as a window uses it: opened by name on a connection,
// ordered by an index tag (or in record order), sought, located, filtered, linked to a master
// table, read and written field by field.
//
// Rows in sight are those that are not deleted (while the connection hides deleted rows), pass
// the filter, and, with a master link, carry the master's current key. Every move lands on such a
// row; navigation runs in the tag's key order through the CDX, or in record order without a tag.
//
// Position. Exactly one of: on a row (recno() > 0), or no row in sight (isEmpty()). eof() is true
// after next() found no further row and whenever no row is in sight; bof() after first() and after
// prior() found no earlier row. A failed next() or prior() stays on the row it started from. Rows
// others add are seen by every move, in tag or record order; others' changes to rows already read
// show at first(), last(), seek(), locate() and refresh().
//
// Edit state (a window's save and cancel follow it):
//
//   browse --edit()--> edit      (takes the record's lock: Error isLocked() when another user
//                                 holds it)
//   browse --append()--> insert  (a blank row, not yet in the table)
//   edit|insert --post()--> browse   (written through the engine, so every tag stays current; the
//                                     lock is let go; the row posted becomes current)
//   edit|insert --cancel()--> browse (nothing written; the lock is let go)
//   browse --remove()--> browse      (marks the row deleted; moves to the next row in sight, else
//                                     the prior one)
//
// While editing or inserting, the getters show the values set so far. A failed post leaves the
// state and the values set as they were, so the window can mend them or cancel. Moving, seeking,
// closing or a master's move while editing discard nothing silently: moves throw, close() and
// disconnect cancel, and a master's move posts its details first.
//
// Errors: an unknown table, tag or field name, a refused value, a lock held elsewhere, a damaged
// file: all throw Error naming the table (and tag or field). Expected outcomes are values: a seek
// or locate that finds nothing returns false and leaves the position as it was.
//
// The connection must outlive the table or be destroyed first (the table then throws when used);
// a master must outlive its details' links (destroying it unlinks them).

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace data {

class Connection;

enum class EditState { kBrowse, kEdit, kInsert };

enum class SeekMode {
  kExact,    // the first row whose key equals the value
  kNearest,  // the first row whose key is >= the value; eof() when there is none
  kPartial,  // the first row whose character key begins with the value
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // the field's text begins with the value
};

// Where a row is, to come back to it with gotoBookmark().
struct Bookmark {
  uint32_t recno = 0;
  [[nodiscard]] bool valid() const { return recno != 0; }
  friend bool operator==(Bookmark, Bookmark) = default;
};

// Conditions on field values that every row in sight must meet, all of them. Values compare as the
// field's type (text without trailing blanks, case-sensitive; numbers as numbers; dates as dates).
class Filter {
 public:
  struct Term {
    QString field;
    bool equal = true;
    QVariant value;
  };
  Filter& equal(const QString& field, const QVariant& value);
  Filter& notEqual(const QString& field, const QVariant& value);
  [[nodiscard]] const std::vector<Term>& terms() const { return terms_; }
  [[nodiscard]] bool empty() const { return terms_.empty(); }

 private:
  std::vector<Term> terms_;
};

class Table {
 public:
  // A closed table `tableName` (the file name without extension, found case-blind) on
  // `connection`, to be ordered by `indexTag` (empty: record order).
  Table(Connection& connection, QString tableName, QString indexTag = {});
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- opening ---
  // Open alone: refused (Error isLocked()) while anyone else has the table open, and while held
  // every other open is refused. Takes effect at the next open().
  void setExclusive(bool exclusive);
  [[nodiscard]] bool exclusive() const;
  // Opens and goes to the first row. Throws Error: not connected, no such table, no such tag,
  // in use (exclusive), damaged. Opening an open table does nothing.
  void open();
  // Cancels an edit or insert, closes the files. Details of this table become empty.
  void close();
  // close() then open(), keeping tag, filter and links; goes to the first row.
  void reopen();
  [[nodiscard]] bool isOpen() const;
  [[nodiscard]] const QString& tableName() const;

  // --- order ---
  // Orders by `tag` (empty: record order), keeping the current row. Error when there is no such
  // tag. Allowed while closed (used at open).
  void setIndex(const QString& tag);
  [[nodiscard]] QString indexTag() const;

  // --- navigation (REQUIRES: open, browse state) ---
  void first();
  void last();
  void next();
  void prior();
  [[nodiscard]] bool eof() const;
  [[nodiscard]] bool bof() const;
  [[nodiscard]] bool isEmpty() const;
  // The rows in sight, counted by walking them.
  [[nodiscard]] int recordCount() const;
  // Where each row in sight is, in the current order, found as first() finds them (others' writes
  // show) without moving. A walk that reads no field; for a grid that reads only the rows it shows
  // (valueAt).
  [[nodiscard]] std::vector<Bookmark> bookmarks();
  // The current row's record number; 0 when there is none.
  [[nodiscard]] uint32_t recno() const;
  [[nodiscard]] Bookmark bookmark() const;
  // Back to a bookmarked row. Error when it is gone from sight (deleted, filtered out).
  void gotoBookmark(const Bookmark& bookmark);
  // The row remove() would move to: the next row in sight, else the prior one; invalid when the
  // current row is the only one. The position stays. For a window that deletes through a rule.
  [[nodiscard]] Bookmark neighbour();
  // Seeks `key` on the current tag, the value converted to the tag's type (1 meets a C(3) tag as
  // "1", "1" meets a numeric tag as 1). REQUIRES: a tag is set. Returns true when positioned on a
  // matching row (kNearest: on any row). kExact and kPartial leave the position unchanged when
  // nothing matches.
  bool seek(const QVariant& key, SeekMode mode = SeekMode::kExact);
  // The first row in the current order whose `field` equals `value`; position unchanged and false
  // when none.
  bool locate(const QString& field, const QVariant& value, const LocateOptions& options = {});
  // Shows others' writes: stays on the current row while it is in sight, else goes to the first.
  void refresh();

  // --- filter and master link ---
  // Goes to the first row in sight. Error for an unknown field (checked at once when open, else
  // at open).
  void setFilter(Filter filter);
  void clearFilter();
  // This table shows only rows whose `detailField` (empty: the field of the current tag) equals
  // the current `masterField` value of `master`, converted to the detail field's type. Follows
  // every move of the master. With a tag over that field the rows are read as a range of keys;
  // else every row is tested. A closed or empty master leaves no row in sight.
  void setMasterLink(Table& master, const QString& masterField, const QString& detailField = {});
  void clearMasterLink();

  // --- fields (REQUIRES: open; a current row, or edit/insert state) ---
  [[nodiscard]] QStringList fieldNames() const;
  [[nodiscard]] bool hasField(const QString& name) const;
  // The current row's value (see field_value.h for the types); Error for an unknown name. With no
  // current row in browse state: Error.
  [[nodiscard]] QVariant value(const QString& field) const;
  // `field` of the row `bookmark` names, as stored, without moving. Error for an unknown name or a
  // record that is not there.
  [[nodiscard]] QVariant valueAt(const Bookmark& bookmark, const QString& field) const;
  [[nodiscard]] QString asString(const QString& field) const;
  [[nodiscard]] qint64 asInteger(const QString& field) const;
  [[nodiscard]] double asFloat(const QString& field) const;
  [[nodiscard]] QDate asDate(const QString& field) const;
  [[nodiscard]] bool asBool(const QString& field) const;

  // REQUIRES: edit or insert state. Error for an unknown name or a value the field refuses (too
  // wide, not a number); numbers are rounded to the field's decimals.
  void setValue(const QString& field, const QVariant& value);
  void setString(const QString& field, const QString& value) { setValue(field, value); }
  void setInteger(const QString& field, qint64 value) { setValue(field, qlonglong(value)); }
  void setFloat(const QString& field, double value) { setValue(field, value); }
  void setDate(const QString& field, const QDate& value) { setValue(field, value); }
  void setBool(const QString& field, bool value) { setValue(field, value); }

  // --- edit state ---
  [[nodiscard]] EditState state() const;
  void edit();
  void append();
  void post();
  void cancel();
  void remove();

  // --- many rows added at once ---
  // Rows appended between beginAppends() and endAppends() are gathered and reach the file and the
  // index together, each tag's keys going in in key order, instead of each row's keys into every
  // tag one row at a time: the way a long run adds rows. Other writers of the table wait
  // meanwhile; rows cannot be edited or deleted through this table. REQUIRES: open in record
  // order (no tag), browse state, inside a data::Transaction that ends after endAppends(): the
  // rows gathered are written, and so covered by the save, only then. close() ends it too.
  // Throws Error as post() does (endAppends() as close() does: what was gathered is then not in
  // the table, and the save must roll back).
  void beginAppends();
  void endAppends();

  // --- pack ---
  // Removes the deleted rows for good and rebuilds every tag, then goes to the first row.
  // REQUIRES: open exclusively (setExclusive(true) before open()), browse state, no
  // data::Transaction open: a pack rewrites the files whole and no save can undo it. Throws Error
  // when the table is open shared or the engine refuses; the table stays open either way.
  void pack();

 private:
  friend class Connection;
  struct Impl;
  void connectionGone();
  void followMaster();

  std::unique_ptr<Impl> impl_;
};

}  // namespace data
