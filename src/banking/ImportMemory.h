#pragma once
// The statement import's memory, `ImpNarr.ini` in the install folder: per narrative the ledger
// account, source and type last accepted with it, and the date of the latest line imported.
//
// A narrative's section is the narrative in single quotes, each inner quote doubled (KOWHAI's
// becomes 'KOWHAI''S'); `Code` and `Source` are quoted the same way and the file reader drops the
// enclosing quotes again. Another program reads the same file, so the form stays as it is.

#include <QDate>
#include <QString>
#include <filesystem>
#include <optional>

namespace banking {

struct NarrativeMemo {
  QString code;    // the ledger account; empty: none remembered
  QString source;  // the source text
  int type = 0;    // the type position, ImportType order
};

class ImportMemory {
 public:
  // The file in the install folder.
  ImportMemory();
  explicit ImportMemory(std::filesystem::path file);

  // What the file holds for `narrative`; none without a section. A missing file is made empty.
  [[nodiscard]] std::optional<NarrativeMemo> recall(const QString& narrative) const;
  // Stores `memo` for `narrative`. A narrative holding ']' or a line break cannot be a section
  // name: it is not remembered and the file stays as it was (false).
  bool remember(const QString& narrative, const NarrativeMemo& memo);

  // The stored last imported date; invalid when none. A missing file is made empty.
  [[nodiscard]] QDate lastDate() const;
  // Moves the stored date on to `date` when that is later.
  void advanceLastDate(const QDate& date);

 private:
  void makeIfMissing() const;
  std::filesystem::path file_;
};

}  // namespace banking
