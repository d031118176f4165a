/*
 * Shows one company's assets a row at a time, lets the current one be edited, disposed of or
 * deleted, and lists its depreciation schedule below. Activation opens the asset query; from then
 * on a change of row while browsing refills the fields and reopens the schedule for that row's
 * key. The record buttons call back through the editor overrides, which pass saving and deleting
 * to the asset rules and then re-read the rows. A sale picked while disposing of an asset is held
 * in newSale_ until the save, and is dropped whenever a record is shown again.
 */
#include "gst/DepMaint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/company.h"
#include "data/error.h"
#include "data/tables/CBDepCntr.h"
#include "data/tables/DepDetails.h"
#include "data/tables/DepItem.h"
#include "gst/AssetLst.h"
#include "gst/NewAsset.h"
#include "stock/AllMatList.h"
#include "ui/banded_grid.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace gst {

namespace CBDepCntr = data::tables::CBDepCntr;
namespace DepDetails = data::tables::DepDetails;
namespace DepItem = data::tables::DepItem;

namespace {

// Fixes every figure on the form at two decimals, so 12.5 shows as 12.50.
QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TDepMaintainForm::TDepMaintainForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The queries are members and are destroyed before the base class deletes the child widgets. The
// grid and navigators are therefore detached here, while the rows they read still exist.
TDepMaintainForm::~TDepMaintainForm() {
  ScheduleGrid_->setSource(nullptr);
  ScheduleNav_->setSource(nullptr);
  AssetNav_->setSource(nullptr);
}

void TDepMaintainForm::buildLayout() {
  setGeometryRecord(QStringLiteral("DepMaintainForm"));
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("Save of cancel to exit."));
  resize(640, 600);

