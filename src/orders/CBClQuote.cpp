/*
 * Drives the quote window through three linked queries on one connection: the company's clients,
 * the shown client's quotes and the shown quote's lines. Control runs downwards: showing a client
 * reopens its quotes, and showing a quote fills the fields and reopens its lines, so a step that
 * changes an upper level has to be followed by a fresh display of the lower ones. The record
 * buttons call back through a small adapter for adding, changing, saving and deleting, and the
 * edit state decides whether a moving cursor may refill the fields. Opening has to succeed in full
 * before the client list is read, and closing takes the queries away from the controls before
 * ending the connection.
 */
#include "orders/CBClQuote.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

#include "clients/ClientAddress.h"
#include "clients/ClientList.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/field.h"
#include "data/table.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBQuotes.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/QuoteDet.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceTexts.h"
#include "orders/CBQuoteDet.h"
#include "orders/QuoteRules.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/record_buttons.h"
#include "ui/table_source.h"

namespace orders {

namespace CBQuotes = data::tables::CBQuotes;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace QuoteDet = data::tables::QuoteDet;

namespace {

const QString kRecno = QStringLiteral("RECNO");
const QString kNotSaved = QStringLiteral("Save not successful, try again.");
const QString kNotDeleted = QStringLiteral("Could not delete quote details!");

QString money(double v) { return ui::moneyText(v); }

// The tables the window reads and writes; one that does not open leaves only "Exit".
const data::TableName* const kTables[] = {&data::tables::CBCntrl::kTable, &Clients::kTable,
                                          &Cliwip::kTable, &CBQuotes::kTable, &QuoteDet::kTable};

}  // namespace

// Passes the record buttons' callbacks on to the window. As a nested class it may call the
// window's private methods, so these need not be made public. It holds a plain reference and
// belongs to the window it refers to.
class TQuickQuoteForm::HeaderEditor : public ui::RecordEditor {
 public:
  explicit HeaderEditor(TQuickQuoteForm& w) : w_(w) {}
  void showRecord() override { w_.showQuote(); }
  void clearRecord() override { w_.initialiseFields(); }
  bool mayAdd() override { return w_.mayAddHeader(); }
  bool mayEdit() override { return w_.mayEditHeader(); }
  bool saveRecord(bool adding) override { return w_.saveHeader(adding); }
  bool deleteRecord() override { return w_.deleteHeader(); }
  // Entry starts at the order number because the quote number is not typed: it comes from the
  // counter and is not among the entry fields given in wire().
  QWidget* firstField(ui::EditMode) override { return w_.OrderNoEdit_; }
  void controlsChanged(ui::EditMode) override { w_.applyEnabling(); }

