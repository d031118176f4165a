#pragma once
// TJournalTransForm: the journals hub and the window in which end-of-period journal adjustments are
// entered against a journal account, kept in balance and posted to the cash journal. Its hub
// buttons open the ledger control, the journal accounts and the cash transactions windows. The
// main window sets iCoyCode and shows it; there is no result, the caller recomputes its figures.
// Entries and posting are written by the rules of JournalRules.h.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace gst {

class TJournalTransForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TJournalTransForm(QWidget* owner);
  ~TJournalTransForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  bool openTables();
  void codeChanged();
  void runEntries();
  void showJournal();
  void showPeriod();
  void accountChanged();
  void typeChanged();
  void pickJournal();
  void pickAccount();
  void post();
  void ledgerControl();
  void maintainJournals();
  void transactions();
  [[nodiscard]] bool journalFound() const { return !sJCode_.isEmpty(); }

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return bAcctValid_; }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query JournalQu_{conn_};              // the company's journal accounts
  data::Query EntryQu_{conn_};                // the active journal's unposted entries
  data::Query PostedQu_{conn_};               // its posted entries
  ui::QuerySource* journalSource_ = nullptr;  // children of this window
  ui::QuerySource* entrySource_ = nullptr;
  ui::QuerySource* postedSource_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;

  bool bTablesOpen_ = false;
  bool bAcctValid_ = false;
  bool bBalanced_ = false;
  QString sJCode_;  // the active journal account's code; empty when none is found
  QString sDefDr_;
  QString sDefCr_;

  QPushButton* LedgerCntrlBitBtn_ = nullptr;
  QPushButton* JournalsBitBtn_ = nullptr;
  QPushButton* AssetsBitBtn_ = nullptr;
  QPushButton* ReportsBitBtn_ = nullptr;
  QPushButton* TransBitBtn_ = nullptr;
  QPushButton* HelpBitBtn_ = nullptr;
  QGroupBox* JournalGroup_ = nullptr;
  QLineEdit* JCodeEdit_ = nullptr;
  QLabel* JDescLabel_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  ui::Navigator* JournalNav_ = nullptr;
  QLabel* PeriodLabel_ = nullptr;
  QRadioButton* CreditRadio_ = nullptr;
  QRadioButton* DebitRadio_ = nullptr;
  QLineEdit* AcctEdit_ = nullptr;
  QLabel* AcctDescLabel_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  ui::DatePicker* DateEdit_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QPushButton* PostBitBtn_ = nullptr;
  ui::BandedGrid* EntryGrid_ = nullptr;
  ui::Navigator* EntryNav_ = nullptr;
  ui::BandedGrid* PostedGrid_ = nullptr;
  ui::Navigator* PostedNav_ = nullptr;
};

}  // namespace gst
