/*
 * Collects the choices for a supplier charges report and prints or previews the layout they lead
 * to. Activation connects, opens the company's suppliers once and puts the fields at their
 * defaults; the navigator, the picker and typing all end in the supplier code field, whose change
 * looks up the name. Printing and previewing share run, which first checks that there are charges
 * to report, then fills a layout from choice. The code field, not the navigator's row, decides
 * which supplier is reported. Closing a preview activates the dialog again, so its fields return
 * to the defaults.
 */
#include "suppliers/CBSuRptD.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "common/link_key.h"
#include "data/company.h"
#include "data/tables/CBSupp.h"
#include "report/preview.h"
#include "report/print_layout.h"
#include "suppliers/CBSRptA1.h"
#include "suppliers/CBSSRpt1.h"
#include "suppliers/CBSupVu.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/table_source.h"

namespace suppliers {

namespace CBSupp = data::tables::CBSupp;

TSuppRptDiaForm::TSuppRptDiaForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

// The navigator lets go of its source first: SuppliersQu_ is a member and is destroyed before the
// base class deletes the child widgets and suppSource_.
TSuppRptDiaForm::~TSuppRptDiaForm() { DBNavigator1_->setSource(nullptr); }

void TSuppRptDiaForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SuppRptDiaForm"));
  setWindowTitle(QStringLiteral("Supplier charges report selection for : "));
  resize(520, 330);

  auto* g1 = ui::makeGroup(this, "RadioGroup1", QStringLiteral("Charges Status"), {12, 8, 150, 96});
  const char* s1[] = {"All ", "Unpaid", "Paid"};
  // The index carries the meaning that choice reads back: 0 is all, 1 unpaid, 2 paid. The buttons
  // stand 24 apart, at 20, 44 and 68.
  for (int i = 0; i < 3; ++i)
    status_[i] = ui::makeRadio(g1, QStringLiteral("StatusRadio%1").arg(i).toLatin1().constData(),
                               QString::fromLatin1(s1[i]), {10, 20 + 24 * i, 130, 20});
  auto* g2 =
      ui::makeGroup(this, "RadioGroup2", QStringLiteral("Report Content"), {172, 8, 150, 72});
  const char* s2[] = {"Detail", "Summary"};
  for (int i = 0; i < 2; ++i)
    content_[i] = ui::makeRadio(g2, QStringLiteral("ContentRadio%1").arg(i).toLatin1().constData(),
                                QString::fromLatin1(s2[i]), {10, 20 + 24 * i, 130, 20});

  FromChkBox_ = ui::makeCheckBox(this, "FromChkBox", QStringLiteral("Enter 'From' &date"),
                                 {12, 112, 200, 22});
  FromLabel_ = ui::makeLabel(this, QStringLiteral("&Date payments entered from "),
                             {12, 140, 180, 22}, "FromLabel");
  FromDatePicker_ = new ui::DatePicker(this);
  FromDatePicker_->setObjectName(QStringLiteral("FromDatePicker"));
  FromDatePicker_->setGeometry(196, 140, 110, 22);
  ui::makeLabel(this, QStringLiteral("To"), {316, 140, 24, 22});
  ToDatePicker_ = new ui::DatePicker(this);
  ToDatePicker_->setObjectName(QStringLiteral("ToDatePicker"));
  ToDatePicker_->setGeometry(344, 140, 110, 22);

  CheckBox1_ = ui::makeCheckBox(
      this, "CheckBox1", QStringLiteral("&Report for selected supplier :"), {12, 172, 240, 22});
  SuppPanel_ = ui::makeGroup(this, "SuppPanel", QString(), {12, 196, 496, 64});
  ui::makeLabel(SuppPanel_, QStringLiteral("Supplier Code :"), {8, 8, 96, 22});
  SuppCodeEdit_ =
      ui::makeEdit(SuppPanel_, "SuppCodeEdit", {106, 8, 110, 22}, CBSupp::SUPPCODE.width);
  SuppListBtn_ = ui::makeLookupButton(SuppPanel_, "SuppListBtn", {220, 8, 26, 22});
  SuppNameLabel_ = ui::makeLabel(SuppPanel_, QString(), {252, 8, 236, 22}, "SuppNameLabel");
  DBNavigator1_ = new ui::Navigator(SuppPanel_);
  DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1_->setGeometry(106, 34, 120, 26);

