#pragma once
// TBillingForm: the billing window. It shows one client of the company at a time and one invoice
// of that client with its lines, totals and paid state; the user finds a client by code, last
// name, picker or navigator, and adds and changes invoice headers numbered from the company's
// counter. Headers are saved with their posting and contact by InvoiceRules.h; the window asks
// their questions and says their refusals. A job invoice is made by typing a job's number or bar
// code into the order field, or, with the project module present, by choosing the job in the job
// list, where "New Job" makes job cards.
//
// Calling contract: set iCoyCode, optionally sClientCode (and sInvNum) to open on; ui::showModal
// it; read bValuesChanged; destroy it.
//
// Printing and e-mail: the print buttons and "Email" make the layout InvoicePrinting.h chooses
// from the print boxes, after asking a typed delivery address when one is wanted; a print is
// previewed, an e-mail attaches the layout as a PDF in the install folder.
//
// Not built yet, and disabled: the line buttons other than "Add " and "Edit ", deletion, clone
// and the side buttons other than "Clients", "Client Ops", "Invoice Ops" and "Notes". The invoice
// buttons follow InvoiceButtons.h once their windows are built.
//
// A table that does not open is told once ("Could not open all tables."); the window stays open
// with the buttons that do not need it.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "data/connection.h"
#include "data/field.h"
#include "data/query.h"
#include "invoicing/InvoiceButtons.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoicePrinting.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
class RecordButtons;
}  // namespace ui

namespace invoicing {

class TBillingForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBillingForm(QWidget* owner);
  ~TBillingForm() override;

  int iCoyCode = 0;     // set by the caller: the company
  QString sClientCode;  // set by the caller: the client to open on; empty: the first
  QString sInvNum;      // set by the caller with sClientCode: that client's invoice to open on
  bool bValuesChanged = false;         // read by the caller: a header was saved
  QDate today = QDate::currentDate();  // the day the window bills on; tests set it

  // State the windows opened from here read.
  bool bIsJob = false;    // the shown (or entered) invoice is a job invoice
  bool bJCinst = false;   // job costing: the project module is present and the company has jobs
  bool bAllPaid = false;  // the shown invoice is fully paid
  bool bAddTax = false;   // `USETABLE1` of the company
  bool bClSh = false;     // clothing mode: the point-of-sale program's `CLOTHING` is 1

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  class HeaderEditor;

  void buildLayout();
  void wire();
  void openTables();
  void readOptionFiles();
  void checkJobCosting();  // sets bJCinst
  // The table opened at the window's opening; the window leaves alone what needs one that did not.
  [[nodiscard]] bool opened(const data::TableName& table) const;

  // Clients.
  void openClients(bool show);
  // Moves to the company's client `code`; false (nothing changed) when it has none.
  bool findClient(const QString& code);
  // The clients listed, by code and with their last names, read at the first search.
  struct ClientIndex {
    QHash<QString, int> rowOfCode;
    std::vector<QString> lastNames;
  };
  const ClientIndex& clientIndex();
  // The row of the list holding client `code` (trimmed); -1 when none does.
  int clientRow(const QString& code);
  void showClient();
  void searchClicked();
  void lastNameChanged();
  void clientListClicked();
  void clientsClicked();
  void clientOpsClicked();
  void invoiceOpsClicked();
  void debtorsClicked();
  void notesClicked();

  // Invoices.
  void openInvoices();
  void showInvoice();
  void initialiseFields();
  void showPaidState();
  void showContact();
  void openLines();
  void orderChanged();
  void jobListClicked();
  void contactListClicked();
  void contactEdited();
  void payClicked();
  void invoiceListClicked();
  void foreignCurrencyClicked();

  // The line buttons "Add " and "Edit ": the refusals, then the line window.
  void lineWindow(bool adding);
  void enableLineButtons();
  // The header's "Delete", the lines' "Delete" and "Clone".
  void deleteInvoiceClicked();
  void deleteLineClicked();
  void cloneClicked();
  // "Text" of the lines, and the comment: "Retain" and the comment shown with each invoice.
  void textClicked();
  void retainClicked(bool on);
  void showComment();
  bool refuseDeletion(DeleteRefusal refusal);
  // The print group and "Email".
  void buildPrintGroup();
  void printClicked(PrintButton button);
  void email(layouts::InvoiceLayout& layout);
  [[nodiscard]] PrintBoxes printBoxes() const;

  // The header's record editor.
  bool mayAddHeader();
  bool mayEditHeader();
  bool saveHeader(bool adding);
  void applyEnabling();

