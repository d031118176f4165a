/*
 * Turns a Manifest into its text and parses such text back, the two directions sharing one date
 * format and one escaping scheme. Escaping runs on writing, so a raw TAB or LF in the text is a
 * separator and nothing else. Reading therefore cuts the text into lines, then fields, and
 * unescapes last. The first line that does not fit ends the parse without a result. verifyArchive
 * compares the written text byte for byte, so equal manifests must give equal text.
 */
#include "tools/BackupManifest.h"

#include <charconv>

namespace tools {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// '%' is escaped because it opens an escape; bytes from 0x80 up pass through, which leaves UTF-8
// names readable.
bool mustEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

void appendEscaped(std::string& out, std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (mustEscape(c)) {
      out += '%';
      // High digit first: a TAB (0x09) becomes "%09", and '%' itself (0x25) becomes "%25".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: in "a%4" the '%' is at 1 and 1 + 2 reaches the size 3, so it is
    // refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// True only if the whole field is one number that fits T: "12x" fails, though *out may already
// hold 12 by then.
template <class T>
bool readNumber(std::string_view text, T* out, int base = 10) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

// An empty line gives one empty field, so callers may read f[0] without a check.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    out.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) return out;
    from = tab + 1;
  }
}

}  // namespace

std::string writeManifest(const Manifest& m) {
  std::string out = "TQXBackup\t" + std::to_string(m.version) + "\r\n";
  out += "Date\t" + m.date.toString(kDateFormat).toStdString() + "\r\n";
  out += "Folder\t";
  appendEscaped(out, m.folder);
  out += "\r\n";
  for (const ManifestEntry& e : m.entries) {
    if (e.folder) {
      out += "D\t";
    } else {
      char crc[9];
      std::to_chars_result r = std::to_chars(crc, crc + 8, e.crc, 16);
      // to_chars writes no terminator, so r.ptr marks the end; zeros then pad it to the eight
      // digits readManifest insists on: 0x1a2b becomes "00001a2b".
      const std::string hex(crc, r.ptr);
      out += "F\t" + std::to_string(e.size) + '\t' + std::string(8 - hex.size(), '0') + hex + '\t';
    }
    appendEscaped(out, e.name);
    out += "\r\n";
  }
  return out;
}

std::optional<Manifest> readManifest(std::string_view text, QString* why) {
  auto fail = [why](int line, const char* what) -> std::optional<Manifest> {
    if (why) *why = QStringLiteral("line %1 of %2: %3").arg(line).arg(kManifestName, what);
    return std::nullopt;
  };
  Manifest m;
  int lineNo = 0;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    // A last line without LF still counts; `from` then passes the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNo;
    const std::vector<std::string_view> f = splitTabs(line);
    if (lineNo == 1) {
      if (f.size() != 2 || f[0] != "TQXBackup" || !readNumber(f[1], &m.version))
        return fail(lineNo, "not a backup manifest");
      if (m.version < 1 || m.version > kManifestVersion)
        return fail(lineNo, "made by a later version of the program");
    } else if (lineNo == 2) {
      if (f.size() != 2 || f[0] != "Date") return fail(lineNo, "no date");
      m.date = QDateTime::fromString(QString::fromUtf8(f[1].data(), qsizetype(f[1].size())),
                                     kDateFormat);
      if (!m.date.isValid()) return fail(lineNo, "no date");
    } else if (lineNo == 3) {
      std::optional<std::string> folder = f.size() == 2 ? unescape(f[1]) : std::nullopt;
      if (f[0] != "Folder" || !folder) return fail(lineNo, "no data folder");
      m.folder = std::move(*folder);
    } else {
      ManifestEntry e;
      std::optional<std::string> name;
      if (f.size() == 2 && f[0] == "D") {
        e.folder = true;
        name = unescape(f[1]);
      } else if (f.size() == 4 && f[0] == "F" && readNumber(f[1], &e.size) && f[2].size() == 8 &&
                 readNumber(f[2], &e.crc, 16)) {
        name = unescape(f[3]);
      }
      // A line of any other shape, a blank one included, leaves `name` unset and is refused here
      // too.
      if (!name || name->empty()) return fail(lineNo, "not an entry");
      e.name = std::move(*name);
      m.entries.push_back(std::move(e));
    }
  }
  if (lineNo < 3) return fail(lineNo + 1, "cut short");
  return m;
}

}  // namespace tools
