#pragma once
// TCustomerForm: the clients of the active company, one at a time in their stored order: adding
// a client (a typed code, or the next number of the company's client counter), changing its
// names, addresses, phone, e-mail, description of work and notes, and deleting it with its
// invoices, debtors, receipts, write-offs and contacts (the rules of ClientRules.h). From here the
// user keeps the client's contacts (ClientContact.h), its photo (CustomerImage.h) and its
// regular-customer arrangements (ClientLoyalty.h).
//
// Calling contract: set iCoyCode and, to show one client first, sCliCode; ui::showModal it;
// destroy it. Nothing is read back. A code the company does not have shows its first client.
//
// Edit state (the record buttons, ui/record_buttons.h):
//   browsing --Add--> adding   (with numbered codes the counter is taken at once: clearRecord)
//   browsing --Edit--> editing (refused while the company has no client: mayEdit)
//   adding|editing --Save--> browsing (saveRecord: the rule wrote everything, or nothing and the
//                                      mode stays)
//   adding|editing --Cancel--> browsing
// Closing is refused while adding or editing.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "data/table.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

struct ClientValues;

class TCustomerForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCustomerForm(QWidget* owner);
  ~TCustomerForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sCliCode;  // set by the caller: the client to show first; emptied once used

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void openClients();
  // The row of the browse list holding `code`, -1 when none.
  [[nodiscard]] int rowOf(const QString& code) const;
  void moveTo(int row);
  [[nodiscard]] bool hasClient() const;
  [[nodiscard]] QString clientLink() const;
  void showContacts();
  void setStatus();
  [[nodiscard]] ClientValues entry() const;

  void codeChanged();
  void codeLeft();
  void goClicked();
  void lastNameClicked();
  void clientListClicked();
  void contactClicked(bool adding);
  void deleteContactClicked();
  void photoClicked();
  void salesClicked();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override { return bValidEntry_; }
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  // The company's clients in their stored order: the navigator moves along it.
  data::Query ClientsQu_{conn_};
  // The displayed client's rows, sought on its link key, and its contacts (live: each row's
  // record number names the contact to change or delete).
  data::Table LinkTable_{conn_, data::tables::Clients::kTable, data::tables::Clients::CLIENTCOY};
  data::Table CliwipTable_{conn_, data::tables::Cliwip::kTable, data::tables::Cliwip::CLIENTCOY};
  data::Query ContactsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;   // a child of this window
  ui::QuerySource* contactSource_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;
  bool bAutoNo_ = false;
  bool bValidEntry_ = false;
  bool shown_ = false;  // a client is displayed (LinkTable_ stands on it)

  QLineEdit* CliCodeEdit_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QLineEdit* FNameEdit_ = nullptr;
  QLineEdit* InitialsEdit_ = nullptr;
  QLineEdit* LNameEdit_ = nullptr;
  QLineEdit* AddrEdit_[3] = {};
  QLineEdit* PostAddrEdit_[3] = {};
  QLineEdit* PostZoneEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
  QLineEdit* FaxEdit_ = nullptr;
  QLineEdit* EmailEdit_ = nullptr;
  QLineEdit* DescrEdit_ = nullptr;
  QPlainTextEdit* NotesMemo_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QGroupBox* SearchGroup_ = nullptr;
  QLineEdit* SearchCodeEdit_ = nullptr;
  QLineEdit* SearchNameEdit_ = nullptr;
  QLabel* FoundLabel_ = nullptr;
  QGroupBox* ContactsGroup_ = nullptr;
  ui::BandedGrid* ContactGrid_ = nullptr;
  QPushButton* SalesBtn_ = nullptr;
  QPushButton* PhotoBtn_ = nullptr;
};

}  // namespace clients
