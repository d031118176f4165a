#pragma once
// Every whole file the program writes (ini files, exports, the backup record, attachments, label
// and report files) reaches the disk through WholeFile: written under a temporary name beside its
// place ("<name>.XXXXXX.part"), every write, the flush, the sync and the close checked, then
// renamed over the old file and the folder synced. Until the rename the old file is untouched; any
// failure removes the temporary file and is reported naming the file. The toolkit's own safe-save
// class can commit a file cut short while it reports success when a late write fails, so it is not
// used.
//
// A WholeFile is a write-only QIODevice, so a writer that wants a device (the PDF writer) writes
// into it. Writes after the first failure are refused; commit() then reports that failure.
//
// States:   closed --open()--> writing --finish()--> finished --replace()--> replaced
//           any state --cancel() or destructor--> temporary file removed, old file as it was
// commit() is finish() then replace(). Several files that must appear together are each finished
// first and then replaced one by one.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <filesystem>
#include <functional>

namespace common {

class WholeFile : public QIODevice {
 public:
  // `path`: where the file ends up; a link there is followed, as a text editor does.
  explicit WholeFile(std::filesystem::path path);
  ~WholeFile() override;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Makes the temporary file beside the target and opens the device write-only; false with
  // error() when it cannot (a folder that is not there is not made).
  bool open();
  // Writes what is buffered to the temporary file; false with error() when a write failed.
  bool flush();
  // Flushes, syncs and closes the temporary file: false with error() (and the temporary file
  // removed) on any failure, or when any write failed before.
  bool finish();
  // REQUIRES: finish() succeeded. Renames the temporary file over the target and syncs the folder.
  // False with error() when the rename fails (the old file stays) or the folder cannot be synced
  // (the new file is in place but may not survive a power cut).
  bool replace();
  // finish() and replace().
  bool commit();
  // Removes the temporary file; the old file stays as it was.
  void cancel();

  // The descriptor of the temporary file while writing (for write-back hints); -1 otherwise.
  int handle() const { return fd_; }
  const std::filesystem::path& target() const { return target_; }
  // "<target>: <why>" after a failure; empty before one.
  const QString& error() const { return error_; }
  // The system's words alone ("No space left on device"), for a message that names the file.
  const QString& reason() const { return reason_; }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool fail(const QString& what, int err);
  bool writeOut(const char* data, size_t size);
  void removeTemp();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool finished_ = false;
  bool failed_ = false;
  QByteArray buffer_;
  QString error_, reason_;
};

// Writes `bytes` as the whole file at `path` through a WholeFile. Returns the empty text on
// success, else why, naming the file; the old file then stays as it was.
[[nodiscard]] QString writeWholeFile(const std::filesystem::path& path, const QByteArray& bytes);

// Puts the complete file `written` (made by a library that writes files itself) in the place of
// `target`: syncs it, renames it over `target` and syncs the folder. Returns the empty text on
// success, else why, naming `target`; `written` is then removed and the old file stays.
[[nodiscard]] QString putInPlace(const std::filesystem::path& written,
                                 const std::filesystem::path& target);

// For tests: the steps of a whole-file write a fault can be injected at. `fault` is asked at each
// step and returns the errno to fail it with, or 0; an empty function (the default) removes it.
enum class WholeFileStep { kCreate, kWrite, kSync, kClose, kRename, kSyncFolder };
void setWholeFileFault(std::function<int(WholeFileStep)> fault);

}  // namespace common
