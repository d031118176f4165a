/*
 * Runs the window that enters, edits, deletes and posts a company's end-of-period journal entries.
 * The journal code field drives it: codeChanged() matches the code against the loaded journals,
 * runEntries() queries the unposted and posted entries for it, and showJournal() reads the balance
 * that decides whether Post is enabled. Writing is left to saveJournalEntry(),
 * deleteJournalEntry() and postJournal(); after they succeed the window reads rows and balance
 * again instead of adjusting its own copies. onActivate() has to connect and open the tables
 * first: until bTablesOpen_ is true, codeChanged() does nothing and New, Edit, Delete and Post
 * stay disabled.
 */
#include "gst/CBJouTran.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>
#include <functional>
#include <utility>

#include "cashbook/AcctLst.h"
#include "cashbook/CBCash.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/table.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBActTr.h"
#include "data/tables/CBCntrl.h"
#include "data/tables/CBJouCntr.h"
#include "data/tables/CBJouTran.h"
#include "data/tables/CBJournal.h"
#include "gst/CBDeprCnt.h"
#include "gst/JouAcct.h"
#include "gst/JouCntr.h"
#include "gst/JouLst.h"
#include "gst/JournalRules.h"
#include "reports/CBRpts.h"
#include "ui/banded_grid.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace gst {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBActTr = data::tables::CBActTr;
namespace CBCntrl = data::tables::CBCntrl;
namespace CBJouCntr = data::tables::CBJouCntr;
namespace CBJouTranT = data::tables::CBJouTran;
namespace CBJournal = data::tables::CBJournal;

namespace {

// Shared by the two ways post() can fail: an exception from postJournal(), and an entry whose
// ledger account is missing.
const QString kNotAllCreated =
    QStringLiteral("Ledger entries were not all created. Check and delete, then try again.");

}  // namespace

TJournalTransForm::TJournalTransForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The grids and navigators are child widgets, which Qt deletes in the base class destructor, after
// this class's own query members are gone. Detaching the sources here keeps a widget from reaching
// a destroyed query, also when the window is destroyed without onClose() having run.
TJournalTransForm::~TJournalTransForm() {
  for (ui::BandedGrid* g : {EntryGrid_, PostedGrid_}) g->setSource(nullptr);
  for (ui::Navigator* n : {JournalNav_, EntryNav_, PostedNav_}) n->setSource(nullptr);
}

