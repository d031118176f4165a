#pragma once
// stock::PubList: the publisher list `PubList.txt` of the data folder, one publisher a line
// (clothing mode: one brand a line), Windows-1252 text shared with other programs. The stock
// window offers its lines in the publisher drop-down and, in book mode, adds a publisher typed at
// a save that the list does not hold.
//
// Invariants:
//  (1) A line of the file is never lost: a rewrite writes the names added, newest first, then
//      every line the file holds at that moment, blank ones and those after them included.
//  (2) The file is rewritten only when a name was added, and whole or not at all (written beside
//      it and renamed), so a failed write leaves it as it was.

#include <QString>
#include <QStringList>
#include <filesystem>

namespace stock {

class PubList {
 public:
  // The list of `folder`'s `PubList.txt` (its name in any letter case); empty when there is none
  // or it cannot be read.
  [[nodiscard]] static PubList read(const std::filesystem::path& folder);

  // What the drop-down offers: the names added, newest first, then the file's lines up to the
  // first one that is blank after trimming.
  [[nodiscard]] QStringList offered() const { return added_ + fileNames_; }
  // True when `name` equals a line of the file or a name added, exactly.
  [[nodiscard]] bool contains(const QString& name) const;
  // Puts `name` at the top of the list unless it is empty or contained; true when added.
  bool add(const QString& name);
  [[nodiscard]] bool hasAdditions() const { return !added_.isEmpty(); }

  // Rewrites the file in `folder` (1, 2); does nothing without additions. Returns why it could
  // not, empty on success; the file is then unchanged.
  [[nodiscard]] QString write(const std::filesystem::path& folder) const;

 private:
  QStringList fileLines_;  // every line as read, without line ends
  QStringList fileNames_;  // the offered part of fileLines_
  QStringList added_;      // newest first
};

}  // namespace stock
