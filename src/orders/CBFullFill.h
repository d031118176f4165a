#pragma once
// TOrderFullForm: the fulfilment grid. It lists the lines of one stock order with the units
// ordered and provided, and receives goods several lines at a time: the "Provided" field sits on
// the current row; a changed value is saved when the row is left (another row, Enter, the focus
// elsewhere, "All" or "Exit"), and the line's item takes the change into stock and off order
// (OrderRules.h (8)). "All" provides the whole line. The header is not changed.
//
// Calling contract: set iCoyCode and sOrdNo, ui::showModal it, destroy it. Nothing is read back;
// the caller shows the order again.

#include <QString>
#include <cstdint>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace orders {

class TOrderFullForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TOrderFullForm(QWidget* owner);
  ~TOrderFullForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sOrdNo;    // set by the caller: the order number

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void wire();
  void openLines();
  // Puts the "Provided" field on the current row, showing its stored value.
  void placeEditor();
  // Saves a changed "Provided" value of the row the field was put on; false when the text is no
  // number or the save failed (the field shows the stored value again; nothing is written).
  bool postPending();
  void allClicked();
  // Reads the lines again after a save and goes back to row `row`.
  void reload(int row);

  data::Connection conn_;
  data::Query FullFillQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  uint32_t editRecno_ = 0;             // the line the "Provided" field was put on
  bool placing_ = false;

  ui::BandedGrid* Grid_ = nullptr;
  QLineEdit* ProvidedEdit_ = nullptr;  // a child of the grid's viewport
  QPushButton* AllBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace orders
