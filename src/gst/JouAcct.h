#pragma once
// TJournalsForm: the journal accounts of one company, each with its default debit and credit
// ledger accounts and the balance of its unposted entries. The journals hub opens it with
// iCoyCode set; there is no result. Accounts are written by the rules of JournalRules.h.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace gst {

class TJournalsForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TJournalsForm(QWidget* owner);
  ~TJournalsForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void runQuery();
  void defaultChanged(bool debit);
  void pickAccount(QLineEdit* field);
  void findJournal(const QString& code);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return bAcceptable_; }
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query JournalQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;
  bool bAcceptable_ = true;

  QLineEdit* JCodeEdit_ = nullptr;
  QLineEdit* JDescEdit_ = nullptr;
  QLabel* BalLabel_ = nullptr;
  QLineEdit* DrAcctEdit_ = nullptr;
  QLabel* DrDescLabel_ = nullptr;
  QLineEdit* CrAcctEdit_ = nullptr;
  QLabel* CrDescLabel_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
};

}  // namespace gst
