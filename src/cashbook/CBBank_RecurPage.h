#pragma once
// TBankRecurPage: the "Recurring Transactions" page of the banks window (CBBank.h): the company's
// recurring bank transaction definitions in a grid, one at a time in the fields (type, bank
// account, ledger account, description, party, amount, GST, next run), added, changed and deleted
// through the rules of RecurRules.h. A new definition gets its schedule in the schedule window
// (CBRecDet.h) at once; the "Schedule" button opens it for the definition shown. The window's
// record buttons act on the page while it is in front.
//
// The party, a client of a deposit or a supplier of a withdrawal, is typed or picked from its list.

#include <QString>
#include <memory>
#include <optional>

#include "cashbook/RecurRules.h"
#include "data/table.h"
#include "ui/record_page.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class TableSource;
}  // namespace ui

namespace cashbook {

class TBankRecurPage : public ui::RecordPage {
  Q_OBJECT

 public:
  // `conn` is the window's; it must outlive the page's open().
  TBankRecurPage(ui::Window& window, data::Connection& conn);
  ~TBankRecurPage() override;

  // Opens the definitions of company `coyCode` and reads its GST registration.
  void open(int coyCode);
  // Lets go of the rows before the connection closes.
  void close();

 signals:
  // A schedule was saved in the schedule window.
  void scheduleSaved();

 private:
  void buildLayout();
  void bankLookup();
  void ledgerLookup(bool entering);
  void partyLookup(bool entering);
  void typeChanged();
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void recalc();
  void applyTaxField();
  void pickBank();
  void pickLedger();
  void pickParty();
  void scheduleClicked();
  void openSchedule(const QString& tranLink, const QString& caption, bool isNew);
  void reloadAt(uint32_t recno);
  [[nodiscard]] bool deposit() const;
  [[nodiscard]] bool hasGst() const;

  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return bankOk_ && ledgerOk_; }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection& conn_;
  data::Table RecTable_;
  std::unique_ptr<ui::TableSource> recSource_;
  int coyCode_ = 0;
  bool registered_ = false;  // the company is registered for GST
  double gstRate_ = 0;
  std::optional<RecurLedger> ledger_;  // the ledger account in the purpose field
  RecurParty party_;                   // the party in its field
  bool bankOk_ = false;
  bool ledgerOk_ = false;

  QRadioButton* WithdrawalRadio_ = nullptr;
  QRadioButton* DepositRadio_ = nullptr;
  QWidget* RecTypeGroup_ = nullptr;
  QLineEdit* RecBankEdit_ = nullptr;
  QPushButton* RecBankBtn_ = nullptr;
  QLabel* RecBankDescLabel_ = nullptr;
  QLineEdit* RecPurposeEdit_ = nullptr;
  QPushButton* RecPurposeBtn_ = nullptr;
  QLabel* RecPurposeDescLabel_ = nullptr;
  QLineEdit* RecDescrEdit_ = nullptr;
  QLabel* RecWhoLabel_ = nullptr;
  QLineEdit* RecWhoEdit_ = nullptr;
  QPushButton* RecWhoBtn_ = nullptr;
  QLabel* RecWhoNameLabel_ = nullptr;
  QLineEdit* RecAmountEdit_ = nullptr;
  QLabel* RecTaxLabel_ = nullptr;
  QLineEdit* RecTaxEdit_ = nullptr;
  ui::DatePicker* RecNextRunPicker_ = nullptr;
  ui::BandedGrid* RecDBGrid_ = nullptr;
  ui::Navigator* RecNavigator_ = nullptr;
  QPushButton* SchedBitBtn_ = nullptr;
};

}  // namespace cashbook