  auto* print = ui::makeButton(this, "PrintBitBtn", QStringLiteral("Print"), {12, 280, 96, 30});
  auto* preview =
      ui::makeButton(this, "PreviewBitBtn", QStringLiteral("Pre&View"), {116, 280, 96, 30});
  auto* exitBtn = ui::makeButton(this, "ExitBitBtn", QStringLiteral("E&xit"), {412, 280, 96, 30});
  setExitButton(exitBtn);
  setCancelButton(exitBtn);

  suppSource_ = new ui::QuerySource(SuppliersQu_, this);
  // Moving through the suppliers writes the code field, and its textChanged then looks up the
  // name. With the box unticked or no suppliers the field is left alone.
  ui::on(suppSource_, &ui::GridSource::currentRowChanged, this, [this] {
    if (CheckBox1_->isChecked() && !SuppliersQu_.isEmpty())
      SuppCodeEdit_->setText(SuppliersQu_.asString(CBSupp::SUPPCODE).trimmed());
  });
  ui::on(FromChkBox_, &QCheckBox::toggled, this, [this] {
    FromLabel_->setVisible(FromChkBox_->isChecked());
    FromDatePicker_->setVisible(FromChkBox_->isChecked());
  });
  ui::on(CheckBox1_, &QCheckBox::toggled, this, [this] { showSupplierPanel(); });
  ui::on(SuppCodeEdit_, &QLineEdit::textChanged, this, [this] { codeChanged(); });
  ui::onClicked(SuppListBtn_, this, [this] { pickerClicked(); });
  ui::onClicked(print, this, [this] { run(false); });
  ui::onClicked(preview, this, [this] { run(true); });
  ui::onClicked(exitBtn, this, [this] { reject(); });
  ui::installFocusHighlight(*this);
}

void TSuppRptDiaForm::onActivate() {
  // Each return from a preview starts again from the defaults.
  if (!connected_) {
    // Done once per showing; connected_ keeps a later activation from opening the connection and
    // the query again.
    conn_.setHideDeleted(true);
    conn_.connect();
    connected_ = true;
    const auto company = data::readCompany(conn_, iCoyCode);
    setWindowTitle(QStringLiteral("Supplier charges report selection for : ") +
                   (company ? company->busName.trimmed() : QString()));
    SuppliersQu_.setSql({QStringLiteral("SELECT RECNO, SUPPCODE, BUSNAME FROM CBSUPP"),
                         QStringLiteral("WHERE COYNO = :iCoyCode ORDER BY RECNO")});
    SuppliersQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    SuppliersQu_.open();
    DBNavigator1_->setSource(suppSource_);
  }
  setDefaults();
}

void TSuppRptDiaForm::setDefaults() {
  status_[0]->setChecked(true);
  content_[0]->setChecked(true);
  FromChkBox_->setChecked(false);
  // Hidden here as well, because toggled is not emitted when the box was already unticked.
  FromLabel_->hide();
  FromDatePicker_->hide();
  FromDatePicker_->setDate(QDate::currentDate());
  ToDatePicker_->setDate(QDate::currentDate());
  CheckBox1_->setChecked(false);
  SuppCodeEdit_->clear();
  // Clearing the code does not clear the name, as codeChanged returns early on an empty code.
  SuppNameLabel_->clear();
  showSupplierPanel();
}

void TSuppRptDiaForm::showSupplierPanel() {
  SuppPanel_->setVisible(CheckBox1_->isChecked());
  if (CheckBox1_->isChecked() && !SuppliersQu_.isEmpty())
    SuppCodeEdit_->setText(SuppliersQu_.asString(CBSupp::SUPPCODE).trimmed());
}

