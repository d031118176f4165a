#include "tools/PairLineReader.h"

#include <algorithm>

#include "common/cp1252.h"

namespace tools {

namespace {
constexpr qint64 kChunk = 256 * 1024;
}

PairLineReader::PairLineReader(const std::filesystem::path& path)
    : file_(QString::fromStdString(path.string())) {
  if (!file_.open(QIODevice::ReadOnly))
    error_ = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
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
    if (afterCr_) {
      afterCr_ = false;
      if (data[pos_] == '\n') ++pos_;
      continue;
    }
    qsizetype end = pos_;
    while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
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