void TJournalTransForm::buildLayout() {
  setGeometryRecord(QStringLiteral("JournalTransForm"));
  setCloseRefusal(QStringLiteral("Cannot exit. Save or cancel to exit."));
  resize(780, 720);

  LedgerCntrlBitBtn_ =
      ui::makeButton(this, "LedgerCntrlBitBtn", QStringLiteral("Ledger Control"), {12, 8, 120, 28});
  JournalsBitBtn_ = ui::makeButton(this, "JournalsBitBtn", QStringLiteral("Maintain journals"),
                                   {138, 8, 130, 28});
  AssetsBitBtn_ =
      ui::makeButton(this, "AssetsBitBtn", QStringLiteral("Assets register"), {274, 8, 120, 28});
  ReportsBitBtn_ =
      ui::makeButton(this, "ReportsBitBtn", QStringLiteral("Reports"), {400, 8, 100, 28});
  TransBitBtn_ =
      ui::makeButton(this, "TransBitBtn", QStringLiteral("Transactions"), {506, 8, 110, 28});
  HelpBitBtn_ = ui::makeButton(this, "HelpBitBtn", QStringLiteral("Help"), {680, 8, 88, 28});
  HelpBitBtn_->setEnabled(false);  // the program has no help files

  JournalGroup_ = ui::makeGroup(this, "JournalGroupBox",
                                QStringLiteral("  Active journal account  "), {12, 44, 450, 110});
  ui::makeLabel(JournalGroup_, QStringLiteral("Code :"), {12, 24, 60, 22});
  JCodeEdit_ = ui::makeEdit(JournalGroup_, "JCodeEdit", {76, 24, 180, 22}, CBJournal::JCODE.width);
  auto* jPick = ui::makeLookupButton(JournalGroup_, "JSpeedButton", {260, 24, 26, 22});
  JournalNav_ = new ui::Navigator(JournalGroup_);
  JournalNav_->setObjectName(QStringLiteral("JournalNavigator"));
  JournalNav_->setGeometry(300, 24, 120, 26);
  JDescLabel_ = ui::makeLabel(JournalGroup_, QString(), {12, 54, 426, 22}, "JDescLabel");
  StatusLabel_ = ui::makeLabel(JournalGroup_, QString(), {12, 80, 426, 22}, "StatusLabel");

  auto* periodBox = ui::makeGroup(this, "PeriodGroupBox", QStringLiteral("  Current period is  "),
                                  {470, 44, 298, 110});
  PeriodLabel_ = ui::makeLabel(periodBox, QString(), {12, 24, 274, 60}, "PeriodLabel");
  PeriodLabel_->setWordWrap(true);

  auto* entry = ui::makeGroup(this, "EntryGroupBox", QStringLiteral("  Active journal entry  "),
                              {12, 160, 756, 150});
  CreditRadio_ = ui::makeRadio(entry, "CreditRadio", QStringLiteral("Credit"), {12, 24, 80, 20});
  DebitRadio_ = ui::makeRadio(entry, "DebitRadio", QStringLiteral("Debit"), {96, 24, 80, 20});
  // Checked before toggled is connected further down, so setting this default does not run
  // typeChanged().
  CreditRadio_->setChecked(true);
  ui::makeLabel(entry, QStringLiteral("For Account :"), {12, 52, 100, 22});
  AcctEdit_ = ui::makeEdit(entry, "AcctEdit", {116, 52, 160, 22}, CBJouTranT::JACCTCODE.width);
  auto* aPick = ui::makeLookupButton(entry, "AcctSpeedButton", {280, 52, 26, 22});
  AcctDescLabel_ = ui::makeLabel(entry, QString(), {314, 52, 430, 22}, "AcctDescLabel");
  ui::makeLabel(entry, QStringLiteral("Description :"), {12, 82, 100, 22});
  DescEdit_ = ui::makeEdit(entry, "DescEdit", {116, 82, 628, 22}, CBJouTranT::JDESC.width);
  ui::makeLabel(entry, QStringLiteral("Date :"), {12, 112, 100, 22});
  DateEdit_ = new ui::DatePicker(entry);
  DateEdit_->setObjectName(QStringLiteral("DateEdit"));
  DateEdit_->setGeometry(116, 112, 110, 22);
  ui::makeLabel(entry, QStringLiteral("Amount : "), {250, 112, 70, 22});
  AmountEdit_ = ui::makeEdit(entry, "AmountEdit", {324, 112, 110, 22}, 16);
  AmountEdit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  PostBitBtn_ = ui::makeButton(this, "PostBitBtn", QStringLiteral("Post"), {12, 318, 88, 28});
  PostBitBtn_->setToolTip(QStringLiteral("Post the journal entries to the ledger"));
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "NewBitBtn", QStringLiteral("New")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {108, 318, 88, 28}, {96, 0});

  EntryGrid_ = new ui::BandedGrid(this);
  EntryGrid_->setObjectName(QStringLiteral("EntryGrid"));
  EntryGrid_->setGeometry(12, 354, 756, 160);
  EntryNav_ = new ui::Navigator(this);
  EntryNav_->setObjectName(QStringLiteral("EntryNavigator"));
  EntryNav_->setGeometry(12, 518, 120, 26);
  ui::makeLabel(this, QStringLiteral("Posted Entries"), {12, 550, 200, 20});
  PostedGrid_ = new ui::BandedGrid(this);
  PostedGrid_->setObjectName(QStringLiteral("PostedGrid"));
  PostedGrid_->setGeometry(12, 572, 756, 110);
  PostedNav_ = new ui::Navigator(this);
  PostedNav_->setObjectName(QStringLiteral("PostedNavigator"));
  PostedNav_->setGeometry(12, 686, 120, 26);

  entryFields({entry});
  // These controls would switch the journal or row, or open another window, in the middle of an
  // entry. Post is not in the list: controlsChanged() sets it from the balance as well as the
  // mode.
  browseControls({JournalGroup_, EntryGrid_, EntryNav_, LedgerCntrlBitBtn_, JournalsBitBtn_,
                  AssetsBitBtn_, ReportsBitBtn_, TransBitBtn_});
  buttons_->setEditor(this);

  // Each source wraps one member query for the life of the window. runEntries() closes and reopens
  // the queries behind them, so a source needs a reload() after its query has changed.
  journalSource_ = new ui::QuerySource(JournalQu_, this);
  entrySource_ = new ui::QuerySource(EntryQu_, this);
  postedSource_ = new ui::QuerySource(PostedQu_, this);
  JournalNav_->setSource(journalSource_);
  // The navigator has already moved JournalQu_ to another row. Copying that row's code into the
  // field sends textChanged, and codeChanged() does the rest, so browsing and typing take the same
  // path.
  connect(JournalNav_, &ui::Navigator::clicked, this, [this] {
    ui::guard(this, [this] {
      if (!JournalQu_.isEmpty())
        JCodeEdit_->setText(JournalQu_.asString(CBJournal::JCODE).trimmed());
    });
  });
  // Only while browsing: during an edit, showing the new current row would overwrite what the user
  // has typed.
  connect(entrySource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  ui::chainTabOrder(
      {JCodeEdit_, CreditRadio_, DebitRadio_, AcctEdit_, DescEdit_, DateEdit_, AmountEdit_});
  ui::onClicked(jPick, this, [this] { pickJournal(); });
  ui::onClicked(aPick, this, [this] { pickAccount(); });
  ui::onClicked(PostBitBtn_, this, [this] { post(); });
  ui::onClicked(LedgerCntrlBitBtn_, this, [this] { ledgerControl(); });
  ui::onClicked(AssetsBitBtn_, this, [this] {
    TDepreciation_Control_Form form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  });
  ui::onClicked(JournalsBitBtn_, this, [this] { maintainJournals(); });
  ui::onClicked(ReportsBitBtn_, this, [this] {
    reports::TCBReportsForm hub(this);
    hub.iCoyCode = iCoyCode;
    ui::showModal(hub);
  });
  ui::onClicked(TransBitBtn_, this, [this] { transactions(); });
  // textChanged also fires when code calls setText(), unlike textEdited. The navigator, the pick
  // lists and the default accounts rely on that to run the same lookups as typing does.
  ui::on(JCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::on(AcctEdit_, &QLineEdit::textChanged, this, [this] { accountChanged(); });
  // The two radio buttons share a parent and exclude each other, so Credit toggles whichever one
  // is clicked. Connecting Debit as well would run typeChanged() twice for each change.
  ui::on(CreditRadio_, &QRadioButton::toggled, this, [this] { typeChanged(); });
  ui::installFocusHighlight(*this);
}

// Connects, opens the tables, then shows the first journal and the current period. When a table
// fails, the fields stay as they are and only the buttons are updated, which leaves the record
// actions disabled.
void TJournalTransForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  bTablesOpen_ = openTables();
  if (bTablesOpen_) {
    {
      // Shown once, below, rather than again by the change of the field.
      const QSignalBlocker quiet(JCodeEdit_);
      JCodeEdit_->setText(JournalQu_.isEmpty() ? QString()
                                               : JournalQu_.asString(CBJournal::JCODE).trimmed());
    }
    // Called directly because the signal is blocked above, and because setText() sends nothing
    // when the text is unchanged. With no journals the field goes from empty to empty, yet the
    // entry queries still have to run.
    codeChanged();
    showPeriod();
  }
  buttons_->update();
}

