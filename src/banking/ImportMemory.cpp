/*
 * Keeps what was last accepted for each narrative, and one overall date, in an ini file. The
 * object holds only the path and each call opens the file anew. recall() and remember() must form
 * section names through the same quoted(), or stored narratives would not be found.
 */
#include "banking/ImportMemory.h"

#include <QFile>

#include "common/folders.h"
#include "common/ini_file.h"

namespace banking {

namespace {

// Written without quotes, so a narrative reading Last Date, stored as 'Last Date', gets a section
// of its own.
const QString kLastDate = QStringLiteral("Last Date");

// Inner quotes are doubled before the outer pair is added; the other order would double that pair
// too.
QString quoted(const QString& text) {
  QString q = text;
  q.replace(u'\'', QStringLiteral("''"));
  return u'\'' + q + u'\'';
}

}  // namespace

ImportMemory::ImportMemory() : file_(common::installFolder() / "ImpNarr.ini") {}

ImportMemory::ImportMemory(std::filesystem::path file) : file_(std::move(file)) {}

void ImportMemory::makeIfMissing() const {
  // Opening with WriteOnly truncates, so without this return the memory would be wiped.
  if (std::filesystem::exists(file_)) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  QFile f(QString::fromStdString(file_.string()));
  (void)f.open(QIODevice::WriteOnly);
}

std::optional<NarrativeMemo> ImportMemory::recall(const QString& narrative) const {
  makeIfMissing();
  if (narrative.isEmpty()) return std::nullopt;
  const common::IniFile ini(file_);
  const QString section = quoted(narrative);
  if (!ini.hasSection(section)) return std::nullopt;
  NarrativeMemo m;
  m.code = ini.readString(section, u"Code");
  m.source = ini.readString(section, u"Source");
  m.type = ini.readInteger(section, u"Type", 0);
  return m;
}

bool ImportMemory::remember(const QString& narrative, const NarrativeMemo& memo) {
  if (narrative.isEmpty() || narrative.contains(u']') || narrative.contains(u'\n') ||
      narrative.contains(u'\r'))
    return false;
  common::IniFile ini(file_);
  const QString section = quoted(narrative);
  return ini.writeString(section, u"Code", quoted(memo.code)) &&
         ini.writeString(section, u"Source", quoted(memo.source)) &&
         ini.writeInteger(section, u"Type", memo.type);
}

QDate ImportMemory::lastDate() const {
  makeIfMissing();
  return common::IniFile(file_).readDate(kLastDate, u"Date");
}

void ImportMemory::advanceLastDate(const QDate& date) {
  if (!date.isValid()) return;
  const QDate last = lastDate();
  // With 12 March stored, a line of 10 March changes nothing and one of 15 March moves the date.
  if (last.isValid() && date <= last) return;
  common::IniFile(file_).writeDate(kLastDate, u"Date", date);
}

}  // namespace banking
