#pragma once
// TBillClientForm: the client operations hub. It shows one client of the active company at a time
// with the client's billed invoices (`Debtors`), all its invoices and credit coupons (`CBInvoice`)
// with the lines of the one selected (`InvDetail`), its receipts (`Tranjou`) and write-offs
// (`Writeoff`), and a billing summary, and opens the windows that work on clients: the client
// window, the receipts window, the write-off window, the credit and debit notes of the invoice
// under the "Invoices" cursor, the client import and the client export, the standard invoice notes,
// a preview of the selected invoice and the quote window. It writes nothing itself.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back. A company
// row or table that will not open ends the showing with "Unable to open all tables!".
//
// The client shown is the one the code field names: the navigator, the picker and the opening
// put a code there, and every change of it looks the code up among the company's clients. A code
// the company does not have leaves the previous client on screen under "Not found.".

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Clients.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Writeoff.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
class TableSource;
}  // namespace ui

namespace clients {

class TBillClientForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TBillClientForm(QWidget* owner);
  ~TBillClientForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  // Connects, reads the company and opens every table; false (after telling) when one fails.
  [[nodiscard]] bool openTables();
  void makeSources();
  void openClients();
  // The row of the company's clients holding `code`, -1 when none.
  [[nodiscard]] int rowOf(const QString& code) const;
  // Puts `code` into the code field, looking it up even when the field holds it already.
  void putCode(const QString& code);
  void codeChanged();
  void displayClient(int row);
  // The displayed client's rows read again: grids, summary, invoice lines.
  void showRows();
  void showSummary();
  void showLines();
  void releaseSources();

  void clientListClicked();
  void maintainClicked();
  void paymentsClicked();
  void creditsDebitsClicked();
  void writeOffsClicked();
  void invoiceNotesClicked();
  void printInvoiceClicked();
  void quotesClicked();
  void mailLabelsClicked();
  void importClicked();
  void exportClicked();

  data::Connection conn_;
  QString busName_;
  bool bGSTEnabled_ = false;
  bool bGSTInclusive_ = true;
  double dGSTPercent_ = 0;
  bool bValidClient = false;
  bool bTablesOpen = false;
  QString sInvCliCoy;       // `INVCLICOY` of the invoice under the all-invoices cursor
  bool following_ = false;  // the client list is being moved to the code typed

  // The company's clients in their stored order: the client navigator moves along it.
  data::Query ClientsQu_{conn_};
  // The displayed client, sought on its link key: the master of the ranges below.
  data::Table LinkTable_{conn_, data::tables::Clients::kTable, data::tables::Clients::CLIENTCOY};
  data::Table DebtorsTable_{conn_, data::tables::Debtors::kTable, data::tables::Debtors::CLIENTCOY};
  data::Table InvoiceTable_{conn_, data::tables::CBInvoice::kTable,
                            data::tables::CBInvoice::CLIENTCOY};
  // The invoice selected in the all-invoices grid, sought on its own link key.
  data::Table InvLinkTable_{conn_, data::tables::CBInvoice::kTable,
                            data::tables::CBInvoice::INVCLICOY};
  data::Table DetailsTable_{conn_, data::tables::InvDetail::kTable,
                            data::tables::InvDetail::INVCLICOY};
  data::Table TranjouTable_{conn_, data::tables::Tranjou::kTable, data::tables::Tranjou::CLIENTCOY};
  data::Table WriteoffTable_{conn_, data::tables::Writeoff::kTable,
                             data::tables::Writeoff::CLIENTCOY};
  data::Table NotesTable_{conn_, data::tables::CBNotes::kTable, data::tables::CBNotes::CLIENTCOY};

  // Children of this window; the table sources are made once the tables are open.
  ui::QuerySource* clientSource_ = nullptr;
  ui::TableSource* debtorSource_ = nullptr;
  ui::TableSource* detailSource_ = nullptr;
  ui::TableSource* invoiceSource_ = nullptr;
  ui::TableSource* receiptSource_ = nullptr;
  ui::TableSource* writeOffSource_ = nullptr;

  QLineEdit* CliCodeEdit_ = nullptr;
  QLabel* FullNameLabel_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  ui::BandedGrid* DebtorsGrid_ = nullptr;
  ui::BandedGrid* InvoicesGrid_ = nullptr;
  ui::BandedGrid* DetailsGrid_ = nullptr;
  ui::BandedGrid* PaymentsGrid_ = nullptr;
  ui::BandedGrid* WriteOffsGrid_ = nullptr;
  ui::Navigator* DebtorsNavigator_ = nullptr;
  ui::Navigator* InvoicesNavigator_ = nullptr;
  ui::Navigator* DetailsNavigator_ = nullptr;
  ui::Navigator* PaymentsNavigator_ = nullptr;
  ui::Navigator* WriteOffsNavigator_ = nullptr;
  QLabel* InvoicedLabel_ = nullptr;
  QLabel* PaidLabel_ = nullptr;
  QLabel* WrittenOffLabel_ = nullptr;
  QLabel* CreditsLabel_ = nullptr;
  QLabel* DebitsLabel_ = nullptr;
  QLabel* RefundsLabel_ = nullptr;
  QLabel* BalanceLabel_ = nullptr;
};

}  // namespace clients
