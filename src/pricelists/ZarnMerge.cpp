#include "pricelists/ZarnMerge.h"

#include <QFileInfo>
#include <QHash>
#include <QVariant>
#include <vector>

#include "data/connection.h"
#include "data/error.h"
#include "data/foreign_table.h"
#include "data/record_pass.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/Materials.h"
#include "data/tables/STOCK.h"
#include "data/transaction.h"
#include "pricelists/ListSource.h"
#include "stock/StockKeys.h"

namespace pricelists {

namespace Materials = data::tables::Materials;
namespace STOCK = data::tables::STOCK;

namespace {

class ZarnTable : public ListSource {
 public:
  ZarnTable()
      : ListSource([] {
          // It needs no supplier and takes no GST.
          SourceInfo i;
          i.name = QStringLiteral("Zarn");
          i.needsSupplier = false;
          i.addsGst = false;
          return i;
        }()) {}
  void read(Reading&, const QString&, ItemRead&) const override {}
};

QString folded(QString s) {
  for (QChar& c : s)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return s;
}

// The fields read, in this order.
enum Col { kCode, kBarCode, kDesc, kUnit, kOnOrder, kStdCost, kSell1, kInStock };

constexpr uint32_t kShortWalk = 8;
constexpr int kZarnLine = 4;

}  // namespace

const ListSource& zarnTable() {
  static const ZarnTable s;
  return s;
}

bool isZarnFileName(const QString& path) {
  return QFileInfo(path).fileName() == QStringLiteral("STOCK.DBF");
}

struct ZarnMerge::Impl {
  data::Connection& conn;
  int coyCode;
  std::unique_ptr<data::ForeignTable> table;
  std::unique_ptr<data::Transaction> txn;
  std::unique_ptr<data::Table> items;
  QHash<QString, uint32_t> byCode;  // folded `MATCODE` -> record number
  QHash<QString, size_t> added;     // folded `CODE` -> its row in `fresh`
  std::vector<std::vector<QVariant>> fresh;
  uint32_t next = 1;  // the next record of the table

  Impl(data::Connection& c, int coy) : conn(c), coyCode(coy) {}

  void readItemCodes() {
    data::RecordPass pass(conn, Materials::kTable, {Materials::COYCODE, Materials::MATCODE});
    std::vector<std::vector<std::pair<QString, uint32_t>>> parts(pass.parts());
    pass.run([&](unsigned part, const data::RecordPass::Record& r) {
      if (r.asInteger(0) != coyCode) return;
      parts[part].emplace_back(folded(r.asString(1).trimmed()), r.recNo());
    });
    for (const auto& part : parts)
      for (const auto& [key, recno] : part)
        if (!key.isEmpty() && !byCode.contains(key)) byCode.insert(key, recno);
  }

  template <class Row>
  void write(Row& row, const std::vector<QVariant>& v, bool isNew) {
    const QString code = v[kCode].toString().trimmed();
    row.set(Materials::COYCODE, coyCode);
    row.set(Materials::MATCODECOY, stock::matCodeCoy(code, coyCode));
    row.set(Materials::MATCODE, code);
    row.set(Materials::BARCODE, v[kBarCode].toString().left(Materials::BARCODE.width));
    row.set(Materials::MATDESC, v[kDesc].toString().left(Materials::MATDESC.width));
    row.set(Materials::UNITS, v[kUnit].toString().left(Materials::UNITS.width));
    row.set(Materials::ITEMSTOCK, v[kOnOrder]);
    row.set(Materials::MATCOST, 0);
    row.set(Materials::MATBUY, v[kStdCost]);
    row.set(Materials::MATPRICE, v[kSell1]);
    row.set(Materials::NOITEMS, v[kInStock]);
    row.set(Materials::LINENO, kZarnLine);
    row.set(Materials::STOCKCODE, code);
    row.set(Materials::AUTOLOAD, 1);
    row.set(Materials::MATACTIVE, 1);
    if (isNew) row.set(Materials::HASITEMS, 0);
    row.post();
  }