 private:
  TQuickQuoteForm& w_;
};

// The layout comes first: wire() connects controls whose pointers are null until they are built.
TQuickQuoteForm::TQuickQuoteForm(QWidget* owner)
    : ui::Window(owner), headerEditor_(std::make_unique<HeaderEditor>(*this)) {
  buildLayout();
  wire();
}

// The queries are members and are destroyed before the base class deletes the child controls.
// Detaching the sources here keeps a navigator or the grid from reading a query that no longer
// exists.
TQuickQuoteForm::~TQuickQuoteForm() {
  ClientNavigator_->setSource(nullptr);
  QuoteNavigator_->setSource(nullptr);
  LinesGrid_->setSource(nullptr);
}

void TQuickQuoteForm::wire() {
  clientSource_ = new ui::QuerySource(ClientsQu_, this);
  quoteSource_ = new ui::QuerySource(QuotesQu_, this);
  lineSource_ = new ui::QuerySource(LinesQu_, this);
  buttons_->setEditor(headerEditor_.get());
  headerEditor_->entryFields({OrderNoEdit_, ValidToDate_, QuoteDate_, DescEdit_});
  headerEditor_->browseControls({ClientNavigator_, ClientListBtn_, CliCodeEdit_, SearchBtn_,
                                 QuoteNavigator_, LinesGrid_, NotesBox_});
  // Row changes are ignored while a quote is being added or changed, since showing another client
  // would overwrite what the user has typed.
  connect(clientSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { showClient(); });
  });
  // The quote is shown by way of the buttons, not by calling showQuote() directly, so that they
  // take part in the change of record; they reach showQuote() through the adapter.
  connect(quoteSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });
  ui::onClicked(SearchBtn_, this, [this] { searchClicked(); });
  ui::onClicked(ClientListBtn_, this, [this] { clientListClicked(); });
  ui::onClicked(AddDetBtn_, this, [this] { lineEditor(true); });
  ui::onClicked(EditDetBtn_, this, [this] { lineEditor(false); });
  ui::onClicked(DelDetBtn_, this, [this] { deleteLineClicked(); });
  // The signal is clicked, not toggled: Qt does not send clicked when code calls setChecked().
  // With toggled, merely showing a quote that has a comment would write or erase the stored text.
  ui::on(RetainBox_, &QCheckBox::clicked, this, [this](bool on) { retainClicked(on); });
  ui::onClicked(TextBtn_, this, [this] { textClicked(); });
  ui::onClicked(QuoteListBtn_, this, [this] { quoteListClicked(); });
  ui::onClicked(PrintBtn_, this, [this] { printClicked(); });
  ui::onClicked(EmailBtn_, this, [this] { emailClicked(); });
  ui::onClicked(InvoiceBtn_, this, [this] { invoiceClicked(); });
}

// --- opening and closing ------------------------------------------------------------------------

void TQuickQuoteForm::onActivate() {
  // A window can be activated again, for instance when a dialog over it closes. The flag is set
  // before the work starts, so a message shown during opening cannot start it a second time.
  if (opened_) return;
  opened_ = true;
  bAddTax = false;
  tablesOpen_ = openTables();
  if (!tablesOpen_) {
    ui::refuse(this, QStringLiteral("Could not open all tables."));
    // Without an editor the buttons have no quote to act on, and none of the callbacks can reach
    // the tables that failed to open.
    buttons_->setEditor(nullptr);
    buttons_->update();  // before the window's own: it enables the browse controls again
    for (QWidget* w : std::initializer_list<QWidget*>{
             ClientNavigator_, ClientListBtn_, CliCodeEdit_, SearchBtn_, HeaderGroup_, LinesGrid_,
             DetailsGroup_, RetainBox_, PrintBtn_, EmailBtn_, InvoiceBtn_})
      w->setEnabled(false);
    return;
  }
  openClients();
  // findClient() shows the client itself, so showClient() is needed just when no client was asked
  // for or found; it then shows the row the list opened on. A quote number is looked up only after
  // its client was found, because the quote query holds that one client's quotes. An unknown
  // number leaves the quote already shown.
  const bool found = !sClientCode.trimmed().isEmpty() && findClient(sClientCode);
  if (!found) showClient();
  if (found && !sInvNum.trimmed().isEmpty()) findQuote(sInvNum);
}

// Opens each table once through a temporary object, purely to learn whether it can be opened,
// before a query relies on it. A data error and a missing company both give false, and the caller
// then disables the window.
bool TQuickQuoteForm::openTables() {
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    for (const data::TableName* t : kTables) data::Table(conn_, *t).open();
    const auto company = data::readCompany(conn_, iCoyCode);
    if (!company) return false;
    setWindowTitle(QStringLiteral("Quotes/estimates maintenance for : ") + company->busCode + u' ' +
                   company->busName);
    bAddTax = company->useTable1;
    // An unregistered company gets rate 0, whatever percentage its record holds.
    registered_ = company->gstEnabled;
    rate_ = registered_ ? company->gstPercent : 0;
    breaksInUse_ = invoicing::priceBreaksInUse(conn_);
    return true;
  } catch (const data::Error&) {
    return false;
  }
}