// Runs the steps in order and stops at the first data::Error, returning false after naming the
// file. The first two steps also load what the window shows, the title and the journal list. The
// other four open a temporary table that is gone at the end of the statement, so they only prove
// that the file opens.
bool TJournalTransForm::openTables() {
  // Each step names the file it needs, so a table that will not open is named to the user.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"CBCntrl.dbf",
       [this] {
         // A company that is not found leaves the name blank in the title and does not count as a
         // failure; only an exception does.
         const auto company = data::readCompany(conn_, iCoyCode);
         setWindowTitle(QStringLiteral("Journal end-of-period adjustments for:  ") +
                        (company ? company->busName : QString()));
       }},
      {"CBJournal.dbf",
       [this] {
         JournalQu_.close();
         JournalQu_.setSql({QStringLiteral("SELECT * FROM CBJOURNAL WHERE COYCODE =:iCoyCode")});
         JournalQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
         JournalQu_.open();
         journalSource_->reload();
       }},
      {"CBJouTran.dbf", [this] { data::Table(conn_, CBJouTranT::kTable).open(); }},
      {"CBJouCntr.dbf", [this] { data::Table(conn_, CBJouCntr::kTable).open(); }},
      {"CBAccDet.dbf", [this] { data::Table(conn_, CBAccDet::kTable).open(); }},
      {"CBActTr.dbf", [this] { data::Table(conn_, CBActTr::kTable).open(); }},
  };
  for (const auto& [file, open] : steps) {
    try {
      open();
    } catch (const data::Error&) {
      ui::refuse(
          this,
          QStringLiteral("Could not open all tables.  Failed on : ") + QString::fromLatin1(file),
          ui::MessageKind::Error);
      return false;
    }
  }
  return true;
}

