#pragma once
// TItemsPromptForm: the item prompt of the line windows in clothing mode. It lists the pieces of
// one item; its action button takes the quantity of the piece under the cursor out of stock
// (sale, order, invoice) or back in (return) and closes.
//
// Callers use promptForPiece(), which creates, fills, shows and reads it.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace stock {

class TItemsPromptForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TItemsPromptForm(QWidget* owner);
  ~TItemsPromptForm() override;

  int iCoyCode = 0;
  QString sMatCode;
  QString sDesc;
  QString sAction;             // "INV", "ORDER", "RETURN" or "SALE"; any other fulfils
  QLineEdit* edQty = nullptr;  // the quantity; a "RETURN" caller presets it
  double dNoItems = 0;         // out: the quantity taken; 0 = nothing
  double dSalesValue = 0;      // out: `ITEMPRICE` x quantity of the chosen piece
  QString sItemDesc;           // out: its `ITEMDESC`

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void changeStatus();

  data::Connection conn_;
  data::Query ItemsQu_{conn_};
  ui::QuerySource* source_ = nullptr;
  ui::BandedGrid* ItemsGrid_ = nullptr;
  QPushButton* ActionButton_ = nullptr;
};

struct PieceChosen {
  double noItems = 0;  // 0: nothing chosen; the caller leaves its line as it was
  double salesValue = 0;
  QString itemDesc;
};

// The prompt for item `matCode` (described `desc`) with `action`; a "RETURN" starts at
// `returnUnits`, shown "0.00".
PieceChosen promptForPiece(QWidget* owner, int coyCode, const QString& matCode, const QString& desc,
                           const QString& action, double returnUnits = 0);

}  // namespace stock
