/*
 * Runs the window where a company's write-offs are browsed, added, changed and deleted. onActivate
 * opens the tables, and from then on the record buttons drive the form through showRecord,
 * clearRecord, mayEdit, saveRecord and deleteRecord. Changes in the client and invoice fields
 * start lookups that fill the labels and set invoiceOk_, which entryValid reports to the buttons.
 * The decision to accept a change comes from saveWriteOff, deleteWriteOff and mayChangeWriteOff;
 * the code here turns their answers into messages. After a successful change reloadList refreshes
 * the table first and the grid's source second, so the two stay on the same rows.
 */
#include "debtors/WroLedg.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "clients/ClientList.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/Clients.h"
#include "debtors/ReceiptLookups.h"
#include "invoicing/CBCInvLst.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace debtors {

namespace CBCntrl = data::tables::CBCntrl;
namespace Clients = data::tables::Clients;
namespace Writeoff = data::tables::Writeoff;

namespace {

const QString kNotSaved = QStringLiteral("Save did not succeed. Try again or cancel.");
const QString kNoAmount = QStringLiteral("Please enter a write amount greater than zero.");
// One text for editing, saving and deleting, since a project write-off can be refused at each of
// these steps.
const QString kProject =
    QStringLiteral("This is a project write off.  Please modify from Project Operations.");

// Fixes two decimals for labels and the amount field, so 12.5 shows as 12.50.
QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TWriteOffLedgerForm::TWriteOffLedgerForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TWriteOffLedgerForm::~TWriteOffLedgerForm() {
  // The tables are members and are destroyed before the QWidget base deletes its child widgets.
  // The grid and navigator must let go of the source while the table behind it still exists.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TWriteOffLedgerForm::buildLayout() {
  setGeometryRecord(QStringLiteral("WriteOffLedgerForm"));
  setCloseRefusal(QStringLiteral("Cannot close - finish edits or cancel!"));
  setWindowTitle(QStringLiteral("Direct entry to the Write Off Ledger"));
  resize(700, 560);

  ui::makeLabel(this, QStringLiteral("Client :"), {16, 16, 90, 22});
  // The column width caps the typing, so a code longer than the row can hold cannot be entered.
  ClientEdit_ = ui::makeEdit(this, "ClientEdit", {110, 16, 110, 22}, Writeoff::CLICODE.width);
  ClientListBtn_ = ui::makeLookupButton(this, "ClientListBtn", {224, 16, 26, 22});
  ClientListBtn_->setToolTip(QStringLiteral("Select a client"));
  ClientNameLabel_ = ui::makeLabel(this, QString(), {256, 16, 300, 22}, "ClientNameLabel");
  ui::makeLabel(this, QStringLiteral("Invoice :"), {16, 46, 90, 22});
  InvoiceEdit_ = ui::makeEdit(this, "InvoiceEdit", {110, 46, 110, 22}, 11);
  InvoiceListBtn_ = ui::makeLookupButton(this, "InvoiceListBtn", {224, 46, 26, 22});
  InvoiceListBtn_->setToolTip(QStringLiteral("Select an invoice"));
  InvoiceLabel_ = ui::makeLabel(this, QString(), {256, 46, 420, 22}, "InvoiceLabel");
  ui::makeLabel(this, QStringLiteral("Amount :"), {16, 76, 90, 22});
  AmountEdit_ = ui::makeEdit(this, "AmountEdit", {110, 76, 110, 22});
  AmountEdit_->setAlignment(Qt::AlignRight);
  ui::makeLabel(this, QStringLiteral("Date :"), {256, 76, 50, 22});
  EntDatePicker_ = new ui::DatePicker(this);
  EntDatePicker_->setObjectName(QStringLiteral("EntDatePicker"));
  EntDatePicker_->setGeometry(310, 76, 130, 22);
  ui::makeLabel(this, QStringLiteral("Description :"), {16, 106, 90, 22});
  // No more than the row keeps: a longer text would be cut where nobody sees it.
  NarrativeEdit_ =
      ui::makeEdit(this, "NarrativeEdit", {110, 106, 450, 22}, Writeoff::NARRATIVE.width);
  GSTLabel_ = ui::makeLabel(this, QString(), {110, 134, 300, 20}, "GSTLabel");
  WrittenOffLabel_ = ui::makeLabel(this, QString(), {110, 156, 450, 20}, "WrittenOffLabel");
  WrittenOffLabel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBtn", QStringLiteral("Add F2")},
                             {ui::RecordAction::Edit, "EditBtn", QStringLiteral("Edit F3")},
                             {ui::RecordAction::Save, "SaveBtn", QStringLiteral("Save F4")},
                             {ui::RecordAction::Cancel, "CancelBtn", QStringLiteral("Cancel F5")},
                             {ui::RecordAction::Delete, "DeleteBtn", QStringLiteral("Delete F6")},
                             {ui::RecordAction::Exit, "ExitBtn", QStringLiteral("Exit")}},
                            {16, 186, 100, 30}, {108, 0});

  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("WriteOffGrid"));
  grid_->setRowSelect(true);
  grid_->setGeometry(16, 226, 668, 270);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("WriteOffNavigator"));
  nav_->setGeometry(16, 504, 120, 26);

  // InvoiceListBtn_ is in neither this list nor the key fields. invoiceListClicked checks the edit
  // state itself, because the list may also be opened while browsing.
  entryFields({InvoiceEdit_, AmountEdit_, EntDatePicker_, NarrativeEdit_});
  // The client of a stored write-off stays; only a new one chooses it.
  keyFields({ClientEdit_, ClientListBtn_});
  browseControls({grid_, nav_});
  buttons_->setEditor(this);

  ui::chainTabOrder({ClientEdit_, InvoiceEdit_, AmountEdit_, EntDatePicker_, NarrativeEdit_});
  // textChanged also fires when code sets a new text, so a client chosen from the list goes
  // through the same lookups as a typed one. The invoice is looked up without proposing, so that
  // changing the client does not overwrite an amount already entered.
  ui::on(ClientEdit_, &QLineEdit::textChanged, this, [this] {
    lookUpClient();
    // Whose invoice it is depends on the client.
    lookUpInvoice(false);
  });
  ui::on(InvoiceEdit_, &QLineEdit::textChanged, this, [this] { lookUpInvoice(true); });
  ui::onClicked(ClientListBtn_, this, [this] { clientListClicked(); });
  ui::onClicked(InvoiceListBtn_, this, [this] { invoiceListClicked(); });
  ui::installFocusHighlight(*this);
}

