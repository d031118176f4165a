#pragma once
// TStockTakeForm: the stock take. It lists the company's work rows (`StkTake`) with the item each
// counts, takes the counted quantity of the row shown ("Edit", "Save"), searches the rows, and
// opens the selection ("Load"), the audit and the stock value report; "Update stock" writes the
// counts into the items and "Clear stock take" drops them (StockTakeRules.h). In book mode the
// description is a title and the author is shown.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back; the items'
// quantities may have changed. Closing is refused, without a message, while a count is entered.
//
// Tables are opened at activation; when one cannot be opened the window says which and stays
// open without data, only Exit usable. The window lets go of every handle on the work table
// (its connection included) before the rules ask for the table alone, and opens it again after.

#include <QString>

#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
}  // namespace ui

namespace stock {

class StockList;
struct TakeEnded;

class TStockTakeForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TStockTakeForm(QWidget* owner);
  ~TStockTakeForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openTables();
  void closeTables();
  void searchFirst(const QString& field, const QString& text);
  void load();
  void updateStock();
  void clearTake();
  // Runs `end` with every handle on the work table let go, then opens the tables again.
  template <class F>
  void withTableAlone(F end);
  void audit();
  void stockValue();

  // ui::RecordEditor
  void showRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  bool bTablesOpen_ = false;
  bool bookMode_ = false;
  StockList* list_ = nullptr;  // the work rows; a child of this window
  ui::RecordButtons* buttons_ = nullptr;

  // Children of this window.
  QGroupBox* StockItemGroup_ = nullptr;
  QLineEdit* BarCodeEdit_ = nullptr;
  QLineEdit* MatCodeEdit_ = nullptr;
  QLabel* DescLabel_ = nullptr;
  QLineEdit* MatDescEdit_ = nullptr;
  QLabel* AuthorLabel_ = nullptr;
  QLineEdit* AuthorEdit_ = nullptr;
  QLabel* CountLabel_ = nullptr;
  QLineEdit* CountEdit_ = nullptr;
  ui::BandedGrid* StockTakeGrid_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  QGroupBox* SearchGroup_ = nullptr;
  QLineEdit* SrchCodeEdit_ = nullptr;
  QPushButton* SrchCodeButton_ = nullptr;
  QLabel* SrchDescLabel_ = nullptr;
  QLineEdit* SrchDescEdit_ = nullptr;
  QLineEdit* SrchNameEdit_ = nullptr;
  QWidget* TakeButtons_ = nullptr;  // Load, Audit, Update stock, Stock value, Clear stock take
};

}  // namespace stock
