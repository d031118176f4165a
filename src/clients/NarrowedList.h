#pragma once
// NarrowedList: the rows of a data::Query as a grid source (ui/grid_source.h), all of them or
// narrowed to those a test keeps, without running the query again. A picker whose user types one
// more letter of the same search narrows the rows it shows: no row it left out can match the
// longer text, so the answer is the query's own, in a fraction of the time a run over every row
// of a large table takes.
//
// The query is borrowed and must outlive the source. After the query was opened again, call
// showAll(); narrow() and the getters read the rows the query holds.

#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <vector>

#include "ui/grid_source.h"

namespace data {
class Query;
}

namespace clients {

class NarrowedList : public ui::GridSource {
  Q_OBJECT

 public:
  NarrowedList(data::Query& query, QObject* parent);

  // Every row of the query, in its order; the cursor on the first.
  void showAll();
  // Keeps, of the rows shown, those for which `keep(queryRow)` holds; the cursor on the first.
  void narrow(const std::function<bool(int queryRow)>& keep);
  // The query's row under the cursor; -1 when no row is shown.
  [[nodiscard]] int currentQueryRow() const;

  QStringList fields() const override;
  int rowCount() const override { return int(rows_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

 private:
  void shown();

  data::Query& query_;
  std::vector<int> rows_;  // the query's rows shown, in order
  int current_ = -1;
};

// True when `text` begins with `prefix`, the letters a to z matching either case and every other
// character only itself: what UPPER(field) LIKE UPPER('prefix%') answers for a prefix without
// wildcards.
[[nodiscard]] bool beginsCaseBlind(QStringView text, QStringView prefix);

}  // namespace clients