// Runs on each change of the code field, so a half-typed code passes through the not-found state.
// With a journal DEP, typing DE reports that no journal was found and clears the entry fields;
// adding the P selects it. The match ignores surrounding blanks but not case.
void TJournalTransForm::codeChanged() {
  if (!bTablesOpen_) return;
  const QString code = JCodeEdit_->text().trimmed();
  // Cleared before the search, so an empty or unknown code cannot leave the previous journal
  // selected for the queries, saves and posting that use sJCode_.
  sJCode_.clear();
  if (code.isEmpty()) {
    JDescLabel_->clear();
  } else {
    int found = -1;
    for (int r = 0; r < JournalQu_.rowCount() && found < 0; ++r)
      if (JournalQu_.valueAt(r, CBJournal::JCODE).toString().trimmed() == code) found = r;
    if (found < 0) {
      JDescLabel_->setText(QStringLiteral("Could not find this journal account code"));
    } else {
      // Has to come before the two reads below, which take the default debit and credit accounts
      // from the current row of JournalQu_.
      journalSource_->setCurrentRow(found);
      sJCode_ = code;
      sDefDr_ = JournalQu_.asString(CBJournal::JDEFDRLNK).trimmed();
      sDefCr_ = JournalQu_.asString(CBJournal::JDEFCRLNK).trimmed();
    }
  }
  // Run for an empty or unknown code too, so the grids do not go on showing the entries of the
  // journal selected before.
  runEntries();
  if (journalFound())
    showJournal();
  else {
    StatusLabel_->clear();
    bBalanced_ = false;
    buttons_->showRecord();
  }
  buttons_->update();
}

