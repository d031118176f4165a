#pragma once
// TStockControlForm: the stock line maintenance window. It keeps the company's stock lines and,
// below them, the groups of the line shown (by the rules of StockLineRules.h). One part at a time
// is added or edited: while the line is, the groups cannot be used, and the other way round.
//
// The caller creates it, sets iCoyCode, shows it modally and frees it; nothing is read back.
// It has no close box: Exit closes it, and only while browsing.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
class RecordButtons;
}  // namespace ui

namespace stock {

class TStockControlForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TStockControlForm(QWidget* owner);
  ~TStockControlForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  class LineEditor;
  class GroupEditor;
  enum class Part { kNone, kLine, kGroup };

  void buildLayout();
  void openLines(uint32_t recno);
  void openGroups(uint32_t recno);
  [[nodiscard]] QString shownLineKey() const;
  void showLine();
  void showGroup();
  void clearGroup();
  void saleToggled(bool on);
  void showSaleFields();
  void applyEnabling();

  bool mayAddLine();
  bool mayEditLine();
  bool saveLine(bool adding);
  bool deleteLine();
  bool mayAddGroup();
  bool mayEditGroup();
  bool saveGroup(bool adding);
  bool deleteGroup();

  data::Connection conn_;
  data::Query LinesQu_{conn_};   // the company's lines, stored order
  data::Query GroupsQu_{conn_};  // the groups of the line shown, by its key
  ui::QuerySource* lineSource_ = nullptr;
  ui::QuerySource* groupSource_ = nullptr;
  std::unique_ptr<LineEditor> lineEditor_;
  std::unique_ptr<GroupEditor> groupEditor_;
  QString groupsKey_;  // the line key GroupsQu_ was opened for
  Part part_ = Part::kNone;
  bool open_ = false;

  // Children of this window.
  QGroupBox* LinePanel_ = nullptr;
  QLineEdit* LineCodeEdit_ = nullptr;
  QLineEdit* LineDescEdit_ = nullptr;
  ui::Navigator* LineNavigator_ = nullptr;
  ui::RecordButtons* lineButtons_ = nullptr;
  QGroupBox* GroupPanel_ = nullptr;
  QLineEdit* GroupCodeEdit_ = nullptr;
  QLineEdit* GroupDescEdit_ = nullptr;
  QCheckBox* SaleCheckBox_ = nullptr;
  QLabel* PercentLabel_ = nullptr;
  QLineEdit* PercentEdit_ = nullptr;
  QLabel* StartLabel_ = nullptr;
  ui::DatePicker* StartDatePicker_ = nullptr;
  QLabel* EndLabel_ = nullptr;
  ui::DatePicker* EndDatePicker_ = nullptr;
  QCheckBox* SalesTaxCheckBox_ = nullptr;
  ui::BandedGrid* GroupGrid_ = nullptr;
  ui::Navigator* GroupNavigator_ = nullptr;
  ui::RecordButtons* groupButtons_ = nullptr;
};

}  // namespace stock
