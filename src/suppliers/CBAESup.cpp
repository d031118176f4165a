/*
 * Builds the supplier window and ties its fields to one query over the company's suppliers. The
 * navigator and the search move the query's row through source_, and while browsing each reported
 * move has buttons_ show the record. Adding, changing and deleting go through buttons_ to the
 * RecordEditor overrides, with the edit state deciding whether row moves and typing in the code
 * field count. A save gathers the controls into SupplierValues for storeSupplier, then reads the
 * list again and looks the supplier up in it.
 */
#include "suppliers/CBAESup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/company.h"
#include "data/tables/CBSupp.h"
#include "suppliers/SupplierRules.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBSupp = data::tables::CBSupp;

namespace {

// These four arrays and the two edit arrays run in parallel: one index stands for the same address
// line in all of them, so their order must stay the same.
constexpr data::Field kPhyAddr[] = {CBSupp::PHY_ADDR1, CBSupp::PHY_ADDR2, CBSupp::PHY_ADDR3};
constexpr data::Field kPostAddr[] = {CBSupp::POST_ADDR1, CBSupp::POST_ADDR2, CBSupp::POST_ADDR3};
constexpr const char* kPhyNames[] = {"PhyAddr1Edit", "PhyAddr2Edit", "PhyAddr3Edit"};
constexpr const char* kPostNames[] = {"PostAddr1Edit", "PostAddr2Edit", "PostAddr3Edit"};

// The notes are stored with the line breaks of the platform's memo (CR LF), which count toward
// the field's width.
QString storedNotes(const QString& shown) {
  // Expects bare line feeds, as toPlainText gives them. "a", a break and "b" are 3 characters on
  // screen and 4 when stored.
  QString s = shown;
  return s.replace(u'\n', QStringLiteral("\r\n"));
}
QString shownNotes(const QString& stored) {
  // Undoes storedNotes, so notes that are loaded and saved unchanged keep their length.
  QString s = stored;
  return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Cuts the memo's text to what the field holds, as an edit's maximum length does.
void keepNotesToWidth(QPlainTextEdit* memo) {
  QString text = memo->toPlainText();
  // Ends the recursion as well as the easy case: setPlainText below emits textChanged, which calls
  // this function again, and that second pass finds the text within the width. The stored form is
  // what gets measured. If the field held 10, nine letters with a break among them would show as
  // 10 characters but store as 11, so the last letter would be cut.
  if (storedNotes(text).size() <= CBSupp::DESCR.width) return;
  while (storedNotes(text).size() > CBSupp::DESCR.width) text.chop(1);
  memo->setPlainText(text);
  // setPlainText puts the cursor back at the start; typing has to go on at the end.
  memo->moveCursor(QTextCursor::End);
}

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 120) {
  return ui::makeLabel(parent, text, {x, y, w, 22});
}

}  // namespace

TAddEditSuppForm::TAddEditSuppForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator is a child widget and outlives the query, which is a member and is destroyed
// before the base class deletes the children. Detaching it here keeps it from using a source whose
// query is gone.
TAddEditSuppForm::~TAddEditSuppForm() { nav_->setSource(nullptr); }