// Fills both grids from the same table for the selected journal, split by JPOSTED: 0 goes to the
// editable list, 1 to the history. Entries are matched on the key journalKey() builds from journal
// code and company, not on the code alone.
void TJournalTransForm::runEntries() {
  const QString key = journalKey(sJCode_, iCoyCode);
  for (auto [query, posted] : {std::pair{&EntryQu_, 0}, std::pair{&PostedQu_, 1}}) {
    query->close();
    // Only the unposted entries are live. Their record numbers are what saving and deleting pass
    // to the rules, and showRecord() fills the entry fields from them; the history is only
    // displayed.
    query->setLive(posted == 0);
    // The history reads only what its grid shows: it may hold every entry ever posted.
    query->setSql(
        {posted ? QStringLiteral("SELECT JACCTCODE, JDESC, JCRDR, JDATE, JAMOUNT FROM CBJOUTRAN")
                : QStringLiteral("SELECT * FROM CBJOUTRAN"),
         QStringLiteral("WHERE COYCODE =:iCoyCode"), QStringLiteral("AND JCODECOY =:sJCodeCoy"),
         QStringLiteral("AND JPOSTED =:iPosted")});
    query->setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    query->setString(QStringLiteral("sJCodeCoy"), key);
    query->setInteger(QStringLiteral("iPosted"), posted);
    query->open();
  }
  const ui::GridColumn account{
      CBJouTranT::JACCTCODE, QStringLiteral("Ledger Account"), {}, 120, {}};
  const ui::GridColumn desc{CBJouTranT::JDESC, QStringLiteral("Description"), {}, 300, {}};
  const ui::GridColumn date{
      CBJouTranT::JDATE, QStringLiteral("Date"), QStringLiteral("dd mmmm yyyy"), 130, {}};
  const ui::GridColumn amount{
      CBJouTranT::JAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 100, {}};
  EntryGrid_->setSource(entrySource_, {account, desc, date, amount});
  PostedGrid_->setSource(postedSource_,
                         {account,
                          desc,
                          {CBJouTranT::JCRDR, QStringLiteral("Credit/Debit"), {}, 80, {}},
                          date,
                          amount});
  EntryNav_->setSource(entrySource_);
  PostedNav_->setSource(postedSource_);
  // Both queries were reopened above, so the sources must read their new rows before the grids and
  // navigators are used.
  entrySource_->reload();
  postedSource_->reload();
}

// Sets the description, the status line and bBalanced_, which controlsChanged() needs for Post. It
// uses a query of its own because JournalQu_ is not refreshed after an entry is saved or deleted,
// so its JCURRBAL can be out of date.
void TJournalTransForm::showJournal() {
  // The balance is read from the account each time: the rules keep it.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT JDESC, JCURRBAL FROM CBJOURNAL WHERE COYCODE =:iCoyCode"),
            QStringLiteral("AND JCODE =:sJCode")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sJCode"), sJCode_);
  q.open();
  // Rounded to cents before the comparison with zero, so a leftover fraction does not block
  // posting: 0.004 becomes 0.00 and counts as balanced, while 0.01 does not.
  const double balance = q.isEmpty() ? 0.0 : common::roundCents(q.asFloat(CBJournal::JCURRBAL));
  JDescLabel_->setText(q.isEmpty() ? QString() : q.asString(CBJournal::JDESC).trimmed() + u'.');
  if (balance != 0) {
    StatusLabel_->setText(QStringLiteral("Current balance is;  ") +
                          common::formatFloat(u"0.00", balance));
    bBalanced_ = false;
  } else if (EntryQu_.isEmpty()) {
    StatusLabel_->setText(QStringLiteral("No current journal entries."));
    // A zero balance without unposted entries leaves nothing to post, so it does not count as
    // balanced.
    bBalanced_ = false;
  } else {
    StatusLabel_->setText(QStringLiteral("Account is in balance."));
    bBalanced_ = true;
  }
  buttons_->showRecord();
}

// Shows the dates from the company's control row, or an empty label when it has none.
// ledgerControl() calls this again because its dialog may have changed them.
void TJournalTransForm::showPeriod() {
  data::Table ctl(conn_, CBJouCntr::kTable);
  ctl.setFilter(data::Filter().equal(CBJouCntr::COYCODE, iCoyCode));
  ctl.open();
  if (ctl.isEmpty()) {
    PeriodLabel_->clear();
    return;
  }
  PeriodLabel_->setText(QStringLiteral("From :  ") +
                        common::formatDate(u"d mmmm yyyy", ctl.asDate(CBJouCntr::PER_BEG)) +
                        QStringLiteral(" to : ") +
                        common::formatDate(u"d mmmm yyyy", ctl.asDate(CBJouCntr::PER_END)));
}