// --- opening and closing -------------------------------------------------------------------------

void TWriteOffLedgerForm::onActivate() {
  // Without the tables there is nothing to show, so the dialog ends as rejected before a record or
  // button state is touched.
  if (!openTables()) {
    done(QDialog::Rejected);
    return;
  }
  // The table is placed on its first row before the source reloads, so the grid and the first
  // record shown start from the same place.
  WriteoffTable_.first();
  source_->reload();
  // A preset client is offered once: after "Cancel F5" the window browses.
  if (!sClientCode.trimmed().isEmpty())
    buttons_->press(ui::RecordAction::New);
  else
    buttons_->showRecord();
}

// Opens the connection, the company row and the write-offs, and ties the grid and navigator to
// them. A missing company and a data::Error both end in the one failure path at the bottom, with
// the reason in `why`.
bool TWriteOffLedgerForm::openTables() {
  // A repeated activation keeps the open tables and their position; onClose resets the flag, so
  // the next showing opens them again.
  if (bTablesOpen_) return true;
  QString why;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    CBCntrlTable_.open();
    // The seek does more than test for the company: it leaves CBCntrlTable_ on that row, which the
    // master link below uses to pick the write-offs.
    const auto company =
        CBCntrlTable_.seek(iCoyCode) ? data::readCompany(conn_, iCoyCode) : std::nullopt;
    if (company) {
      // Read once for each opening and passed along with each write-off that is saved.
      gst_ = WriteOffGst::of(*company);
      setWindowTitle(QStringLiteral("Write offs maintenance for : ") + company->busName);
      WriteoffTable_.setMasterLink(CBCntrlTable_, CBCntrl::COYCODE);
      WriteoffTable_.open();
      // The source is made on the first opening and kept after that. A window shown again would
      // otherwise gather a second source with its own row handler.
      if (!source_) {
        source_ = new ui::TableSource(WriteoffTable_, this);
        connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
          // While a write-off is being added or changed, a move in the grid must not replace the
          // typed text with a stored row.
          if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
        });
      }
      grid_->setSource(
          source_, {{Writeoff::INVOICENO, QStringLiteral("Invoice"), {}, 90, {}},
                    {Writeoff::NARRATIVE, QStringLiteral("Narrative"), {}, 300, {}},
                    {Writeoff::AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 90, {}},
                    {Writeoff::ENT_DATE,
                     QStringLiteral("Entry Date"),
                     QStringLiteral("dd mmmm yyyy"),
                     130,
                     {}}});
      nav_->setSource(source_);
      // Set as the last step, so an exception from an earlier one leaves it false and the failure
      // path below runs.
      bTablesOpen_ = true;
    } else {
      why = QStringLiteral("There is no company %1.").arg(iCoyCode);
    }
  } catch (const data::Error& e) {
    why = e.message();
  }
  if (bTablesOpen_) return true;
  // Drops a half-finished opening, so that a later attempt begins from a closed connection.
  conn_.disconnect();
  ui::beep();
  ui::error(this, QStringLiteral("Unable to open all tables!\n\n") + why);
  return false;
}