// The order matters: the controls let go of the sources, then the queries close, then the
// connection they run on ends.
void TQuickQuoteForm::onClose() {
  ClientNavigator_->setSource(nullptr);
  QuoteNavigator_->setSource(nullptr);
  LinesGrid_->setSource(nullptr);
  ClientsQu_.close();
  QuotesQu_.close();
  LinesQu_.close();
  conn_.disconnect();
}

// --- clients ------------------------------------------------------------------------------------

// Read lazily: a company of 20,000 clients costs the one shown.
void TQuickQuoteForm::openClients() {
  ClientsQu_.close();
  // The order by RECNO is a contract with storedRow(), which works out a client's row by counting
  // the records before it. Another order here would make those row numbers point at other clients.
  ClientsQu_.setSql({QStringLiteral("SELECT CLICODE, CLIENTCOY, FULLNAME FROM CLIENTS"),
                     QStringLiteral("WHERE COYCODE = :sCoyCode ORDER BY RECNO")});
  ClientsQu_.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  ClientNavigator_->setSource(clientSource_);
  clientSource_->reload();
}

// The list is in stored order, so a client's row is the number of the company's clients stored
// before it; -1 when the company has no client `code`.
int TQuickQuoteForm::storedRow(const QString& code) {
  // Finds the row without reading the list. If the company's clients have RECNO 2, 5 and 9, the
  // client at 9 has two before it and so stands on row 2, counted from 0. Gaps and other
  // companies' records do not matter, since both queries are limited to this company. When a code
  // occurs twice, the first stored record counts.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT RECNO FROM CLIENTS WHERE CLICODE = :sCode"),
            QStringLiteral("AND COYCODE = :sCoyCode ORDER BY RECNO LIMIT 1")});
  q.setString(QStringLiteral("sCode"), code);
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.open();
  if (q.isEmpty()) return -1;
  data::Query before(conn_);
  before.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM CLIENTS WHERE COYCODE = :sCoyCode"),
                 QStringLiteral("AND RECNO < :iRecno")});
  before.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  before.setInteger(QStringLiteral("iRecno"), q.asInteger(kRecno));
  before.open();
  return int(before.asInteger(QStringLiteral("N")));
}

// Turns a code into a row of the open list. The row is computed from the table as it is now, while
// the list may have been read earlier, so the row is accepted only if the list really holds the
// code there.
int TQuickQuoteForm::clientRow(const QString& code) {
  const QString wanted = code.trimmed();
  if (wanted.isEmpty()) return -1;
  auto listed = [this, &wanted](int row) {
    return row >= 0 && ClientsQu_.hasRow(row) &&
           ClientsQu_.valueAt(row, Clients::CLICODE).toString().trimmed() == wanted;
  };
  int row = storedRow(wanted);
  // A negative row means the table itself has no such client, so reading the list again could not
  // help.
  if (row < 0 || listed(row)) return row;
  // Another program added or deleted clients since the list was read: it is read again, its
  // cursor on the client shown.
  openClients();
  if (const int shown = storedRow(cliCode_); shown >= 0 && ClientsQu_.hasRow(shown)) {
    ClientsQu_.setRow(shown);
    clientSource_->reload();
  }
  row = storedRow(wanted);
  // If the list still disagrees after the second reading, the client counts as not found; that is
  // better than showing a different one.
  return listed(row) ? row : -1;
}

// The row is settled before the cursor moves, so an unknown code leaves the client shown in place.
// The direct call of showClient() makes the display independent of the row signal.
bool TQuickQuoteForm::findClient(const QString& code) {
  const int row = clientRow(code);
  if (row < 0) return false;
  ClientsQu_.setRow(row);
  clientSource_->reload();
  showClient();
  return true;
}