// Copies the current unposted entry into the fields. With no entry the fields are emptied and
// Credit is chosen, but the date keeps its last value.
void TJournalTransForm::showRecord() {
  if (EntryQu_.isEmpty()) {
    CreditRadio_->setChecked(true);
    for (QLineEdit* e : {AcctEdit_, DescEdit_, AmountEdit_}) e->clear();
    AcctDescLabel_->clear();
    return;
  }
  // Any value other than CR is shown as a debit.
  if (EntryQu_.asString(CBJouTranT::JCRDR).trimmed() == u"CR")
    CreditRadio_->setChecked(true);
  else
    DebitRadio_->setChecked(true);
  // The amount is shown without its sign, since the radio buttons tell the side: a stored -45.5
  // appears as 45.50.
  AmountEdit_->setText(
      common::formatFloat(u"0.00", std::abs(EntryQu_.asFloat(CBJouTranT::JAMOUNT))));
  // If this changes the text, accountChanged() runs and looks up the account name for the label
  // beside it. The entry's own description is set afterwards, so the stored text is what stays.
  AcctEdit_->setText(EntryQu_.asString(CBJouTranT::JACCTCODE).trimmed());
  DescEdit_->setText(EntryQu_.asString(CBJouTranT::JDESC).trimmed());
  DateEdit_->setDate(EntryQu_.asDate(CBJouTranT::JDATE));
}

void TJournalTransForm::clearRecord() {
  // Reset by hand because clearing a field that is already empty sends no textChanged, and
  // accountChanged() would then not reset it.
  bAcctValid_ = false;
  AcctEdit_->clear();
  AcctDescLabel_->clear();
  DescEdit_->clear();
  DateEdit_->setDate(QDate::currentDate());
  AmountEdit_->setText(QStringLiteral("0.00"));
  CreditRadio_->setChecked(true);
}

bool TJournalTransForm::mayAdd() { return bTablesOpen_ && journalFound(); }

bool TJournalTransForm::mayEdit() {
  if (EntryQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Nothing to edit."));
    return false;
  }
  // A filled-in code is accepted here without a lookup. Changing it runs accountChanged(), which
  // does look it up, and saveJournalEntry() can still refuse the account.
  bAcctValid_ = !AcctEdit_->text().trimmed().isEmpty();
  return true;
}

QWidget* TJournalTransForm::firstField(ui::EditMode) { return AcctEdit_; }

// Post needs three things at once: no edit in progress, open tables and a balanced journal with
// unposted entries. New, Edit and Delete need a selected journal instead of a balance.
void TJournalTransForm::controlsChanged(ui::EditMode mode) {
  const bool browsing = mode == ui::EditMode::Browsing;
  PostBitBtn_->setEnabled(browsing && bTablesOpen_ && bBalanced_);
  for (ui::RecordAction a :
       {ui::RecordAction::New, ui::RecordAction::Edit, ui::RecordAction::Delete})
    buttons_->button(a)->setEnabled(browsing && bTablesOpen_ && journalFound());
  HelpBitBtn_->setEnabled(false);
}