void TWriteOffLedgerForm::onClose() {
  // The views are detached before the connection goes, so they do not read rows through a closed
  // one. With bTablesOpen_ false the lookups return at once, even if a field still changes.
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  conn_.disconnect();
  bTablesOpen_ = false;
}

// Rereads the write-offs and puts the list on row `recno`. Zero asks for no particular row and
// skips the positioning. The source is reloaded last, once the table stands where the grid should
// show it.
void TWriteOffLedgerForm::reloadList(uint32_t recno) {
  WriteoffTable_.refresh();
  if (recno != 0) {
    try {
      WriteoffTable_.gotoBookmark({recno});
    } catch (const data::Error&) {
      // The row is gone from sight (another user deleted it): the list starts at its top.
      WriteoffTable_.first();
    }
  }
  source_->reload();
}

// --- lookups -------------------------------------------------------------------------------------

void TWriteOffLedgerForm::lookUpClient() {
  // Field changes can arrive while the tables are closed, and the lookup needs a live connection.
  if (!bTablesOpen_) return;
  const QString code = ClientEdit_->text().trimmed();
  // An empty field is not a mistake, so the label is blanked instead of saying that the code was
  // not found.
  if (code.isEmpty()) {
    ClientNameLabel_->clear();
    return;
  }
  const auto client = findPayee(conn_, iCoyCode, false, code);
  // An unknown client is only shown here. Save is held back through invoiceOk_, which
  // lookUpInvoice sets.
  ClientNameLabel_->setText(client ? client->name : QStringLiteral("Client code not found."));
}

// Sets invoiceOk_, both invoice labels and the button states from a single lookup. `proposing` is
// true only when the invoice text itself changed; the other callers must leave the amount alone.
void TWriteOffLedgerForm::lookUpInvoice(bool proposing) {
  if (!bTablesOpen_) return;
  using State = WriteOffInvoiceState;
  const WriteOffInvoice inv =
      lookUpWriteOffInvoice(conn_, iCoyCode, ClientEdit_->text(), InvoiceEdit_->text());
  // Taken once for the whole call; it holds back both the project message and the proposed amount.
  const bool filling = editState().isFilling();
  // Only kOk enables saving. An invoice in state kNotBilled still shows its description and total,
  // yet cannot be saved against.
  invoiceOk_ = inv.state == State::kOk;
  const QString billed =
      inv.description + QStringLiteral(". Total billed : ") + money(inv.invAmount);
  switch (inv.state) {
    case State::kEmpty:
      InvoiceLabel_->clear();
      break;
    case State::kNotFound:
      InvoiceLabel_->setText(QStringLiteral("Invoice not found."));
      break;
    case State::kOtherClient:
      InvoiceLabel_->setText(QStringLiteral("Invoice does not belong to this client."));
      break;
    case State::kCoupon:
      InvoiceLabel_->setText(
          inv.description +
          QStringLiteral(". Write off not allowed.  Invoice has not been billed."));
      break;
    case State::kProject:
      InvoiceLabel_->setText(inv.description + u'.');
      // A project write-off shown while browsing is no mistake of the user's.
      if (!filling && !editState().browsing())
        ui::refuse(this, QStringLiteral("This invoice is for a project.  Please write off project "
                                        "invoices from Project Operations."));
      break;
    case State::kNotBilled:
      InvoiceLabel_->setText(billed);
      WrittenOffLabel_->setText(QStringLiteral("Invoice has not been billed."));
      break;
    case State::kOk:
      InvoiceLabel_->setText(billed);
      WrittenOffLabel_->setText(QStringLiteral("Written off so far:  ") + money(inv.writtenOff));
      // Only a new write-off gets a proposal: a balance of 45.5 puts 45.50 in the field, replacing
      // what was there. A stored write-off being edited keeps its own amount when its invoice is
      // changed.
      if (proposing && !filling && editState().adding()) AmountEdit_->setText(money(inv.balance));
      break;
  }
  // The two states excluded here wrote the label in the switch. In the others the text of the
  // previous invoice would remain beside the new one.
  if (inv.state != State::kOk && inv.state != State::kNotBilled) WrittenOffLabel_->clear();
  // The buttons ask entryValid, so they are updated after invoiceOk_ has its new value.
  buttons_->update();
}

