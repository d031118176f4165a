#pragma once
// TSuppChargeCrDrForm: the credit and debit notes of one supplier, invoice by invoice. Notes are
// stored, changed and deleted with their invoice's totals by the note rules (NoteRules.h).
//
// Calling contract: set iCoyCode, sSuppCoy, bSuppReg and the caption, ui::showModal it. Nothing
// is read back; the caller reads the notes again.

#include <QString>
#include <cstdint>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "suppliers/ChargeRules.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace suppliers {

class TSuppChargeCrDrForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TSuppChargeCrDrForm(QWidget* owner);
  ~TSuppChargeCrDrForm() override;

  int iCoyCode = 0;       // set by the caller: the company
  QString sSuppCoy;       // set by the caller: the supplier key
  bool bSuppReg = false;  // set by the caller: the supplier is registered for GST

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openInvoices(uint32_t recno = 0);
  void showInvoice();
  void openNotes(uint32_t recno = 0);
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void searchInvoiceClicked();
  void invoiceListClicked();
  void searchDateClicked();
  [[nodiscard]] QString invoiceKeyShown() const;

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayAdd() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query InvoicesQu_{conn_};  // the supplier's invoices: RECNO, INVOICENO in entry order
  data::Query NotesQu_{conn_};     // the notes of the invoice shown
  ui::QuerySource* invSource_ = nullptr;  // children of this window
  ui::QuerySource* noteSource_ = nullptr;
  ui::RecordButtons* buttons_ = nullptr;

  bool registered_ = false;  // the company is registered for GST
  double rate_ = 0.0;
  std::optional<ChargeHeader> invoice_;  // the invoice shown
  int businessShare_ = 100;              // of the note being entered

  ui::Navigator* DBNavigator1_ = nullptr;
  QLineEdit* ChargeDateEdit_ = nullptr;
  QLineEdit* InvoiceNoEdit_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QLineEdit* InvAmountEdit_ = nullptr;
  QLineEdit* InvTaxEdit_ = nullptr;
  QLineEdit* PaidEdit_ = nullptr;
  QLineEdit* InvSearchEdit_ = nullptr;
  QPushButton* InvSearchBitBtn_ = nullptr;
  QPushButton* InvListSpeedButton_ = nullptr;
  QLabel* InvResultLabel_ = nullptr;
  QGroupBox* CrDrRadioGroup_ = nullptr;
  QRadioButton* CreditRadio_ = nullptr;
  QRadioButton* DebitRadio_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  ui::Navigator* DBNavigator2_ = nullptr;
  ui::DatePicker* DateSearchPicker_ = nullptr;
  QPushButton* DateSearchBitBtn_ = nullptr;
  QLabel* DateResultLabel_ = nullptr;
};

}  // namespace suppliers