// Looks the account up on each change of the field and keeps bAcctValid_, which saveRecord() tests
// first. An unknown code is reported in the label rather than in a message, because it is normal
// while the user is still typing.
void TJournalTransForm::accountChanged() {
  const QString code = AcctEdit_->text().trimmed();
  if (code.isEmpty()) {
    // An emptied field names no account.
    AcctDescLabel_->clear();
    bAcctValid_ = false;
    buttons_->update();
    return;
  }
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT DESCR FROM CBACCDET"),
            QStringLiteral("WHERE COYCODE =:sCoyCode AND ACCTCODE =:sAcctCode")});
  // CBACCDET is matched on the company code as text, made by coyText(), whereas the journal
  // queries pass it as an integer.
  q.setString(QStringLiteral("sCoyCode"), common::coyText(iCoyCode));
  q.setString(QStringLiteral("sAcctCode"), code);
  q.open();
  if (q.isEmpty()) {
    AcctDescLabel_->setText(QStringLiteral("Account code not found."));
    bAcctValid_ = false;
  } else {
    const QString descr = q.asString(CBAccDet::DESCR).trimmed();
    // Proposes a description only for a new entry, and not while the fields are being filled by
    // code. An account named Depreciation gives "Journal adjustment. Depreciation", replacing
    // whatever the description field held.
    if (editState().adding() && !editState().isFilling())
      DescEdit_->setText(QStringLiteral("Journal adjustment. ") + descr);
    AcctDescLabel_->setText(descr);
    bAcctValid_ = true;
  }
  buttons_->update();
}

// Puts in the journal's default account for the side just chosen, which in turn runs
// accountChanged(). It does nothing while browsing or filling; otherwise showing a stored debit
// after a credit would replace its account with the default.
void TJournalTransForm::typeChanged() {
  if (editState().browsing() || editState().isFilling()) return;
  AcctEdit_->setText(CreditRadio_->isChecked() ? sDefCr_ : sDefDr_);
}

// Checks the fields, passes them to saveJournalEntry() and shows the result. It returns true only
// when the entry was written; each false return leaves the fields as typed, so the user can
// correct them.
bool TJournalTransForm::saveRecord(bool adding) {
  if (!bAcctValid_) {
    ui::refuse(this, QStringLiteral("Please select a valid ledger account."));
    return false;
  }
  const QString typed = AmountEdit_->text().trimmed();
  if (typed.isEmpty()) return false;
  const auto amount = common::readNumber(typed);
  if (!amount) {
    ui::refuse(this, QStringLiteral("'%1' is not a valid amount.").arg(typed));
    return false;
  }
  JournalEntryValues v;
  v.journalCode = sJCode_;
  v.credit = CreditRadio_->isChecked();
  v.acctCode = AcctEdit_->text();
  v.description = DescEdit_->text();
  v.date = DateEdit_->date();
  // The side comes from the radio button alone, so a typed sign is dropped: -20 with Credit chosen
  // is saved as a credit of 20.
  v.amount = std::abs(*amount);
  JournalEntryOutcome out;
  try {
    // Record number 0 stands for a new entry; otherwise the current unposted row is the one
    // changed.
    out = saveJournalEntry(conn_, iCoyCode, v, adding ? 0 : EntryQu_.recno());
  } catch (const data::Error&) {
    // Nothing was written; the entry stays as typed.
    return false;
  }
  // The rules check the values again and can refuse what passed above, for instance an account or
  // journal that is no longer there.
  switch (out.refusal) {
    case JournalEntryRefusal::kNone:
      break;
    case JournalEntryRefusal::kNoAmount:
      ui::refuse(this, QStringLiteral("Please enter a journal amount."));
      return false;
    case JournalEntryRefusal::kNoAccount:
      ui::refuse(this, QStringLiteral("Please select a valid ledger account."));
      return false;
    case JournalEntryRefusal::kNoJournal:
      ui::refuse(this, QStringLiteral("Could not find this journal account code"));
      return false;
    case JournalEntryRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("Nothing to edit."));
      return false;
  }
  EntryQu_.refresh();
  // After the refresh the entry may be on any row, so it is found by its record number and made
  // current. If it is not in the list, the loop ends with the last row current.
  for (int r = 0; r < EntryQu_.rowCount(); ++r) {
    EntryQu_.setRow(r);
    if (EntryQu_.recno() == out.recno) break;
  }
  entrySource_->reload();
  showJournal();
  return true;
}