// --- showing a write-off -------------------------------------------------------------------------

void TWriteOffLedgerForm::showRecord() {
  // An open table can still have no current row, either because it is empty or because it stands
  // past its last row.
  const bool any = bTablesOpen_ && !WriteoffTable_.isEmpty() && !WriteoffTable_.eof();
  if (!any) {
    clearRecord();
    // clearRecord fills in the preset client, which belongs to a new write-off and not to an empty
    // list.
    ClientEdit_->clear();
    lookUpClient();
    return;
  }
  auto text = [this](const data::Field& f) { return WriteoffTable_.asString(f).trimmed(); };
  {
    // Each lookup runs once below, also where the texts are those of the row before.
    const QSignalBlocker quietClient(ClientEdit_);
    const QSignalBlocker quietInvoice(InvoiceEdit_);
    ClientEdit_->setText(text(Writeoff::CLICODE));
    InvoiceEdit_->setText(text(Writeoff::INVOICENO));
  }
  AmountEdit_->setText(money(WriteoffTable_.asFloat(Writeoff::AMOUNT)));
  EntDatePicker_->setDate(WriteoffTable_.asDate(Writeoff::ENT_DATE));
  NarrativeEdit_->setText(text(Writeoff::NARRATIVE));
  lookUpClient();
  // The blocked signals are made up for by these two direct calls. Not proposing keeps the stored
  // amount set above.
  lookUpInvoice(false);
  GSTLabel_->setText(WriteoffTable_.asInteger(Writeoff::GSTCALC) == 1
                         ? QStringLiteral("G.S.T. imputation  has been run.")
                         : QStringLiteral("G.S.T. imputation has not been run."));
}

// Prepares the fields for a new write-off, starting from the preset client if there is one, and
// also blanks them when there is no row to show.
void TWriteOffLedgerForm::clearRecord() {
  ClientEdit_->setText(sClientCode.trimmed());
  InvoiceEdit_->clear();
  AmountEdit_->setText(ui::moneyText(0));
  EntDatePicker_->setDate(today);
  NarrativeEdit_->clear();
  GSTLabel_->clear();
  WrittenOffLabel_->clear();
  InvoiceLabel_->clear();
  // Setting a text equal to the present one emits no textChanged, so the name is looked up
  // directly.
  lookUpClient();
  // Set after the field changes above, whose lookups also write the flag. It must be false even
  // when those lookups returned early, since no invoice is named yet.
  invoiceOk_ = false;
}

// Editing starts at the invoice because the client is a key field and stays fixed for a stored
// row.
QWidget* TWriteOffLedgerForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? ClientEdit_ : InvoiceEdit_;
}

// Asks the rules about the stored row before editing starts, so that a locked write-off is refused
// before anything is typed.
bool TWriteOffLedgerForm::mayEdit() {
  if (WriteoffTable_.isEmpty()) return false;
  switch (mayChangeWriteOff(conn_, iCoyCode, WriteoffTable_.recno())) {
    case WriteOffRefusal::kNone:
      return true;
    case WriteOffRefusal::kGstLocked:
      ui::refuse(this, QStringLiteral("Cannot edit this write off. It has been included in a "
                                      "G.S.T. imputation run."));
      return false;
    case WriteOffRefusal::kProject:
      ui::refuse(this, kProject);
      return false;
    default:
      // The remaining answers get no message; the list is read again so that it shows the rows as
      // they are now.
      reloadList(0);
      return false;
  }
}

// --- saving and deleting -------------------------------------------------------------------------

