#pragma once
// The full stock list: every stock item of a company, active or not, packages included, in five
// layouts that are previewed or printed, never shown (the dialog StkLGrpR.h chooses one):
//
//  TNotBooksRptForm     by stock line and group, under "Stock Line :" / "Stock Group :" bands
//  TClothingGrpRptForm  the same with "Line :" / "Group :" bands and a second line per item with
//                       brand, size and colour (`PUBLISHER`, `AUTHOR`, `EDITION`)
//  TStkNoGrpRptForm     by code, with each item's line and group in columns
//  TStkClNoGrpRptForm   the same with the second line of size, brand and colour
//  TStkNoGrpRptExpForm  by line and code, one bare line per item without the buy price and with no
//                       title, page header or headings, for saving from the preview as text
//
// The grouped layouts order by `STKLINE`, `STKGROUP`, `MATCODE`, so the items of no line and group
// come first; a band shows the company's description of its line (`StkLine`) and group (`StckGrp`
// of that line), or none when there is no such line or group. Each render connects and reads the
// rows again. Landscape, printed also when empty.

#include <QHash>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace stock {

class StockListLayout : public report::Layout {
 public:
  ~StockListLayout() override;

  int iCoyCode = 0;  // the company

 protected:
  enum class Form { kGrouped, kClothingGrouped, kPlain, kClothingPlain, kText };
  explicit StockListLayout(Form form);

 private:
  void openData();
  void buildHeaders(bool grouped);
  void buildGroups(bool clothing);
  [[nodiscard]] QString lineDesc(const QString& line) const;
  [[nodiscard]] QString groupDesc(const QString& line, const QString& group) const;

  const Form form_;
  QString busName_;
  QHash<QString, QString> lineDescs_;   // the company's line codes and descriptions
  QHash<QString, QString> groupDescs_;  // line code, "\n", group code -> description
  data::Connection conn_;
  data::Query ItemsQu_{conn_};
  report::QueryDataSource source_{ItemsQu_};
};

class TNotBooksRptForm : public StockListLayout {
 public:
  TNotBooksRptForm() : StockListLayout(Form::kGrouped) {}
};

class TClothingGrpRptForm : public StockListLayout {
 public:
  TClothingGrpRptForm() : StockListLayout(Form::kClothingGrouped) {}
};

class TStkNoGrpRptForm : public StockListLayout {
 public:
  TStkNoGrpRptForm() : StockListLayout(Form::kPlain) {}
};

class TStkClNoGrpRptForm : public StockListLayout {
 public:
  TStkClNoGrpRptForm() : StockListLayout(Form::kClothingPlain) {}
};

class TStkNoGrpRptExpForm : public StockListLayout {
 public:
  TStkNoGrpRptExpForm() : StockListLayout(Form::kText) {}
};

}  // namespace stock
