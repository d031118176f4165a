#include "common/ini_file.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The packaged header keeps its template bodies behind SI_IMPLEMENTATION and its library holds
// them only for its own comparators; ours (case-blind over Windows-1252) needs them compiled here.
#define SI_IMPLEMENTATION
#include "SimpleIni.h"
#include "common/cp1252.h"
#include "common/folders.h"
#include "common/format.h"
#include "common/whole_file.h"

namespace common {
namespace {

// Windows-1252 letters folded to lower case, so names match case-blind as (1) asks.
unsigned char foldCp1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ except ×
  switch (c) {
    case 0x8A:
      return 0x9A;  // Š
    case 0x8C:
      return 0x9C;  // Œ
    case 0x8E:
      return 0x9E;  // Ž
    case 0x9F:
      return 0xFF;  // Ÿ
    default:
      return c;
  }
}

struct Cp1252NoCase {
  bool operator()(const char* a, const char* b) const {
    for (;; ++a, ++b) {
      const unsigned char x = foldCp1252(static_cast<unsigned char>(*a));
      const unsigned char y = foldCp1252(static_cast<unsigned char>(*b));
      if (x != y || x == 0) return x < y;
    }
  }
};

using Ini = CSimpleIniTempl<char, Cp1252NoCase, SI_ConvertA<char>>;

// What identifies one version of the file on disk. Every save replaces the file by a new one
// (whole_file.h renames), so the inode changes even where the clock is too coarse to tell two writes
// apart.
struct Stamp {
  bool present = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};