bool TWriteOffLedgerForm::saveRecord(bool adding) {
  const QString amountText = AmountEdit_->text().trimmed();
  const auto amount = common::readNumber(amountText);
  // Tested before the number check, so an empty field asks for an amount instead of being reported
  // as a wrong number. A typed 0 passes both tests; for that the kNoAmount answer further down
  // gives the same message.
  if (amountText.isEmpty()) {
    ui::refuse(this, kNoAmount);
    return false;
  }
  if (!amount) {
    ui::refuse(this, ui::notANumberText(QStringLiteral("Amount"), amountText));
    return false;
  }
  WriteOff w;
  w.coyCode = iCoyCode;
  w.cliCode = ClientEdit_->text();
  w.invoiceNo = InvoiceEdit_->text();
  w.amount = *amount;
  w.date = EntDatePicker_->date();
  w.narrative = NarrativeEdit_->text();
  w.gst = gst_;
  WriteOffOutcome out;
  try {
    // Record number 0 stands for a new row; otherwise the row the table stands on is changed.
    out = saveWriteOff(conn_, w, adding ? 0 : WriteoffTable_.recno());
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  switch (out.refusal) {
    case WriteOffRefusal::kNone:
      break;
    case WriteOffRefusal::kNoAmount:
      ui::refuse(this, kNoAmount);
      return false;
    case WriteOffRefusal::kExceedsDue:
      ui::refuse(this, QStringLiteral("Write off cannot exceed value of amount due. Please "
                                      "change amount."));
      return false;
    case WriteOffRefusal::kGstLocked:
      ui::refuse(this, QStringLiteral("Cannot edit this write off. It has been included in a "
                                      "G.S.T. imputation run."));
      return false;
    case WriteOffRefusal::kProject:
      ui::refuse(this, kProject);
      return false;
    default:
      // The invoice changed since it was looked up: show what it is now.
      lookUpInvoice(false);
      ui::refuse(this, kNotSaved);
      return false;
  }
  // Cleared only after a successful save. A refused one keeps the preset client, while the next
  // new write-off starts with an empty client field.
  sClientCode.clear();
  // Puts the list on the row just written, which for a new write-off is known only from the
  // outcome.
  reloadList(out.recno);
  return true;
}

bool TWriteOffLedgerForm::deleteRecord() {
  if (WriteoffTable_.isEmpty()) return false;
  // The neighbour must be noted before the delete, while the current row still exists to measure
  // from.
  const data::Bookmark next = WriteoffTable_.neighbour();
  WriteOffRefusal refusal;
  try {
    refusal = deleteWriteOff(conn_, iCoyCode, WriteoffTable_.recno());
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  switch (refusal) {
    case WriteOffRefusal::kNone:
      reloadList(next.recno);
      return true;
    case WriteOffRefusal::kGstLocked:
      ui::refuse(this, QStringLiteral("Cannot delete this write off.  GST has been calculated."));
      return false;
    case WriteOffRefusal::kProject:
      ui::refuse(this, kProject);
      return false;
    default:
      // Any other answer is handled like a finished delete: the list is reread at the neighbour.
      reloadList(next.recno);
      return true;
  }
}

// --- pickers -------------------------------------------------------------------------------------

void TWriteOffLedgerForm::clientListClicked() {
  clients::TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  // The choice is taken over only while adding, since a stored write-off keeps its client. Setting
  // the text starts the client and invoice lookups.
  if (ui::showModal(list) == QDialog::Accepted && editState().adding())
    ClientEdit_->setText(list.CodeHolder);
}

void TWriteOffLedgerForm::invoiceListClicked() {
  invoicing::TInvoiceSrchForm list(this);
  list.iCoyCode = iCoyCode;
  // Hands the typed client to the list, along with the company.
  list.sCliCode = ClientEdit_->text().trimmed();
  list.setWindowTitle(QStringLiteral("List/select invoices for: ") + ClientNameLabel_->text());
  // While browsing the list is only looked at.
  const bool entering = !editState().browsing();
  list.BitBtn1->setEnabled(entering);
  // Setting the number runs lookUpInvoice with proposing on, so choosing an invoice for a new
  // write-off also fills in its balance.
  if (ui::showModal(list) == QDialog::Accepted && list.bSelected && entering)
    InvoiceEdit_->setText(list.sInvoiceNo);
}

}  // namespace debtors
