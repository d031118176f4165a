// The billing window's lines: added and edited through the line windows, deleted with the
// invoice or alone, their texts, and the retained comment.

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
#include "data/tables/CBInvoice.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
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

namespace CBInvoice = data::tables::CBInvoice;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;

// --- the lines ----------------------------------------------------------------------------------

void TBillingForm::enableLineButtons() {
  // Adding and editing need the three tables open, no header edit in progress, a current invoice
  // and no credit note. The Debtors table counts for these two buttons only; the delete test below
  // leaves it out. These are states of the window: rules that depend on the invoice itself, such
  // as payments or a filed return, are checked on the click.
  const bool on = opened(InvDetail::kTable) && opened(CBInvoice::kTable) &&
                  opened(Debtors::kTable) && editState().browsing() && hasInvoice_ && !coupon_;
  AddDetBtn_->setEnabled(on);
  EditDetBtn_->setEnabled(on);
  // Deleting needs no line window: job invoices' lines go too.
  DelDetBtn_->setEnabled(opened(InvDetail::kTable) && opened(CBInvoice::kTable) &&
                         editState().browsing() && hasInvoice_ && !coupon_);
  // Text has no credit note test, so the texts of a credit note's lines can still be opened. It
  // also does not ask for the invoice table.
  TextBtn_->setEnabled(opened(InvDetail::kTable) && editState().browsing() && hasInvoice_);
}

