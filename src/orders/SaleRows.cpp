/*
 * Gathers one supplier's sale lines into memory and serves them to a grid. Loading first collects
 * the supplier's items and ranks them by code, then passes over the sales, keeping those whose
 * code is among the items, and sorts the result by rank. Each row points into the item list by
 * index, so the two lists are replaced together and the grid is told only afterwards.
 */
#include "orders/SaleRows.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "data/record_pass.h"
#include "data/tables/Materials.h"
#include "data/tables/SalesDet.h"

namespace orders {

namespace Materials = data::tables::Materials;
namespace SalesDet = data::tables::SalesDet;

SaleRows::SaleRows(QObject* parent) : ui::GridSource() { setParent(parent); }

void SaleRows::load(data::Connection& conn, int coyCode, const QString& suppCode,
                    std::optional<Dates> dates) {
  const std::string supp = suppCode.trimmed().toStdString();
  struct FoundItem {
    std::string code;
    Item item;
  };
  std::vector<FoundItem> found;
  {
    data::RecordPass pass(conn, Materials::kTable,
                          {Materials::COYCODE, Materials::SUPPCODE, Materials::MATCODE,
                           Materials::MATDESC, Materials::MATPRICE});
    // Each part of the pass appends to its own list, so parts share no container while they run.
    // The lists are joined by part index afterwards, which the record order below relies on.
    std::vector<std::vector<FoundItem>> parts(pass.parts());
    pass.run([&](unsigned part, const data::RecordPass::Record& r) {
      if (r.asInteger(0) != coyCode || r.text(1) != supp) return;
      parts[part].push_back({std::string(r.text(2)), {r.asString(2), r.asString(3), r.asFloat(4)}});
    });
    for (auto& p : parts) std::move(p.begin(), p.end(), std::back_inserter(found));
  }
  // Each code once, the first item in record order keeping it (1); ranked by code (2).
  std::unordered_map<std::string, int> byCode;
  std::vector<std::string> codes;
  std::vector<Item> items;
  for (FoundItem& f : found) {
    // The index stored is the place the item is about to take. A code already known fails to
    // insert and is skipped, so codes and items stay the same length.
    if (!byCode.emplace(f.code, int(items.size())).second) continue;
    codes.push_back(f.code);
    items.push_back(std::move(f.item));
  }
  // Turns the sorted order round into a rank per item. Codes C, A, B sort as places 1, 2, 0,
  // giving ranks 2, 0, 1, so the row sort compares integers instead of texts.
  std::vector<int> rank(items.size());
  {
    std::vector<int> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(),
              [&codes](int a, int b) { return codes[size_t(a)] < codes[size_t(b)]; });
    for (size_t i = 0; i < order.size(); ++i) rank[size_t(order[i])] = int(i);
  }

  // The limits are put into the records' own text form once, so each sale's date is compared as
  // text.
  const std::string from = dates ? data::RecordPass::dateText(dates->from) : std::string();
  const std::string to = dates ? data::RecordPass::dateText(dates->to) : std::string();
  std::vector<Row> rows;
  // A supplier without items can have no matching sales, so the sales file is not read.
  if (!items.empty()) {
    data::RecordPass pass(conn, SalesDet::kTable,
                          {SalesDet::COYCODE, SalesDet::MATCODE, SalesDet::SALEDATE});
    std::vector<std::vector<Row>> parts(pass.parts());
    pass.run([&](unsigned part, const data::RecordPass::Record& r) {
      if (r.asInteger(0) != coyCode) return;
      if (dates) {
        const std::string_view date = r.text(2);
        if (date.empty() || date < from || date > to) return;
      }
      const auto it = byCode.find(std::string(r.text(1)));
      if (it == byCode.end()) return;
      parts[part].push_back({it->second, r.asDate(2)});
    });
    for (auto& p : parts) std::move(p.begin(), p.end(), std::back_inserter(rows));
    // The sort must be stable: it compares only the code's rank and leaves sales of one code in
    // record order.
    std::stable_sort(rows.begin(), rows.end(), [&rank](const Row& a, const Row& b) {
      return rank[size_t(a.item)] < rank[size_t(b.item)];
    });
  }
  // The members change only after both passes have succeeded, so an error thrown while reading
  // leaves the previous rows in place.
  items_ = std::move(items);
  rows_ = std::move(rows);
  current_ = rows_.empty() ? -1 : 0;
  emit rowsChanged();
  emit currentRowChanged(current_);
}

SaleLine SaleRows::sale(int row) const {
  const Item& item = items_[size_t(rows_[size_t(row)].item)];
  return {item.matCode, item.desc, item.price};
}

QStringList SaleRows::fields() const {
  return {Materials::MATCODE, Materials::MATDESC, Materials::MATPRICE, SalesDet::SALEDATE};
}

QVariant SaleRows::value(int row, const QString& field) const {
  if (row < 0 || row >= rowCount()) return {};
  const Row& r = rows_[size_t(row)];
  const Item& item = items_[size_t(r.item)];
  // Field names match in any letter case; an unknown name gives an empty value.
  if (field.compare(QString(Materials::MATCODE), Qt::CaseInsensitive) == 0) return item.matCode;
  if (field.compare(QString(Materials::MATDESC), Qt::CaseInsensitive) == 0) return item.desc;
  if (field.compare(QString(Materials::MATPRICE), Qt::CaseInsensitive) == 0) return item.price;
  if (field.compare(QString(SalesDet::SALEDATE), Qt::CaseInsensitive) == 0) return r.date;
  return {};
}

void SaleRows::setCurrentRow(int row) {
  // Must come before the clamp, whose upper limit would be -1 without rows. With 5 rows, a request
  // for row 9 goes to 4 and -1 goes to 0.
  if (rows_.empty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  emit currentRowChanged(current_);
}

}  // namespace orders
