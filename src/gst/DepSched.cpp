/*
 * Lets the user narrow a depreciation report to one asset, one year or both, then preview or print
 * it. The code field is the single place where the asset choice lives: the navigator, the picker
 * and typing all write to it, and each change looks the asset up again and shows its details.
 * Activation connects, loads the company's assets and fills the year list. Both output buttons
 * build a new report from the controls as they stand at that moment.
 */
#include "gst/DepSched.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/format.h"
#include "data/company.h"
#include "data/tables/DepItem.h"
#include "data/tables/DepYrs.h"
#include "gst/AssetLst.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace gst {

namespace DepItem = data::tables::DepItem;
namespace DepYrs = data::tables::DepYrs;

TDepSchedForm::TDepSchedForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator is a child widget and outlives the member query behind its source, so it is
// detached before the query is destroyed.
TDepSchedForm::~TDepSchedForm() { AssetNav_->setSource(nullptr); }

void TDepSchedForm::buildLayout() {
  setBorderIcons(0);
  resize(560, 300);
  SelAssetCheck_ = ui::makeCheckBox(this, "SelAssetCheckBox", QStringLiteral("for selected asset"),
                                    {12, 8, 200, 22});
  AssetGroup_ =
      ui::makeGroup(this, "AssetGroupBox", QStringLiteral("  Asset  Item  "), {12, 34, 400, 150});
  ui::makeLabel(AssetGroup_, QStringLiteral("Code : "), {12, 24, 60, 22});
  CodeEdit_ = ui::makeEdit(AssetGroup_, "CodeEdit", {76, 24, 200, 22}, DepItem::SRCHCODE.width);
  auto* pick = ui::makeLookupButton(AssetGroup_, "AssetSpeedButton", {280, 24, 26, 22});
  DescLabel_ = ui::makeLabel(AssetGroup_, QString(), {12, 54, 376, 22}, "DescLabel");
  ui::makeLabel(AssetGroup_, QStringLiteral("Purchase price:  "), {12, 82, 110, 22});
  PriceLabel_ = ui::makeLabel(AssetGroup_, QString(), {126, 82, 80, 22}, "PriceLabel");
  ui::makeLabel(AssetGroup_, QStringLiteral("Current value: "), {210, 82, 100, 22});
  ValueLabel_ = ui::makeLabel(AssetGroup_, QString(), {314, 82, 80, 22}, "ValueLabel");
  AssetNav_ = new ui::Navigator(AssetGroup_);
  AssetNav_->setObjectName(QStringLiteral("AssetNavigator"));
  AssetNav_->setGeometry(12, 114, 120, 26);
  // Matches the unticked box above; the toggled handler shows the group when the box is ticked.
  AssetGroup_->setVisible(false);

  auto* years =
      ui::makeGroup(this, "YearGroupBox", QStringLiteral("  Specify year  "), {12, 192, 400, 96});
  AllYearsRadio_ =
      ui::makeRadio(years, "AllYearsRadio", QStringLiteral("All years"), {12, 22, 120, 22});
  SelYearRadio_ =
      ui::makeRadio(years, "SelYearRadio", QStringLiteral("Selected year"), {12, 50, 120, 22});
  YearCombo_ = new QComboBox(years);
  YearCombo_->setObjectName(QStringLiteral("YearComboBox"));
  YearCombo_->setGeometry(140, 50, 120, 22);
  // Set before the toggled handlers are connected, so the year list has to be hidden by hand on
  // the next line.
  AllYearsRadio_->setChecked(true);
  YearCombo_->setVisible(false);

  auto* exitBtn = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {440, 254, 100, 30});
  auto* preview = ui::makeButton(this, "PreviewBtn", QStringLiteral("Preview"), {440, 18, 100, 30});
  auto* print = ui::makeButton(this, "PrintBtn", QStringLiteral("Print"), {440, 56, 100, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);
  connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);

  assetSource_ = new ui::QuerySource(AssetsQu_, this);
  // Moving through the assets only writes the code; the text change then runs codeChanged, which
  // fills the labels.
  connect(assetSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (!AssetsQu_.isEmpty()) CodeEdit_->setText(AssetsQu_.asString(DepItem::SRCHCODE).trimmed());
  });
  // Ticking the box starts from the navigator's current asset, replacing a code entered earlier.
  // Unticking hides the group but keeps the code, which chosenReport then ignores.
  ui::on(SelAssetCheck_, &QCheckBox::toggled, this, [this](bool on) {
    AssetGroup_->setVisible(on);
    if (on && !AssetsQu_.isEmpty())
      CodeEdit_->setText(AssetsQu_.asString(DepItem::SRCHCODE).trimmed());
  });
  ui::on(SelYearRadio_, &QRadioButton::toggled, this,
         [this](bool on) { YearCombo_->setVisible(on); });
  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::onClicked(pick, this, [this] { pickAsset(); });
  // The preview renders its pages as they are shown: the first at once on any size of register.
  ui::onClicked(preview, this, [this] { report::showPreview(chosenReport(), this); });
  // The report is owned by this handler and lives until printLayout returns.
  ui::onClicked(print, this, [this] {
    auto layout = chosenReport();
    report::printLayout(this, *layout);
  });
}