// Sets the client's code and key first, because openQuotes() selects by that key and later saves
// use both. With no clients they are cleared, along with the name and address. The buttons come
// last, once the quote query stands on the new client's quotes.
void TQuickQuoteForm::showClient() {
  const bool any = !ClientsQu_.isEmpty();
  cliCode_ = any ? ClientsQu_.asString(Clients::CLICODE).trimmed() : QString();
  clientCoy_ = any ? ClientsQu_.asString(Clients::CLIENTCOY).trimmed() : QString();
  ClientLabel_->setText(any ? cliCode_ + u' ' + ClientsQu_.asString(Clients::FULLNAME).trimmed()
                            : QString());
  const QStringList address =
      any ? clients::documentAddressLines(conn_, clientCoy_) : QStringList();
  AddressMemo_->setPlainText(address.join(u'\n'));
  openQuotes();
  buttons_->showRecord();
}

// A blank code is no search: it leaves both the client and the last message as they are.
void TQuickQuoteForm::searchClicked() {
  if (CliCodeEdit_->text().trimmed().isEmpty()) return;
  if (findClient(CliCodeEdit_->text()))
    FindLabel_->clear();
  else
    FindLabel_->setText(QStringLiteral("Not found."));
}

void TQuickQuoteForm::clientListClicked() {
  clients::TClientListForm list(this);
  list.iCoyCode = iCoyCode;
  list.SelectButton->setVisible(true);
  // Accepting the dialog is not enough; the list must also report that a client was selected.
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected) return;
  if (findClient(list.CodeHolder))
    FindLabel_->clear();
  else
    FindLabel_->setText(QStringLiteral("Not found."));
}

// --- quotes -------------------------------------------------------------------------------------

void TQuickQuoteForm::openQuotes(uint32_t keep) {
  // Reads the quotes of the current client again. `keep` is the RECNO of the quote to stand on,
  // with 0 for no preference; if it is not found, the cursor stays where opening left it. The
  // fields are not filled here, so callers go on to show the record.
  QuotesQu_.close();
  QuotesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM CBQUOTES WHERE CLIENTCOY = :sClientCoy"),
                    QStringLiteral("AND COYCODE = :iCoyCode ORDER BY RECNO")});
  QuotesQu_.setString(QStringLiteral("sClientCoy"), clientCoy_);
  QuotesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  QuotesQu_.open();
  if (keep != 0) {
    // The search runs from the end because a quote just added is stored last and is then found at
    // once.
    for (int r = QuotesQu_.rowCount() - 1; r >= 0; --r) {
      if (uint32_t(QuotesQu_.valueAt(r, kRecno).toLongLong()) == keep) {
        QuotesQu_.setRow(r);
        break;
      }
    }
  }
  QuoteNavigator_->setSource(quoteSource_);
  quoteSource_->reload();
}

// Compares trimmed numbers and stops at the first match. Without a match neither the cursor nor
// the fields change.
bool TQuickQuoteForm::findQuote(const QString& number) {
  const QString wanted = number.trimmed();
  for (int r = 0; QuotesQu_.hasRow(r); ++r) {
    if (QuotesQu_.valueAt(r, CBQuotes::QUOTENO).toString().trimmed() == wanted) {
      QuotesQu_.setRow(r);
      quoteSource_->reload();
      buttons_->showRecord();
      return true;
    }
  }
  return false;
}

// A new quote's fields; the number is the one "Add " took, and none otherwise.
void TQuickQuoteForm::initialiseFields() {
  // The returned object is held until the function ends, so that the fields below are set under
  // the filling state and not as the user's typing.
  const auto filling = editState().filling();
  // Both conditions are needed: a cancelled add leaves its number in `taken_`, and without the
  // test for adding that number would appear on a window that has no quote.
  QuoteNoEdit_->setText(editState().adding() && taken_ ? *taken_ : QString());
  // A new quote is valid for 30 days: one dated 1 March runs to 31 March.
  ValidToDate_->setDate(today.addDays(30));
  QuoteDate_->setDate(today);
  for (QLineEdit* e : {ExclTaxEdit_, TaxEdit_, TotalEdit_}) e->setText(money(0));
  DescEdit_->clear();
  OrderNoEdit_->clear();
  CommentEdit_->clear();
  RetainBox_->setChecked(false);
  LinesGrid_->setVisible(false);
}