// Adds a line or edits the current one in a modal window. The refusals come first, each with its
// message and an early return, so no window opens for an invoice that must not change. Their order
// decides which message appears when several apply: a project ledger invoice with payments gets
// the project message.
void TBillingForm::lineWindow(bool adding) {
  if (!adding && LinesQu_.isEmpty()) {
    ui::refuse(this, QStringLiteral("Please click Add (F10) to create a new line."));
    return;
  }
  if (shown_.projectLedger) {
    ui::refuse(this, adding ? QStringLiteral("This invoice cannot be added to.  It was created "
                                             "from project ledger entries.")
                            : QStringLiteral("This invoice was created from Project ledgers.  "
                                             "Cannot edit!"));
    return;
  }
  // Payments stop adding only. An edit goes on, and the billed flag set further down tells the
  // line window about them.
  if (adding && shown_.hasPayments) {
    ui::refuse(this,
               QStringLiteral("You cannot add to this invoice. Payments have already been made!"));
    return;
  }
  // A filed invoice keeps its figures: its lines change only through credit and debit notes.
  if (headerEditRefusal(conn_, iCoyCode, cliCode_, InvNoEdit_->text()) ==
      HeaderRefusal::kGstLocked) {
    ui::refuse(this, QStringLiteral(
                         "This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
    return;
  }
  // 0 stands for a line that does not exist yet, even when the grid has a current row. The value
  // is read as 64 bits before it is narrowed, so record numbers above the signed 32-bit limit,
  // such as 3000000000, survive.
  const uint32_t lineRecno = adding || LinesQu_.isEmpty()
                                 ? 0
                                 : uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong());
  // Either line window: an invoice with payments lets a line's description change only.
  const bool billed = !adding && shown_.hasPayments;
  // The job window opens only when both flags are set; every other case gets the plain line
  // window, which takes neither a detail type nor a job number.
  if (bJCinst && bIsJob) {
    TCBJCInvoiceDetailsForm form(this);
    form.iCoyCode = iCoyCode;
    form.sActType = adding ? QStringLiteral("ADD") : QStringLiteral("ED");
    // The type comes from the current row, also when adding, so a new line starts from the kind of
    // the line the user is on. "E" gives EMP and "P" gives PLT; any other type, or an invoice
    // without lines, gives GEN.
    const QString type =
        LinesQu_.isEmpty() ? QString() : LinesQu_.asString(InvDetail::DETTYPE).trimmed();
    form.sDetType = type == u"E"   ? QStringLiteral("EMP")
                    : type == u"P" ? QStringLiteral("PLT")
                                   : QStringLiteral("GEN");
    form.sCliCode = cliCode_;
    form.sJobNo = Edit2_->text().trimmed();
    form.bBilled = billed;
    form.today = today;
    form.setInvoiceLine(InvNoEdit_->text(), lineRecno);
    ui::showModal(form);
  } else {
    TCBInvoiceDetailsForm form(this);
    form.iCoyCode = iCoyCode;
    form.sActType = adding ? QStringLiteral("ADD") : QStringLiteral("ED");
    form.sCliCode = cliCode_;
    form.bBilled = billed;
    form.today = today;
    form.setInvoiceLine(InvNoEdit_->text(), lineRecno);
    ui::showModal(form);
  }
  // The line window saved through its own connection: the header's totals are read again.
  InvoicesQu_.refresh();
  // Has to follow the refresh, otherwise the header would be shown from the rows read before the
  // line window changed them.
  headerButtons_->showRecord();
}

// --- deleting and cloning -----------------------------------------------------------------------

bool TBillingForm::refuseDeletion(DeleteRefusal refusal) {
  // Shows the message for a refusal and returns true, so callers can write "if refused, return";
  // kNone alone gives false. Invoice and line deletion share it. There is no default branch: a new
  // value without a case would stop the deletion without telling the user why.
  switch (refusal) {
    case DeleteRefusal::kNone:
      return false;
    case DeleteRefusal::kCoupon:
      ui::refuse(this, QStringLiteral("Credit note! May not be deleted."));
      break;
    case DeleteRefusal::kHasPayments:
      ui::refuse(this, QStringLiteral("Invoice has payments.  Cannot delete!"));
      break;
    case DeleteRefusal::kProjectLedger:
      ui::refuse(this, QStringLiteral("Cannot delete this invoice. It was created in Project "
                                      "Management. Use a write off instead!"));
      break;
    case DeleteRefusal::kGstLocked:
      ui::refuse(
          this,
          QStringLiteral("This invoice is in a filed G.S.T. return.  Use a credit or debit note."));
      break;
    case DeleteRefusal::kNothing:
      ui::showMessage(this, QStringLiteral("Nothing to delete."));
      break;
    case DeleteRefusal::kBilled:
      ui::refuse(this,
                 QStringLiteral(
                     "Cannot delete this line... invoice has been billed. Enter a credit note."));
      break;
    case DeleteRefusal::kNoLines:
      ui::refuse(this, QStringLiteral("There are no details to delete!"));
      break;
    case DeleteRefusal::kInventory:
      ui::refuse(this, QStringLiteral("Could not update inventory."));
      break;
  }
  return true;
}

void TBillingForm::deleteInvoiceClicked() {
  // Without a current invoice an empty number goes to the check, not whatever the box still shows.
  const QString number = hasInvoice_ ? InvNoEdit_->text().trimmed() : QString();
  // Checked before the question, so the user is not asked to confirm something that will be
  // refused. deleteInvoice reports a refusal of its own, which is why the outcome is tested again
  // after the call.
  if (refuseDeletion(invoiceDeleteRefusal(conn_, iCoyCode, cliCode_, number))) return;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this invoice."))) return;
  DeleteOutcome out;
  try {
    out = deleteInvoice(conn_, iCoyCode, cliCode_, number);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not delete Invoice details!"));
    return;
  }
  if (refuseDeletion(out.refusal)) return;
  // A file error is a warning, not a refusal: the method carries on and reads the list again.
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  // The position is saved before closing, then limited to the new last row. With five invoices and
  // the last one (row 4) deleted, four remain and min(4, 3) selects row 3. Deleting from the
  // middle keeps the row number, which now holds the next invoice. An empty list is skipped
  // because its last row would be -1.
  const int row = InvoicesQu_.row();
  InvoicesQu_.close();
  InvoicesQu_.open();
  if (!InvoicesQu_.isEmpty()) InvoicesQu_.setRow(std::min(row, InvoicesQu_.rowCount() - 1));
  invSource_->reload();
  headerButtons_->showRecord();
}

void TBillingForm::deleteLineClicked() {
  const uint32_t recno =
      LinesQu_.isEmpty() ? 0 : uint32_t(LinesQu_.value(QStringLiteral("RECNO")).toLongLong());
  DeleteOutcome out;
  try {
    // Checking and deleting happen in this one call, with the refusal returned in the outcome.
    // Without lines the record number passed is 0.
    out = deleteInvoiceLine(conn_, iCoyCode, cliCode_, InvNoEdit_->text(), recno);
  } catch (const data::Error&) {
    ui::refuse(this, QStringLiteral("Could not delete Invoice details!"));
    return;
  }
  if (refuseDeletion(out.refusal)) return;
  if (!out.fileError.isEmpty()) ui::warning(this, out.fileError);
  // A refresh is enough here because the invoice itself stays in the list; deleting a whole
  // invoice closes and reopens the query instead.
  InvoicesQu_.refresh();
  headerButtons_->showRecord();
  // Which of an item's individual pieces came back is chosen there.
  if (bClSh && !out.itemsCode.isEmpty()) {
    // The line is already deleted and the window updated when this prompt opens. It is filled from
    // the outcome, since the line can no longer be read; 3 units appear as 3.00.
    stock::TItemsPromptForm prompt(this);
    prompt.iCoyCode = iCoyCode;
    prompt.sMatCode = out.itemsCode;
    prompt.sAction = QStringLiteral("RETURN");
    prompt.sDesc = out.itemsDesc;
    prompt.edQty->setText(common::formatFloat(u"0.00", out.itemsUnits));
    ui::showModal(prompt);
  }
}

// Nothing puts an invoice in the billed state a clone starts from, so "Clone" only refuses.
void TBillingForm::cloneClicked() {
  ui::refuse(this, coupon_ ? QStringLiteral("Credit notes may not be cloned.  Generate in Kestin.")
                           : QStringLiteral("This invoice has not been billed.  Only billed "
                                            "invoices can be cloned."));
}

// --- line texts and the comment ------------------------------------------------------------------

void TBillingForm::textClicked() {
  if (LinesQu_.isEmpty()) {
    ui::refuse(this,
               QStringLiteral("Please create at least one detail line to associate text with."));
    return;
  }
  TInvTextForm form(this);
  form.setWindowTitle(QStringLiteral("Text for invoice item."));
  form.sCoyCode = common::coyText(iCoyCode);
  // The text belongs to company, invoice number and line number. The line number is the INVLINENUM
  // field, not the record number that editing and deleting use.
  form.iLineNo = LinesQu_.asInteger(InvDetail::INVLINENUM);
  form.sInvoice = InvNoEdit_->text().trimmed();
  ui::showModal(form);
}

void TBillingForm::showComment() {
  // The tick is worked out from the stored text: a comment that is found ticks the box, an empty
  // one clears both box and field.
  const QString text = InvoiceTexts(conn_.folder(), iCoyCode).comment(InvNoEdit_->text());
  Edit1_->setText(text);
  RetainBox_->setChecked(!text.isEmpty());
}

// The field is stored only when "Retain" is ticked; later changes wait for the next tick.
void TBillingForm::retainClicked(bool on) {
  // Comments are stored under the invoice number, so without one there is nothing to write or
  // erase.
  const QString number = InvNoEdit_->text().trimmed();
  if (number.isEmpty()) return;
  InvoiceTexts texts(conn_.folder(), iCoyCode);
  // One condition covers both directions: ticking writes the field, unticking erases the stored
  // comment, and true means it worked. The field is cleared only after a successful erase, so a
  // failure keeps the text on screen.
  if (on ? texts.writeComment(number, Edit1_->text()) : texts.eraseComment(number)) {
    if (!on) Edit1_->clear();
    return;
  }
  // Puts the tick back so the box still tells what is stored. In Qt setChecked raises toggled but
  // not clicked, so a handler on clicked does not run a second time. The error text is read from
  // the same object that failed.
  RetainBox_->setChecked(!on);
  ui::error(this, texts.error());
}

}  // namespace invoicing
