/*
 * Carries a price list into the stock tables as one transaction. The constructors open list and
 * tables, step() reads a batch of lines and passes them to Impl::handle, which adds, changes or
 * passes over an item, and finish() commits once the list has ended. Until then nothing is kept: a
 * failed line or cancel() rolls back what the run wrote. An update finds items through `byKey`,
 * filled before the first line and extended as items are added. Failures are reported in
 * `result_`, whose state decides which calls still have an effect.
 */
#include "pricelists/ListRun.h"

#include <QHash>
#include <utility>

#include "data/connection.h"
#include "data/error.h"
#include "data/field.h"
#include "data/query.h"
#include "data/record_pass.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Materials.h"
#include "data/tables/StckGrp.h"
#include "data/tables/StkItems.h"
#include "data/tables/StkLine.h"
#include "data/tables/VOLTAROSPL.h"
#include "data/transaction.h"
#include "stock/StockKeys.h"
#include "stock/StockLineRules.h"

namespace pricelists {

namespace CBSupp = data::tables::CBSupp;
namespace Materials = data::tables::Materials;
namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;
namespace StkItems = data::tables::StkItems;
namespace VOLTAROSPL = data::tables::VOLTAROSPL;

namespace {

// The letters a to z as A to Z, as the item keys compare.
QString folded(QString s) {
  // Letters outside a to z stay as they are, so "é" and "É" remain different keys.
  for (QChar& c : s)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return s;
}

QString withoutTrailingBlanks(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}

// A text value cut at its field's width; other values as they are.
QVariant fitted(const data::Field& f, const QVariant& v) {
  // A text longer than its field is shortened without notice; numbers pass unchanged whatever the
  // field's type.
  if (f.type != 'C' || v.typeId() != QMetaType::QString) return v;
  return v.toString().left(f.width);
}

// Rows an update walks forward to the next item rather than jumping to it.
constexpr uint32_t kShortWalk = 8;

// A failure that ends the run, with the line it happened on.
struct LineFailure {
  QString reason;
};

}  // namespace

// Holds what a run keeps between calls to step(). Connection and source are references and must
// outlive the run.
struct ListRun::Impl {
  Impl(data::Connection& c, const ListSource& s, RunKind k, RunOptions o)
      : conn(c), source(s), kind(k), options(std::move(o)) {}

  void open();
  void readItemKeys();
  [[nodiscard]] QString keyOf(const QString& code) const;
  bool handle(const ListLine& line, RunResult& result);
  void makeLineAndGroup(const ItemRead::LineAndGroup& lg, QString& group);
  void insert(const ItemRead& item, const QString& code, const QString& group);
  void change(uint32_t recno, const ItemRead& item);
  void addPrompt(const QString& matCode, const QString& text);