// Connects before anything is read, then opens the assets and attaches them to the navigator. The
// reload may already put the first asset's code into the hidden field.
void TDepSchedForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  setWindowTitle(QStringLiteral("Depreciation schedule reports for:  ") +
                 (company ? company->busName : QString()));
  AssetsQu_.close();
  AssetsQu_.setSql({QStringLiteral("SELECT * FROM DEPITEM WHERE COYCODE =:iCoyCode")});
  AssetsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  AssetsQu_.open();
  AssetNav_->setSource(assetSource_);
  assetSource_->reload();
  data::Query years(conn_);
  years.setSql({QStringLiteral("SELECT DEPYEAR FROM DEPYRS WHERE COYCODE =:iCoyCode")});
  years.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  years.open();
  QStringList labels;
  for (years.first(); !years.eof(); years.next())
    labels << years.asString(DepYrs::DEPYEAR).trimmed();
  // The query gives no order, so the labels are sorted here. They compare as text, which puts
  // "2009" before "2010".
  std::sort(labels.begin(), labels.end());
  // Cleared first so that a further activation does not add the same years twice.
  YearCombo_->clear();
  YearCombo_->addItems(labels);
}

// Runs at every change of the field, so a half-typed code is looked up too and shows the not-found
// text until it matches. The labels are emptied first, so the details of the previous asset never
// stand beside a new code.
void TDepSchedForm::codeChanged() {
  const QString code = CodeEdit_->text().trimmed();
  for (QLabel* l : {DescLabel_, PriceLabel_, ValueLabel_}) l->clear();
  if (code.isEmpty()) return;
  // A separate query finds the asset, which leaves the navigator on its own row.
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT ITEMDESC, PUR_PRICE, CUR_VALUE FROM DEPITEM"),
            QStringLiteral("WHERE COYCODE =:iCoyCode AND SRCHCODE =:sCode")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sCode"), code);
  q.open();
  if (q.isEmpty()) {
    DescLabel_->setText(QStringLiteral("Cannot find this asset item."));
    return;
  }
  DescLabel_->setText(q.asString(DepItem::ITEMDESC).trimmed());
  PriceLabel_->setText(common::formatFloat(u"0.00", q.asFloat(DepItem::PUR_PRICE)));
  ValueLabel_->setText(common::formatFloat(u"0.00", q.asFloat(DepItem::CUR_VALUE)));
}

void TDepSchedForm::pickAsset() {
  TAssetListForm list(this);
  list.iCoyCode = iCoyCode;
  list.iPooled = 1;
  // A cancelled list, or one accepted without a code, leaves the field unchanged.
  if (ui::showModal(list) == QDialog::Accepted && !list.sPoolCode.isEmpty())
    CodeEdit_->setText(list.sPoolCode);
}

// Hands the caller a new report it owns, with only its choices filled in. A year or asset that is
// not selected is passed as an empty string: with "All years" and a ticked asset A1, sYearSelected
// is empty and sAssetCode is "A1". A ticked asset box with a blank code gives the same report as
// an unticked one.
std::unique_ptr<TAllAssetsReport> TDepSchedForm::chosenReport() const {
  auto r = std::make_unique<TAllAssetsReport>();
  r->iCoyCode = iCoyCode;
  r->sYearSelected = SelYearRadio_->isChecked() ? YearCombo_->currentText() : QString();
  r->sAssetCode = SelAssetCheck_->isChecked() ? CodeEdit_->text().trimmed() : QString();
  return r;
}

// The navigator lets go of the rows before the connection they came from is closed.
void TDepSchedForm::onClose() {
  AssetNav_->setSource(nullptr);
  conn_.disconnect();
}

}  // namespace gst
