#pragma once
// TSuppChargesForm: supplier charges. The user keeps the invoices of the company's suppliers,
// supplier by supplier: each invoice header with its lines coded to expense accounts, and from
// there the credit and debit notes of an invoice. Headers and lines are stored by the rules of
// ChargeRules.h, notes by NoteRules.h; the window asks their questions and says their refusals.
//
// Calling contract: set iCoyCode, optionally sSuppCode (and sInvoiceNo) to open on, ui::showModal
// it, destroy it. Nothing is read back; callers read `Creditors` again.
//
// Two column of record buttons share the window's one edit state: the header's (Add, Edit, Save,
// Cancel, Delete and the window's Exit) and the line's. Whichever column began adding or editing
// owns the state until its Save or Cancel (part_), and the other column, its fields and every
// control that would move away from the row are disabled meanwhile:
//
//   browsing --header Add/Edit--> header part --Save/Cancel--> browsing
//   browsing --line Add/Edit----> line part   --Save/Cancel--> browsing

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "suppliers/ChargeRules.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
class RecordButtons;
enum class EditMode;
}  // namespace ui

namespace suppliers {

class TSuppChargesForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TSuppChargesForm(QWidget* owner);
  ~TSuppChargesForm() override;

  int iCoyCode = 0;    // set by the caller: the company
  QString sSuppCode;   // set by the caller: the supplier to open on; empty: the first
  QString sInvoiceNo;  // set by the caller: that supplier's invoice to open on; empty: the first

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  class HeaderEditor;
  class LineEditor;
  enum class Part { kNone, kHeader, kLine };

  void buildLayout();
  void wire();

  // Showing. Each reads its rows again and shows the first (or the one at `recno`).
  void openSuppliers();
  void showSupplier();
  void openInvoices(uint32_t recno = 0);
  void showInvoice();
  void showHeaderFields();
  void openLines(uint32_t recno = 0);
  void showLine();
  void refreshHeader();
  // Moves to the row of `q` whose `field` is `value`; false when there is none.
  bool locateRow(data::Query& q, ui::QuerySource* source, const QString& field,
                 const QVariant& value);

  // The header's record editor.
  void clearHeader();
  bool mayAddHeader();
  bool mayEditHeader();
  bool saveHeader(bool adding);
  bool deleteHeader();
  [[nodiscard]] bool headerValid() const;

  // The line's record editor.
  void clearLine();
  bool mayAddLine();
  bool mayEditLine();
  bool saveLine(bool adding);
  bool deleteLine();

  // Entry reactions.
  void checkAccount(bool entering);
  // The tax the line proposes for `amount`; none while a stored line is shown.
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  void proposeTax();
  void applyEnabling();

  // Look-ups and the windows opened from here.
  void searchSupplierClicked();
  void viewSelectClicked();
  void searchInvoiceClicked();
  void invoicePickerClicked();
  void accountPickerClicked();
  void notesClicked();
  void listNotesClicked();

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};         // the company's suppliers, in entry order
  data::Query InvoicesQu_{conn_};          // the supplier's invoices: RECNO, INVOICENO, INVSUPCOY
  data::Query LinesQu_{conn_};             // the lines of the invoice shown
  ui::QuerySource* suppSource_ = nullptr;  // children of this window
  ui::QuerySource* invSource_ = nullptr;
  ui::QuerySource* lineSource_ = nullptr;
  std::unique_ptr<HeaderEditor> headerEditor_;
  std::unique_ptr<LineEditor> lineEditor_;
  ui::RecordButtons* headerButtons_ = nullptr;  // children of this window
  ui::RecordButtons* lineButtons_ = nullptr;
  Part part_ = Part::kNone;

  QString busName_;
  // The supplier shown.
  QString suppCode_;
  QString suppCoy_;
  QString suppName_;
  ChargeGst gst_;
  // The invoice shown.
  std::optional<ChargeHeader> header_;
  QString deptLink_;     // the department link a new invoice takes
  bool locked_ = false;  // under the GST lock
  // The line shown or entered.
  LineAccount account_;
  bool acctValid_ = false;
  QString lineLink_;
  QString warnedAcct_;  // the account the department warning was shown for
  int nextLineNo_ = 0;

  QLabel* SuppCodeLabel_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
  QPushButton* ViewSelBitBtn_ = nullptr;
  QLineEdit* SuppSearchEdit_ = nullptr;
  QPushButton* SuppSearchBitBtn_ = nullptr;
  QLabel* SuppResultLabel_ = nullptr;

  QLineEdit* InvoiceNoEdit_ = nullptr;
  QPushButton* InvListSpeedButton_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  ui::DatePicker* DueDatePicker_ = nullptr;
  ui::DatePicker* ChargeDatePicker_ = nullptr;
  QLineEdit* ChargeEdit_ = nullptr;
  QLineEdit* PaidEdit_ = nullptr;
  QLineEdit* GSTEdit_ = nullptr;
  QLineEdit* CreditsEdit_ = nullptr;
  QLineEdit* DebitsEdit_ = nullptr;
  QLabel* GSTStatusLabel_ = nullptr;
  ui::Navigator* DBNavigator2_ = nullptr;
  QLineEdit* InvSearchEdit_ = nullptr;
  QPushButton* InvSearchBitBtn_ = nullptr;
  QLabel* InvResultLabel_ = nullptr;

  QGroupBox* LinePanel_ = nullptr;
  QLabel* LineNoLabel_ = nullptr;
  QLineEdit* AcctEdit_ = nullptr;
  QPushButton* AcctSpeedButton_ = nullptr;
  QLabel* AcctLabel_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLabel* TaxLabel_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLineEdit* UnitsEdit_ = nullptr;
  QCheckBox* AddTaxCheckBox_ = nullptr;
  ui::BandedGrid* DBGrid1_ = nullptr;
  ui::Navigator* DBNavigator3_ = nullptr;
  QPushButton* CrDrBitBtn_ = nullptr;
  QPushButton* ListNotesBitBtn_ = nullptr;
  QPushButton* PrintBitBtn_ = nullptr;
};

}  // namespace suppliers