  AssetGroup_ =
      ui::makeGroup(this, "AssetGroupBox", QStringLiteral("  Current Asset  "), {12, 8, 616, 300});
  ui::makeLabel(AssetGroup_, QStringLiteral("Description : "), {12, 24, 170, 22});
  DescEdit_ = ui::makeEdit(AssetGroup_, "DescEdit", {186, 24, 410, 22}, DepItem::ITEMDESC.width);
  ui::makeLabel(AssetGroup_, QStringLiteral("Purchase price : "), {12, 54, 170, 22});
  PriceEdit_ = ui::makeEdit(AssetGroup_, "PriceEdit", {186, 54, 100, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Date purchased :"), {300, 54, 110, 22});
  PurDateEdit_ = ui::makeEdit(AssetGroup_, "PurDateEdit", {414, 54, 100, 22});
  // Price and purchase date are for display only; saveRecord does not pass them on.
  for (QLineEdit* e : {PriceEdit_, PurDateEdit_}) e->setReadOnly(true);
  auto* method = ui::makeGroup(AssetGroup_, "MethodGroupBox",
                               QStringLiteral("  Depreciation method  "), {12, 84, 300, 52});
  SLRadio_ = ui::makeRadio(method, "SLRadio", QStringLiteral("Straight line"), {10, 20, 120, 22});
  DVRadio_ =
      ui::makeRadio(method, "DVRadio", QStringLiteral("Diminishing value"), {140, 20, 150, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Depreciation rate (% per year) :"),
                {12, 146, 200, 22});
  RateEdit_ = ui::makeEdit(AssetGroup_, "RateEdit", {216, 146, 80, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Current Value : "), {320, 146, 110, 22});
  CurValueEdit_ = ui::makeEdit(AssetGroup_, "CurValueEdit", {434, 146, 100, 22});
  ui::makeLabel(AssetGroup_, QStringLiteral("Domestic percent :"), {320, 176, 110, 22});
  DomPerEdit_ = ui::makeEdit(AssetGroup_, "DomPerEdit", {434, 176, 100, 22});
  LinkCheck_ = ui::makeCheckBox(AssetGroup_, "LinkCheckBox", QStringLiteral("Link to inventory"),
                                {12, 176, 200, 22});
  MatCodeLabel_ =
      ui::makeLabel(AssetGroup_, QStringLiteral("Inventory code :"), {12, 206, 110, 22});
  MatCodeEdit_ =
      ui::makeEdit(AssetGroup_, "MatCodeEdit", {126, 206, 140, 22}, DepItem::MATCODE.width);
  MatPick_ = ui::makeLookupButton(AssetGroup_, "MatSpeedButton", {270, 206, 26, 22});
  DisposedCheck_ = ui::makeCheckBox(AssetGroup_, "DisposedCheckBox",
                                    QStringLiteral("Item disposed of"), {12, 240, 200, 22});
  DisPriceLabel_ =
      ui::makeLabel(AssetGroup_, QStringLiteral("Disposal price (excl GST) :"), {12, 268, 170, 22});
  DisPriceEdit_ = ui::makeEdit(AssetGroup_, "DisPriceEdit", {186, 268, 100, 22});
  DisDateLabel_ = ui::makeLabel(AssetGroup_, QStringLiteral("Disposed on :"), {320, 268, 110, 22});
  DisDateEdit_ = ui::makeEdit(AssetGroup_, "DisDateEdit", {434, 268, 100, 22});
  // The disposal price and date come from the sale chosen in disposedToggled, so they cannot be
  // typed.
  for (QLineEdit* e : {DisPriceEdit_, DisDateEdit_}) e->setReadOnly(true);

  ScheduleGroup_ =
      ui::makeGroup(this, "ScheduleGroupBox",
                    QStringLiteral("  Depreciation schedule for this item  "), {12, 316, 616, 200});
  ScheduleGrid_ = new ui::BandedGrid(ScheduleGroup_);
  ScheduleGrid_->setObjectName(QStringLiteral("ScheduleGrid"));
  ScheduleGrid_->setGeometry(12, 22, 592, 136);
  ScheduleNav_ = new ui::Navigator(ScheduleGroup_);
  ScheduleNav_->setObjectName(QStringLiteral("ScheduleNavigator"));
  ScheduleNav_->setGeometry(12, 164, 120, 26);

  AssetNav_ = new ui::Navigator(this);
  AssetNav_->setObjectName(QStringLiteral("AssetNavigator"));
  AssetNav_->setGeometry(12, 526, 120, 26);
  // There is no add action among these buttons. New assets are made in a window of their own,
  // opened by the separate New button.
  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Exit, "ExitBitBtn", QStringLiteral("Exit")},
                             {ui::RecordAction::Edit, "EditBitBtn", QStringLiteral("Edit")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Delete, "DeleteBitBtn", QStringLiteral("Delete")}},
                            {148, 526, 80, 28}, {84, 0});
  NewBitBtn_ = ui::makeButton(this, "NewBitBtn", QStringLiteral("New"), {568, 526, 60, 28});
  entryFields({AssetGroup_});
  browseControls({ScheduleGroup_, AssetNav_});
  buttons_->setEditor(this);

  assetSource_ = new ui::QuerySource(AssetsQu_, this);
  scheduleSource_ = new ui::QuerySource(ScheduleQu_, this);
  // A change of row redraws the form only while browsing. During an edit it would overwrite what
  // the user has typed.
  connect(assetSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (editState().browsing()) ui::guard(this, [this] { buttons_->showRecord(); });
  });

  ui::chainTabOrder({DescEdit_, SLRadio_, DVRadio_, RateEdit_, LinkCheck_, MatCodeEdit_,
                     CurValueEdit_, DomPerEdit_, DisposedCheck_});
  // These signals also fire when code sets the boxes, not just on a click. linkToggled can run at
  // any time, while disposedToggled has to check the edit state first.
  ui::on(LinkCheck_, &QCheckBox::toggled, this, [this](bool on) { linkToggled(on); });
  ui::on(DisposedCheck_, &QCheckBox::toggled, this, [this](bool on) { disposedToggled(on); });
  ui::onClicked(MatPick_, this, [this] { pickItem(); });
  ui::onClicked(NewBitBtn_, this, [this] { newAsset(); });
  ui::installFocusHighlight(*this);
}

// The connection must be open before the company is read, and the schedule SQL must be set before
// openAssets, because loading the rows can signal a change of row that leads to showSchedule.
void TDepMaintainForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Maintain assets of ") + (company ? company->busName : QString()));
  // The text is set once; showSchedule fills in the company and the asset key for each record.
  ScheduleQu_.setSql({QStringLiteral("SELECT * FROM DEPDETAILS WHERE COYCODE =:iCoyCode"),
                      QStringLiteral("AND SRCHCODE =:sKey ORDER BY PER_END")});
  openAssets();
  buttons_->showRecord();
}

void TDepMaintainForm::openAssets() {
  AssetsQu_.close();
  AssetsQu_.setSql({QStringLiteral("SELECT * FROM DEPITEM WHERE COYCODE =:iCoyCode")});
  AssetsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  AssetsQu_.open();
  AssetNav_->setSource(assetSource_);
  assetSource_->reload();
}

// Gives the key that, together with iCoyCode, identifies the asset for the schedule, the save and
// the delete. It is an empty string when the company has no assets.
QString TDepMaintainForm::currentKey() const {
  return AssetsQu_.isEmpty() ? QString() : AssetsQu_.asString(DepItem::SRCHCODE).trimmed();
}

