#pragma once
// TWarrantyForm: the registrations window. It shows one client of the active company at a time
// with the client's product registrations and invoices, and opens the arrangement window
// (CBWarMain.h) that keeps the registrations, the client window and the registration report.
// It writes nothing itself.
//
// Calling contract: set iCoyCode and, to show one client first, sCliCode (empty: the company's
// first client); ui::showModal it; destroy it. Nothing is read back.
//
// The client shown is the one the code field names, matched exactly as typed: the navigator, the
// picker, the name search and the opening put a code there. A code the company does not have
// leaves the previous client current under "Client code not found." and "Arrange" disabled, so
// nothing is stored for a client other than the one named.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

class TWarrantyForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TWarrantyForm(QWidget* owner);
  ~TWarrantyForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sCliCode;  // set by the caller: the client shown first; empty: the first client

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void openClients();
  [[nodiscard]] int rowOf(const QString& code) const;
  void codeChanged();
  void nameSearchChanged();
  void showRows();
  void clientListClicked();
  void clientsClicked();
  void arrangeClicked();
  void reportClicked();

  data::Connection conn_;
  QString busName_;
  bool bTablesOpen = false;
  bool following_ = false;  // the client list is being moved to the code typed
  bool validCode_ = false;

  data::Query ClientsQu_{conn_};  // the company's clients, in stored order
  data::Query CliContactQu_{conn_};
  data::Query CBinvoiceQu_{conn_};
  data::Query ClientQu_{conn_};  // the name search

  ui::QuerySource* clientSource_ = nullptr;
  ui::QuerySource* contactSource_ = nullptr;
  ui::QuerySource* invoiceSource_ = nullptr;
  QLineEdit* CodeEdit_ = nullptr;
  QLineEdit* NameSearchEdit_ = nullptr;
  QLabel* FullNameLabel_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  ui::BandedGrid* WarrGrid_ = nullptr;
  ui::BandedGrid* InvoiceGrid_ = nullptr;
  QPushButton* ArrangeBtn_ = nullptr;
};

}  // namespace clients