// Sets `hasQuote_`, which the line, delete and enabling code relies on. Without a quote the fields
// are reset and the lines are still reopened, so that those of the previous quote do not stay
// behind.
void TQuickQuoteForm::showQuote() {
  hasQuote_ = QuotesQu_.isOpen() && !QuotesQu_.isEmpty();
  if (!hasQuote_) {
    initialiseFields();
    openLines();
    return;
  }
  const auto filling = editState().filling();
  QuoteNoEdit_->setText(QuotesQu_.asString(CBQuotes::QUOTENO).trimmed());
  OrderNoEdit_->setText(QuotesQu_.asString(CBQuotes::JOBNO).trimmed());
  ValidToDate_->setDate(QuotesQu_.asDate(CBQuotes::CURRTO));
  QuoteDate_->setDate(QuotesQu_.asDate(CBQuotes::QUDATE));
  DescEdit_->setText(QuotesQu_.asString(CBQuotes::QUDESC).trimmed());
  showTotals(QuotesQu_.asFloat(CBQuotes::QUAMOUNT));
  // The comment is looked up by the number in the quote number field, so that field must be filled
  // before this call.
  showComment();
  openLines();
}

// A quote's GST is not stored: it is the GST content of its GST-inclusive total.
void TQuickQuoteForm::showTotals(double total) {
  // The total is rounded first and the amount before tax is found by subtraction, so the three
  // figures agree. At a rate of 10, a total of 110.00 contains 10.00 of GST and leaves 100.00. For
  // an unregistered company the tax is 0 and both amounts equal the total.
  const double amount = common::roundCents(total);
  const double gst = registered_ ? common::gstFromInclusive(amount, rate_) : 0.0;
  TotalEdit_->setText(money(amount));
  TaxEdit_->setText(money(gst));
  ExclTaxEdit_->setText(money(amount - gst));
}

void TQuickQuoteForm::openLines() {
  LinesQu_.close();
  LinesQu_.setSql({QStringLiteral("SELECT RECNO, * FROM QUOTEDET WHERE QUOCLICOY = :sKey"),
                   QStringLiteral("ORDER BY RECNO")});
  // The lines are found by the key stored in the quote's own record, not by one put together again
  // from client and number.
  LinesQu_.setString(QStringLiteral("sKey"),
                     hasQuote_ ? QuotesQu_.asString(CBQuotes::CLIQUOTECO).trimmed() : QString());
  LinesQu_.open();
  // The columns are set up once, while the grid has no source; later calls just reload the rows.
  if (!LinesGrid_->source())
    LinesGrid_->setSource(
        lineSource_,
        {{QuoteDet::LINEDESC, QStringLiteral("Description"), {}, 330, {}},
         {QuoteDet::LINEITEM, QStringLiteral("Unit of Measure"), {}, 110, {}},
         {QuoteDet::LINEDISC, QStringLiteral("Discount"), QStringLiteral("0.00"), 80, {}},
         {QuoteDet::LINEUNITS, QStringLiteral("Units"), QStringLiteral("0.00"), 80, {}},
         {QuoteDet::LINEAMT, QStringLiteral("Amount"), QStringLiteral("0.00"), 100, {}},
         {QuoteDet::LINEGST, QStringLiteral("Tax"), QStringLiteral("0.00"), 100, {}}});
  lineSource_->reload();
  LinesGrid_->setVisible(hasQuote_);
}

