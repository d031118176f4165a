#include "data/error.h"

#include <QStringList>

namespace data {

namespace {

std::string describe(const QString& object, const QString& reason) {
  return (object.isEmpty() ? reason : object + QStringLiteral(": ") + reason).toStdString();
}

// The table a Locked status is about: the engine's lock messages begin with the file's name
// ("Cliledg.cdx: bytes ... are locked"). Empty when this one does not.
QString lockedTable(const dbf::Status& status) {
  const QString text = QString::fromStdString(status.message());
  const qsizetype colon = text.indexOf(u':');
  if (colon <= 0) return {};
  const QString file = text.left(colon);
  const qsizetype dot = file.lastIndexOf(u'.');
  static const QStringList kExtensions = {QStringLiteral("dbf"), QStringLiteral("cdx"),
                                          QStringLiteral("fpt"), QStringLiteral("dbt")};
  if (dot <= 0 || file.contains(u' ') || file.contains(u'/') ||
      !kExtensions.contains(file.mid(dot + 1), Qt::CaseInsensitive))
    return {};
  return file.left(dot);
}

}  // namespace

Error::Error(QString object, QString reason, dbf::Status status)
    : std::runtime_error(describe(object, reason)),
      object_(std::move(object)),
      reason_(std::move(reason)),
      status_(std::move(status)) {}

Error::Error(QString object, QString reason, dbf::Status status, const std::string& what)
    : std::runtime_error(what),
      object_(std::move(object)),
      reason_(std::move(reason)),
      status_(std::move(status)) {}

Error Error::inUse(const QString& table, dbf::Status status) {
  const QString reason = QStringLiteral("is in use by another user. Try again.");
  return Error(table, reason, std::move(status), (table + u' ' + reason).toStdString());
}

void throwIfError(const dbf::Status& status, const QString& object, const QString& reason) {
  if (status.ok()) return;
  if (status.isLocked()) {
    const QString table = lockedTable(status);
    throw Error::inUse(table.isEmpty() ? object : table, status);
  }
  const QString text = QString::fromStdString(status.toString());
  throw Error(object, reason.isEmpty() ? text : reason + QStringLiteral(": ") + text, status);
}

}  // namespace data