  void change(uint32_t recno, const std::vector<QVariant>& v) {
    // A second import comes in the order of the first: walk a step or two rather than jump.
    const uint32_t here = items->recno();
    if (here != 0 && recno > here && recno - here <= kShortWalk)
      while (!items->eof() && items->recno() < recno) items->next();
    if (items->recno() != recno) items->gotoBookmark({recno});
    auto row = data::editRow(*items);
    write(row, v, false);
  }
};

ZarnMerge::ZarnMerge(data::Connection& conn, int coyCode, const QString& path)
    : impl_(std::make_unique<Impl>(conn, coyCode)) {
  try {
    impl_->table = std::make_unique<data::ForeignTable>(
        std::filesystem::path(path.toStdString()),
        std::vector<QString>{STOCK::CODE, STOCK::BARCODE, STOCK::DESC, STOCK::UNIT, STOCK::ONORDER,
                             STOCK::STDCOST, STOCK::SELL1, STOCK::INSTOCK});
    impl_->readItemCodes();
    impl_->txn = std::make_unique<data::Transaction>(
        conn, std::initializer_list<data::TableName>{Materials::kTable});
    impl_->items = std::make_unique<data::Table>(conn, Materials::kTable);
    impl_->items->open();
  } catch (const data::Error& e) {
    fail(e.message());
  }
}

ZarnMerge::~ZarnMerge() {
  // The table goes before the save it wrote in rolls back.
  if (impl_) impl_->items.reset();
}

void ZarnMerge::fail(const QString& why) {
  Impl& s = *impl_;
  s.items.reset();
  if (s.txn && s.txn->isActive()) {
    try {
      s.txn->rollback();
    } catch (const data::Error&) {
      // The journal stays in the folder; the next save there finishes the undo.
    }
  }
  s.txn.reset();
  result_.state = ZarnState::kFailed;
  result_.imported = 0;
  result_.failure = why;
}

ZarnState ZarnMerge::step(int rows) {
  if (result_.state != ZarnState::kMerging) return result_.state;
  Impl& s = *impl_;
  std::vector<QVariant> v;
  QString code;
  try {
    for (int n = 0; n < rows; ++n, ++s.next) {
      if (s.next > s.table->count()) return result_.state = ZarnState::kMerged;
      code.clear();
      if (!s.table->read(s.next, v)) continue;
      ++result_.total;
      code = v[kCode].toString().trimmed();
      if (code.isEmpty()) continue;
      if (code.size() > Materials::MATCODE.width) {
        fail(QStringLiteral("Record %1, code %2: the code is longer than %3 characters.")
                 .arg(s.next)
                 .arg(code)
                 .arg(Materials::MATCODE.width));
        return result_.state;
      }
      const QString key = folded(code);
      if (const auto found = s.byCode.constFind(key); found != s.byCode.constEnd()) {
        s.change(*found, v);
      } else if (const auto again = s.added.constFind(key); again != s.added.constEnd()) {
        s.fresh[*again] = v;
      } else {
        s.added.insert(key, s.fresh.size());
        s.fresh.push_back(v);
      }
      ++result_.imported;
    }
  } catch (const data::Error& e) {
    fail(QStringLiteral("Record %1").arg(s.next) +
         (code.isEmpty() ? QString() : QStringLiteral(", code ") + code) + QStringLiteral(": ") +
         e.message());
  }
  return result_.state;
}

ZarnState ZarnMerge::finish() {
  if (result_.state != ZarnState::kMerged) return result_.state;
  Impl& s = *impl_;
  try {
    // New items go to file and index together, each tag's keys in order.
    s.items->beginAppends();
    for (const auto& v : s.fresh) {
      auto row = data::appendRow(*s.items);
      s.write(row, v, true);
    }
    s.items->endAppends();
    s.items->close();
    s.txn->commit();
    s.items.reset();
    s.txn.reset();
    result_.state = ZarnState::kSucceeded;
  } catch (const data::Error& e) {
    fail(e.message());
  }
  return result_.state;
}

int ZarnMerge::permille() const {
  const Impl& s = *impl_;
  if (!s.table || s.table->count() == 0) return 1000;
  return int(qint64(s.next - 1) * 1000 / s.table->count());
}

QString zarnOutcome(const ZarnResult& r) {
  return (r.state == ZarnState::kSucceeded ? QStringLiteral("Import succeeded. ")
                                           : QStringLiteral("Import did not complete. ")) +
         QString::number(r.imported) + u' ' + QStringLiteral("records were imported of ") + u' ' +
         QString::number(r.total) + u'.';
}

ZarnResult mergeZarnTable(data::Connection& conn, int coyCode, const QString& path) {
  ZarnMerge merge(conn, coyCode, path);
  while (merge.state() == ZarnState::kMerging) merge.step(1000);
  merge.finish();
  return merge.result();
}

}  // namespace pricelists
