#pragma once
// PairLineReader: the lines of one interchange file (TQXPair.h), read one at a time so that a file
// of any size is read in bounded memory. Lines are what readPairFile gives, one by one:
//  (1) Windows-1252; a file that starts with the UTF-8 byte-order mark is read as UTF-8 and the
//      mark dropped (an editor saved it so).
//  (2) Ended by CR LF, LF or CR; empty lines are passed over and still counted, so a line's
//      number is its line in the file (1 = the first).
//  (3) A line longer than kMaxLineBytes is kept to that length and marked cut; the rest of it is
//      skipped. No line of the pair comes near it, so a cut line is a line of another file.
//  (4) A file that starts with a UTF-16 byte-order mark or holds a NUL byte is no text of the
//      pair: it is refused (error() says why, notText() is true) when the piece that shows it is
//      read, which for the first piece is before any line is taken; isOpen() is then false.
// The file is only ever opened for reading.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <filesystem>
#include <optional>

#include "tools/TQXPair.h"

namespace tools {

class PairLineReader {
 public:
  static constexpr qsizetype kMaxLineBytes = 64 * 1024;

  // Opens `path` for reading; isOpen() says whether that worked.
  explicit PairLineReader(const std::filesystem::path& path);
  PairLineReader(const PairLineReader&) = delete;
  PairLineReader& operator=(const PairLineReader&) = delete;

  [[nodiscard]] bool isOpen() const { return file_.isOpen(); }
  // True once the file was refused by (4).
  [[nodiscard]] bool notText() const { return notText_; }
  // Why the file could not be opened or read, naming it; empty while all is well.
  [[nodiscard]] const QString& error() const { return error_; }

  // The next line that is not empty; none at the end of the file or once a read failed (error()
  // then says why). *cut is set when the line was cut by (3).
  [[nodiscard]] std::optional<PairFileLine> next(bool* cut = nullptr);

 private:
  bool refill();
  // Refuses the piece just read when (4) says so.
  bool refuseNonText();

  QFile file_;
  QString error_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  bool started_ = false;  // the byte-order mark was looked for
  bool utf8_ = false;
  bool afterCr_ = false;
  bool notText_ = false;  // a LF next belongs to the CR before it
  int number_ = 0;
};

}  // namespace tools
