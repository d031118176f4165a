#pragma once
// ListRun: one load or update of the stock file from a price list, run a few lines at a time so
// that the window stays responsive and can be cancelled. It reads the list through a LineReader
// and each line through the source's mapping (ListSource.h), and stores what it read in one
// data::Transaction: every item of the list, or none.
//
// Load (a first load into an empty stock file): each line becomes a new `Materials` row with the
// common fields below, the mapping's fields and prices; the stock line and group it names are made
// first when it names one to create (stock/StockLineRules.h), each only when the line or group
// differs from the previous line's.
// Update: each line's item is found by its `STOCKCODE`, item code + "-" + the source's suffix
// (or by the company's `MATCODE` where the source says so, SourceInfo::key), compared blind to the
// case of a to z and to trailing blanks. Found: only its prices change, and the fields it holds
// blank that the line fills (ItemRead::fillBlanks).
// Not found: with `createItems` it is added as a load adds it, with its code upper-cased (and
// then found by later lines); otherwise the update stops there, or passes the line over when the
// source says so (SourceInfo::passOver).
//
// Common fields of a new item: `COYCODE`, `MATCODE` (the code; upper-cased by an update),
// `MATCODECOY` and `STOCKCODE` (stock/StockKeys.h), `SUPPCODE`, `LINENO` (the options),
// `MATACTIVE` 1, `AUTOLOAD` 1, `HASITEMS` 0, `MATNUM` 0, `ITEMSTOCK` 0. Texts are cut at their
// fields' widths.
//
// A line the mapping passes over stores nothing and is noted; a line that ends the list ends it as
// the end of the file does. A source with a companion (ListSource.h: the retailer's price breaks
// and supplier record) has it write inside the same save, which then also names `VOLTAROSPL` and
// `CBSupp`; so does a new item's extras prompt (its `StkItems` row), for a source that writes them.
//
// States (the call behind each arrow):
//
//   reading --step()--> reading | read (the list has ended) | failed
//   read --finish()--> completed (committed) | failed
//   reading|read --cancel()--> cancelled
//
// A run that ends failed or cancelled has rolled its save back: nothing of it is stored. It fails
// on a file that cannot be read, a list with no product line, a line the mapping refuses, an item
// code that is empty or longer than `MATCODE`, an item or a stock line or group that cannot be
// stored, and (update, stopping) an item neither found nor created; failure() says which line,
// which item and why. No message is shown: the window reads the result.
//
// The connection must outlive the run; no other save may begin on it while the run is open (the
// run's save is the process's one outermost save). Destroying an unfinished run rolls it back.

#include <QString>
#include <memory>
#include <vector>

#include "pricelists/ListFile.h"
#include "pricelists/ListSource.h"

namespace data {
class Connection;
}

namespace pricelists {

enum class RunState { kReading, kRead, kCompleted, kFailed, kCancelled };

struct RunResult {
  RunState state = RunState::kReading;
  int linesRead = 0;  // product lines handed to the mapping
  int stored = 0;     // items added or changed
  int added = 0;      // of which new
  struct PassedLine {
    int line = 0;
    QString code;
    QString reason;
  };
  std::vector<PassedLine> passed;  // update lines passed over
  LineReader::End end;             // where the list ended, once read
  int failedLine = 0;              // the line the run failed or was cancelled at; 0: none
  QString failure;                 // why, naming line and item ("Line 3, item AB1: ...")
  QString headline;                // of a refused line, said before the source's message
};

class ListRun {
 public:
  // Opens `path` as a text list, the tables, and begins the run's save. A list that cannot be
  // read, a table that cannot be opened or a save that cannot begin ends the run failed at once.
  ListRun(data::Connection& conn, const ListSource& source, RunKind kind, RunOptions options,
          const QString& path);
  // The same over lines from `reader`.
  ListRun(data::Connection& conn, const ListSource& source, RunKind kind, RunOptions options,
          std::unique_ptr<LineReader> reader);
  ~ListRun();
  ListRun(const ListRun&) = delete;
  ListRun& operator=(const ListRun&) = delete;

  // Reads and stores up to `lines` more lines. REQUIRES: state() is kReading.
  RunState step(int lines);
  // Commits the save. REQUIRES: state() is kRead.
  RunState finish();
  // Rolls the save back and ends the run cancelled. Does nothing once the run has ended.
  void cancel();

  [[nodiscard]] RunState state() const { return result_.state; }
  [[nodiscard]] const RunResult& result() const { return result_; }
  // How far the list has been read, 0 to 1000.
  [[nodiscard]] int permille() const;

 private:
  void begin(std::unique_ptr<LineReader> reader);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  RunResult result_;
};

// Whether company `coyCode` has any stock item. Throws data::Error.
[[nodiscard]] bool companyHasItems(data::Connection& conn, int coyCode);

// Runs a whole list through `run` (tests, benchmarks) and returns its result.
RunResult runToEnd(ListRun& run);

}  // namespace pricelists