  bool operator==(const Stamp& o) const {
    return present == o.present && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

Stamp stampOf(const std::filesystem::path& path) {
  struct stat st;
  Stamp s;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.present = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

bool hasAny(QStringView text, QStringView chars) {
  for (QChar c : text)
    if (chars.contains(c)) return true;
  return false;
}

// Whether the names and value fit one `key=value` line under a `[section]` header.
bool storable(QStringView section, QStringView key, QStringView value) {
  static constexpr QStringView kBreaks(u"\r\n\0", 3);
  return !hasAny(section, kBreaks) && !section.contains(u']') && !key.trimmed().isEmpty() &&
         !hasAny(key, kBreaks) && !key.contains(u'=') && !hasAny(value, kBreaks);
}

// A section or key name as stored: blanks around it are not part of it (2).
QByteArray nameBytes(QStringView name) { return toCp1252(name.trimmed()); }

QString unquoted(QString v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCp1252(static_cast<unsigned char>(a[i])) !=
        foldCp1252(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view view(const QByteArray& b) { return {b.constData(), size_t(b.size())}; }

std::string_view trimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

void configure(Ini& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);
}

// One line of the file as SimpleIni's parser (FindEntry) takes it: after leading blanks, ';' or
// '#' starts a comment, "[name]" a section (the rest of the line is ignored), "name=value" a key;
// a line without '=' or with an empty name is skipped (Other), so only (6) keeps it. A '[' without
// ']' still ends the section before it: the parser has already taken the rest of the file as the
// name of a new one, which no caller can name (Broken).
struct Line {
  enum class Kind { Blank, Comment, Section, Broken, Key, Other };
  std::string_view text;  // without its line break
  Kind kind = Kind::Other;
  std::string_view name;  // of a Section or Key, blanks around it removed
};

Line classify(std::string_view text) {
  Line line;
  line.text = text;
  const std::string_view s = trimBlanks(text);
  if (s.empty()) {
    line.kind = Line::Kind::Blank;
  } else if (s.front() == ';' || s.front() == '#') {
    line.kind = Line::Kind::Comment;
  } else if (s.front() == '[') {
    const auto close = s.find(']');
    line.kind = close == std::string_view::npos ? Line::Kind::Broken : Line::Kind::Section;
    if (close != std::string_view::npos) line.name = trimBlanks(s.substr(1, close - 1));
  } else if (const auto eq = s.find('='); eq != std::string_view::npos && eq > 0) {
    line.kind = Line::Kind::Key;
    line.name = trimBlanks(s.substr(0, eq));
  }
  return line;
}

// Lines end at CR LF, LF or CR alone, as SimpleIni's SkipNewLine takes them; a break at the end
// of the text starts no line.
std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(classify(text.substr(i, end - i)));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
  return lines;
}

// `text` with `key` of `section` set to `value`, or with every line of the key removed when
// `value` is null, as (6) says; every line ends in CR LF (4). A new key goes after the last key
// or other text of the section's last block, a new section at the end.
std::string edited(std::string_view text, std::string_view section, std::string_view key,
                   const std::string_view* value) {
  std::string out;
  if (text.starts_with(kUtf8Bom)) {
    out = kUtf8Bom;
    text.remove_prefix(kUtf8Bom.size());
  }
  const std::vector<Line> lines = splitLines(text);

  // Keys before the first header belong to the section without a name.
  bool inSection = section.empty();
  const bool sectionFound = section.empty() || [&] {
    for (const Line& l : lines)
      if (l.kind == Line::Kind::Section && sameName(l.name, section)) return true;
    return false;
  }();
  std::vector<bool> ours(lines.size());
  ptrdiff_t lastKey = -1, insertAfter = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.kind == Line::Kind::Section || l.kind == Line::Kind::Broken) {
      inSection = l.kind == Line::Kind::Section && sameName(l.name, section);
      if (inSection) insertAfter = ptrdiff_t(i);
      continue;
    }
    ours[i] = inSection;
    if (!inSection) continue;
    if (l.kind == Line::Kind::Key && sameName(l.name, key)) lastKey = ptrdiff_t(i);
    if (l.kind == Line::Kind::Key || l.kind == Line::Kind::Other) insertAfter = ptrdiff_t(i);
  }

  bool lastBlank = true;
  const auto write = [&](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    out.append(a).append(b).append(c).append("\r\n");
    lastBlank = a.empty() && b.empty() && c.empty();
  };
  const bool add = value && lastKey < 0;
  if (add && sectionFound && insertAfter < 0) write(key, "=", *value);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (ours[i] && l.kind == Line::Kind::Key && sameName(l.name, key)) {
      if (!value) continue;
      // The file's spelling of the name stays (1); earlier copies are not read and stay too.
      if (ptrdiff_t(i) == lastKey) {
        write(l.name, "=", *value);
        continue;
      }
    }
    write(l.text);
    if (add && ptrdiff_t(i) == insertAfter) write(key, "=", *value);
  }
  if (add && !sectionFound) {
    if (!lastBlank) write({});
    write("[", section, "]");
    write(key, "=", *value);
  }
  return out;
}

// `text` without any block of `section`; every line ends in CR LF (4).
std::string withoutSection(std::string_view text, std::string_view section) {
  std::string out;
  if (text.starts_with(kUtf8Bom)) {
    out = kUtf8Bom;
    text.remove_prefix(kUtf8Bom.size());
  }
  bool inSection = false;
  for (const Line& l : splitLines(text)) {
    if (l.kind == Line::Kind::Section || l.kind == Line::Kind::Broken)
      inSection = l.kind == Line::Kind::Section && sameName(l.name, section);
    if (!inSection) out.append(l.text).append("\r\n");
  }
  return out;
}

QString nativeName(const std::filesystem::path& path) {
  return QDir::toNativeSeparators(QFile::decodeName(path.c_str()));
}

// The sentence lastError() gives: the file, then why.
QString notSaved(const std::filesystem::path& path, const QString& why) {
  return QStringLiteral("Settings were not saved in \"%1\": %2").arg(nativeName(path), why);
}

}  // namespace

struct IniFile::Impl {
  std::unique_ptr<Ini> ini = std::make_unique<Ini>();
  // The bytes `ini` was read from; writes edit them line by line (6).
  std::string text;
  // The version `ini` was read from; an unset stamp after a failed write forces a re-read.
  std::optional<Stamp> seen;
  // Why the file cannot be read whole (7); empty when it can, or when it is missing.
  QString unreadable;
  QString lastError;
  // Inside writeAtOnce: `text` and `ini` hold the changes; the file is written at the end.
  bool batching = false;
  bool changed = false;

