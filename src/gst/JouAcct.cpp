/*
 * Shows the rows of CBJOURNAL for one company in a grid and lets the user add, edit or delete one
 * at a time. JournalQu_ holds the rows and source_ feeds them to the grid and the navigator; a row
 * change while browsing refills the fields through showRecord. Changes to either default account
 * pass through defaultChanged, which looks up the ledger account and compares the two account
 * types. Saving and deleting go through the functions of gst/JournalRules.h, and their refusals
 * become messages here. onActivate must connect before the query runs, and iCoyCode must be set by
 * then.
 */
#include "gst/JouAcct.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "cashbook/AcctLst.h"
#include "common/format.h"
#include "common/link_key.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBJournal.h"
#include "gst/JournalRules.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace gst {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBJournal = data::tables::CBJournal;

namespace {

// What a default account lookup needs from CBACCDET, both values trimmed: the type to compare and
// the description to show.
struct LedgerLook {
  QString typeCode;
  QString descr;
};

// Returns nothing for an empty code, without a query, and nothing when the company has no such
// account. The code is bound as passed, so callers trim it first.
std::optional<LedgerLook> lookLedger(data::Connection& conn, int coyCode, const QString& code) {
  if (code.isEmpty()) return std::nullopt;
  data::Query q(conn);
  q.setSql({QStringLiteral("SELECT TYPECODE, DESCR FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  q.setString(QStringLiteral("sCoyCode"), common::coyText(coyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return LedgerLook{q.asString(CBAccDet::TYPECODE).trimmed(),
                    q.asString(CBAccDet::DESCR).trimmed()};
}

}  // namespace

TJournalsForm::TJournalsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// Members such as JournalQu_ are destroyed before the child widgets, which the base class deletes
// afterwards. Detaching first keeps the grid and navigator from reading rows of a query that is
// already gone, also when onClose has not run.
TJournalsForm::~TJournalsForm() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
}

void TJournalsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("JournalsForm"));
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("To exit complete the entry, or cancel."));
  resize(700, 520);

  auto* group = ui::makeGroup(this, "JournalGroupBox", QStringLiteral("  Journal Account  "),
                              {12, 8, 676, 180});
  ui::makeLabel(group, QStringLiteral("Code :"), {12, 24, 110, 22});
  JCodeEdit_ = ui::makeEdit(group, "JCodeEdit", {126, 24, 200, 22}, CBJournal::JCODE.width);
  ui::makeLabel(group, QStringLiteral("Description :"), {12, 52, 110, 22});
  JDescEdit_ = ui::makeEdit(group, "JDescEdit", {126, 52, 530, 22}, CBJournal::JDESC.width);
  ui::makeLabel(group, QStringLiteral("Current balance :"), {12, 80, 110, 22});
  BalLabel_ = ui::makeLabel(group, QString(), {126, 80, 530, 22}, "BalLabel");
  ui::makeLabel(group, QStringLiteral("Default Dr acct  :"), {12, 110, 110, 22});
  DrAcctEdit_ = ui::makeEdit(group, "DrAcctEdit", {126, 110, 170, 22}, CBJournal::JDEFDRLNK.width);
  auto* drPick = ui::makeLookupButton(group, "DrSpeedButton", {300, 110, 26, 22});
  DrDescLabel_ = ui::makeLabel(group, QString(), {126, 136, 200, 22}, "DrDescLabel");
  ui::makeLabel(group, QStringLiteral("Default Cr acct :"), {346, 110, 110, 22});
  CrAcctEdit_ = ui::makeEdit(group, "CrAcctEdit", {456, 110, 170, 22}, CBJournal::JDEFCRLNK.width);
  auto* crPick = ui::makeLookupButton(group, "CrSpeedButton", {630, 110, 26, 22});
  CrDescLabel_ = ui::makeLabel(group, QString(), {456, 136, 200, 22}, "CrDescLabel");

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::New, "NewBitBtn", QStringLiteral("New ")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {12, 198, 88, 28}, {96, 0});

  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(12, 236, 676, 236);
  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(12, 480, 120, 26);

  // The code is registered as a key, apart from the entry fields, and firstField follows the same
  // split: an edit starts in the description, a new record in the code.
  entryFields({JDescEdit_, DrAcctEdit_, drPick, CrAcctEdit_, crPick});
  keyFields({JCodeEdit_});
  browseControls({grid_, nav_});
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(JournalQu_, this);
  // Outside browsing a row change must not refill the fields, or it would overwrite what the user
  // has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  ui::chainTabOrder({JCodeEdit_, JDescEdit_, DrAcctEdit_, CrAcctEdit_});
  ui::onClicked(drPick, this, [this] { pickAccount(DrAcctEdit_); });
  ui::onClicked(crPick, this, [this] { pickAccount(CrAcctEdit_); });
  // textChanged also fires for text set by the program, so an account chosen in pickAccount gets
  // the same lookup and type check as a typed one.
  ui::on(DrAcctEdit_, &QLineEdit::textChanged, this, [this] { defaultChanged(true); });
  ui::on(CrAcctEdit_, &QLineEdit::textChanged, this, [this] { defaultChanged(false); });
  ui::installFocusHighlight(*this);
}

