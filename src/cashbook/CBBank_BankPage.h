#pragma once
// TBankPage: the "Bank Information" page of the banks window (CBBank.h): the banks of `CBBkHdr`,
// shared by every company, one at a time with a navigator, added, changed and deleted through
// the rules of BankRules.h. The window's record buttons act on it while it is in front.

#include <QString>
#include <array>
#include <memory>

#include "data/table.h"
#include "ui/record_page.h"

class QLabel;
class QLineEdit;

namespace ui {
class Navigator;
class TableSource;
}  // namespace ui

namespace cashbook {

class TBankPage : public ui::RecordPage {
  Q_OBJECT

 public:
  // `conn` is the window's; it must outlive the page's open().
  TBankPage(ui::Window& window, data::Connection& conn);
  ~TBankPage() override;

  // Opens the banks and shows the first.
  void open();
  // Lets go of the rows before the connection closes.
  void close();

 private:
  void buildLayout();
  void bankCodeChanged();

  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return bankValid_; }
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection& conn_;
  data::Table BankTable_;
  std::unique_ptr<ui::TableSource> bankSource_;
  bool bankValid_ = false;  // the code may be saved

  QLineEdit* BankCodeEdit_ = nullptr;
  QLabel* DupCodeLabel_ = nullptr;
  QLineEdit* BankNameEdit_ = nullptr;
  QLineEdit* BranchEdit_ = nullptr;
  std::array<QLineEdit*, 3> PostAddrEdit_{};
  std::array<QLineEdit*, 3> PhyAddrEdit_{};
  QLineEdit* PostCodeEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
  QLineEdit* FaxEdit_ = nullptr;
  QLineEdit* EmailEdit_ = nullptr;
  QLineEdit* ContactEdit_ = nullptr;
  QLabel* DefAcctLabel_ = nullptr;
  QLineEdit* DefAcctEdit_ = nullptr;
  ui::Navigator* BankNav_ = nullptr;
};

}  // namespace cashbook