// Runs on each change of the text, so a code typed halfway shows the not-found message until it
// matches a supplier of this company.
void TSuppRptDiaForm::codeChanged() {
  const QString code = SuppCodeEdit_->text().trimmed();
  if (code.isEmpty()) return;
  data::Query q(conn_);
  q.setSql({QStringLiteral("SELECT BUSNAME FROM CBSUPP"),
            QStringLiteral("WHERE COYNO = :iCoyCode AND SUPPCODE = :sCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  q.setString(QStringLiteral("sCode"), code);
  q.open();
  SuppNameLabel_->setText(q.isEmpty() ? QStringLiteral("Cannot find this supplier code.")
                                      : q.asString(CBSupp::BUSNAME).trimmed());
}

void TSuppRptDiaForm::pickerClicked() {
  TSupplierViewForm list(this);
  list.iCoyNo = iCoyCode;
  if (ui::showModal(list) == QDialog::Accepted && !list.sSelCode.trimmed().isEmpty())
    SuppCodeEdit_->setText(list.sSelCode.trimmed());
}

PayablesChoice TSuppRptDiaForm::choice() const {
  PayablesChoice c;
  c.iCoyCode = iCoyCode;
  c.status = status_[1]->isChecked()   ? ChargeStatus::kUnpaid
             : status_[2]->isChecked() ? ChargeStatus::kPaid
                                       : ChargeStatus::kAll;
  // With neither content button checked the details are included, just as the status above falls
  // back to all.
  c.bIncDetails = !content_[1]->isChecked();
  c.bUseFrom = FromChkBox_->isChecked();
  // The start date is passed on even when its box is unticked; bUseFrom says whether it counts.
  c.dFromDate = FromDatePicker_->date();
  c.dToDate = ToDatePicker_->date();
  return c;
}

void TSuppRptDiaForm::run(bool preview) {
  // Despite its name this tells whether at least one charge matches: LIMIT 1 stops at the first
  // record. The condition is joined into the SQL as text and must name the parameter :v, to which
  // the value is bound.
  auto count = [this](const QString& where, const QString& value) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT RECNO FROM CREDITORS WHERE ") + where +
              QStringLiteral(" LIMIT 1")});
    q.setString(QStringLiteral("v"), value);
    q.open();
    return !q.isEmpty();
  };
  if (!count(QStringLiteral("COYCODE = :v"), common::coyText(iCoyCode))) {
    ui::showMessage(this, QStringLiteral("No supplier charges entered."));
    return;
  }
  std::unique_ptr<report::Layout> layout;
  if (CheckBox1_->isChecked()) {
    // The key is the company and the trimmed code joined, to be matched against SUPPCOY; a blank
    // code is refused before its key is looked up.
    const QString key =
        common::joinKey({common::coyText(iCoyCode), SuppCodeEdit_->text().trimmed()});
    if (SuppCodeEdit_->text().trimmed().isEmpty() || !count(QStringLiteral("SUPPCOY = :v"), key)) {
      ui::showMessage(this, QStringLiteral("No charges entered for this supplier."));
      return;
    }
    auto one = std::make_unique<TSelectedSupplierReportForm>();
    one->choice = choice();
    one->sSuppCoy = key;
    layout = std::move(one);
  } else {
    auto all = std::make_unique<TCBSuppRptAllForm1>();
    all->choice = choice();
    layout = std::move(all);
  }
  if (!preview) {
    report::printLayout(this, *layout);
    return;
  }
  // The preview takes over the layout, so layout is empty from here on; printing above merely
  // borrows it.
  report::PreviewWindow* p = report::showPreview(std::move(layout), this);
  // Closing the preview brings the dialog back to its defaults.
  if (p)
    connect(p, &QDialog::finished, this, [this] {
      // The preview may outlast this showing of the dialog, hence the check. The connection has
      // this dialog as context, so Qt drops it if the dialog is destroyed first.
      if (isShowing()) ui::guard(this, [this] { ui::reactivate(*this); });
    });
}

void TSuppRptDiaForm::onClose() {
  DBNavigator1_->setSource(nullptr);
  SuppliersQu_.close();
  // Reloading after the close lets the source take note of the closed query before the connection
  // goes.
  suppSource_->reload();
  conn_.disconnect();
  // The next showing then connects afresh and reads the suppliers of whatever company is set by
  // then.
  connected_ = false;
}

}  // namespace suppliers