// The connection comes first because the company name and the journal rows are both read through
// it. A company that is not found leaves the name in the title blank.
void TJournalsForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Journal accounts maintenance for:  ") +
                 (company ? company->busName : QString()));
  bAcceptable_ = true;
  runQuery();
  buttons_->showRecord();
}

// Loads the company's rows and attaches the source once the query is open. The statement sets no
// order, so a row has to be found by its code, as findJournal does, and not by an assumed
// position.
void TJournalsForm::runQuery() {
  JournalQu_.close();
  JournalQu_.setSql({QStringLiteral("SELECT * FROM CBJOURNAL WHERE COYCODE =:iCoyCode")});
  JournalQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  JournalQu_.open();
  grid_->setSource(
      source_,
      {{CBJournal::JCODE, QStringLiteral("Code"), {}, 120, {}},
       {CBJournal::JDESC, QStringLiteral("Description"), {}, 220, {}},
       {CBJournal::JDEFDRLNK, QStringLiteral("Default Dr Acct"), {}, 100, {}},
       {CBJournal::JDEFCRLNK, QStringLiteral("Default Cr Acct"), {}, 100, {}},
       {CBJournal::JCURRBAL, QStringLiteral("Current Bal."), QStringLiteral("0.00"), 90, {}}});
  nav_->setSource(source_);
  source_->reload();
}

void TJournalsForm::showRecord() {
  // Cleared first because defaultChanged returns early on an empty code and would leave the
  // previous row's description standing.
  DrDescLabel_->clear();
  CrDescLabel_->clear();
  if (JournalQu_.isEmpty()) {
    for (QLineEdit* e : {JCodeEdit_, JDescEdit_, DrAcctEdit_, CrAcctEdit_}) e->clear();
    BalLabel_->clear();
    return;
  }
  JCodeEdit_->setText(JournalQu_.asString(CBJournal::JCODE).trimmed());
  JDescEdit_->setText(JournalQu_.asString(CBJournal::JDESC).trimmed());
  DrAcctEdit_->setText(JournalQu_.asString(CBJournal::JDEFDRLNK).trimmed());
  CrAcctEdit_->setText(JournalQu_.asString(CBJournal::JDEFCRLNK).trimmed());
  const double balance = JournalQu_.asFloat(CBJournal::JCURRBAL);
  // A balance of 12.5 shows as 12.50 with the note that entries remain to post; exactly zero gives
  // the posted message.
  BalLabel_->setText(balance != 0 ? QStringLiteral("Current balance is: ") +
                                        common::formatFloat(u"0.00", balance) +
                                        QStringLiteral(".There are entries to post.")
                                  : QStringLiteral("Current balance is zero.  All journal "
                                                   "adjustments have been posted."));
  // An unchanged text sends no change: the descriptions are looked up here too.
  defaultChanged(true);
  defaultChanged(false);
}

void TJournalsForm::clearRecord() {
  // Clearing the fields below does not alter this, since defaultChanged returns on an empty code.
  // In a new entry it stays false until both default accounts are filled in and compared.
  bAcceptable_ = false;
  for (QLineEdit* e : {JCodeEdit_, JDescEdit_, DrAcctEdit_, CrAcctEdit_}) e->clear();
  for (QLabel* l : {BalLabel_, DrDescLabel_, CrDescLabel_}) l->clear();
}

// There is nothing to edit without a row. An existing record starts as acceptable, and a later
// change of either account decides again.
bool TJournalsForm::mayEdit() {
  if (JournalQu_.isEmpty()) return false;
  bAcceptable_ = true;
  return true;
}

QWidget* TJournalsForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? JCodeEdit_ : JDescEdit_;
}

