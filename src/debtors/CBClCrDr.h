#pragma once
// TClientCrDrForm: the credit and debit notes of one billed client invoice, one note at a time,
// made, changed and deleted through the rules of ClientNoteRules.h, which keep the invoice's
// credit and debit totals; "Print" previews the invoice's credit note (CBCrNote.h).
//
// Calling contract: set iCoyCode, sCliCode, sInvoiceNo, sInvCliCoy (the link key of the invoice's
// debtor row), bGSTEnabled and dGSTPercent, and the caption; ui::showModal it; destroy it. The
// window posts the debtor totals itself: bAmountChanged and bIsCredit stay false.

#include <QDate>
#include <QString>
#include <optional>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Debtors.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DatePicker;
class Navigator;
class TableSource;
}  // namespace ui

namespace debtors {

class TClientCrDrForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TClientCrDrForm(QWidget* owner);
  ~TClientCrDrForm() override;

  // Set by the caller.
  int iCoyCode = 0;
  QString sCliCode;
  QString sInvoiceNo;
  QString sInvCliCoy;
  bool bGSTEnabled = false;
  double dGSTPercent = 0;
  bool bGSTInclusive = true;  // accepted, not used: a note's GST is always the GST it contains
  QString sCliJobNo;          // accepted, not used
  QString sCliJobLnk;         // accepted, not used
  // Read by the caller: always false, as the window keeps the debtor totals itself.
  bool bAmountChanged = false;
  bool bIsCredit = false;
  QDate today = QDate::currentDate();  // the date a new note proposes; tests set it

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void printClicked();
  void reload(uint32_t recno);
  [[nodiscard]] bool any() const;

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection conn_;
  data::Table DebtorsTable_{conn_, data::tables::Debtors::kTable, data::tables::Debtors::INVCLILNK};
  // The invoice's notes, in the order of their link key.
  data::Table NotesTable_{conn_, data::tables::CBNotes::kTable, data::tables::CBNotes::INVCODECOY};
  bool bTablesOpen_ = false;

  ui::RecordButtons* buttons_ = nullptr;
  ui::TableSource* source_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QRadioButton* CreditRadio_ = nullptr;
  QRadioButton* DebitRadio_ = nullptr;
  ui::DatePicker* CrDrDatePicker_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLabel* GSTLabel_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
};

}  // namespace debtors
