#pragma once
// TStockItemsForm: the item details window of clothing mode. It lists the pieces of one stock
// item and adds, edits, deletes, sells and returns them (ItemDetailRules.h); the stock window
// writes the total back on the item when it closes.
//
// The caller creates it, sets iCoyCode, sMatCode and sDesc, shows it modally and reads
// dNoOfItems and bHadPieces.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace stock {

class TStockItemsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TStockItemsForm(QWidget* owner);
  ~TStockItemsForm() override;

  int iCoyCode = 0;         // in: the company
  QString sMatCode;         // in: `MATCODE` of the item
  QString sDesc;            // in: its `MATDESC`
  double dNoOfItems = 0;    // out: the sum of `ITEMSTKD` of the item's pieces
  bool bHadPieces = false;  // out: the item had pieces when shown, or was given some
  double dNoSold = 0;       // out: pieces marked sold during this showing
  double dSalesValue = 0;   // out: and their retail value

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void openItems(uint32_t recno);
  [[nodiscard]] uint32_t currentRecno() const;
  void setButtons();
  void showTotal();
  void enter(bool adding);
  void mark(bool sold);
  void deletePiece();
  void printLabels();

  data::Connection conn_;
  data::Query ItemsQu_{conn_};
  ui::QuerySource* source_ = nullptr;
  bool open_ = false;
  double itemPrice_ = 0;  // the stock item's `MATPRICE` and `MATCOST`, proposed for a new piece
  double itemCost_ = 0;

  ui::BandedGrid* ItemsGrid_ = nullptr;
  QLabel* TotalLabel_ = nullptr;
  QPushButton* AddButton_ = nullptr;
  QPushButton* EditButton_ = nullptr;
  QPushButton* SoldButton_ = nullptr;
  QPushButton* ReturnButton_ = nullptr;
  QPushButton* DeleteButton_ = nullptr;
};

}  // namespace stock
