#pragma once
// The lines of a price list, as a run reads them one at a time. A LineReader hands out the lines
// of the list up to its end; a source's mapping (ListSource.h) makes each one an item.
//
// Text lists (openTextList):
//  (1) The file is read whole when it is opened; a file holding a NUL byte is not a text list
//      (a binary file, or text in UTF-16) and is refused whole.
//  (2) Bytes are Windows-1252, one character per byte, so a fixed-width layout's byte columns are
//      the text's character positions.
//  (3) A line ends at LF; a CR just before it belongs to the line end. A CR elsewhere is text.
//  (4) The list ends at the end of the file or at its first empty line; the lines with text after
//      that line are counted, not read (end()). A last line without its LF is read.

#include <QString>
#include <memory>

namespace pricelists {

struct ListLine {
  int number = 0;  // the file's line number, from 1
  QString text;    // without its line end
};

class LineReader {
 public:
  virtual ~LineReader() = default;

  // The next line of the list into `line`; false once the list has ended (and every call after).
  [[nodiscard]] virtual bool next(ListLine& line) = 0;
  // How much of the list has been read, 0 to 1000, for a progress bar.
  [[nodiscard]] virtual int permille() const = 0;

  // Where the list ended. REQUIRES: next() returned false.
  struct End {
    int emptyLine = 0;  // the empty line that ended it; 0 when the file did
    int unread = 0;     // lines holding text after that empty line
  };
  [[nodiscard]] virtual End end() const = 0;
};

// A text list at `path`, or why it cannot be read (the message names the file): a folder, a file
// that is missing or unreadable, or one that is not text (1).
struct OpenedList {
  std::unique_ptr<LineReader> reader;  // null when `error` is set
  QString error;
};
[[nodiscard]] OpenedList openTextList(const QString& path);

}  // namespace pricelists
