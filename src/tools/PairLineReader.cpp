/*
 * Splits a file into lines from 256 KiB pieces, so memory use does not grow with the file. next()
 * takes bytes from buf_ and calls refill() when they run out; a line may span pieces, so its bytes
 * are gathered first and decoded whole. Once error_ is set no more is read, and a line half
 * gathered is dropped.
 */
#include "tools/PairLineReader.h"

#include <algorithm>

#include "common/cp1252.h"

namespace tools {

namespace {
constexpr qint64 kChunk = 256 * 1024;
}

PairLineReader::PairLineReader(const std::filesystem::path& path)
    : file_(QString::fromStdString(path.string())) {
  if (!file_.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
    return;
  }
  // (4) The first piece tells a file of another encoding or no text at all before any line is
  // taken from it.
  (void)refill();  // a failed read is in error_ and ends the reading
  if (notText_) file_.close();
}

bool PairLineReader::refuseNonText() {
  QString why;
  // The mark is looked for in the first piece only, the NUL byte in each piece.
  if (!started_ && (buf_.startsWith("\xFF\xFE") || buf_.startsWith("\xFE\xFF")))
    why = QStringLiteral("it is UTF-16 text");
  else if (buf_.contains('\0'))
    why = QStringLiteral("it holds NUL bytes");
  if (why.isEmpty()) return false;
  notText_ = true;
  error_ = QStringLiteral("%1 is not a text file of the pair (%2); nothing more was read from it.")
               .arg(file_.fileName(), why);
  buf_.clear();
  pos_ = 0;
  return true;
}

bool PairLineReader::refill() {
  if (!file_.isOpen() || !error_.isEmpty()) return false;
  buf_ = file_.read(kChunk);
  pos_ = 0;
  if (file_.error() != QFileDevice::NoError) {
    error_ = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
    buf_.clear();
    return false;
  }
  if (refuseNonText()) return false;
  if (!started_) {
    started_ = true;
    if (buf_.startsWith("\xEF\xBB\xBF")) {
      utf8_ = true;
      pos_ = 3;
    }
  }
  return pos_ < buf_.size();
}

std::optional<PairFileLine> PairLineReader::next(bool* cut) {
  QByteArray line;
  bool over = false;
  auto make = [&]() -> std::optional<PairFileLine> {
    if (cut) *cut = over;
    return PairFileLine{number_, utf8_ ? QString::fromUtf8(line) : common::fromCp1252(line)};
  };
  for (;;) {
    if (pos_ >= buf_.size() && !refill()) {
      if (!error_.isEmpty() || (line.isEmpty() && !over)) return std::nullopt;
      ++number_;  // the last line, without its end
      return make();
    }
    const char* data = buf_.constData();
    const qsizetype n = buf_.size();
    // Kept as a member because a CR can be the last byte of one piece and its LF the first of the
    // next. `continue` goes back to the refill check, since the LF may have been the last byte
    // held.
    if (afterCr_) {
      afterCr_ = false;
      if (data[pos_] == '\n') ++pos_;
      continue;
    }
    qsizetype end = pos_;
    while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
    // Once the line is full, room is 0: the rest is scanned for its end but not stored. A line of
    // exactly 65536 bytes is not cut.
    const qsizetype room = kMaxLineBytes - line.size();
    if (end - pos_ > room) over = true;
    line.append(data + pos_, std::min(end - pos_, room));
    if (end == n) {
      pos_ = n;
      continue;
    }
    afterCr_ = data[end] == '\r';
    pos_ = end + 1;
    ++number_;
    if (!line.isEmpty() || over) return make();
  }
}

}  // namespace tools
