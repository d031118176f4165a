// The bank transaction register's widgets: positions, captions, object names, tab order.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

#include "banking/CBChqEnt.h"
#include "banking/CBClPay.h"
#include "cashbook/AcctLst.h"
#include "cashbook/BankKeys.h"
#include "cashbook/BankRules.h"
#include "cashbook/CBAcLst.h"
#include "cashbook/CBBkSDia.h"
#include "cashbook/CBBnkTr.h"
#include "cashbook/CBBnkTr_account.h"
#include "cashbook/CBBnkTr_texts.h"
#include "cashbook/CBCshTrn.h"
#include "cashbook/CBDepDet.h"
#include "cashbook/CBTrDDia.h"
#include "cashbook/CBTranLst.h"
#include "cashbook/SplitTranRules.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBAccDet.h"
#include "data/tables/CBBkHdr.h"
#include "data/tables/CBBnkAct.h"
#include "data/tables/CBBnkTr.h"
#include "ui/amount_tax.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/number_field.h"
#include "ui/table_source.h"

namespace cashbook {

namespace CBAccDet = data::tables::CBAccDet;
namespace CBBkHdr = data::tables::CBBkHdr;
namespace CBBnkAct = data::tables::CBBnkAct;
namespace CBBnkTr = data::tables::CBBnkTr;

using namespace bank_register;

namespace {

// Makes the plain captions: fixed at 22 high, 80 wide unless told otherwise, and without an object
// name. buildLayout() keeps the returned pointer for captions such as SourceLabel_ that have a
// member, and drops it for fixed ones such as "Narrative :", which stay owned by their parent
// widget.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 80) {
  return ui::makeLabel(parent, text, {x, y, w, 22});
}

}  // namespace