// The number is taken, and stored, before the header exists: a cancelled add leaves a gap.
bool TQuickQuoteForm::mayAddHeader() {
  // The client is checked before the number is taken, so this refusal does not use one up.
  if (cliCode_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Create a client before creating a quote."));
    return false;
  }
  taken_ = takeQuoteNumber(conn_, iCoyCode);
  if (!taken_) {
    ui::refuse(this, QStringLiteral("There is no company %1.").arg(iCoyCode));
    return false;
  }
  return true;
}

bool TQuickQuoteForm::mayEditHeader() {
  if (hasQuote_) return true;
  ui::refuse(this, QStringLiteral("No quote to edit.  Click Add to create one."));
  return false;
}

// Collects the fields into a header and leaves the checks and the write to saveQuoteHeader().
// RECNO 0 stands for a new quote; a change carries the RECNO under the cursor. On failure or
// refusal `taken_` is kept, so another attempt uses the same number.
bool TQuickQuoteForm::saveHeader(bool adding) {
  QuoteHeader h;
  h.recno = adding ? 0 : uint32_t(QuotesQu_.value(kRecno).toLongLong());
  h.coyCode = iCoyCode;
  h.quoteNo = QuoteNoEdit_->text();
  h.cliCode = cliCode_;
  h.clientCoy = clientCoy_;
  h.orderNo = OrderNoEdit_->text();
  h.desc = DescEdit_->text();
  h.validTo = ValidToDate_->date();
  h.quoteDate = QuoteDate_->date();
  QuoteHeaderOutcome out;
  try {
    out = saveQuoteHeader(conn_, h);
  } catch (const data::Error&) {
    ui::refuse(this, kNotSaved);
    return false;
  }
  switch (out.refusal) {
    case QuoteRefusal::kNone:
      break;
    case QuoteRefusal::kDuplicate:
      ui::showMessage(this, QStringLiteral("Cannot save, this is a duplicate quote number."));
      return false;
    case QuoteRefusal::kKeyTooLong:
      ui::refuse(this, QStringLiteral("Cannot save, the quote key %1 is longer than the %2 "
                                      "characters a quote key holds.  Use a shorter client code.")
                           .arg(out.key)
                           .arg(CBQuotes::CLIQUOTECO.width));
      return false;
    default:
      ui::refuse(this, kNotSaved);
      return false;
  }
  taken_.reset();
  openQuotes(out.recno);  // browsing again, the buttons show the quote saved
  return true;
}

