#pragma once
// orders::SaleRows: the pick list's rows, the companion point-of-sale program's sale lines
// (`SalesDet`) of one supplier's items, as a grid source with the fields `MATCODE`, `MATDESC`,
// `MATPRICE` (of the item) and `SALEDATE` (of the sale).
//
//  (1) A row is a sale line of the company whose `MATCODE` is, exactly, the `MATCODE` of one of
//      the company's items whose `SUPPCODE` is the supplier's; an item code held by several of
//      those items joins the first. With dates given, only sales from the first to the last
//      date, both included; a sale without a date is never in a range.
//  (2) Rows come by `MATCODE`, and in record order within one code.
//  (3) The sales and the items are each read in one pass straight from their files (RecordPass),
//      not joined by SQL: the sale lines have no tag, so a join would read them once per item.
//      A row keeps the sale's date and its item's place (a few bytes); the item's text and price
//      are kept once per item.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "orders/OrderRules.h"
#include "ui/grid_source.h"

namespace data {
class Connection;
}

namespace orders {

class SaleRows : public ui::GridSource {
  Q_OBJECT

 public:
  explicit SaleRows(QObject* parent = nullptr);

  struct Dates {
    QDate from;
    QDate to;
  };
  // Reads the rows again (1), (2): the sales of company `coyCode` of supplier `suppCode`'s items,
  // in `dates` when given. The cursor goes to the first row. Throws data::Error when a table
  // cannot be read.
  void load(data::Connection& conn, int coyCode, const QString& suppCode,
            std::optional<Dates> dates);

  // The sale at `row` as a line takes it. REQUIRES: 0 <= row < rowCount().
  [[nodiscard]] SaleLine sale(int row) const;

  QStringList fields() const override;
  int rowCount() const override { return int(rows_.size()); }
  QVariant value(int row, const QString& field) const override;
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

 private:
  struct Item {
    QString matCode;
    QString desc;
    double price = 0;
  };
  struct Row {
    int item = 0;  // in items_
    QDate date;
  };
  std::vector<Item> items_;
  std::vector<Row> rows_;
  int current_ = -1;
};

}  // namespace orders