// Runs at each change of text, `debit` telling which side changed. It shows that account's
// description and, during an entry with both codes filled, compares their TYPECODE values. Equal
// types set bAcceptable_ without a question; differing types ask, and the answer becomes
// bAcceptable_. A code not found on either side, such as one half typed, raises no question.
void TJournalsForm::defaultChanged(bool debit) {
  QLineEdit* field = debit ? DrAcctEdit_ : CrAcctEdit_;
  QLineEdit* other = debit ? CrAcctEdit_ : DrAcctEdit_;
  QLabel* label = debit ? DrDescLabel_ : CrDescLabel_;
  const QString code = field->text().trimmed();
  if (code.isEmpty()) return;
  const auto mine = lookLedger(conn_, iCoyCode, code);
  if (mine && !mine->descr.isEmpty()) label->setText(mine->descr);
  // While browsing or filling, just the description is wanted; without this return, moving to a
  // row with mixed account types would raise the question.
  if (editState().browsing() || editState().isFilling()) return;
  const QString otherCode = other->text().trimmed();
  if (otherCode.isEmpty()) return;
  const auto theirs = lookLedger(conn_, iCoyCode, otherCode);
  if (theirs && mine && theirs->typeCode != mine->typeCode) {
    ui::beep();
    bAcceptable_ = ui::askYesNo(
        this, debit ? QStringLiteral("Credit account is a different type to debit account. "
                                     "Proceed?")
                    : QStringLiteral("Credit account is different type to debit account.  "
                                     "Proceed?"));
  } else {
    bAcceptable_ = true;
  }
  buttons_->update();
}

// While browsing, the list opens for viewing: its BitBtn1 is disabled and a choice is not taken
// over. During an entry, setting the text triggers defaultChanged through the field's signal.
void TJournalsForm::pickAccount(QLineEdit* field) {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("BOTH");
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !editState().browsing())
    field->setText(list.CodeHolder.trimmed());
}

// Returns true once the row is stored and selected again. A refusal or a thrown data::Error shows
// a message and returns false with the typed fields untouched.
bool TJournalsForm::saveRecord(bool adding) {
  JournalAccountValues v{JCodeEdit_->text(), JDescEdit_->text(), DrAcctEdit_->text(),
                         CrAcctEdit_->text()};
  JournalAccountRefusal refusal;
  try {
    refusal = storeJournalAccount(conn_, iCoyCode, v, adding);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Journal account not saved. Try again."),
               ui::MessageKind::Error);
    return false;
  }
  if (refusal == JournalAccountRefusal::kNoCode) {
    ui::refuse(this, QStringLiteral("Please enter a unique journal code."));
    return false;
  }
  if (refusal == JournalAccountRefusal::kDuplicate) {
    ui::refuse(this, QStringLiteral("This code is a duplicate of an existing one."));
    return false;
  }
  // Catches refusals without a message of their own, so that a kind added later is not taken for a
  // successful save.
  if (refusal != JournalAccountRefusal::kNone) {
    ui::refuse(this, QStringLiteral("Journal account not saved. Try again."),
               ui::MessageKind::Error);
    return false;
  }
  // The query is read again before the source reloads from it, and the saved row is looked up
  // last, because its position is known only from the fresh rows.
  JournalQu_.refresh();
  source_->reload();
  findJournal(v.code.trimmed());
  return true;
}

bool TJournalsForm::deleteRecord() {
  if (JournalQu_.isEmpty()) return false;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this journal account.")))
    return false;
  // Taken before the delete, because the refresh reads the rows anew. With the order unchanged,
  // deleting the row at index 2 of five leaves index 2 current, which is the row that followed it.
  const int row = JournalQu_.row();
  if (deleteJournalAccount(conn_, iCoyCode, JournalQu_.asString(CBJournal::JCODE)) ==
      JournalAccountRefusal::kHasEntries) {
    ui::refuse(this, QStringLiteral("Could not delete.  This account has transactions."));
    return false;
  }
  JournalQu_.refresh();
  if (!JournalQu_.isEmpty()) JournalQu_.setRow(row);
  source_->reload();
  return true;
}

// Compares the trimmed stored code with `code`, case included, so the caller passes it trimmed.
// Without a match the current row stays as it is.
void TJournalsForm::findJournal(const QString& code) {
  for (int r = 0; r < JournalQu_.rowCount(); ++r) {
    if (JournalQu_.valueAt(r, CBJournal::JCODE).toString().trimmed() == code) {
      source_->setCurrentRow(r);
      return;
    }
  }
}

// The grid and navigator let go of the source before the connection closes, so neither asks for
// rows afterwards. runQuery attaches both again at the next activation.
void TJournalsForm::onClose() {
  grid_->setSource(nullptr);
  nav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace gst