// Reopens the schedule for the current asset. controlsChanged later tests whether this result is
// empty, so it has to match the record on display.
void TDepMaintainForm::showSchedule() {
  ScheduleQu_.close();
  ScheduleQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ScheduleQu_.setString(QStringLiteral("sKey"), currentKey());
  ScheduleQu_.open();
  ScheduleGrid_->setSource(
      scheduleSource_,
      {{DepDetails::PER_BEG, QStringLiteral("Year start"), {}, 100, {}},
       {DepDetails::PER_END, QStringLiteral("Year end"), {}, 100, {}},
       {DepDetails::DEP_AMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 100, {}},
       {DepDetails::CUR_VALUE, QStringLiteral("Tax Value"), QStringLiteral("0.00"), 100, {}}});
  ScheduleNav_->setSource(scheduleSource_);
  scheduleSource_->reload();
}

void TDepMaintainForm::showRecord() {
  // Forgets a sale picked in an edit that was cancelled, so that it cannot be saved with another
  // asset.
  newSale_.reset();
  // With no assets the text fields go blank and the numbers show 0.00, without reading a row that
  // is not there.
  const bool any = !AssetsQu_.isEmpty();
  auto text = [&](const QString& f) { return any ? AssetsQu_.asString(f).trimmed() : QString(); };
  auto number = [&](const QString& f) { return money(any ? AssetsQu_.asFloat(f) : 0.0); };
  DescEdit_->setText(text(DepItem::ITEMDESC));
  (text(DepItem::DEPMETHOD) == u"DV" ? DVRadio_ : SLRadio_)->setChecked(true);
  RateEdit_->setText(number(DepItem::DEP_RATE));
  const QString mat = text(DepItem::MATCODE);
  LinkCheck_->setChecked(!mat.isEmpty());
  MatCodeEdit_->setText(mat);
  // Called directly because toggled is not emitted when the box keeps its state. On first showing
  // an unlinked asset the box is already unticked, yet the code field and its button are still
  // visible.
  linkToggled(!mat.isEmpty());
  CurValueEdit_->setText(number(DepItem::CUR_VALUE));
  DomPerEdit_->setText(number(DepItem::DOM_PER));
  const bool disposed = any && AssetsQu_.asInteger(DepItem::DISPOSED) != 0;
  DisposedCheck_->setChecked(disposed);
  DisPriceEdit_->setText(number(DepItem::DIS_PRICE));
  DisDateEdit_->setText(any ? common::shortDate(AssetsQu_.asDate(DepItem::DIS_DATE)) : QString());
  // disposedToggled returns early while browsing or filling, so the visibility of the disposal
  // fields has to be set here as well.
  for (QWidget* w :
       std::initializer_list<QWidget*>{DisPriceLabel_, DisPriceEdit_, DisDateLabel_, DisDateEdit_})
    w->setVisible(disposed);
  PriceEdit_->setText(number(DepItem::PUR_PRICE));
  PurDateEdit_->setText(any ? common::shortDate(AssetsQu_.asDate(DepItem::PUR_DATE)) : QString());
  showSchedule();
}

void TDepMaintainForm::controlsChanged(ui::EditMode mode) {
  const bool editing = mode == ui::EditMode::Editing;
  // The value follows the schedule once it has one.
  CurValueEdit_->setEnabled(editing && ScheduleQu_.isEmpty());
  MatPick_->setEnabled(editing);
  // New stays available even during an edit; newAsset then leaves the rows alone.
  NewBitBtn_->setEnabled(true);
}

QWidget* TDepMaintainForm::firstField(ui::EditMode) { return DescEdit_; }

void TDepMaintainForm::linkToggled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{MatCodeLabel_, MatCodeEdit_, MatPick_})
    w->setVisible(on);
}

// Acts only on the user's own tick during an edit. Ticking asks for the sale and shows its price
// and date; unticking drops the chosen sale and hides the fields.
void TDepMaintainForm::disposedToggled(bool on) {
  if (editState().isFilling() || editState().browsing()) return;
  newSale_.reset();
  if (on) {
    // The account code from the company's control row tells the picker where to start; without
    // such a row it gets an empty code.
    data::Query ctl(conn_);
    ctl.setSql({QStringLiteral("SELECT CAPCODE2 FROM CBDEPCNTR WHERE COYCODE =:iCoyCode")});
    ctl.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    ctl.open();
    TGetTransForm picker(this);
    picker.iCoyCode = iCoyCode;
    picker.sAcctCode = ctl.isEmpty() ? QString() : ctl.asString(CBDepCntr::CAPCODE2).trimmed();
    if (ui::showModal(picker) != QDialog::Accepted) {
      // Unticking the box emits toggled again. Holding the filling state until the return makes
      // that nested call leave at once.
      auto filling = editState().filling();
      DisposedCheck_->setChecked(false);
      return;
    }
    // The lookup may find no sale for the picked key; the price then shows 0.00 and the date stays
    // blank.
    newSale_ = assetSale(conn_, iCoyCode, picker.sSrchCode);
    DisPriceEdit_->setText(money(newSale_ ? newSale_->price : 0.0));
    DisDateEdit_->setText(newSale_ ? common::shortDate(newSale_->date) : QString());
  }
  for (QWidget* w :
       std::initializer_list<QWidget*>{DisPriceLabel_, DisPriceEdit_, DisDateLabel_, DisDateEdit_})
    w->setVisible(on);
}