// Asks first, then deletes by the client and number in the record, not by what the fields show. A
// file error is a warning and not a failure: the list is read again all the same.
bool TQuickQuoteForm::deleteHeader() {
  if (!hasQuote_) {
    ui::showMessage(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this quote."))) return false;
  QuoteDeleteOutcome out;
  try {
    out = deleteQuote(conn_, iCoyCode, QuotesQu_.asString(CBQuotes::CLICODE),
                      QuotesQu_.asString(CBQuotes::QUOTENO));
  } catch (const data::Error&) {
    ui::refuse(this, kNotDeleted);
    return false;
  }
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  // The quote shown next is the one that took the deleted quote's place, else the one before.
  const int row = QuotesQu_.row();
  // The row had to be noted before this call, which closes the query and loses the cursor.
  openQuotes();
  // With five quotes on rows 0 to 4, deleting row 2 leaves rows 0 to 3, and min(2, 3) keeps row 2,
  // now the following quote. Deleting row 4 gives min(4, 3), the new last one.
  if (!QuotesQu_.isEmpty()) QuotesQu_.setRow(std::min(row, QuotesQu_.rowCount() - 1));
  quoteSource_->reload();
  return true;
}

// Does nothing when opening failed, so the controls disabled there stay disabled. Line work needs
// a quote as well as browsing, because a line is stored under an existing quote.
void TQuickQuoteForm::applyEnabling() {
  if (!tablesOpen_) return;
  const bool browsing = editState().browsing();
  DetailsGroup_->setEnabled(browsing && hasQuote_);
  for (QWidget* w : std::initializer_list<QWidget*>{QuoteListBtn_, PrintBtn_, InvoiceBtn_})
    w->setEnabled(browsing);
}

// --- lines and the comment ----------------------------------------------------------------------

void TQuickQuoteForm::lineEditor(bool adding) {
  if (!hasQuote_) return;
  if (!adding && LinesQu_.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please click Add to create a new line."));
    return;
  }
  TCBQuoteDetailsForm editor(this);
  editor.iCoyCode = iCoyCode;
  editor.sActType = adding ? QStringLiteral("ADD") : QStringLiteral("ED");
  editor.sCliCode = cliCode_;
  editor.bAddTax = bAddTax;
  editor.bPriceBreaks = breaksInUse_;
  // RECNO 0 tells the editor that the line is new; otherwise it names the line under the cursor.
  editor.setQuoteLine(QuoteNoEdit_->text(),
                      adding ? 0 : uint32_t(LinesQu_.value(kRecno).toLongLong()));
  // The dialog's result is not used: however it closes, the quote is read again, so the window
  // shows what is stored.
  ui::showModal(editor);
  // A new line is stored last: the cursor goes to it.
  refreshQuote(adding ? -1 : LinesQu_.row());
}

void TQuickQuoteForm::deleteLineClicked() {
  if (!hasQuote_ || LinesQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No details to delete."));
    return;
  }
  QuoteDeleteOutcome out;
  try {
    out = deleteQuoteLine(conn_, iCoyCode, cliCode_, QuoteNoEdit_->text(),
                          uint32_t(LinesQu_.value(kRecno).toLongLong()));
  } catch (const data::Error&) {
    ui::refuse(this, kNotDeleted);
    return;
  }
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  // The row is read as the argument, before refreshQuote() reopens the lines and the old cursor is
  // lost.
  refreshQuote(LinesQu_.row());
}

// The line editor and the deletions saved through their own connection or query: the total is
// read again, and the lines with it, the cursor staying at the line's place.
void TQuickQuoteForm::refreshQuote(int lineRow) {
  // Showing the quote runs openLines(), which starts the lines afresh, so the line cursor can be
  // placed only afterwards. Row 0 needs no move. After deleting row 3 of rows 0 to 3 the last row
  // is 2, and min(3, 2) puts the cursor there.
  QuotesQu_.refresh();
  quoteSource_->reload();
  buttons_->showRecord();
  if (LinesQu_.isEmpty() || lineRow == 0) return;
  const int last = LinesQu_.rowCount() - 1;
  LinesQu_.setRow(lineRow < 0 ? last : std::min(lineRow, last));
  lineSource_->reload();
}

// The tick tells whether a comment is stored for this quote number; an empty text counts as none.
void TQuickQuoteForm::showComment() {
  const QString text =
      invoicing::InvoiceTexts(conn_.folder(), iCoyCode).comment(QuoteNoEdit_->text());
  CommentEdit_->setText(text);
  RetainBox_->setChecked(!text.isEmpty());
}

// The field is stored only when "Retain" is ticked; later changes wait for the next tick.
void TQuickQuoteForm::retainClicked(bool on) {
  // A tick writes the text and clearing it erases the stored one. Without a quote number there is
  // nothing to store it under, so the tick is taken back.
  const QString number = QuoteNoEdit_->text().trimmed();
  if (number.isEmpty()) {
    RetainBox_->setChecked(false);
    return;
  }
  invoicing::InvoiceTexts texts(conn_.folder(), iCoyCode);
  if (on ? texts.writeComment(number, CommentEdit_->text()) : texts.eraseComment(number)) {
    if (!on) CommentEdit_->clear();
    return;
  }
  // The write or erase failed, so the box returns to its former state and the typed text stays in
  // the field.
  RetainBox_->setChecked(!on);
  ui::error(this, texts.error());
}

}  // namespace orders
