// The billing window's client: found by code, last name, picker or navigator, and shown; the
// buttons that open the client's side windows.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "cashbook/Emailer.h"
#include "clients/BillClient.h"
#include "clients/CliJobList.h"
#include "clients/ClientAddress.h"
#include "clients/ClientKeys.h"
#include "clients/ClientList.h"
#include "clients/ContactList.h"
#include "clients/Customer.h"
#include "clients/WarrantyRules.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBCoy.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/KNGlobal.h"
#include "data/tables/Materials.h"
#include "data/tables/Matledg.h"
#include "data/tables/PLTLedger.h"
#include "data/tables/Tsledger.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBAgeLst.h"
#include "debtors/DebtsMain.h"
#include "invoicing/CBBillInv.h"
#include "invoicing/CBCInvLst.h"
#include "invoicing/CBInvDetails.h"
#include "invoicing/CBInvFor.h"
#include "invoicing/CBInvTxt.h"
#include "invoicing/CBJCInvDetails.h"
#include "invoicing/CBQInvPay.h"
#include "invoicing/CBRInv.h"
#include "invoicing/CBTempAddr.h"
#include "invoicing/DebtorFigures.h"
#include "invoicing/InvMain.h"
#include "invoicing/InvoiceDeletion.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTexts.h"
#include "layouts/CBInvNotes.h"
#include "layouts/InvoiceLayout.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "stock/ItemsPrompt.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace invoicing {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

// --- clients ------------------------------------------------------------------------------------

// The list holds record numbers and reads a client's fields when it is shown (data/query.h); the
// searches read codes and last names whole, once (clientIndex).
void TBillingForm::openClients(bool show) {
  ClientsQu_.close();
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY RECNO")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  clientIndex_.reset();
  ClientNavigator_->setSource(clientSource_);
  clientSource_->reload();
  if (show) showClient();
}

// Read whole (the record number makes it so), in the list's order: row r here is row r of the
// list. Should another program add or delete a client in between, the list is read again.
const TBillingForm::ClientIndex& TBillingForm::clientIndex() {
  for (int attempt = 0; !clientIndex_; ++attempt) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT RECNO, CLICODE, LNAME FROM CLIENTS"),
              QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY RECNO")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    q.open();
    const int n = q.rowCount();
    if (n != ClientsQu_.rowCount() && attempt == 0) {
      ClientsQu_.reopen();
      clientSource_->reload();
      continue;
    }
    ClientIndex index;
    index.rowOfCode.reserve(n);
    index.lastNames.reserve(size_t(n));
    for (int r = 0; r < n && r < ClientsQu_.rowCount(); ++r) {
      index.rowOfCode.insert(q.valueAt(r, Clients::CLICODE).toString().trimmed(), r);
      index.lastNames.push_back(q.valueAt(r, Clients::LNAME).toString());
    }
    clientIndex_ = std::move(index);
  }
  return *clientIndex_;
}

// Before any search has read the index (a preset client at opening), the client's row is counted:
// the list is in record order, so it is the number of the company's clients before it.
int TBillingForm::clientRow(const QString& code) {
  if (!clientIndex_) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM CLIENTS WHERE COYCODE = :sCoyCode"),
              QStringLiteral("AND RECNO < (SELECT RECNO FROM CLIENTS"),
              QStringLiteral("WHERE CLICODE = :sCode AND COYCODE = :sCoyCode"),
              QStringLiteral("ORDER BY RECNO LIMIT 1)")});
    q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
    q.setString(QStringLiteral("sCode"), code);
    q.open();
    const int row = q.isEmpty() ? -1 : int(q.asInteger(QStringLiteral("N")));
    if (row >= 0 && row < ClientsQu_.rowCount() &&
        ClientsQu_.valueAt(row, Clients::CLICODE).toString().trimmed() == code)
      return row;
  }
  const auto& rows = clientIndex().rowOfCode;
  const auto found = rows.constFind(code);
  return found == rows.cend() ? -1 : *found;
}

bool TBillingForm::findClient(const QString& code) {
  const int row = clientRow(code.trimmed());
  if (row < 0) return false;
  ClientsQu_.setRow(row);
  clientSource_->reload();
  showClient();
  return true;
}

void TBillingForm::showClient() {
  const bool any = !ClientsQu_.isEmpty();
  cliCode_ = any ? ClientsQu_.asString(Clients::CLICODE).trimmed() : QString();
  clientCoy_ = any ? ClientsQu_.asString(Clients::CLIENTCOY).trimmed() : QString();
  clientText_ =
      any ? cliCode_ + u' ' + ClientsQu_.asString(Clients::FULLNAME).trimmed() : QString();
  Label16_->setText(clientText_);
  const QStringList address = any && opened(Cliwip::kTable)
                                  ? clients::documentAddressLines(conn_, clientCoy_)
                                  : QStringList();
  Memo1_->setPlainText(address.join(u'\n'));
  openInvoices();
}

void TBillingForm::searchClicked() {
  if (!CliCodeEdit_->text().trimmed().isEmpty()) findClient(CliCodeEdit_->text());
}

// The client whose last name holds the text anywhere, in either case; of several, the first by last
// name. Answered from the clients listed at opening, as UPPER(LNAME) LIKE UPPER('%text%') would
// answer it; a wildcard typed goes to the table.
void TBillingForm::lastNameChanged() {
  const QString text = LastNameEdit_->text().trimmed();
  if (text.isEmpty() || !opened(Clients::kTable)) return;
  if (!text.contains(u'%') && !text.contains(u'_')) {
    const ClientIndex& index = clientIndex();
    int best = -1;
    for (int r = 0; r < int(index.lastNames.size()); ++r) {
      const QString& name = index.lastNames[size_t(r)];
      if (clients::containsCaseBlind(name, text) &&
          (best < 0 || name < index.lastNames[size_t(best)]))
        best = r;
    }
    if (best >= 0) {
      ClientsQu_.setRow(best);
      clientSource_->reload();
      showClient();
    }
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT CLICODE FROM CLIENTS C"),
            QStringLiteral("WHERE UPPER(C.LNAME) LIKE UPPER(:sLName)"),
            QStringLiteral("AND C.COYCODE = :iCoyCode"),
            QStringLiteral("ORDER BY C.LNAME LIMIT 1")});
  q.setString(QStringLiteral("sLName"), u'%' + text + u'%');
  q.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  q.open();
  if (!q.isEmpty()) findClient(q.asString(Clients::CLICODE));
}

void TBillingForm::clientListClicked() {
  clients::TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected) findClient(list.CodeHolder);
}

void TBillingForm::clientsClicked() {
  clients::TCustomerForm form(this);
  form.setWindowTitle(QStringLiteral("Maintain Customers for : ") + busName_);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

void TBillingForm::clientOpsClicked() {
  clients::TBillClientForm form(this);
  form.setWindowTitle(QStringLiteral("Maintain Customers for : ") + busName_);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

void TBillingForm::invoiceOpsClicked() {
  TInvoicesMainForm list(this);
  list.iCoyCode = iCoyCode;
  ui::showModal(list);
}

void TBillingForm::debtorsClicked() {
  debtors::TClientAgedDebtorsForm dialog(this);
  dialog.iCoyCode = iCoyCode;
  ui::showModal(dialog);
}

void TBillingForm::notesClicked() {
  layouts::TInvoiceNotesForm notes(this);
  notes.iCoyCode = iCoyCode;
  ui::showModal(notes);
}

}  // namespace invoicing