  data::Connection conn_;
  data::Query ClientsQu_{conn_};             // the company's clients, in entry order
  data::Query InvoicesQu_{conn_};            // the shown client's invoices
  data::Query LinesQu_{conn_};               // the shown invoice's lines
  std::optional<ClientIndex> clientIndex_;   // over ClientsQu_ as opened
  ui::QuerySource* clientSource_ = nullptr;  // children of this window
  ui::QuerySource* invSource_ = nullptr;
  ui::QuerySource* lineSource_ = nullptr;
  std::unique_ptr<HeaderEditor> headerEditor_;
  ui::RecordButtons* headerButtons_ = nullptr;  // a child of this window
  bool opened_ = false;                         // the opening work ran
  QSet<QString> failedTables_;                  // those that did not open
  bool jobModule_ = false;                      // the project module's `TimCode.dbf` is present

  QString busName_;
  bool gstRegistered_ = false;
  // The client shown.
  QString cliCode_;
  QString clientCoy_;
  QString clientText_;
  // The invoice shown.
  bool hasInvoice_ = false;
  bool coupon_ = false;
  ShownInvoice shown_;
  QString shownContact_;                  // the contact code shown with the invoice
  std::optional<QString> pickedContact_;  // picked or cleared since: stored by Save
  bool followingOrder_ = false;           // the order field is being set from a job found

  QLabel* Label16_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  QPushButton* ClientListBtn_ = nullptr;
  QLineEdit* CliCodeEdit_ = nullptr;
  QPushButton* SearchBtn_ = nullptr;
  QLineEdit* LastNameEdit_ = nullptr;

  QGroupBox* HeaderGroup_ = nullptr;
  QLabel* InvNoLabel_ = nullptr;
  QLineEdit* InvNoEdit_ = nullptr;
  QLabel* OrderLabel_ = nullptr;
  QLineEdit* Edit2_ = nullptr;
  QPushButton* JobListBtn_ = nullptr;
  QLabel* DueLabel_ = nullptr;
  ui::DatePicker* DueDatePicker_ = nullptr;
  QLabel* BillingLabel_ = nullptr;
  ui::DatePicker* BillingDate_ = nullptr;
  QLineEdit* ContactEdit_ = nullptr;
  QPushButton* ContactListBtn_ = nullptr;
  QLineEdit* ChargesDescrEdit_ = nullptr;
  QCheckBox* CheckBox1_ = nullptr;
  QCheckBox* CheckBox10_ = nullptr;  // "Foreign currency set": shown only with a currency
  QPlainTextEdit* Memo1_ = nullptr;
  QLabel* Label10_ = nullptr;
  QLabel* Label28_ = nullptr;
  QLabel* TotalLabel_ = nullptr;
  QLineEdit* ExclTaxEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLineEdit* TotalEdit_ = nullptr;
  ui::Navigator* DBNavigator3_ = nullptr;
  QPushButton* InvListBtn_ = nullptr;  // the invoice picker
  QPushButton* DeleteBitBtn_ = nullptr;
  QPushButton* CloneBtn_ = nullptr;
  QPushButton* PayBtn_ = nullptr;
  QPushButton* ForCurrBtn_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* ProjectBtn_ = nullptr;
  QPushButton* RecurringBtn_ = nullptr;
  QPushButton* ServiceBtn_ = nullptr;  // the print group
  QPushButton* DeliveryBtn_ = nullptr;
  QPushButton* FCPrintBtn_ = nullptr;
  QPushButton* EmailBtn_ = nullptr;
  QCheckBox* PhoneBox_ = nullptr;
  QCheckBox* NotesBox_ = nullptr;
  QCheckBox* LetterheadBox_ = nullptr;
  QCheckBox* TextBox_ = nullptr;
  QCheckBox* ManualAddressBox_ = nullptr;
  QCheckBox* ContactBox_ = nullptr;
  QCheckBox* NoDiscountBox_ = nullptr;
  QSet<QPushButton*> waiting_;  // buttons whose windows are not built yet: kept disabled
  QPushButton* AddDetBtn_ = nullptr;
  QPushButton* EditDetBtn_ = nullptr;
  QPushButton* DelDetBtn_ = nullptr;
  QPushButton* TextBtn_ = nullptr;
  QLineEdit* Edit1_ = nullptr;      // the comment
  QCheckBox* RetainBox_ = nullptr;  // "Retain"
  ui::BandedGrid* DBGrid1_ = nullptr;
  QPushButton* ClientsBtn_ = nullptr;
  QPushButton* ClientOpsBtn_ = nullptr;
  QPushButton* InvoiceOpsBtn_ = nullptr;
  QPushButton* UnpaidBtn_ = nullptr;
  QPushButton* StatementsBtn_ = nullptr;
  QPushButton* DebtorsBtn_ = nullptr;
  QPushButton* NotesBtn_ = nullptr;
};

}  // namespace invoicing
