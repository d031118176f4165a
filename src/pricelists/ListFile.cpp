/*
 * Loads a text list into memory and hands out its lines one by one. openTextList refuses what it
 * cannot read as text, with a message naming the path; otherwise it gives the bytes to a
 * TextLines, which keeps a position, a line count and an ended flag between calls to next(). end()
 * has meaning once next() has returned false.
 */
#include "pricelists/ListFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "common/cp1252.h"

namespace pricelists {
namespace {

QString quoted(const QString& path) { return u'"' + path + u'"'; }

class TextLines : public LineReader {
 public:
  explicit TextLines(QByteArray bytes) : bytes_(std::move(bytes)) {}

  bool next(ListLine& line) override {
    if (ended_) return false;
    if (pos_ >= bytes_.size()) return endAt(0);
    const qsizetype lf = bytes_.indexOf('\n', pos_);
    const qsizetype stop = lf < 0 ? bytes_.size() : lf;
    qsizetype len = stop - pos_;
    // The CR is dropped only in front of an LF; a last line without an LF keeps its CR as text.
    if (lf >= 0 && len > 0 && bytes_[stop - 1] == '\r') --len;  // (3)
    ++number_;
    const qsizetype from = pos_;
    pos_ = lf < 0 ? bytes_.size() : lf + 1;
    // The position already lies behind the empty line, so endAt counts from the line after it. An
    // empty line ends the list even when it is the first one.
    if (len == 0) return endAt(number_);  // (4)
    line.number = number_;
    line.text = common::fromCp1252(QByteArrayView(bytes_).sliced(from, len));
    return true;
  }

  int permille() const override {
    // Measured in bytes: 250 of 1000 bytes read gives 250. An empty file counts as fully read,
    // which also avoids dividing by zero.
    return bytes_.isEmpty() ? 1000 : int(pos_ * 1000 / bytes_.size());
  }

  End end() const override { return end_; }

 private:
  bool endAt(int emptyLine) {
    ended_ = true;
    end_.emptyLine = emptyLine;
    if (emptyLine == 0) return false;
    // Lines after the empty one that hold anything but their line end.
    qsizetype p = pos_;
    while (p < bytes_.size()) {
      const qsizetype lf = bytes_.indexOf('\n', p);
      const qsizetype stop = lf < 0 ? bytes_.size() : lf;
      const qsizetype len = stop - p - (lf >= 0 && stop > p && bytes_[stop - 1] == '\r' ? 1 : 0);
      if (len > 0) ++end_.unread;
      p = lf < 0 ? bytes_.size() : lf + 1;
    }
    return false;
  }

  QByteArray bytes_;
  qsizetype pos_ = 0;
  int number_ = 0;
  bool ended_ = false;
  End end_;
};

}  // namespace

OpenedList openTextList(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return {nullptr, quoted(path) + QStringLiteral(" is a folder, not a list.")};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {nullptr,
            quoted(path) + QStringLiteral(" cannot be read: ") + file.errorString() + u'.'};
  QByteArray bytes = file.readAll();
  // readAll returns what it got even when reading broke off, so the error state is what tells a
  // cut list from a whole one.
  if (file.error() != QFileDevice::NoError)
    return {nullptr,
            quoted(path) + QStringLiteral(" cannot be read: ") + file.errorString() + u'.'};
  if (std::memchr(bytes.constData(), 0, size_t(bytes.size())))  // (1)
    return {nullptr, quoted(path) + QStringLiteral(" holds NUL bytes: it is not a text list (a "
                                                   "binary file, or text in UTF-16).")};
  return {std::make_unique<TextLines>(std::move(bytes)), {}};
}

}  // namespace pricelists
