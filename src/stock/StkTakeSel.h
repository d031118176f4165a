#pragma once
// TStockTakeSelectionForm: the stock take selection. The user chooses every item of the company,
// or those of one stock line (by code, through the line picker or the navigator over the
// company's lines), and "Create" copies them into the work table (StockTakeRules.h (1) (2)).
//
// Calling contract: the stock take window creates it with its own connection, sets iCoyCode,
// ui::showModal's it and destroys it; the work table holds the new rows afterwards. The
// connection must outlive the window.

#include <QString>

#include "data/query.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace data {
class Connection;
}

namespace ui {
class Navigator;
class QuerySource;
}  // namespace ui

namespace stock {

class TStockTakeSelectionForm : public ui::Window {
  Q_OBJECT

 public:
  TStockTakeSelectionForm(QWidget* owner, data::Connection& conn);
  ~TStockTakeSelectionForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void lineNavigated();
  void lineChanged();
  void pickLine();
  void create();

  data::Connection& conn_;
  data::Query LinesQu_;
  ui::QuerySource* linesSource_ = nullptr;

  QRadioButton* AllRadio_ = nullptr;
  QRadioButton* ByLineRadio_ = nullptr;
  QGroupBox* LineGroup_ = nullptr;
  QLineEdit* LineCodeEdit_ = nullptr;
  QLabel* LineDescLabel_ = nullptr;
  ui::Navigator* LineNavigator_ = nullptr;
};

}  // namespace stock
