#pragma once
// TCBRecInvoiceForm: the recurring invoices of one company: each repeats an invoice of a client
// (the template, picked or typed) with its description, totals and purchase order, from a next
// run date and a next payment due date. "Create schedule" (and every add, at once) opens the
// schedule window (CBRecInvDet.h). Stored by RecurInvoiceRules.h.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it; nothing is read back.

#include <QString>
#include <cstdint>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace invoicing {

class TCBRecInvoiceForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBRecInvoiceForm(QWidget* owner);
  ~TCBRecInvoiceForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void readSchedules();
  void findClient();
  void getInvoiceNo();
  void clientListClicked();
  void invoiceListClicked();
  void createScheduleClicked();
  void modifySchedule(uint32_t recno, bool newSched);
  void goToRow(uint32_t recno);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query CBRecInvTrQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;
  bool bValidClient_ = true;
  bool bValidInvoice_ = true;
  QString foundCliCode_;  // `CLICODE` of the client last found
  QString foundCliName_;

  QGroupBox* DetailsGroup_ = nullptr;
  QLineEdit* ClientCodeEdit_ = nullptr;
  QPushButton* ClientListBtn_ = nullptr;
  QLabel* ClientNameLabel_ = nullptr;
  QLineEdit* LastInvEdit_ = nullptr;
  QPushButton* InvoiceListBtn_ = nullptr;
  QLineEdit* PurchOrderEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* AmountEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  ui::DatePicker* DueDatePicker_ = nullptr;
  ui::DatePicker* NextRunPicker_ = nullptr;
  ui::BandedGrid* RecInvDBGrid_ = nullptr;
  ui::Navigator* RecInvNavigator_ = nullptr;
  QPushButton* CreateSchedBtn_ = nullptr;
};

}  // namespace invoicing
