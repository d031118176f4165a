#pragma once
// data::Error: what the data layer throws when a table, tag or statement cannot do what was asked
// (missing table, unknown field, refused value, record held by another user, damaged file). It
// names the object (table, "table, tag", or the statement) and the reason, and carries the
// engine's Status when the engine refused. Windows catch it at their slot boundary (ui's guard)
// and show it; nothing in the data layer swallows one.

#include <QString>
#include <stdexcept>

#include "dbf/status.h"

namespace data {

class Error : public std::runtime_error {
 public:
  // what() is "<object>: <reason>".
  Error(QString object, QString reason, dbf::Status status = dbf::Status::OK());
  // A table another user (or another window of this program) holds: what() is "<table> is in use
  // by another user. Try again.", isLocked() is true, and the engine's details (which file, which
  // bytes) are in status() alone.
  static Error inUse(const QString& table, dbf::Status status);

  // The table ("CBAccDet"), the table and tag ("CBAccDet, tag COYCODE") or the statement.
  [[nodiscard]] const QString& object() const { return object_; }
  [[nodiscard]] const QString& reason() const { return reason_; }
  // OK when the data layer itself refused (unknown field, wrong state).
  [[nodiscard]] const dbf::Status& status() const { return status_; }
  // The record or table is held by another user (or another window of this program).
  [[nodiscard]] bool isLocked() const { return status_.isLocked(); }
  [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }

 private:
  Error(QString object, QString reason, dbf::Status status, const std::string& what);

  QString object_;
  QString reason_;
  dbf::Status status_;
};

// Throws Error(object, reason + the status's message) when `status` is not OK; for a lock another
// user holds, Error::inUse naming the table whose file the status names (else `object`).
void throwIfError(const dbf::Status& status, const QString& object, const QString& reason = {});

}  // namespace data
