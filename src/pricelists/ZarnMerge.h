#pragma once
// ZarnMerge: the stock-data supplier's table `STOCK.DBF` merged into a company's stock items, run
// a few hundred rows at a time as ListRun is (ListRun.h), in one save: every row or none.
//
// The table is read where it lies, read-only, without its memo file or index
// (data/foreign_table.h), so the chosen file and its folder stay as they were. It must be named
// exactly "STOCK.DBF" and have the eight fields read: `CODE`, `BARCODE`, `DESC`, `UNIT`,
// `ONORDER`, `STDCOST`, `SELL1`, `INSTOCK`.
//
// Each row whose `CODE` is not blank is merged: the company's item of that `MATCODE` (compared
// blind to the case of a to z and to trailing blanks, as stock codes are) is changed, else one is
// added; a later row of the same code merges into it again. Both get `COYCODE`, `MATCODE` = `CODE`,
// `MATCODECOY`, `BARCODE`, `MATDESC` (`DESC`), `UNITS` (`UNIT`), `ITEMSTOCK` (`ONORDER`), `MATBUY`
// (`STDCOST`), `MATPRICE` (`SELL1`), `NOITEMS` (`INSTOCK`), `MATCOST` 0, `LINENO` 4, `STOCKCODE` =
// `CODE`, `AUTOLOAD` 1, `MATACTIVE` 1; a new item `HASITEMS` 0. A changed item keeps every other
// field, `HASITEMS` among them: it guards the item's prompt and detail rows.
//
//   merging --step()--> merging | merged | failed
//   merged --finish()--> succeeded (committed) | failed
//
// A failed merge has rolled back: nothing of it is stored, and `failure` says which row and why.

#include <QString>
#include <memory>

namespace data {
class Connection;
}

namespace pricelists {

class ListSource;

// The load window's entry for the table: a source without lines, run by the import window.
[[nodiscard]] const ListSource& zarnTable();

// Whether `path` names a file called exactly "STOCK.DBF".
[[nodiscard]] bool isZarnFileName(const QString& path);

enum class ZarnState { kMerging, kMerged, kSucceeded, kFailed };

struct ZarnResult {
  ZarnState state = ZarnState::kMerging;
  int total = 0;     // rows of the table read so far (deleted ones aside)
  int imported = 0;  // rows merged; 0 once the merge failed
  QString failure;
};

class ZarnMerge {
 public:
  // Opens the table at `path` and the company's items, and begins the save. A table that cannot
  // be read or lacks a field ends the merge failed at once, naming the file or the field.
  ZarnMerge(data::Connection& conn, int coyCode, const QString& path);
  ~ZarnMerge();
  ZarnMerge(const ZarnMerge&) = delete;
  ZarnMerge& operator=(const ZarnMerge&) = delete;

  // Merges up to `rows` more rows. REQUIRES: state() is kMerging.
  ZarnState step(int rows);
  // Adds the new items and commits. REQUIRES: state() is kMerged.
  ZarnState finish();

  [[nodiscard]] ZarnState state() const { return result_.state; }
  [[nodiscard]] const ZarnResult& result() const { return result_; }
  // How far the table has been read, 0 to 1000.
  [[nodiscard]] int permille() const;

 private:
  void fail(const QString& why);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  ZarnResult result_;
};

// What the import window says at the end: "Import succeeded. 3 records were imported of  4.".
[[nodiscard]] QString zarnOutcome(const ZarnResult& r);

// Merges the whole table (tests, benchmarks).
ZarnResult mergeZarnTable(data::Connection& conn, int coyCode, const QString& path);

}  // namespace pricelists
