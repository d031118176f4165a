#pragma once
// TWriteOffLedgerForm: the company's write-offs of client invoices, listed in the order they were
// entered, made, changed and deleted one at a time through the rules of WriteOffRules.h. Project
// write-offs (the project program's) are shown and left alone.
//
// Calling contract: set iCoyCode, and sClientCode to start adding a write-off for that client;
// ui::showModal it; destroy it. Nothing is read back. A company row or table that will not open
// ends the showing with "Unable to open all tables!".
//
// Save is usable only while the invoice field names a billed invoice of the client typed that
// may be written off; the invoice label and the written-off line say why not.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/Writeoff.h"
#include "debtors/WriteOffRules.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class TableSource;
}  // namespace ui

namespace debtors {

class TWriteOffLedgerForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TWriteOffLedgerForm(QWidget* owner);
  ~TWriteOffLedgerForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  // Set by the caller: a client to add a write-off for as the window opens; cleared once one is
  // saved.
  QString sClientCode;
  QDate today = QDate::currentDate();  // the date a new write-off proposes; tests set it

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  [[nodiscard]] bool openTables();
  void lookUpClient();
  // Shows what the invoice field names; `proposing` puts its balance into the amount field.
  void lookUpInvoice(bool proposing);
  void clientListClicked();
  void invoiceListClicked();
  void reloadList(uint32_t recno);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return invoiceOk_; }
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection conn_;
  data::Table CBCntrlTable_{conn_, data::tables::CBCntrl::kTable, data::tables::CBCntrl::COYCODE};
  // The company's write-offs in the order they were entered.
  data::Table WriteoffTable_{conn_, data::tables::Writeoff::kTable,
                             data::tables::Writeoff::COYCODE};
  bool bTablesOpen_ = false;
  WriteOffGst gst_;
  bool invoiceOk_ = false;  // the invoice field names one that may be written off

  ui::RecordButtons* buttons_ = nullptr;
  ui::TableSource* source_ = nullptr;
  ui::BandedGrid* grid_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QLineEdit* ClientEdit_ = nullptr;
  QPushButton* ClientListBtn_ = nullptr;
  QLabel* ClientNameLabel_ = nullptr;
  QLineEdit* InvoiceEdit_ = nullptr;
  QPushButton* InvoiceListBtn_ = nullptr;
  QLabel* InvoiceLabel_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  ui::DatePicker* EntDatePicker_ = nullptr;
  QLineEdit* NarrativeEdit_ = nullptr;
  QLabel* GSTLabel_ = nullptr;
  QLabel* WrittenOffLabel_ = nullptr;
};

}  // namespace debtors
