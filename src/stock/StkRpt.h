#pragma once
// The stock reports by supplier: the company's items of one supplier, previewed or printed, never
// shown (the dialogs QNVAudDi.h and QNVDetDi.h choose and set them up):
//
//  TQNVStkAuditForm     code, description, buy, trade and retail price, in stock; by code
//  TQNVStkBkAuditForm   the book form: author, title, buy price, R.R.P., in stock; by author
//  TQNVStkDetAuditForm  as TQNVStkAuditForm, each item followed by its clothing item details
//                       (`StkItems` of the company with `STKCODE` the item's code and `EDITION`
//                       "CLSH"); nothing under an item without them
//
// All items of the supplier, or those with at least 1 in stock, or at least a chosen number.
// The title is the supplier's business name. Each render connects and reads the rows again.
// Landscape, printed also when empty.

#include <QHash>
#include <QString>
#include <QVariantList>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace stock {

enum class SupplierSelection { kAll, kInStock, kFromNumber };

class SupplierStockLayout : public report::Layout {
 public:
  ~SupplierStockLayout() override;

  int iCoyCode = 0;   // the company
  QString sSuppCode;  // the supplier's code, trimmed
  SupplierSelection selection = SupplierSelection::kAll;
  int iFromNumber = 1;  // kFromNumber: the least number in stock listed

 protected:
  enum class Form { kPlain, kBook, kDetails };
  explicit SupplierStockLayout(Form form);

 private:
  void openData();

  const Form form_;
  QString suppName_;
  QHash<QString, std::vector<QVariantList>> details_;  // item code -> its detail rows
  report::MemoryDataSource detailRows_;
  data::Connection conn_;
  data::Query ItemsQu_{conn_};
  report::QueryDataSource source_{ItemsQu_};
};

class TQNVStkAuditForm : public SupplierStockLayout {
 public:
  TQNVStkAuditForm() : SupplierStockLayout(Form::kPlain) {}
};

class TQNVStkBkAuditForm : public SupplierStockLayout {
 public:
  TQNVStkBkAuditForm() : SupplierStockLayout(Form::kBook) {}
};

class TQNVStkDetAuditForm : public SupplierStockLayout {
 public:
  TQNVStkDetAuditForm() : SupplierStockLayout(Form::kDetails) {}
};

}  // namespace stock
