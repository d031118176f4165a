/*
 * Converts text between UTF-8 and the code page a one-byte mark selects, with iconv supplying the
 * character data. A page is built on the first forMark call for its mark and then shared by later
 * callers. For a single-byte page, init asks iconv about each byte once and fills two tables, one
 * per direction, which toUtf8 and fromUtf8 then use without iconv. Multi-byte pages have no
 * tables: init only probes that iconv knows the name, and each conversion runs through
 * iconvConvert. Both directions append to the caller's string, and on failure what was converted
 * before the bad spot stays there.
 */
#include "dbf/codepage.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace dbf {
namespace {

// The name serves twice: iconv_open receives it, and markFor compares against it exactly, case
// included.
struct Mark {
  uint8_t mark;
  const char* iconvName;
};

// Marks from the vendor's code-page table; 0x00 is read as Windows-1252.
constexpr Mark kMarks[] = {
    {0x01, "CP437"},     {0x02, "CP850"},        {0x03, "CP1252"},
    {0x04, "MACINTOSH"}, {0x64, "CP852"},        {0x65, "CP866"},
    {0x66, "CP865"},     {0x67, "CP861"},        {0x68, "CP895"},
    {0x69, "CP620"},     {0x6A, "CP737"},        {0x6B, "CP857"},
    {0x78, "CP950"},     {0x79, "CP949"},        {0x7A, "CP936"},
    {0x7B, "CP932"},     {0x7C, "CP874"},        {0x7D, "CP1255"},
    {0x7E, "CP1256"},    {0x96, "MAC-CYRILLIC"}, {0x97, "MACCENTRALEUROPE"},
    {0x98, "MACGREEK"},  {0xC8, "CP1250"},       {0xC9, "CP1251"},
    {0xCA, "CP1254"},    {0xCB, "CP1253"},       {0xCC, "CP1257"},
};

// Marks 0x78 to 0x7B are the four table entries where a character may take two bytes, so a
// 256-entry table cannot describe them.
bool isMultiByte(uint8_t mark) { return mark >= 0x78 && mark <= 0x7B; }

// Does not check for surrogates or values past 0x10FFFF; init passes only 0 to 255. For example
// 0xE9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
void appendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at s[*i]; -1 on a malformed one (overlong, surrogate, cut short).
int32_t nextCodePoint(std::string_view s, size_t* i) {
  // The caller must keep *i below s.size(). *i moves only when a whole sequence has been accepted,
  // so after -1 it still points at the lead byte.
  const auto b0 = static_cast<uint8_t>(s[*i]);
  int n;
  uint32_t cp;
  if (b0 < 0x80) {
    ++*i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 1, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 2, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 3, cp = b0 & 0x07;
  } else {
    return -1;
  }
  // n counts the continuation bytes, so *i + n is the index of the last one and must lie inside s.
  if (*i + n >= s.size()) return -1;
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<uint8_t>(s[*i + k]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Least code point for each n, which rejects overlong forms: C0 80 decodes to 0, below the 0x80
  // that two bytes must reach.
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  *i += n + 1;
  return static_cast<int32_t>(cp);
}

std::string describe(int32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

Codepage::Codepage(uint8_t mark, std::string name) : mark_(mark), name_(std::move(name)) {}
Codepage::~Codepage() = default;

uint8_t Codepage::markFor(std::string_view iconvName) {
  for (const Mark& m : kMarks)
    if (iconvName == m.iconvName) return m.mark;
  // 0 means no match, yet forMark accepts 0 as Windows-1252, so a caller that must tell the two
  // apart has to test for it first.
  return 0;
}

Result<const Codepage*> Codepage::forMark(uint8_t mark) {
  static std::mutex mu;
  static std::map<uint8_t, std::unique_ptr<Codepage>> pages;
  // Folded before the lookup, so 0 and 0x03 share one cached page.
  if (mark == 0) mark = 0x03;
  // Held through init as well, so two threads asking for a new mark cannot both build it.
  std::lock_guard<std::mutex> lock(mu);
  auto it = pages.find(mark);
  if (it != pages.end()) return static_cast<const Codepage*>(it->second.get());
  const char* name = nullptr;
  for (const Mark& m : kMarks)
    if (m.mark == mark) name = m.iconvName;
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", mark);
  if (!name) return Status::NotSupported(std::string("code-page mark ") + hex + " is not known");
  std::unique_ptr<Codepage> page(new Codepage(mark, name));
  page->singleByte_ = !isMultiByte(mark);
  Status st = page->init();
  // A failed page is not cached; the next call for this mark tries iconv again.
  if (!st.ok()) return st;
  const Codepage* raw = page.get();
  // Entries are never erased and the map owns the page through a pointer, so the raw pointer stays
  // good as other marks are added.
  pages.emplace(mark, std::move(page));
  return raw;
}

Status Codepage::init() {
  if (!singleByte_) {
    iconv_t probe = iconv_open("UTF-8", name_.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1))
      return Status::NotSupported("code page " + name_ + " is not available from iconv");
    iconv_close(probe);
    return Status::OK();
  }
  fromUnicode_.reset(new int16_t[0x10000]);
  // -1 marks a code point with no byte; the int16_t element leaves room for it beside 0 to 255.
  std::fill(fromUnicode_.get(), fromUnicode_.get() + 0x10000, int16_t{-1});
  iconv_t cd = iconv_open("UTF-8", name_.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    return Status::NotSupported("code page " + name_ + " is not available from iconv");
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char outBuf[8];
    char* ip = &in;
    char* op = outBuf;
    size_t il = 1, ol = sizeof outBuf;
    // Returns the descriptor to its initial state, so nothing left from the previous byte affects
    // this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string utf8;
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0) {
      utf8.assign(outBuf, static_cast<size_t>(op - outBuf));
    } else {
      appendUtf8(static_cast<uint32_t>(b), &utf8);  // undefined byte: keep it as U+00xx
    }
    size_t i = 0;
    int32_t cp = utf8.empty() ? -1 : nextCodePoint(utf8, &i);
    // Only a byte that yields exactly one code point below 0x10000 gets a reverse entry. Where two
    // bytes give the same character, the lower one keeps the slot.
    if (cp >= 0 && cp < 0x10000 && i == utf8.size() && fromUnicode_[cp] < 0)
      fromUnicode_[cp] = static_cast<int16_t>(b);
    toUtf8Table_[b] = std::move(utf8);
  }
  iconv_close(cd);
  // keepsAsIs relies on this: one ASCII character that maps to another byte, or to none, rules out
  // the shortcut for the whole page.
  asciiKept_ = true;
  for (int b = 0; b < 0x80; ++b) asciiKept_ = asciiKept_ && fromUnicode_[b] == b;
  return Status::OK();
}

bool Codepage::keepsAsIs(std::string_view utf8) const {
  if (!asciiKept_) return false;
  size_t i = 0;
  for (; i + 8 <= utf8.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, utf8.data() + i, 8);
    // Tests the top bit of eight bytes at once; 20 bytes take two such words and then four single
    // steps. The memcpy avoids an unaligned read.
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < utf8.size(); ++i)
    if (static_cast<uint8_t>(utf8[i]) >= 0x80) return false;
  return true;
}