// Builds the register in three stages: it creates the widgets at fixed pixel positions, then sorts
// them into key, entry and browse groups, then links the tab order and the transaction source. The
// later stages pass member pointers by value, so a widget has to be created before the list that
// names it. Several widgets share the same place on the form and rely on being shown or hidden in
// turn.
void TCBBankTranForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBBankTranForm"));
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("Must save or cancel before exiting!"));
  resize(700, 404);

  AcctLabel_ = ui::makeLabel(this, kAcctCaption, {12, 12, 80, 22}, "AcctLabel");
  // The size passed to the edit is the table column's own width, so that the form and the table
  // agree on how long a bank code may be. The account number, reference, purpose and narrative
  // edits below follow the same pattern.
  BankCodeEdit1_ = ui::makeEdit(this, "BankCodeEdit1", {96, 12, 80, 22}, CBBkHdr::BANKCODE.width);
  ui::makeLabel(this, QStringLiteral("-"), {180, 12, 8, 22});
  AcctNoEdit_ = ui::makeEdit(this, "AcctNoEdit", {192, 12, 170, 22}, CBBnkAct::ACCTNO.width);
  AcctSpeedButton_ = ui::makeLookupButton(this, "AcctSpeedButton", {366, 12, 26, 22});
  AcctSpeedButton_->setToolTip(QStringLiteral("View/select from bank account list"));
  DBNavigator1_ = new ui::Navigator(this);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(410, 10, 120, 26);
  AcctDescLabel_ = ui::makeLabel(this, QString(), {96, 38, 440, 20}, "AcctDescLabel");

  // The radio buttons are children of this group, so their positions count from its corner:
  // Deposit at (10, 22) lands at (22, 84) on the form. The shared parent is also what makes Qt
  // treat them as one exclusive set, so a radio created on the form itself would not clear the
  // others.
  auto* type = ui::makeGroup(this, "TypeRadioGroup", QStringLiteral("  Type  "), {12, 62, 540, 50});
  TypeRadioGroup_ = type;
  DepositRadio_ = ui::makeRadio(type, "DepositRadio", QStringLiteral("Deposit"), {10, 22, 90, 20});
  WithdrawalRadio_ =
      ui::makeRadio(type, "WithdrawalRadio", QStringLiteral("Withdrawal"), {105, 22, 100, 20});
  TransferRadio_ =
      ui::makeRadio(type, "TransferRadio", QStringLiteral("Transfer"), {215, 22, 90, 20});
  InterestRadio_ =
      ui::makeRadio(type, "InterestRadio", QStringLiteral("Interest"), {315, 22, 90, 20});
  FeesRadio_ = ui::makeRadio(type, "FeesRadio", QStringLiteral("Fees/Debits"), {415, 22, 110, 20});

  caption(this, QStringLiteral("Ref. No."), 12, 122);
  RefNoEdit_ = ui::makeEdit(this, "RefNoEdit", {96, 122, 110, 22}, CBBnkTr::TRANNUM.width);
  TranSpeedButton_ = ui::makeLookupButton(this, "TranSpeedButton", {210, 122, 26, 22});
  TranSpeedButton_->setToolTip(QStringLiteral("View/select transactions"));
  HasDetailsCheckBox_ = ui::makeCheckBox(this, "HasDetailsCheckBox", QStringLiteral("Has details"),
                                         {260, 122, 120, 22});
  HasDetailsCheckBox_->setToolTip(
      QStringLiteral("Check this if the transaction is for multiple journal accounts"));
  ReconciledCheckBox_ = ui::makeCheckBox(this, "ReconciledCheckBox", QStringLiteral("Reconciled"),
                                         {400, 122, 110, 22});
  // Display only. controlsChanged() leaves this box alone when it enables the entry fields, so the
  // state set here holds in each mode.
  ReconciledCheckBox_->setEnabled(false);

  SourceLabel_ = caption(this, QStringLiteral("Source :"), 12, 152);
  SourceComboBox_ = new QComboBox(this);
  SourceComboBox_->setObjectName(QStringLiteral("SourceComboBox"));
  SourceComboBox_->setGeometry(96, 152, 150, 22);
  // Must come before the lineEdit() call below, because a combo box that is not editable returns
  // null there.
  SourceComboBox_->setEditable(true);
  // Matches the eleven entries added below, so the whole list opens without scrolling. Raise it
  // together with the list.
  SourceComboBox_->setMaxVisibleItems(11);
  // Text typed by the user is accepted as the source of this entry, but Enter does not add it to
  // the drop-down list.
  SourceComboBox_->setInsertPolicy(QComboBox::NoInsert);
  SourceComboBox_->lineEdit()->setMaxLength(CBBnkTr::SOURCE.width);
  SourceComboBox_->addItems({QStringLiteral("EFTPOS"), QStringLiteral("Credit Card"),
                             QStringLiteral("Cash"), QStringLiteral("Transfer"), kCheque,
                             QStringLiteral("Misc"), QStringLiteral("ATM"), QStringLiteral("FEES"),
                             QStringLiteral("INT"), QStringLiteral("AP"),
                             QStringLiteral("DETAILS")});
  // Adding items to an empty combo box selects the first one. Clearing the selection leaves the
  // source blank, so that "EFTPOS" is not saved for a user who never chose a source.
  SourceComboBox_->setCurrentIndex(-1);

  // A transfer has no source: its other account takes the row.
  DestLabel_ = ui::makeLabel(this, kDestCaption, {12, 152, 80, 22}, "DestLabel");
  // The destination widgets lie on the same row as the source: DestBankEdit_ starts at (96, 152),
  // exactly where SourceComboBox_ does. Only one of the two sets can be visible at a time, and a
  // change to the row's height or position has to be made to both.
  DestDashLabel_ = ui::makeLabel(this, QStringLiteral("-"), {180, 152, 8, 22});
  DestBankEdit_ = ui::makeEdit(this, "DestBankEdit", {96, 152, 80, 22}, CBBkHdr::BANKCODE.width);
  DestAcctEdit_ = ui::makeEdit(this, "DestAcctEdit", {192, 152, 170, 22}, CBBnkAct::ACCTNO.width);
  DestSpeedButton_ = ui::makeLookupButton(this, "DestSpeedButton", {366, 152, 26, 22});
  DestSpeedButton_->setToolTip(QStringLiteral("View/select from bank account list"));
  DestDescLabel_ = ui::makeLabel(this, QString(), {400, 152, 170, 22}, "DestDescLabel");

  PurposeLabel_ = caption(this, QStringLiteral("Purpose :"), 12, 182);
  PurposeEdit_ = ui::makeEdit(this, "PurposeEdit", {96, 182, 150, 22}, CBAccDet::ACCTCODE.width);
  PurposeSpeedButton_ = ui::makeLookupButton(this, "PurposeSpeedButton", {250, 182, 26, 22});
  PurposeSpeedButton_->setToolTip(QStringLiteral("View/select from account list"));
  // Ends at 284 + 290 = 574, just short of the button column that begins at 584. A wider label
  // would run under the buttons.
  PurposeDescLabel_ = ui::makeLabel(this, QString(), {284, 182, 290, 22}, "PurposeDescLabel");

  caption(this, QStringLiteral("Narrative :"), 12, 212);
  NarrativeEdit_ = ui::makeEdit(this, "NarrativeEdit", {96, 212, 456, 22}, CBBnkTr::REASON.width);
  caption(this, QStringLiteral("Date :"), 12, 242);
  DateTimePicker1_ = new ui::DatePicker(this);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(96, 242, 110, 22);

  AmountLabel_ = caption(this, QStringLiteral("Amount :"), 12, 272);
  // No column width is used here, since the field holds typed text that saveRecord() turns into a
  // number. The limit of 14 counts characters, including any sign and decimal point.
  AmountEdit_ = ui::makeEdit(this, "AmountEdit", {96, 272, 110, 22}, 14);
  TaxLabel_ = caption(this, QStringLiteral("Tax :"), 220, 272, 40);
  TaxEdit_ = ui::makeEdit(this, "TaxEdit", {262, 272, 90, 22}, 14);
  ZeroRatedCheckBox_ = ui::makeCheckBox(this, "ZeroRatedCheckBox", QStringLiteral("Zero Rated"),
                                        {366, 272, 110, 22});
  // Starts empty and takes the row between the amounts and the navigator, so a message can appear
  // without moving other widgets.
  JournalLabel_ = ui::makeLabel(this, QString(), {96, 300, 456, 22}, "JournalLabel");
  JournalLabel_->setStyleSheet(QStringLiteral("color: red"));
  DBNavigator2_ = new ui::Navigator(this);
  DBNavigator2_->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2_->setGeometry(96, 328, 120, 26);

  // The buttons start at y = 12 and step down by 34: Add at 12, Edit at 46, Save at 80, Cancel at
  // 114 and Delete at 148. Exit would be next at 182, which is why it is moved afterwards. A
  // button added to this list shifts those after it into the places used below.
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::New, "AddBitBtn", QStringLiteral("Add")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save ")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")},
                             {ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")}},
                            {584, 12, 100, 28}, {0, 34});
  // Takes Exit out of the column to the bottom of the form, which frees y = 182 for "View
  // details".
  buttons_->button(ui::RecordAction::Exit)->setGeometry(584, 366, 100, 28);
  DetailsBitBtn_ =
      ui::makeButton(this, "DetailsBitBtn", QStringLiteral("View details"), {584, 182, 100, 28});
  MiscBitBtn_ = ui::makeButton(this, "MiscBitBtn", QStringLiteral("Misc"), {584, 216, 100, 28});
  ReceiptsBitBtn_ =
      ui::makeButton(this, "ReceiptsBitBtn", QStringLiteral("Receipts"), {584, 250, 100, 28});
  TransBitBtn_ =
      ui::makeButton(this, "TransBitBtn", QStringLiteral("Transactions"), {584, 290, 100, 28});
  StatementBitBtn_ =
      ui::makeButton(this, "StatementBitBtn", QStringLiteral("Statement"), {584, 324, 100, 28});
  setCancelButton(buttons_->button(ui::RecordAction::Cancel));
  // Lies across the type group, which covers y = 62 to 112, so this label and the group must not
  // be shown together.
  NotOnStmtLabel_ = ui::makeLabel(this, QStringLiteral("Enter deposits not on statement."),
                                  {12, 74, 540, 22}, "NotOnStmtLabel");
  NotOnStmtLabel_->setStyleSheet(QStringLiteral("font-weight: bold"));
  TotalLabel_ =
      ui::makeLabel(this, QStringLiteral("Transaction total :"), {300, 330, 120, 22}, "TotalLabel");
  TotalValueLabel_ = ui::makeLabel(this, QString(), {424, 330, 110, 22}, "TotalValueLabel");
  UpdateBalBitBtn_ = ui::makeButton(this, "UpdateBalBitBtn", QStringLiteral("UpDate Balance"),
                                    {464, 366, 112, 28});
  // Has the same rectangle as the Exit button, so one of the two has to be hidden whenever the
  // other is visible. It is a separate button from the record Cancel, which ends an add or edit.
  Cancel2BitBtn_ =
      ui::makeButton(this, "Cancel2BitBtn", QStringLiteral("Cancel"), {584, 366, 100, 28});
  // These widgets belong to the entry of deposits not on the statement and start hidden, so the
  // form opens as the ordinary register. The casts are needed because a braced list in a range-for
  // must have a single element type.
  for (QWidget* w :
       {static_cast<QWidget*>(NotOnStmtLabel_), static_cast<QWidget*>(TotalLabel_),
        static_cast<QWidget*>(TotalValueLabel_), static_cast<QWidget*>(UpdateBalBitBtn_),
        static_cast<QWidget*>(Cancel2BitBtn_)})
    w->hide();

  // The destination account is grouped with the keys and not with the entry fields, in line with
  // the rule that a saved transfer keeps its receiving account (see kDestChanged in
  // saveRefusal()).
  keyFields({TypeRadioGroup_, RefNoEdit_, DestBankEdit_, DestAcctEdit_});
  entryFields({SourceComboBox_, PurposeEdit_, NarrativeEdit_, DateTimePicker1_, AmountEdit_,
               TaxEdit_, ZeroRatedCheckBox_});
  // These controls choose the account and the transaction on view. saveRecord() reads the bank
  // code and account number from the edits when it saves, so a change of account halfway through
  // an entry would redirect that entry.
  browseControls({BankCodeEdit1_, AcctNoEdit_, AcctSpeedButton_, DBNavigator1_, DBNavigator2_});
  // Both the source and the destination fields are in the chain although they share a row: Qt
  // passes over hidden and disabled widgets when tabbing, so one order serves transfers and other
  // types alike. A new entry field needs a place here as well as in entryFields().
  ui::chainTabOrder({BankCodeEdit1_, AcctNoEdit_, DepositRadio_, WithdrawalRadio_, TransferRadio_,
                     InterestRadio_, FeesRadio_, RefNoEdit_, SourceComboBox_, DestBankEdit_,
                     DestAcctEdit_, PurposeEdit_, NarrativeEdit_, DateTimePicker1_, AmountEdit_,
                     TaxEdit_, ZeroRatedCheckBox_});
  // Built over tranIds_, the list of transactions that the second navigator steps through. Code
  // that moves the row of tranIds_ directly has to call reload() on this source afterwards, as
  // deleteRecord() does.
  tranSource_ = new ui::QuerySource(tranIds_, this);
  DBNavigator2_->setSource(tranSource_);
  ui::installFocusHighlight(*this);
}

}  // namespace cashbook
