#pragma once
// A price-list source: the layout of one supplier's or publisher's list, as a mapping from one
// line of it to one stock item. The mapping only reads; the one run (ListRun.h) opens the list,
// hands each line to the mapping, and stores what it read, for a first load and for an update
// alike. A new source is a ListSource with its SourceInfo, listed in Sources.cpp.
//
// What a mapping must hold to:
//  (1) read() is called once per line, in order, and keeps no state between lines: the run keeps
//      whatever lines share (the stock line and group last created).
//  (2) Texts go into ItemRead as the line holds them; the run cuts them at their field widths and
//      makes the keys (MATCODECOY, STOCKCODE) from the code.
//  (3) Every price goes through Reading::price(), which adds GST while the run is asked to and
//      fails the line when the text is no number. After a failure the rest of ItemRead is not read.
//  (4) `prices` are the fields an update changes on an item it finds; a new item takes `fields`,
//      `prices` and `fillBlanks`. `fillBlanks` an update sets on a found item only where it is
//      blank.
//  (5) A line may be passed over (Reading::passOver) or end the list (Reading::endList) rather
//      than become an item; neither is a failure.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/field.h"

namespace data {
class Connection;
}

namespace pricelists {

enum class RunKind { kLoad, kUpdate };

// What the window chose for a run.
struct RunOptions {
  int coyCode = 0;
  QString suppCode;  // `SUPPCODE` of each new item
  int invLine = 0;   // `LINENO` of each new item
  bool addGst = false;
  double gstPercent = 0;     // 0 for a company not registered
  bool createItems = false;  // update: items not in the stock file are added
  // Lists with stock lines and groups: create them (else the items get none).
  bool createLines = true;
  // Lists loaded into one stock line and group the user chose, when `byLineAndGroup`.
  bool byLineAndGroup = false;
  QString line;
  QString group;
  // Lists priced in another currency: each price is multiplied by it; 0 when not asked for.
  double multiplier = 0;
  // Stock exports: the file carries the stock line and group, and the distributor price.
  bool linesAndGroups = false;
  bool distributorPrice = false;
};

using FieldValues = std::vector<std::pair<const data::Field*, QVariant>>;

// What a refusal names a line's prices by (Reading::price).
inline const QString kRetailPrice = QStringLiteral("retail price");
inline const QString kBuyPrice = QStringLiteral("buy price");
inline const QString kTradePrice = QStringLiteral("trade price");

// One line as a mapping read it.
struct ItemRead {
  QString code;        // the item code as read (`MATCODE`)
  FieldValues fields;  // `Materials` fields a new item takes from the line, beyond the common ones
  FieldValues prices;  // (4)
  FieldValues fillBlanks;  // (4)
  FieldValues side;        // the source's own row for this line (RunCompanion); empty: none
  struct LineAndGroup {
    QString line;  // `CNTRLCODE` of the stock line
    QString group;
    QString lineDesc;
    QString groupDesc;
  };
  std::optional<LineAndGroup> create;  // a stock line and group to make before the item
  // Not blank: a new item gets it as its extras prompt (a `StkItems` row, `HASITEMS` 1).
  QString prompt;
};

// The reading of one line: the run's options, and the first reason the line was refused.
class Reading {
 public:
  Reading(const RunOptions& options, RunKind kind) : options_(options), kind_(kind) {}

  [[nodiscard]] const RunOptions& options() const { return options_; }
  [[nodiscard]] RunKind kind() const { return kind_; }
  [[nodiscard]] bool updating() const { return kind_ == RunKind::kUpdate; }

  // The price in `text`, named `what` in a refusal ("buy price"): an empty field is 0; with GST
  // asked for, price + price x rate / 100, not rounded (the field rounds it when stored).
  double price(const QString& what, QStringView text);
  // The number in `text` as price() reads it, without GST.
  double number(const QString& what, QStringView text);
  // A field the reader decides on without storing it ("stock status"), named for the layout
  // (ListLayout.h); it reads nothing.
  void note(const QString& what, QStringView text) {
    if (probe_) probe_->push_back({what, text.toString()});
  }
  // Makes this a layout probe: prices and numbers read 0 and fail nothing, and every named read
  // is told to `seen` (what, text), which must outlive the reading.
  void probeInto(std::vector<std::pair<QString, QString>>* seen) { probe_ = seen; }
  // Refuses the line; the first reason given is kept.
  void fail(const QString& reason);
  // (5): the line stores nothing and the run goes on; `reason` (a blank code, a price of 0) is
  // noted.
  void passOver(const QString& reason) { passOver_ = reason; }
  // (5): the list ends before this line, as at the end of the file.
  void endList() { endsList_ = true; }
  // What the window says first of a refused line, in place of the source's failure message.
  void setHeadline(const QString& headline) { headline_ = headline; }
  [[nodiscard]] const QString& headline() const { return headline_; }

