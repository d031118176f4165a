#pragma once
// TCBCashTranForm: the cash transactions outside the banks. It lists the company's unbanked
// cash-journal lines other than receipts and keeps them: money received or paid in cash, coded to
// an income or expense account, numbered, with its GST. Lines are stored by the rules of
// CashLineRules.h; a line listed here can later be taken into a bank transaction (CBCshTrn.h).
//
// Calling contract: create it with the caller as owner, set iCoyCode and the caption, show it
// through ui::showModal, destroy it. Nothing is read back.
//
// A line counted in a filed GST return is shown but neither changed nor deleted; a private
// counterpart row is shown with Edit and Delete disabled.

#include "cashbook/CashLineFields.h"
#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TCBCashTranForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBCashTranForm(QWidget* owner);
  ~TCBCashTranForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  // Reads the list again and stands on the line at `recno`, or at list row `row` (clamped), or,
  // with neither, on the last line. The caller shows it.
  void openList(uint32_t recno = 0, int row = -1);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return fields_->valid(); }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query list_{conn_};            // the company's unbanked lines other than receipts
  ui::QuerySource* source_ = nullptr;  // children of this window
  ui::RecordButtons* buttons_ = nullptr;
  CashLineFields* fields_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
};

}  // namespace cashbook
