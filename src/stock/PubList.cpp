#include "stock/PubList.h"

#include <QFile>
#include <optional>

#include "common/cp1252.h"
#include "common/whole_file.h"
#include "common/folder_file.h"

namespace stock {

namespace {

const QString kFileName = QStringLiteral("PubList.txt");

QString fromPath(const std::filesystem::path& p) { return QFile::decodeName(p.c_str()); }

// Every line of `file` without its line end; none when it cannot be read.
std::optional<QStringList> readLines(const std::filesystem::path& file) {
  QFile f(fromPath(file));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  QString text = common::fromCp1252(bytes);
  // The break that ends the last line starts no line of its own.
  if (text.endsWith(u'\n')) text.chop(1);
  if (text.isEmpty()) return QStringList();
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines;
}

}  // namespace

PubList PubList::read(const std::filesystem::path& folder) {
  PubList list;
  const auto file = common::findFileCaseBlind(folder, kFileName);
  if (!file) return list;
  list.fileLines_ = readLines(*file).value_or(QStringList());
  for (const QString& line : list.fileLines_) {
    if (line.trimmed().isEmpty()) break;
    list.fileNames_ << line;
  }
  return list;
}

bool PubList::contains(const QString& name) const {
  return fileLines_.contains(name) || added_.contains(name);
}

bool PubList::add(const QString& name) {
  if (name.isEmpty() || contains(name)) return false;
  added_.prepend(name);
  return true;
}

QString PubList::write(const std::filesystem::path& folder) const {
  if (added_.isEmpty()) return {};
  // Lines another user wrote since the list was read are kept too (1).
  const auto existing = common::findFileCaseBlind(folder, kFileName);
  QStringList lines = added_;
  if (existing) {
    const auto now = readLines(*existing);
    if (!now) return QStringLiteral("%1 could not be read.").arg(fromPath(*existing));
    lines += *now;
  }
  QByteArray bytes;
  for (const QString& line : lines) bytes += common::toCp1252(line) + "\r\n";
  return common::writeWholeFile(existing.value_or(folder / kFileName.toStdString()), bytes);
}

}  // namespace stock