void TAddEditSuppForm::buildLayout() {
  setGeometryRecord(QStringLiteral("AddEditSuppForm"));
  setCloseRefusal(QStringLiteral("Cannot close... save or cancel!"));
  resize(700, 518);

  caption(this, QStringLiteral("Supplier Code :"), 16, 16);
  SuppCodeEdit_ = ui::makeEdit(this, "SuppCodeEdit", {140, 16, 110, 22}, CBSupp::SUPPCODE.width);
  SuppCodeEdit_->setToolTip(QStringLiteral("Unique code - maximum length 10 characters"));
  DupCodeLabel_ = ui::makeLabel(this, QString(), {260, 16, 300, 22}, "DupCodeLabel");
  DupCodeLabel_->setStyleSheet(QStringLiteral("color: red"));
  caption(this, QStringLiteral("Company Name :"), 16, 46);
  BusNameEdit_ = ui::makeEdit(this, "BusNameEdit", {140, 46, 380, 22}, CBSupp::BUSNAME.width);
  caption(this, QStringLiteral("Contact :"), 16, 76);
  ConFNameEdit_ = ui::makeEdit(this, "ConFNameEdit", {140, 76, 150, 22}, CBSupp::CONFNAME.width);
  ConFNameEdit_->setPlaceholderText(QStringLiteral("First name"));
  ConInitialEdit_ =
      ui::makeEdit(this, "ConInitialEdit", {296, 76, 60, 22}, CBSupp::CONINITIAL.width);
  ConInitialEdit_->setPlaceholderText(QStringLiteral("Initial"));
  ConLNameEdit_ = ui::makeEdit(this, "ConLNameEdit", {362, 76, 220, 22}, CBSupp::CONLNAME.width);
  ConLNameEdit_->setPlaceholderText(QStringLiteral("Last name"));

  auto* phy =
      ui::makeGroup(this, nullptr, QStringLiteral(" Physical Address "), {16, 108, 330, 118});
  auto* post =
      ui::makeGroup(this, nullptr, QStringLiteral(" Postal Address "), {354, 108, 330, 118});
  const QString phyCaptions[] = {QStringLiteral("Street :"), QStringLiteral("Suburb :"),
                                 QStringLiteral("Town/City :")};
  for (size_t i = 0; i < 3; ++i) {
    // Lines are 30 apart, so i = 0, 1, 2 gives y = 24, 54, 84. Both groups use the same y, which
    // keeps the uncaptioned postal lines level with the captioned physical ones.
    const int y = 24 + int(i) * 30;
    caption(phy, phyCaptions[i], 10, y, 80);
    PhyAddrEdit_[i] = ui::makeEdit(phy, kPhyNames[i], {94, y, 226, 22}, kPhyAddr[i].width);
    PostAddrEdit_[i] = ui::makeEdit(post, kPostNames[i], {10, y, 310, 22}, kPostAddr[i].width);
  }
  caption(this, QStringLiteral("Post Code :"), 364, 236, 90);
  PostCodeEdit_ = ui::makeEdit(this, "PostCodeEdit", {456, 236, 70, 22}, CBSupp::POSTCODE.width);

  caption(this, QStringLiteral("Phone :"), 16, 236);
  PhoneEdit_ = ui::makeEdit(this, "PhoneEdit", {140, 236, 200, 22}, CBSupp::PHONENO.width);
  caption(this, QStringLiteral("Mobile :"), 16, 266);
  MobileEdit_ = ui::makeEdit(this, "MobileEdit", {140, 266, 200, 22}, CBSupp::MOBNO.width);
  caption(this, QStringLiteral("Fax :"), 16, 296);
  FaxEdit_ = ui::makeEdit(this, "FaxEdit", {140, 296, 200, 22}, CBSupp::FAXNO.width);
  caption(this, QStringLiteral("E-Mail :"), 364, 266, 90);
  EmailEdit_ = ui::makeEdit(this, "EmailEdit", {456, 266, 228, 22}, CBSupp::EMAIL.width);
  GSTRegCheckBox_ = ui::makeCheckBox(this, "GSTRegCheckBox",
                                     QStringLiteral("Registered for G.S.T."), {456, 296, 228, 22});

  caption(this, QStringLiteral("Notes :"), 16, 328);
  DescrMemo_ = new QPlainTextEdit(this);
  DescrMemo_->setObjectName(QStringLiteral("DescrMemo"));
  DescrMemo_->setGeometry(140, 328, 544, 64);
  // Tab moves on to the next control instead of putting a tab character into the notes.
  DescrMemo_->setTabChangesFocus(true);

  nav_ = new ui::Navigator(this);
  nav_->setObjectName(QStringLiteral("DBNavigator1"));
  nav_->setGeometry(16, 420, 120, 26);
  auto* search = ui::makeGroup(this, nullptr, QStringLiteral(" Search "), {160, 404, 524, 54});
  caption(search, QStringLiteral("Supplier Code :"), 10, 22, 100);
  SearchEdit_ = ui::makeEdit(search, "SearchEdit", {112, 22, 110, 22}, CBSupp::SUPPCODE.width);
  SearchBitBtn_ =
      ui::makeButton(search, "SearchBitBtn", QStringLiteral("Search"), {230, 20, 80, 26});
  ResultLabel_ = ui::makeLabel(search, QString(), {318, 22, 200, 22}, "ResultLabel");
  ResultLabel_->setStyleSheet(QStringLiteral("color: red"));

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add ")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit ")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {16, 474, 88, 28}, {96, 0});
  // The code is registered apart from the other fields because it can be chosen only for a new
  // supplier; when changing one, saveRecord takes the code from the record and not from this edit.
  keyFields({SuppCodeEdit_});
  entryFields({BusNameEdit_, ConFNameEdit_, ConInitialEdit_, ConLNameEdit_, PhyAddrEdit_[0],
               PhyAddrEdit_[1], PhyAddrEdit_[2], PostAddrEdit_[0], PostAddrEdit_[1],
               PostAddrEdit_[2], PostCodeEdit_, PhoneEdit_, MobileEdit_, FaxEdit_, EmailEdit_,
               GSTRegCheckBox_, DescrMemo_});
  browseControls({nav_, SearchEdit_, SearchBitBtn_});
  buttons_->setEditor(this);
  source_ = new ui::QuerySource(SuppliersQu_, this);
  // Row moves are ignored while adding or editing, since showing another record then would
  // overwrite what the user has typed.
  connect(source_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  // The order runs down the left column before the right one: phone, mobile and fax come before
  // post code and e-mail.
  ui::chainTabOrder({SuppCodeEdit_,    BusNameEdit_,     ConFNameEdit_,    ConInitialEdit_,
                     ConLNameEdit_,    PhyAddrEdit_[0],  PhyAddrEdit_[1],  PhyAddrEdit_[2],
                     PostAddrEdit_[0], PostAddrEdit_[1], PostAddrEdit_[2], PhoneEdit_,
                     MobileEdit_,      FaxEdit_,         PostCodeEdit_,    EmailEdit_,
                     GSTRegCheckBox_,  DescrMemo_,       SearchEdit_,      SearchBitBtn_});
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::on(DescrMemo_, &QPlainTextEdit::textChanged, this, [this] { keepNotesToWidth(DescrMemo_); });
  ui::onClicked(SearchBitBtn_, this, [this] { searchClicked(); });
  // Nothing in this window sets it back to false, so one save is enough for the caller to see it.
  connect(buttons_, &ui::RecordButtons::saved, this, [this] { bUpDated = true; });
  ui::installFocusHighlight(*this);
}

void TAddEditSuppForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  // The company may not be found; the title then ends after the colon.
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Operating on suppliers to : ") +
                 (company ? company->busName : QString()));
  openSuppliers();
  // Needs the list already open, since findSupplier looks only through its rows. A key that is not
  // found leaves the row where it was.
  if (!sSuppCoy.trimmed().isEmpty()) findSupplier(CBSupp::SUPPCOY, sSuppCoy.trimmed());
  // Called outright so that the fields are filled, or blanked for an empty list, even when the
  // search above moved nothing.
  buttons_->showRecord();
}

void TAddEditSuppForm::openSuppliers() {
  // Record order is the order of the `COYNO` tag within one company.
  SuppliersQu_.close();
  SuppliersQu_.setSql({QStringLiteral("SELECT * FROM CBSUPP"),
                       QStringLiteral("WHERE COYNO = :iCoyCode"),
                       QStringLiteral("ORDER BY RECNO")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  SuppliersQu_.open();
  // Attached only after the query is open, and the reload then lets the source take up the new
  // rows.
  nav_->setSource(source_);
  source_->reload();
}

bool TAddEditSuppForm::findSupplier(const QString& field, const QString& value) {
  // Reads by row number, so the current row does not move during the scan and a miss changes
  // nothing. The comparison is case-sensitive and the first match wins. A hit moves through
  // source_ and not the query itself, so whatever follows the source moves too.
  for (int r = 0; r < SuppliersQu_.rowCount(); ++r) {
    if (SuppliersQu_.valueAt(r, field).toString() == value) {
      source_->setCurrentRow(r);
      return true;
    }
  }
  return false;
}

void TAddEditSuppForm::showRecord() {
  // With no suppliers the text helper never touches the query and gives blanks, so the same code
  // clears the window.
  const bool any = !SuppliersQu_.isEmpty();
  auto text = [&](const data::Field& f) { return any ? SuppliersQu_.asString(f) : QString(); };
  SuppCodeEdit_->setText(text(CBSupp::SUPPCODE));
  BusNameEdit_->setText(text(CBSupp::BUSNAME));
  ConFNameEdit_->setText(text(CBSupp::CONFNAME));
  ConInitialEdit_->setText(text(CBSupp::CONINITIAL));
  ConLNameEdit_->setText(text(CBSupp::CONLNAME));
  for (size_t i = 0; i < 3; ++i) {
    PhyAddrEdit_[i]->setText(text(kPhyAddr[i]));
    PostAddrEdit_[i]->setText(text(kPostAddr[i]));
  }
  PostCodeEdit_->setText(text(CBSupp::POSTCODE));
  PhoneEdit_->setText(text(CBSupp::PHONENO));
  MobileEdit_->setText(text(CBSupp::MOBNO));
  FaxEdit_->setText(text(CBSupp::FAXNO));
  EmailEdit_->setText(text(CBSupp::EMAIL));
  GSTRegCheckBox_->setChecked(any && SuppliersQu_.asInteger(CBSupp::GSTREG) != 0);
  DescrMemo_->setPlainText(shownNotes(text(CBSupp::DESCR)));
  DupCodeLabel_->clear();
  // An empty list leaves the code shown before it in place.
  if (any) sSuppCode = text(CBSupp::SUPPCODE);
}

void TAddEditSuppForm::clearRecord() {
  for (QLineEdit* e :
       {SuppCodeEdit_, BusNameEdit_, ConFNameEdit_, ConInitialEdit_, ConLNameEdit_, PhyAddrEdit_[0],
        PhyAddrEdit_[1], PhyAddrEdit_[2], PostAddrEdit_[0], PostAddrEdit_[1], PostAddrEdit_[2],
        PostCodeEdit_, PhoneEdit_, MobileEdit_, FaxEdit_, EmailEdit_})
    e->clear();
  DescrMemo_->clear();
  // A new supplier starts as registered.
  GSTRegCheckBox_->setChecked(true);
  DupCodeLabel_->clear();
  ResultLabel_->clear();
  // Reset after the edits are cleared, because clearing the code can itself emit textChanged and
  // reach codeChanged.
  codeTyped_ = false;
  duplicate_ = false;
}

bool TAddEditSuppForm::mayEdit() {
  if (!SuppliersQu_.isEmpty()) return true;
  ui::beep();  // nothing to change
  return false;
}

bool TAddEditSuppForm::entryValid() const {
  // Changing a supplier always passes, as its code is fixed. When adding, an untouched code fails
  // and so does a duplicate. A code typed and then erased passes here, because codeTyped_ stays
  // true and an empty code is no duplicate; saveRecord answers that case with its kNoCode message.
  return !editState().adding() || (codeTyped_ && !duplicate_);
}

QWidget* TAddEditSuppForm::firstField(ui::EditMode mode) {
  return mode == ui::EditMode::Adding ? SuppCodeEdit_ : BusNameEdit_;
}

void TAddEditSuppForm::codeChanged() {
  // Text set by the program while fields are filled, or shown outside adding, is not a code typed
  // by the user.
  if (editState().isFilling() || !editState().adding()) return;
  codeTyped_ = true;
  const QString code = SuppCodeEdit_->text().trimmed();
  // Looked up at each change, with blanks trimmed; an empty code skips the lookup and clears any
  // earlier warning.
  duplicate_ = !code.isEmpty() && supplierExists(conn_, iCoyCode, code);
  // Beside the field, not in a box that would take the keys typed next.
  DupCodeLabel_->setText(duplicate_ ? QStringLiteral("Duplicate Supplier code! Not permitted.")
                                    : QString());
  if (duplicate_) ui::beep();
  // Comes after both flags are settled, because entryValid reads them.
  buttons_->update();
}

// Returns true only after the supplier was stored. Each refusal returns false before the list is
// read again, so the typed values stay in the controls.
bool TAddEditSuppForm::saveRecord(bool adding) {
  SupplierValues v;
  v.code = adding ? SuppCodeEdit_->text() : SuppliersQu_.asString(CBSupp::SUPPCODE);
  v.gstRegistered = GSTRegCheckBox_->isChecked();
  v.firstName = ConFNameEdit_->text();
  v.initial = ConInitialEdit_->text();
  v.lastName = ConLNameEdit_->text();
  v.busName = BusNameEdit_->text();
  v.notes = storedNotes(DescrMemo_->toPlainText());
  for (size_t i = 0; i < 3; ++i) {
    v.phyAddr[i] = PhyAddrEdit_[i]->text();
    v.postAddr[i] = PostAddrEdit_[i]->text();
  }
  v.postCode = PostCodeEdit_->text();
  v.phone = PhoneEdit_->text();
  v.mobile = MobileEdit_->text();
  v.fax = FaxEdit_->text();
  v.email = EmailEdit_->text();
  switch (storeSupplier(conn_, iCoyCode, v, adding)) {
    case SupplierRefusal::kNone:
      break;
    case SupplierRefusal::kNoCode:
      ui::refuse(this, QStringLiteral("You must enter a supplier code!"), ui::MessageKind::Error);
      return false;
    case SupplierRefusal::kNoName:
      ui::refuse(this, QStringLiteral("You must include a name for the supplier!"),
                 ui::MessageKind::Error);
      return false;
    case SupplierRefusal::kDuplicate:  // another user added the code meanwhile
      // Set as if codeChanged had found it, so entryValid fails while adding until the code is
      // changed.
      duplicate_ = true;
      DupCodeLabel_->setText(QStringLiteral("Duplicate Supplier code! Not permitted."));
      ui::beep();
      buttons_->update();
      return false;
    case SupplierRefusal::kNotFound:  // another user deleted the supplier meanwhile
    case SupplierRefusal::kHasInvoices:
      ui::refuse(this, QStringLiteral("Cannot find this supplier!"));
      return false;
  }
  // The list must be read again before the search, or a supplier just added would not be among its
  // rows. The code is trimmed because findSupplier compares exactly and typed blanks would make it
  // miss.
  SuppliersQu_.refresh();
  source_->reload();
  findSupplier(CBSupp::SUPPCODE, v.code.trimmed());
  return true;
}

bool TAddEditSuppForm::deleteRecord() {
  if (SuppliersQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("No supplier record to delete."));
    return false;
  }
  // Taken before the list is reopened, so the window can return to the same place. After deleting
  // row 2 of rows 0 to 4, row 2 is the supplier that was row 3.
  const int row = SuppliersQu_.row();
  const SupplierRefusal refusal =
      deleteSupplier(conn_, iCoyCode, SuppliersQu_.asString(CBSupp::SUPPCODE));
  if (refusal == SupplierRefusal::kHasInvoices) {
    ui::refuse(this, QStringLiteral("Supplier has invoices, cannot delete... archive first!"));
    return false;
  }
  // Deleted here, or by another user meanwhile: either way the row the list held is gone.
  SuppliersQu_.reopen();
  source_->reload();
  source_->setCurrentRow(row);
  return true;
}

void TAddEditSuppForm::searchClicked() {
  const QString code = SearchEdit_->text().trimmed();
  if (code.isEmpty()) return;
  if (findSupplier(CBSupp::SUPPCODE, code)) {
    // Fills the fields even when the match was already the current row. A miss leaves both the row
    // and the fields as they are.
    buttons_->showRecord();
    ResultLabel_->clear();
  } else {
    ResultLabel_->setText(QStringLiteral("Cannot find this supplier!"));
  }
}

bool TAddEditSuppForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Cannot close... save or cancel!"), ui::MessageKind::Error);
  return false;
}

void TAddEditSuppForm::onClose() {
  // The navigator lets go of the list before the connection under it is closed.
  nav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace suppliers
