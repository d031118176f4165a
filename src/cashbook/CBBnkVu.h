#pragma once
// TBankVuForm: the bank list. It shows every bank of `CBBkHdr` (banks belong to no company) in
// code order and can hand back one bank code.
//
// Calling contract: create it with the caller as owner, enable SelectButton only when the caller
// can take a bank code (it is enabled by default), ui::showModal it, and when bSelected is true
// read CodeHolder. "Close" returns nothing, whatever row was current.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBBkHdr.h"
#include "ui/window.h"

class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class TableSource;
}  // namespace ui

namespace cashbook {

class TBankVuForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBankVuForm(QWidget* owner);
  ~TBankVuForm() override;

  bool bSelected = false;  // read by the caller: a bank was chosen (cleared when shown)
  QString CodeHolder;      // read by the caller: `BANKCODE` of the chosen bank, trimmed
  // "Select"; the caller disables it when it cannot take a bank code.
  QPushButton* SelectButton = nullptr;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void selectClicked();

  data::Connection conn_;
  data::Table CBBkHdrTable_{conn_, data::tables::CBBkHdr::kTable, data::tables::CBBkHdr::BANKCODE};
  std::unique_ptr<ui::TableSource> source_;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
};

}  // namespace cashbook