  Impl() { configure(*ini); }

  void clear() {
    ini = std::make_unique<Ini>();
    configure(*ini);
    text.clear();
    unreadable.clear();
  }

  // Brings `ini` up to the file on disk. A file that cannot be read whole reads as empty (7).
  void refresh(const std::filesystem::path& path) {
    if (batching) return;
    const Stamp now = stampOf(path);
    if (seen && *seen == now) return;
    clear();
    seen = now;
    if (!now.present) return;
    if (QString why = load(path); !why.isEmpty()) {
      clear();
      unreadable = why;
    }
  }

  // Reads the file into `text` and `ini`; why it cannot be read whole, or empty.
  QString load(const std::filesystem::path& path) {
    QFile in(QFile::decodeName(path.c_str()));
    if (!in.open(QIODevice::ReadOnly))
      return QStringLiteral("the file could not be read (%1).").arg(in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
      return QStringLiteral("the file could not be read (%1).").arg(in.errorString());
    const std::string_view all = view(bytes);
    if (all.starts_with("\xFF\xFE") || all.starts_with("\xFE\xFF"))
      return QStringLiteral(
          "the file is saved as Unicode (UTF-16), so it cannot be read whole. It was left as it "
          "is; save it as ANSI text, or remove it, to keep settings in it again.");
    // SimpleIni stops at the first NUL and would drop everything after it.
    if (const auto nul = all.find('\0'); nul != std::string_view::npos)
      return QStringLiteral(
                 "the file holds a NUL byte (at byte %1), so it cannot be read whole. It was "
                 "left as it is; remove that byte, or the file, to keep settings in it again.")
          .arg(nul);
    if (ini->LoadData(all.data(), all.size()) < 0)
      return QStringLiteral("the file could not be read (out of memory).");
    text = all;
    return {};
  }

  const char* value(const std::filesystem::path& path, QStringView section, QStringView key) {
    refresh(path);
    return ini->GetValue(nameBytes(section).constData(), nameBytes(key).constData(), nullptr);
  }

  bool fail(const std::filesystem::path& path, const QString& why) {
    lastError = notSaved(path, why);
    return false;
  }

  // Sets `key` of `section` to `value`, or erases it when `value` is null, and writes the file.
  bool put(const std::filesystem::path& path, const QByteArray& section, const QByteArray& key,
           const QByteArray* value) {
    refresh(path);
    if (!unreadable.isEmpty()) return fail(path, unreadable);
    lastError.clear();
    if (!value && !ini->GetValue(section.constData(), key.constData(), nullptr)) return true;
    const std::string_view v = value ? view(*value) : std::string_view();
    std::string next = edited(text, view(section), view(key), value ? &v : nullptr);
    if (next == text) return true;
    // The key must read back as written, or the file's lines were not taken as the parser
    // takes them; nothing is written then.
    auto parsed = std::make_unique<Ini>();
    configure(*parsed);
    if (parsed->LoadData(next) < 0) return fail(path, QStringLiteral("out of memory."));
    const char* got = parsed->GetValue(section.constData(), key.constData(), nullptr);
    if (value ? !got || trimBlanks(got) != trimBlanks(v) : got != nullptr)
      return fail(path, QStringLiteral("the line of [%1] %2 could not be told apart in it. It "
                                       "was left as it is.")
                            .arg(fromCp1252(section), fromCp1252(key)));
    if (!save(path, next)) return false;
    text = std::move(next);
    ini = std::move(parsed);
    return true;
  }

  bool drop(const std::filesystem::path& path, const QByteArray& section) {
    refresh(path);
    if (!unreadable.isEmpty()) return fail(path, unreadable);
    lastError.clear();
    if (!ini->GetSection(section.constData())) return true;
    std::string next = withoutSection(text, view(section));
    auto parsed = std::make_unique<Ini>();
    configure(*parsed);
    if (parsed->LoadData(next) < 0) return fail(path, QStringLiteral("out of memory."));
    if (!save(path, next)) return false;
    text = std::move(next);
    ini = std::move(parsed);
    return true;
  }

  bool save(const std::filesystem::path& path, const std::string& bytes) {
    if (batching) {
      changed = true;
      return true;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    WholeFile out(path);
    if (!out.open() || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !out.commit()) {
      seen.reset();
      return fail(path, out.reason() + u'.');
    }
    seen = stampOf(path);
    return true;
  }
};

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path)), impl_(std::make_unique<Impl>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::exists() const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path_, ec);
}