  data::Connection& conn;
  const ListSource& source;
  RunKind kind;
  RunOptions options;
  std::unique_ptr<LineReader> reader;
  // Declared before the tables and the companion: members are destroyed in reverse order, so those
  // go before the transaction they wrote in.
  std::unique_ptr<data::Transaction> txn;
  std::unique_ptr<data::Table> items;
  std::unique_ptr<data::Table> prompts;  // `StkItems`, opened at the first prompt
  std::unique_ptr<RunCompanion> companion;
  QHash<QString, uint32_t> byKey;  // update: the folded key (keyOf) -> record number
  // These two names save a look-up per line when neighbouring items share a line and group. They
  // hold the texts as cut to their fields' widths.
  QString lineMade;                // the stock line and group the previous line made or found
  QString groupMade;
  int lastLine = 0;
  QString lastCode;  // the item code of that line, once read
  QString headline;  // of the line refused
  bool headingRead = false;
};

// The order matters: item keys are read first, the companion is made next because its presence
// decides which tables the transaction names, and the tables are opened inside that transaction.
void ListRun::Impl::open() {
  if (kind == RunKind::kUpdate) readItemKeys();
  companion = source.companion(conn, kind, options);
  // A line may add its stock line and group after items are written: both come first in the order.
  // The prompt rows and the companion's tables are named only by the sources that write them.
  const bool prompting = source.info().writesPrompts;
  // Whether there is a companion and whether prompts are written gives four table lists. A source
  // that fills `prompt` without writesPrompts would write to a table its transaction does not
  // name.
  if (companion && prompting)
    txn = std::make_unique<data::Transaction>(
        conn, std::initializer_list<data::TableName>{StkLine::kTable, StckGrp::kTable,
                                                     Materials::kTable, StkItems::kTable,
                                                     VOLTAROSPL::kTable, CBSupp::kTable});
  else if (companion)
    txn = std::make_unique<data::Transaction>(
        conn,
        std::initializer_list<data::TableName>{StkLine::kTable, StckGrp::kTable, Materials::kTable,
                                               VOLTAROSPL::kTable, CBSupp::kTable});
  else if (prompting)
    txn = std::make_unique<data::Transaction>(
        conn, std::initializer_list<data::TableName>{StkLine::kTable, StckGrp::kTable,
                                                     Materials::kTable, StkItems::kTable});
  else
    txn = std::make_unique<data::Transaction>(
        conn, std::initializer_list<data::TableName>{StkLine::kTable, StckGrp::kTable,
                                                     Materials::kTable});
  items = std::make_unique<data::Table>(conn, Materials::kTable);
  items->open();
  // A load only adds: its rows go to file and index together, the keys of each tag in order.
  if (kind == RunKind::kLoad) items->beginAppends();
  if (companion) companion->begin();
}

// One pass over the company's items rather than a look-up per line: `STOCKCODE` has no tag.
void ListRun::Impl::readItemKeys() {
  // The key is the item code or the stock code, as the source asks; keyOf must build the same kind
  // of key from a list line.
  const bool byCode = source.info().key == ItemKey::kMatCode;
  data::RecordPass pass(conn, Materials::kTable,
                        {Materials::COYCODE, byCode ? Materials::MATCODE : Materials::STOCKCODE});
  // Each part collects into its own vector, so parts do not touch each other's data, and joining
  // them in part order afterwards restores the record order.
  std::vector<std::vector<std::pair<QString, uint32_t>>> parts(pass.parts());
  pass.run([&](unsigned part, const data::RecordPass::Record& r) {
    // Values are numbered as in the column list above: 0 is the company, 1 the key.
    if (r.asInteger(0) != options.coyCode) return;
    parts[part].emplace_back(folded(r.asString(1).trimmed()), r.recNo());
  });
  // The first item in record order wins, as a look-up in stored order finds it.
  for (const auto& part : parts)
    for (const auto& [key, recno] : part)
      if (!key.isEmpty() && !byKey.contains(key)) byKey.insert(key, recno);
}

// The key an update finds `code`'s item by, folded as the look-up compares.
QString ListRun::Impl::keyOf(const QString& code) const {
  // " ab1 " becomes "AB1", the form in which readItemKeys stored the item's code.
  if (source.info().key == ItemKey::kMatCode) return folded(code.trimmed());
  return folded(stock::stockCode(code, source.info().suffix));
}

// Makes sure the stock line and group exist and returns in `group` the name cut to its field,
// which insert() then stores in the item. A row that is there already is no failure; another
// refusal ends the run.
void ListRun::Impl::makeLineAndGroup(const ItemRead::LineAndGroup& lg, QString& group) {
  // Cut before comparing, so two names that differ only beyond the field's width count as the same
  // line.
  const QString line = lg.line.left(StkLine::CNTRLCODE.width);
  group = lg.group.left(StckGrp::STKGRP.width);
  if (line != lineMade) {
    // A refusal means the line is there already, or cannot be: no code.
    const stock::AddedRow added = stock::addStockLine(conn, options.coyCode, line, lg.lineDesc);
    if (added.refusal != stock::LineRefusal::kNone &&
        added.refusal != stock::LineRefusal::kDuplicate)
      throw LineFailure{QStringLiteral("could not create stock line record")};
    lineMade = line;
    // A group belongs to its stock line: the same group name under a new line has to be made
    // again.
    groupMade.clear();
  }
  // Also leaves here for an empty group right after a new line, so no nameless group is made.
  if (group == groupMade) return;
  stock::GroupValues values;
  values.code = group;
  values.description = lg.groupDesc;
  const stock::AddedRow added =
      stock::addStockGroup(conn, options.coyCode, stock::lineKey(line, options.coyCode), values);
  if (added.refusal != stock::LineRefusal::kNone && added.refusal != stock::LineRefusal::kDuplicate)
    throw LineFailure{QStringLiteral("could not create stock group record")};
  groupMade = group;
}

// Writes one new item. The order of the writes is the rule: defaults first, then the list's
// fields, prices and blank-fillers, and a later value replaces an earlier one for the same field.
// A source can thus override the supplier, stock code or active flag set here.
void ListRun::Impl::insert(const ItemRead& item, const QString& code, const QString& group) {
  const bool update = kind == RunKind::kUpdate;
  const QString matCode = update ? stock::storedMatCode(code) : code;
  const QString stockCode = stock::stockCode(matCode, source.info().suffix);
  auto row = data::appendRow(*items);
  row.set(Materials::COYCODE, options.coyCode);
  row.set(Materials::MATCODE, matCode);
  row.set(Materials::MATCODECOY, stock::matCodeCoy(code, options.coyCode));
  row.set(Materials::STOCKCODE, stockCode);
  row.set(Materials::SUPPCODE, options.suppCode.left(Materials::SUPPCODE.width));
  row.set(Materials::MATACTIVE, 1);
  row.set(Materials::AUTOLOAD, 1);
  row.set(Materials::HASITEMS, 0);
  row.set(Materials::MATNUM, 0);
  row.set(Materials::ITEMSTOCK, 0);
  row.set(Materials::LINENO, options.invLine);
  for (const auto& [field, value] : item.fields) row.set(*field, fitted(*field, value));
  for (const auto& [field, value] : item.prices) row.set(*field, fitted(*field, value));
  for (const auto& [field, value] : item.fillBlanks) row.set(*field, fitted(*field, value));
  // The item carries the group as it was made.
  if (item.create) row.set(Materials::STKGROUP, group);
  const bool prompt = !item.prompt.trimmed().isEmpty();
  // Set after the list's values, so a prompt that is not blank marks the item whatever they hold.
  if (prompt) row.set(Materials::HASITEMS, 1);
  row.post();
  // Needed for a list that names a new item twice: the second line then finds this row and changes
  // it instead of adding another. It must follow post(), when the row has its record number.
  if (update) byKey.insert(keyOf(matCode), items->recno());
  if (prompt) addPrompt(matCode, item.prompt);
}

// The row the stock window's extras prompt box writes.
void ListRun::Impl::addPrompt(const QString& matCode, const QString& text) {
  // Opened at the first prompt and kept open, so a list without prompts does not open the table at
  // all.
  if (!prompts) {
    prompts = std::make_unique<data::Table>(conn, StkItems::kTable);
    prompts->open();
  }
  auto row = data::appendRow(*prompts);
  row.set(StkItems::COYCODE, options.coyCode);
  row.set(StkItems::STKCODE, matCode.left(StkItems::STKCODE.width));
  row.set(StkItems::ITEMCODE, matCode.left(StkItems::ITEMCODE.width));
  row.set(StkItems::MATCODECOY, stock::matCodeCoy(matCode, options.coyCode));
  row.set(StkItems::ITEMDESC, text.left(StkItems::ITEMDESC.width));
  row.set(StkItems::ITEMPRICE, 0);
  row.set(StkItems::BARCODE, QString());
  row.set(StkItems::SOLD, 0);
  row.post();
}

// Writes the list's prices to an existing item and fills its blank fields. `item.fields` is not
// used here, so description, units and the like stay as the company has them.
void ListRun::Impl::change(uint32_t recno, const ItemRead& item) {
  // A list mostly comes in the order it was loaded in: a step or two forward reads from the
  // table's cache, where a jump reads the record count and the record again.
  const uint32_t here = items->recno();
  // From record 10 to 13 the table is stepped three times; to 40 it jumps. The test recno > here
  // comes first because the difference is unsigned and would wrap round for a record further back.
  if (here != 0 && recno > here && recno - here <= kShortWalk) {
    while (!items->eof() && items->recno() < recno) items->next();
  }
  // Serves the long way and also a walk that ended elsewhere, for instance at the end of the
  // table, so the edit below cannot hit another item's row.
  if (items->recno() != recno) items->gotoBookmark({recno});
  auto row = data::editRow(*items);
  for (const auto& [field, value] : item.prices) row.set(*field, fitted(*field, value));
  for (const auto& [field, value] : item.fillBlanks)
    if (items->asString(*field).trimmed().isEmpty()) row.set(*field, fitted(*field, value));
  row.post();
}

// True when the line ends the list.
bool ListRun::Impl::handle(const ListLine& line, RunResult& result) {
  // Nothing is written until the reader's verdict has been checked, in this order: a failure, the
  // end of the list, a line passed over.
  ItemRead item;
  Reading reading(options, kind);
  source.read(reading, line.text, item);
  // Stored before anything below can throw, so the failure message can name the item.
  lastCode = item.code;
  if (reading.failed()) {
    headline = reading.headline();
    throw LineFailure{reading.reason()};
  }
  if (reading.endsList()) return true;
  if (reading.passedOver()) {
    result.passed.push_back({line.number, item.code.trimmed(), reading.passOverReason()});
    return false;
  }
  // Blanks at the end do not count towards the length limit; leading ones stay and do.
  const QString code = withoutTrailingBlanks(item.code);
  if (code.trimmed().isEmpty()) throw LineFailure{QStringLiteral("the item code is empty")};
  // Refused and not cut, since cutting could make two different items share one code.
  if (code.size() > Materials::MATCODE.width)
    throw LineFailure{
        QStringLiteral("the item code is longer than %1 characters").arg(Materials::MATCODE.width)};
  // Called before the item is looked up, so the companion also gets lines that are then passed
  // over as not in the stock file, but none the reader itself passed over.
  if (companion) companion->line(item);
  if (kind == RunKind::kLoad) {
    QString group;
    // Comes before insert(), which needs the group name this fills in.
    if (item.create) makeLineAndGroup(*item.create, group);
    insert(item, code, group);
    ++result.stored;
    ++result.added;
    return false;
  }
  // A changed item counts as stored but not as added. A load does not reach this look-up and adds
  // a row for each line it accepts.
  if (const auto found = byKey.constFind(keyOf(code)); found != byKey.constEnd()) {
    change(*found, item);
    ++result.stored;
    return false;
  }
  if (options.createItems) {
    QString group;
    if (item.create) makeLineAndGroup(*item.create, group);
    insert(item, code, group);
    ++result.stored;
    ++result.added;
    return false;
  }
  const QString why = QStringLiteral("it is not in the stock file");
  // Without passOver, one unknown item ends the run, and the changes made so far are rolled back.
  if (!source.info().passOver) throw LineFailure{why};
  result.passed.push_back({line.number, code.trimmed(), why});
  return false;
}

// A list that cannot be opened does not throw: the run is left in the failed state without a
// reader, and step() and finish() just return that state.
ListRun::ListRun(data::Connection& conn, const ListSource& source, RunKind kind, RunOptions options,
                 const QString& path)
    : impl_(std::make_unique<Impl>(conn, source, kind, std::move(options))) {
  OpenedList list = openTextList(path);
  if (!list.reader) {
    result_.state = RunState::kFailed;
    result_.failure = list.error;
    return;
  }
  begin(std::move(list.reader));
}

ListRun::ListRun(data::Connection& conn, const ListSource& source, RunKind kind, RunOptions options,
                 std::unique_ptr<LineReader> reader)
    : impl_(std::make_unique<Impl>(conn, source, kind, std::move(options))) {
  begin(std::move(reader));
}

void ListRun::begin(std::unique_ptr<LineReader> reader) {
  impl_->reader = std::move(reader);
  // Runs when open() threw halfway, so some of these may not exist yet. The transaction goes last,
  // after the tables that use it.
  auto failed = [this](const QString& why) {
    impl_->companion.reset();
    impl_->items.reset();
    impl_->prompts.reset();
    impl_->txn.reset();
    result_.state = RunState::kFailed;
    result_.failure = why;
  };
  try {
    impl_->open();
  } catch (const data::Error& e) {
    failed(e.message());
  } catch (const RunRefused& e) {
    failed(e.reason);
  }
}

ListRun::~ListRun() {
  // The tables go before the save they wrote in rolls back.
  if (impl_) {
    impl_->companion.reset();
    impl_->items.reset();
    impl_->prompts.reset();
  }
}

// Handles up to `lines` lines and returns, so a caller can show progress or cancel between calls.
// While the state stays kReading there may be more to read.
RunState ListRun::step(int lines) {
  if (result_.state != RunState::kReading) return result_.state;
  Impl& s = *impl_;
  ListLine line;
  auto fail = [&](const QString& reason) {
    const QString code = s.lastCode.trimmed();
    cancel();
    result_.state = RunState::kFailed;
    result_.failure = QStringLiteral("Line %1").arg(s.lastLine) +
                      (code.isEmpty() ? QString() : QStringLiteral(", item ") + code) +
                      QStringLiteral(": ") + reason + u'.';
    result_.headline = s.headline;
  };
  if (!s.headingRead) {
    // Done once, at the first step. If the list ends within its headings, next() goes on returning
    // false and the loop below deals with the end.
    s.headingRead = true;
    for (int i = 0; i < s.source.info().headingLines; ++i)
      if (!s.reader->next(line)) break;
  }
  // For a list ended by one of its own lines. The reader has not run out then, so its end() may
  // not be asked.
  auto listEnded = [&] {
    if (result_.linesRead > 0 || s.source.info().emptyListSucceeds)
      return result_.state = RunState::kRead;
    cancel();
    result_.state = RunState::kFailed;
    result_.failure = QStringLiteral("The list holds no product line.");
    return result_.state;
  };
  for (int n = 0; n < lines; ++n) {
    if (!s.reader->next(line)) {
      result_.end = s.reader->end();
      // Lines passed over count as read, so a list whose items were all passed over still
      // succeeds.
      if (result_.linesRead > 0 || s.source.info().emptyListSucceeds)
        return result_.state = RunState::kRead;
      cancel();
      result_.state = RunState::kFailed;
      result_.failedLine = result_.end.emptyLine;
      result_.failure = result_.end.emptyLine > 0
                            ? QStringLiteral(
                                  "Line %1 is empty: the list holds no product line "
                                  "before it.")
                                  .arg(result_.end.emptyLine)
                            : QStringLiteral("The list holds no product line.");
      return result_.state;
    }
    ++result_.linesRead;
    s.lastLine = line.number;
    // Cleared for the case that reading the line throws before its code is known; the message
    // would otherwise name the previous item.
    s.lastCode.clear();
    try {
      if (s.handle(line, result_)) {
        --result_.linesRead;  // the line that ends the list is no product line
        return listEnded();
      }
    } catch (const LineFailure& f) {
      fail(f.reason);
      return result_.state;
    } catch (const RunRefused& f) {
      fail(f.reason);
      return result_.state;
    } catch (const data::Error& e) {
      fail(e.message());
      return result_.state;
    }
  }
  return result_.state;
}

// Has an effect only once the list was read to its end, so a failed, cancelled or unfinished run
// cannot be committed by it.
RunState ListRun::finish() {
  if (result_.state != RunState::kRead) return result_.state;
  Impl& s = *impl_;
  try {
    // Appending is ended first, then the companion, then the tables are closed, and the commit
    // comes last. The state becomes kCompleted after it, so an error in any of these steps still
    // ends in a rollback.
    if (s.kind == RunKind::kLoad) s.items->endAppends();
    if (s.companion) s.companion->end();
    s.companion.reset();
    s.items->close();
    if (s.prompts) s.prompts->close();
    s.txn->commit();
    s.items.reset();
    s.txn.reset();
    result_.state = RunState::kCompleted;
  } catch (const data::Error& e) {
    cancel();
    result_.state = RunState::kFailed;
    result_.failure = e.message();
  } catch (const RunRefused& e) {
    cancel();
    result_.state = RunState::kFailed;
    result_.failure = e.reason;
  }
  return result_.state;
}

// Undoes a run that is being read or waits for finish(); in other states it does nothing, so
// repeated calls do no harm. Tables are released before the rollback.
void ListRun::cancel() {
  if (result_.state != RunState::kReading && result_.state != RunState::kRead) return;
  Impl& s = *impl_;
  s.companion.reset();
  s.items.reset();
  s.prompts.reset();
  // A transaction that is no longer active, as may be the case after a failed finish(), is not
  // rolled back again.
  if (s.txn && s.txn->isActive()) {
    try {
      s.txn->rollback();
    } catch (const data::Error&) {
      // The journal stays in the folder; the next save there finishes the undo.
    }
  }
  s.txn.reset();
  result_.state = RunState::kCancelled;
  result_.failedLine = s.lastLine;
  // After the rollback no item of this run remains, so both counts return to 0.
  result_.stored = 0;
  result_.added = 0;
}

// There is no reader when the list could not be opened.
int ListRun::permille() const { return impl_->reader ? impl_->reader->permille() : 0; }

// One row is enough for the answer, so the query stops at the first.
bool companyHasItems(data::Connection& conn, int coyCode) {
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT COYCODE FROM MATERIALS WHERE COYCODE = :iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

RunResult runToEnd(ListRun& run) {
  while (run.state() == RunState::kReading) run.step(1000);
  // Commits if the list was read; after a failure it changes nothing, and the result returned
  // still holds the reason.
  run.finish();
  return run.result();
}

}  // namespace pricelists