bool TJournalTransForm::deleteRecord() {
  if (EntryQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Nothing to delete."));
    return false;
  }
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this journal entry?")))
    return false;
  // The position is remembered, not the record, since the record is about to go. Deleting the
  // second of five entries makes the next one current, as it has moved up to that position.
  const int row = EntryQu_.row();
  (void)deleteJournalEntry(conn_, iCoyCode, EntryQu_.recno());
  EntryQu_.refresh();
  if (!EntryQu_.isEmpty()) EntryQu_.setRow(row);
  entrySource_->reload();
  showJournal();
  return true;
}

// postJournal() takes only the company and the journal code, so it works from the stored entries
// and not from the grid or the fields.
void TJournalTransForm::post() {
  if (!ui::askYesNo(this, QStringLiteral("Confirm posting these adjustments?"))) return;
  JournalPostOutcome out;
  try {
    out = postJournal(conn_, iCoyCode, sJCode_);
  } catch (const data::Error&) {
    ui::refuse(this, kNotAllCreated, ui::MessageKind::Error);
    return;
  }
  if (out.refusal == JournalPostRefusal::kNoAccount) {
    // Two messages: the first gives the cause, the second tells the user to check the ledger
    // before trying again.
    ui::refuse(this, QStringLiteral("Could not find the ledger account for that adjustment."));
    ui::refuse(this, kNotAllCreated, ui::MessageKind::Error);
    return;
  }
  if (out.refusal != JournalPostRefusal::kNone) return;
  ui::showMessage(this, QStringLiteral("Journal adjustments posted."));
  // Posted entries belong in the other grid, so both queries run again before showJournal(), which
  // tests whether EntryQu_ is empty to set the status and bBalanced_.
  runEntries();
  showJournal();
  buttons_->update();
}

void TJournalTransForm::pickJournal() {
  TJournalListForm list(this);
  list.iCoyCode = iCoyCode;
  if (ui::showModal(list) == QDialog::Accepted) JCodeEdit_->setText(list.sCode);
}

// While browsing, the account list can be looked at but not chosen from: its BitBtn1 is disabled,
// and the second condition below ignores a choice accepted some other way.
void TJournalTransForm::pickAccount() {
  cashbook::TAcctsListForm list(this);
  list.iCoyCode = iCoyCode;
  list.sTranType = QStringLiteral("BOTH");
  list.BitBtn1->setEnabled(!editState().browsing());
  if (ui::showModal(list) == QDialog::Accepted && !editState().browsing())
    AcctEdit_->setText(list.CodeHolder.trimmed());
}

void TJournalTransForm::ledgerControl() {
  TJournal_Control_Form form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
  showPeriod();
}

void TJournalTransForm::maintainJournals() {
  {
    // The inner block destroys the dialog before the journals are read again below.
    TJournalsForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // Accounts may have been added, changed or deleted: read them again for the active code, or
  // take the first when none was chosen.
  JournalQu_.refresh();
  journalSource_->reload();
  // Filling the empty field runs codeChanged() through its signal. In the other case the text
  // stays the same and sends no signal, so codeChanged() is called directly to pick up a changed
  // or deleted journal.
  if (JCodeEdit_->text().trimmed().isEmpty() && !JournalQu_.isEmpty())
    JCodeEdit_->setText(JournalQu_.asString(CBJournal::JCODE).trimmed());
  else
    codeChanged();
}

void TJournalTransForm::transactions() {
  cashbook::TCBCashTranForm form(this);
  form.iCoyCode = iCoyCode;
  ui::showModal(form);
}

// The widgets are detached before the connection closes, so that none of them asks a query for
// rows it can no longer read.
void TJournalTransForm::onClose() {
  for (ui::BandedGrid* g : {EntryGrid_, PostedGrid_}) g->setSource(nullptr);
  for (ui::Navigator* n : {JournalNav_, EntryNav_, PostedNav_}) n->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace gst