  [[nodiscard]] bool failed() const { return !reason_.isEmpty(); }
  [[nodiscard]] const QString& reason() const { return reason_; }
  [[nodiscard]] bool passedOver() const { return !passOver_.isEmpty(); }
  [[nodiscard]] const QString& passOverReason() const { return passOver_; }
  [[nodiscard]] bool endsList() const { return endsList_; }

 private:
  const RunOptions& options_;
  RunKind kind_;
  QString reason_;
  QString passOver_;
  bool endsList_ = false;
  QString headline_;
  std::vector<std::pair<QString, QString>>* probe_ = nullptr;
};

// What a source keeps beside the stock items (the retailer's price breaks, its supplier record),
// inside the run's save, which names `VOLTAROSPL` and `CBSupp` for it. One is made per run; the run
// calls begin() once its save is open, line() for each line that gave an item (before the item is
// stored) and end() before it commits. Each throws data::Error on a table fault and RunRefused to
// end the run failed with that reason.
struct RunRefused {
  QString reason;
};

class RunCompanion {
 public:
  virtual ~RunCompanion() = default;
  virtual void begin() = 0;
  virtual void line(const ItemRead& item) = 0;
  virtual void end() = 0;
};

// Which options box of the windows a source uses.
enum class SourceOptions {
  kNone,
  kLinesAndGroups,
  kImportDivision,
  kPluvoLines,    // the choice of lines and groups, in the Pluvo/Korimart box
  kMultiplier,    // the currency multiplier of the retailer's main list
  kOwnExport,     // the file's lines and groups, and its distributor price
  kLineFromName,  // "Create line and matching group"
};

// How an update finds an item: by `STOCKCODE` (code + "-" + the suffix), or by the company's
// `MATCODE` (the stock exports, whose items carry no suffix of their own, and the retailer's
// lists).
enum class ItemKey { kStockCode, kMatCode };

struct SourceInfo {
  QString name;    // in messages: "Praxton"
  QString suffix;  // the item-code suffix of `STOCKCODE`: "PX"
  bool needsSupplier = true;
  bool addsGst = true;    // the GST tick applies to its prices
  bool book = false;      // a book publisher's list (book mode)
  int headingLines = 0;   // lines before the first product, dropped
  bool passOver = false;  // update: an item neither found nor created is passed over (else the
                          // update stops there)
  SourceOptions options = SourceOptions::kNone;
  ItemKey key = ItemKey::kStockCode;
  QString progress{};                // load: the status line after each step; %1 is the lines read
  bool emptyListSucceeds = false;    // a list with no product line is a run that changed nothing
  bool loadsEmptyStockOnly = false;  // a load refuses a company that has stock items
  bool writesPrompts = false;        // its new items may carry an extras prompt
  QString loadFailure;               // "Importing of Praxton stock list failed."
  QString updateFailure;             // "Updating of Praxton price list failed."; empty: no update
};

class ListSource {
 public:
  explicit ListSource(SourceInfo info) : info_(std::move(info)) {}
  virtual ~ListSource() = default;
  ListSource(const ListSource&) = delete;
  ListSource& operator=(const ListSource&) = delete;

  [[nodiscard]] const SourceInfo& info() const { return info_; }
  // Reads `line` into `out` (1)-(5); a refused line is told to `r`.
  virtual void read(Reading& r, const QString& line, ItemRead& out) const = 0;

  // Why a run of this source cannot start (the window shows it and starts nothing); empty when it
  // can. Throws data::Error.
  [[nodiscard]] virtual QString refusal(data::Connection& /*conn*/, RunKind /*kind*/,
                                        const RunOptions& /*options*/) const {
    return {};
  }
  // The run's companion, or null when the source keeps nothing beside the items.
  [[nodiscard]] virtual std::unique_ptr<RunCompanion> companion(data::Connection& /*conn*/,
                                                                RunKind /*kind*/,
                                                                const RunOptions& /*o*/) const {
    return nullptr;
  }

 private:
  SourceInfo info_;
};

}  // namespace pricelists
