/*
 * Edits one existing line of a split bank transaction. onActivate() reads the row into line_ by
 * its record number, and showRecord() passes it to fields_, which holds the entry widgets. A save
 * goes the other way: the widgets' values are gathered into SplitLineValues, saveSplitLine()
 * applies them or answers with a refusal or a question, and the query is then reopened to pick up
 * the stored row. The public inputs and setLine() must be set before the window is activated,
 * because onActivate() reads them.
 */
#include "cashbook/CBCshEd.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "cashbook/CBDepDet.h"
#include "cashbook/SplitTranRules.h"
#include "common/number_text.h"
#include "data/error.h"
#include "data/tables/CBActTr.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/messages.h"

namespace cashbook {

namespace CBActTr = data::tables::CBActTr;

namespace {

// Heads the tax and database messages, and stands alone when a refusal has no text of its own.
const QString kNotSaved = QStringLiteral("Unable to save... try again.");

}  // namespace

TCBCshEditForm::TCBCshEditForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TCBCshEditForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCshEditForm"));
  setCloseRefusal(QStringLiteral("Must save or cancel before exiting!"));
  resize(720, 214);

  fields_ = new CashLineFields(*this, conn_,
                               {.number = QStringLiteral("Line No. : "),
                                .numberName = "LineNoEdit",
                                .misc = QStringLiteral("Miscellaneous"),
                                .notRegistered = QStringLiteral("is not G.S.T. registered."),
                                .locked = QStringLiteral("In a filed GST return."),
                                .notLocked = QStringLiteral("Not yet in a filed GST return."),
                                .lineOnly = true},
                               {12, 16});
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit ")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {292, 172, 96, 28}, {104, 0});
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  entryFields({fields_->AcctEdit, fields_->NarrativeEdit, fields_->DateTimePicker1,
               fields_->ZeroRatedCheckBox, fields_->AmountEdit, fields_->TaxEdit});
  // fields_ must exist by now: entryValid(), firstField() and controlsChanged() use it without a
  // null check.
  buttons_->setEditor(this);
  connect(fields_, &CashLineFields::validityChanged, buttons_, &ui::RecordButtons::update);
  ui::chainTabOrder({fields_->AcctEdit, fields_->NarrativeEdit, fields_->DateTimePicker1,
                     fields_->ZeroRatedCheckBox, fields_->AmountEdit, fields_->TaxEdit});
  ui::installFocusHighlight(*this);
}

// Only stores the key. The record number selects the row in onActivate(); the link is used later,
// when saveSplitLine() is called.
void TCBCshEditForm::setLine(const QString& tranLink, uint32_t recno) {
  tranLink_ = tranLink.trimmed();
  recno_ = recno;
}

void TCBCshEditForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  fields_->setCompany(iCoyCode, bGSTEnabled, dGSTPercent);
  // Cleared on each activation, so the caller sees only what this showing changed.
  bAmtChanged = false;
  line_.setSql({QStringLiteral("SELECT RECNO, * FROM CBACTTR WHERE RECNO =:iRecno")});
  line_.setInteger(QStringLiteral("iRecno"), recno_);
  line_.open();
  buttons_->showRecord();
}

void TCBCshEditForm::showRecord() {
  // Reset first, so that an empty result does not keep the flag of the line shown before.
  receipt_ = false;
  if (line_.isEmpty()) {
    fields_->clearLine();
    return;
  }
  fields_->showLine(line_, line_.asInteger(CBActTr::LINENO));
  receipt_ = line_.asString(CBActTr::REASON).trimmed() == u"PAY";
}

bool TCBCshEditForm::mayEdit() { return !line_.isEmpty(); }

// The argument is ignored because this window has no New button: a save changes the line recno_.
bool TCBCshEditForm::saveRecord(bool) {
  const auto amount = common::readNumber(fields_->AmountEdit->text().trimmed());
  // The amount must be above zero: "0.00", "-5" and text that is no number are all refused.
  if (!amount || !(*amount > 0)) {
    ui::refuse(this, splitRefusalText(SplitRefusal::kNoAmount));
    return false;
  }
  const auto fields = fields_->values();
  if (!fields) {
    ui::refuse(this, kNotSaved + QStringLiteral("\nTax :"));
    return false;
  }
  SplitLineValues v;
  v.coyCode = iCoyCode;
  v.acctCode = fields->acctCode;
  v.date = fields->date;
  v.narrative = fields->narrative;
  v.amount = fields->amount;
  v.tax = fields->tax;
  v.zeroRated = fields->zeroRated;
  BankTranConsent consent;
  SplitOutcome out;
  try {
    // The first pass runs without consent. If the answer is a question, the user is asked: No
    // leaves the edit open, Yes sets the overdraft consent and the same values are tried again.
    // Any other outcome ends the loop.
    for (;;) {
      out = saveSplitLine(conn_, tranLink_, v, recno_, consent);
      if (!isSplitQuestion(out.refusal)) break;
      if (!askSplitOverdraft(this, out.refusal)) return false;
      consent.overdraft = true;
    }
  } catch (const data::Error& e) {
    // Nothing was written; the user may try again.
    ui::refuse(this, kNotSaved + QStringLiteral("\n\n") + e.message());
    return false;
  }
  if (out.refusal != SplitRefusal::kNone) {
    const QString text = splitRefusalText(out.refusal);
    ui::refuse(this, text.isEmpty() ? kNotSaved : text);
    return false;
  }
  // Only ever raised here, so a later save that leaves the value alone does not hide an earlier
  // change.
  if (out.valueChanged) bAmtChanged = true;
  line_.close();
  line_.open();
  return true;
}

QWidget* TCBCshEditForm::firstField(ui::EditMode mode) {
  if (mode != ui::EditMode::Editing) return nullptr;
  // A locked line has its account field disabled, so the focus starts on the narrative.
  return fields_->locked() ? static_cast<QWidget*>(fields_->NarrativeEdit) : fields_->AcctEdit;
}

void TCBCshEditForm::controlsChanged(ui::EditMode mode) {
  const bool editing = mode == ui::EditMode::Editing;
  // A line counted in a filed GST return keeps its account, date, amount and GST.
  const bool locked = fields_->locked();
  fields_->AcctEdit->setEnabled(editing && !locked);
  // Unlike the entry fields, this button stays enabled while browsing; only editing a locked line
  // disables it.
  fields_->AcctSpeedButton->setEnabled(!(editing && locked));
  fields_->DateTimePicker1->setEnabled(editing && !locked);
  // Stricter than the account and date: editing an unlocked line of a reconciled transaction
  // leaves those two open but closes the amount, tax and zero-rated box.
  const bool amounts = editing && !locked && !bReconciled && !receipt_;
  for (QWidget* w : {static_cast<QWidget*>(fields_->AmountEdit),
                     static_cast<QWidget*>(fields_->TaxEdit),
                     static_cast<QWidget*>(fields_->ZeroRatedCheckBox)})
    w->setEnabled(amounts);
}

bool TCBCshEditForm::canClose() {
  if (editState().browsing()) return true;
  ui::refuse(this, QStringLiteral("Must save or cancel before exiting!"), ui::MessageKind::Error);
  return false;
}

void TCBCshEditForm::onClose() {
  // The query runs on conn_, so it is closed before the connection.
  line_.close();
  conn_.disconnect();
}

}  // namespace cashbook
