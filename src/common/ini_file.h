#pragma once
// One ini file of settings: sections of `key=value` lines, in Windows-1252 because other programs
// share these files. Every read names a default, returned when the file, section or key is missing
// or the value does not read as the asked type. Every write goes to disk at once (the folder is
// made when missing; the file is replaced whole, so a crash leaves the old or the new file, never
// half of one) and keeps the rest of the file as it was.
//
// Rules of the format, as the platform's own ini functions keep them:
//  (1) Section and key names are case-blind (Windows-1252 letters, accents included). A write to
//      an existing key or section keeps the spelling found in the file.
//  (2) Blanks around names and values are not part of them. A value in matching quotes ("..." or
//      '...') is read without them.
//  (3) Text is Windows-1252 on disk: a character the code page cannot hold is written as '?'.
//      Settings text is names, codes, dates and folder paths typed on this machine; the other
//      programs that read the same files could not hold such a character either, so storing the
//      nearest thing keeps the files shared. A caller storing a path it must find again can check
//      fitsCp1252() first.
//  (4) Lines end in CR LF when written; LF or CR alone is read too.
//  (5) Integers and booleans are decimal text; a boolean is written 1 or 0 and reads 0 or 1 (any
//      other integer: true) or True/False in any case. Floats use a full stop, up to 15
//      significant digits. Dates are the short date "d/mm/yyyy" (format.h); an empty date is
//      written as an empty value.
//  (6) A write changes the one line its key is read from (the last, when a key is there twice),
//      or adds one; erasing removes every line of the key. Every other line stays as it was:
//      comments, blank lines, lines without '=' and lines this class does not read.
//  (7) A file that cannot be read whole is unreadable: one that cannot be opened, that starts
//      with a UTF-16 byte order mark or that holds a NUL byte (the parser stops at it). It reads
//      as empty and is never written, since writing it back would drop whatever was not read;
//      lastError() says so. A UTF-8 byte order mark is kept and skipped.
//
// The file is read again whenever it changed on disk since this object last saw it, so two
// objects on one file (or another process) never see stale settings or undo each other's writes.
// One thread at a time per object.

#include <QDate>
#include <QString>
#include <QStringView>
#include <filesystem>
#include <functional>
#include <memory>

namespace common {

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] bool exists() const;

  [[nodiscard]] bool hasSection(QStringView section) const;
  [[nodiscard]] bool hasKey(QStringView section, QStringView key) const;

  [[nodiscard]] QString readString(QStringView section, QStringView key,
                                   const QString& def = QString()) const;
  [[nodiscard]] int readInteger(QStringView section, QStringView key, int def) const;
  [[nodiscard]] double readFloat(QStringView section, QStringView key, double def) const;
  [[nodiscard]] bool readBool(QStringView section, QStringView key, bool def) const;
  [[nodiscard]] QDate readDate(QStringView section, QStringView key,
                               const QDate& def = QDate()) const;

  // Each returns false, leaving the file as it was, when the file is unreadable (7) or cannot be
  // written, or when the names or value cannot be stored in one line: a section holding ']' or a
  // line break, an empty key or one holding '=' or a line break, a value holding a line break, a
  // NUL anywhere.
  bool writeString(QStringView section, QStringView key, QStringView value);
  bool writeInteger(QStringView section, QStringView key, int value);
  bool writeFloat(QStringView section, QStringView key, double value);
  bool writeBool(QStringView section, QStringView key, bool value);
  bool writeDate(QStringView section, QStringView key, const QDate& value);

  // Removes the key; its section stays, if only as a header. True when the key is absent
  // afterwards, also when it never was there; false when the file is unreadable (7) or could not
  // be written.
  bool eraseKey(QStringView section, QStringView key);
  // Removes the section: its header and every line up to the next header, each block of it when
  // it is there twice. True when it is absent afterwards; false as for eraseKey.
  bool eraseSection(QStringView section);

  // Makes the writes and erasures `edit` makes through this object one write of the file: they
  // are kept in memory (the file is not read again meanwhile) and, when `edit` returns true and
  // each of them succeeded, written at its end in one replacement of the file. Otherwise nothing
  // is written and the next read sees the file as it is on disk. False when nothing was written
  // for a failure: `edit` returned false, a write refused (lastError() says why) or the file could
  // not be written.
  bool writeAtOnce(const std::function<bool()>& edit);

  // Why the file cannot be read whole (7), in one sentence naming it; empty when it can, or when
  // it is missing. A reader that must not go on silently with empty settings asks this.
  [[nodiscard]] QString readError() const;

  // Why the last write or erase on this object failed: one sentence for the user that names the
  // file and, for an unreadable one, what is wrong with it. Empty after one that succeeded.
  [[nodiscard]] const QString& lastError() const;

 private:
  struct Impl;
  std::filesystem::path path_;
  std::unique_ptr<Impl> impl_;
};

// The ini file `name` in the program folder (folders.h), such as "TQXCash.ini" or "TQXRpts.ini".
[[nodiscard]] IniFile programIni(const char* name);

// True the first time it is asked about `file` in this run, false afterwards. Settings written at
// every close (window positions) fail at every close once their file is unreadable; a window
// asks this before telling the user, so the message comes once per file per run.
[[nodiscard]] bool firstFaultOf(const std::filesystem::path& file);

}  // namespace common