bool IniFile::hasSection(QStringView section) const {
  impl_->refresh(path_);
  return impl_->ini->GetSection(nameBytes(section).constData()) != nullptr;
}

bool IniFile::hasKey(QStringView section, QStringView key) const {
  return impl_->value(path_, section, key) != nullptr;
}

QString IniFile::readString(QStringView section, QStringView key, const QString& def) const {
  const char* v = impl_->value(path_, section, key);
  return v ? unquoted(fromCp1252(v)) : def;
}

int IniFile::readInteger(QStringView section, QStringView key, int def) const {
  bool ok = false;
  const int v = readString(section, key).trimmed().toInt(&ok, 10);
  return ok ? v : def;
}

double IniFile::readFloat(QStringView section, QStringView key, double def) const {
  bool ok = false;
  const double v = readString(section, key).trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : def;
}

bool IniFile::readBool(QStringView section, QStringView key, bool def) const {
  const QString v = readString(section, key).trimmed();
  if (v.compare(u"true", Qt::CaseInsensitive) == 0) return true;
  if (v.compare(u"false", Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const int n = v.toInt(&ok, 10);
  return ok ? n != 0 : def;
}

QDate IniFile::readDate(QStringView section, QStringView key, const QDate& def) const {
  return parseShortDate(readString(section, key)).value_or(def);
}

bool IniFile::writeString(QStringView section, QStringView key, QStringView value) {
  if (!storable(section, key, value))
    return impl_->fail(path_, QStringLiteral("[%1] %2 cannot be held on one line.")
                                  .arg(section.trimmed(), key.trimmed()));
  const QByteArray v = toCp1252(value);
  return impl_->put(path_, nameBytes(section), nameBytes(key), &v);
}

bool IniFile::writeInteger(QStringView section, QStringView key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::writeFloat(QStringView section, QStringView key, double value) {
  return writeString(section, key, formatFloat(u"", value));
}

bool IniFile::writeBool(QStringView section, QStringView key, bool value) {
  return writeString(section, key, value ? u"1" : u"0");
}

bool IniFile::writeDate(QStringView section, QStringView key, const QDate& value) {
  return writeString(section, key, shortDate(value));
}

bool IniFile::eraseKey(QStringView section, QStringView key) {
  return impl_->put(path_, nameBytes(section), nameBytes(key), nullptr);
}

bool IniFile::eraseSection(QStringView section) { return impl_->drop(path_, nameBytes(section)); }

bool IniFile::writeAtOnce(const std::function<bool()>& edit) {
  Impl& d = *impl_;
  d.refresh(path_);
  if (!d.unreadable.isEmpty()) return d.fail(path_, d.unreadable);
  d.batching = true;
  d.changed = false;
  bool ok = edit();
  d.batching = false;
  if (ok && d.changed) ok = d.save(path_, d.text);
  // What was kept in memory and not written is forgotten: the next read takes the file.
  if (!ok) d.seen.reset();
  return ok;
}

const QString& IniFile::lastError() const { return impl_->lastError; }

QString IniFile::readError() const {
  impl_->refresh(path_);
  if (impl_->unreadable.isEmpty()) return {};
  return QStringLiteral("Settings could not be read from \"%1\": %2")
      .arg(nativeName(path_), impl_->unreadable);
}

IniFile programIni(const char* name) { return IniFile(programFolder() / name); }

bool firstFaultOf(const std::filesystem::path& file) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> told;
  const std::lock_guard lock(mutex);
  return told.insert(file.lexically_normal()).second;
}

}  // namespace common