// The list can be opened for viewing at any time, but a choice is enabled and taken over only
// during an edit.
void TDepMaintainForm::pickItem() {
  stock::TListMatCodesForm picker(this);
  picker.iCoyCode = iCoyCode;
  picker.SelectButton->setEnabled(!editState().browsing());
  ui::showModal(picker);
  if (picker.bSelected && !editState().browsing()) MatCodeEdit_->setText(picker.CodeHolder);
}

bool TDepMaintainForm::saveRecord(bool) {
  // A blank field counts as 0, while text that cannot be read as a number gives no value and stops
  // the save. So an empty rate saves as 0, but "abc" is refused.
  auto numberOf = [](QLineEdit* e) -> std::optional<double> {
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return 0.0;
    return common::readNumber(t);
  };
  const auto rate = numberOf(RateEdit_);
  const auto value = numberOf(CurValueEdit_);
  const auto dom = numberOf(DomPerEdit_);
  const QString key = currentKey();
  bool saved = false;
  if (rate && value && dom) {
    // The values are matched by position, so their order must follow the members of AssetValues.
    // An unticked link passes no code, even if the hidden field still holds one. newSale_ is empty
    // unless a sale was picked in this edit, as when an asset disposed of earlier is merely
    // edited.
    AssetValues v{
        DescEdit_->text(),
        DVRadio_->isChecked(),
        *rate,
        LinkCheck_->isChecked() ? std::optional<QString>(MatCodeEdit_->text()) : std::nullopt,
        *value,
        *dom,
        DisposedCheck_->isChecked(),
        newSale_};
    // A refusal by the rules and a database error end the same way: one message and a false
    // result, with the rows not re-read.
    try {
      saved = saveAsset(conn_, iCoyCode, key, v) == AssetRefusal::kNone;
    } catch (const data::Error&) {
      saved = false;
    }
  }
  if (!saved) {
    ui::refuse(this, QStringLiteral("Save did not succeed.  Are all fields correct?"));
    return false;
  }
  // The row number is noted before the refresh and restored afterwards, so the user stays at the
  // same place in the list.
  const int row = AssetsQu_.row();
  AssetsQu_.refresh();
  assetSource_->reload();
  assetSource_->setCurrentRow(row);
  return true;
}

// Returns true only once the asset is gone. A declined question or a refusal returns false without
// a message; a database error is shown first.
bool TDepMaintainForm::deleteRecord() {
  if (AssetsQu_.isEmpty()) return false;
  if (!ui::askYesNo(this, QStringLiteral("Confirm you wish to delete this asset."))) return false;
  const int row = AssetsQu_.row();
  try {
    if (deleteAsset(conn_, iCoyCode, currentKey()) != AssetRefusal::kNone) return false;
  } catch (const data::Error& e) {
    ui::error(this, e.message());
    return false;
  }
  AssetsQu_.refresh();
  assetSource_->reload();
  // Stays at the same position, or moves to the new last row. Deleting row 4 of five leaves four
  // rows, so min(4, 3) selects row 3.
  if (!AssetsQu_.isEmpty()) assetSource_->setCurrentRow(std::min(row, AssetsQu_.rowCount() - 1));
  return true;
}

void TDepMaintainForm::newAsset() {
  {
    // The inner block destroys the entry window before the rows are read again.
    TNewAssetForm form(this);
    form.iCoyCode = iCoyCode;
    ui::showModal(form);
  }
  // Refreshing now would move the rows beneath an edit in progress, so the list is left as it is.
  if (!editState().browsing()) return;
  AssetsQu_.refresh();
  assetSource_->reload();
  if (!AssetsQu_.isEmpty()) assetSource_->setCurrentRow(AssetsQu_.rowCount() - 1);
  buttons_->showRecord();
}

// Detaches the widgets first, so that none of them reads a query once the connection has been
// closed.
void TDepMaintainForm::onClose() {
  ScheduleGrid_->setSource(nullptr);
  ScheduleNav_->setSource(nullptr);
  AssetNav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace gst
