#pragma once
// TBankAcctPage: the "Bank Account(s)" page of the banks window (CBBank.h): the bank accounts of
// the window's company in a grid, one at a time in the fields, added, changed and deleted through
// the rules of BankRules.h. The window's record buttons act on it while it is in front.

#include <QString>
#include <memory>

#include "data/table.h"
#include "ui/record_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class TableSource;
}  // namespace ui

namespace cashbook {

class TBankAcctPage : public ui::RecordPage {
  Q_OBJECT

 public:
  // `conn` is the window's; it must outlive the page's open().
  TBankAcctPage(ui::Window& window, data::Connection& conn);
  ~TBankAcctPage() override;

  // Opens the accounts of company `coyCode` and shows the first.
  void open(int coyCode);
  // Lets go of the rows before the connection closes.
  void close();

 private:
  void buildLayout();
  void acctBankChanged();
  void acctNoChanged();
  void defaultClicked(bool on);
  void pickBank();

  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return acctBankOk_ && acctNoOk_; }
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection& conn_;
  data::Table AcctTable_;
  std::unique_ptr<ui::TableSource> acctSource_;
  int coyCode_ = 0;
  bool acctBankOk_ = true;  // the bank code is empty or on file
  bool acctNoOk_ = true;    // the new number is not in use

  QLineEdit* AcctBankEdit_ = nullptr;
  QPushButton* BankLookupBtn_ = nullptr;
  QLabel* AcctBankNameLabel_ = nullptr;
  QLineEdit* AcctNoEdit_ = nullptr;
  QCheckBox* DefaultCheckBox_ = nullptr;
  QLineEdit* AcctDescEdit_ = nullptr;
  QLineEdit* LastChqEdit_ = nullptr;
  QLineEdit* LastTranEdit_ = nullptr;
  QCheckBox* ODCheckBox_ = nullptr;
  QLabel* ODAmountLabel_ = nullptr;
  QLineEdit* ODAmountEdit_ = nullptr;
  ui::BandedGrid* AcctGrid_ = nullptr;
  ui::Navigator* AcctNav_ = nullptr;
};

}  // namespace cashbook