Status Codepage::iconvConvert(const char* from, const char* to, std::string_view in,
                              std::string* out) const {
  // Each call opens its own descriptor, so callers sharing a page share no conversion state.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return Status::NotSupported("code page " + name_ + " is not available from iconv");
  char* ip = const_cast<char*>(in.data());
  size_t il = in.size();
  Status st;
  while (il > 0) {
    char buf[1024];
    char* op = buf;
    size_t ol = sizeof buf;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    out->append(buf, static_cast<size_t>(op - buf));
    // E2BIG only means buf is full: ip and il have advanced, and the next pass goes on from there.
    // 3000 ASCII bytes take three passes, of 1024, 1024 and 952. Other errors, a character cut off
    // at the end included, stop the conversion, and in.size() - il is the offset where it stopped.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      st = Status::InvalidArgument("text at byte " + std::to_string(in.size() - il) +
                                   " cannot be converted from " + from + " to " + to);
      break;
    }
  }
  if (st.ok()) {
    char buf[64];
    char* op = buf;
    size_t ol = sizeof buf;
    // With no input, iconv writes out whatever it still holds back, which would otherwise be
    // missing from the end of the text.
    iconv(cd, nullptr, nullptr, &op, &ol);
    out->append(buf, static_cast<size_t>(op - buf));
  }
  iconv_close(cd);
  return st;
}

Status Codepage::toUtf8(std::string_view bytes, std::string* out) const {
  if (!singleByte_) return iconvConvert(name_.c_str(), "UTF-8", bytes, out);
  size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<uint8_t>(bytes[ascii]) < 0x80) ++ascii;
  out->append(bytes.data(), ascii);
  bytes.remove_prefix(ascii);
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80)
      out->push_back(c);
    else
      out->append(toUtf8Table_[b]);
  }
  return Status::OK();
}

Status Codepage::fromUtf8(std::string_view utf8, std::string* out) const {
  if (!singleByte_) {
    Status st = iconvConvert("UTF-8", name_.c_str(), utf8, out);
    if (!st.ok())
      return Status::InvalidArgument("text holds a character code page " + name_ +
                                     " cannot store (" + st.message() + ")");
    return st;
  }
  size_t i = 0;
  // The range test must come first: a char of 0x80 or above may be negative and would index before
  // the table.
  while (i < utf8.size() && static_cast<uint8_t>(utf8[i]) < 0x80 &&
         fromUnicode_[utf8[i]] == utf8[i])
    ++i;
  out->append(utf8.data(), i);  // the ASCII run every page here keeps as it is
  while (i < utf8.size()) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80 && fromUnicode_[b] == b) {
      out->push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // nextCodePoint moves i past the character, so its start is kept for the messages.
    const size_t at = i;
    int32_t cp = nextCodePoint(utf8, &i);
    if (cp < 0)
      return Status::InvalidArgument("text is not valid UTF-8 at byte " + std::to_string(at));
    // The table ends at 0xFFFF, so higher code points are refused without a lookup. In CP1252 the
    // bytes E2 82 AC decode to U+20AC, whose entry is 0x80.
    int16_t byte = cp < 0x10000 ? fromUnicode_[cp] : int16_t{-1};
    if (byte < 0)
      return Status::InvalidArgument("character " + describe(cp) + " at byte " +
                                     std::to_string(at) + " has no place in code page " + name_);
    out->push_back(static_cast<char>(byte));
  }
  return Status::OK();
}

}  // namespace dbf
