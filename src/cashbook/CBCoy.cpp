#include "cashbook/CBCoy.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "cashbook/CoyLogo.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "data/error.h"
#include "data/tables/CBCntrl.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/masked_edit.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace cashbook {

namespace CBCntrl = data::tables::CBCntrl;

namespace {
const QString kWholeNumberHint = QStringLiteral("This must be a whole number eg 1000, or 1, or 0");

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 120) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 22);
  return l;
}

// The field widths of `CBCntrl` bound the edits: a longer text would not fit the row.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, int x, int y, int w) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  e->setGeometry(x, y, w, 24);
  return e;
}

// A whole number as typed (blanks around it allowed); empty when the text is not one.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}
}  // namespace

TCBCompanyForm::TCBCompanyForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBCompanyForm::~TCBCompanyForm() = default;

void TCBCompanyForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCompanyForm"));
  setWindowTitle(QStringLiteral("Tarvex Company Maintenance"));
  setBorderIcons(0);
  resize(720, 520);

  const int lx = 8, ex = 130;
  caption(this, QStringLiteral("Company Name :"), lx, 10);
  NameEdit_ = lineEdit(this, "NameEdit", 45, ex, 8, 330);
  caption(this, QStringLiteral("Description"), lx, 40);
  CoyDescEdit_ = lineEdit(this, "CoyDescEdit", 100, ex, 38, 580);
  caption(this, QStringLiteral("Address :"), lx, 70);
  Address1Edit_ = lineEdit(this, "Address1Edit", 25, ex, 68, 220);
  Address2Edit_ = lineEdit(this, "Address2Edit", 25, ex, 96, 220);
  Address3Edit_ = lineEdit(this, "Address3Edit", 25, ex, 124, 220);
  caption(this, QStringLiteral("Email/web site :"), lx, 156);
  SignaturyEdit_ = lineEdit(this, "SignaturyEdit", 45, ex, 154, 236);
  caption(this, QStringLiteral("Phone Number :"), lx, 186);
  PhoneEdit_ = lineEdit(this, "PhoneEdit", 25, ex, 184, 220);
  caption(this, QStringLiteral("Fax/Mobile :"), lx, 216);
  FaxEdit_ = lineEdit(this, "FaxEdit", 25, ex, 214, 220);
  caption(this, QStringLiteral("Last Invoice No. :"), lx, 246);
  LastInvNoEdit_ = lineEdit(this, "LastInvNoEdit", 12, ex, 244, 120);
  LastInvNoEdit_->setToolTip(kWholeNumberHint);

  auto* clientBox = new QGroupBox(this);
  clientBox->setObjectName(QStringLiteral("ClientCodeGroup"));
  clientBox->setGeometry(lx, 280, 342, 64);
  CheckBox4_ = new QCheckBox(QStringLiteral("Auto generate client codes."), clientBox);
  CheckBox4_->setObjectName(QStringLiteral("CheckBox4"));
  CheckBox4_->setGeometry(8, 6, 320, 22);
  lastCodeLabel_ = caption(clientBox, QStringLiteral("Last number :"), 8, 34, 100);
  edLastCode_ = lineEdit(clientBox, "edLastCode", 8, 110, 32, 100);
  CheckBox2_ = new QCheckBox(QStringLiteral("Activate system save on shutdown."), this);
  CheckBox2_->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2_->setGeometry(lx, 352, 342, 22);

  GSTGroup_ = new QGroupBox(QStringLiteral("  Sales tax settings  "), this);
  GSTGroup_->setObjectName(QStringLiteral("GSTGroup"));
  GSTGroup_->setGeometry(372, 68, 340, 306);
  CheckBox1_ = new QCheckBox(QStringLiteral("Registered"), GSTGroup_);
  CheckBox1_->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1_->setGeometry(10, 24, 200, 22);
  caption(GSTGroup_, QStringLiteral("Number [*]"), 10, 54, 90);
  GSTNumberMaskEdit_ = new ui::MaskedEdit(GSTGroup_, QStringLiteral("ccc-ccc-ccc;1; "));
  GSTNumberMaskEdit_->setObjectName(QStringLiteral("GSTNumberMaskEdit"));
  GSTNumberMaskEdit_->setGeometry(100, 52, 120, 24);
  caption(GSTGroup_, QStringLiteral("Percent [*]"), 10, 84, 90);
  PercentEdit_ = lineEdit(GSTGroup_, "PercentEdit", 8, 100, 82, 80);
  caption(GSTGroup_, QStringLiteral("No. of"), 10, 114, 90);
  SpinEdit1_ = new ui::SpinEdit(GSTGroup_, 1, 12, 1);
  SpinEdit1_->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1_->setGeometry(100, 112, 60, 24);
  caption(GSTGroup_, QStringLiteral("Months"), 168, 114, 60);
  auto* basis = new QGroupBox(QStringLiteral("G.S.T. Accounting Basis"), GSTGroup_);
  basis->setObjectName(QStringLiteral("BasisGroup"));
  basis->setGeometry(10, 144, 320, 56);
  RadioButton1_ = new QRadioButton(QStringLiteral("Invoice"), basis);
  RadioButton2_ = new QRadioButton(QStringLiteral("Payment"), basis);
  RadioButton3_ = new QRadioButton(QStringLiteral("Hybrid"), basis);
  int i = 0;
  for (QRadioButton* r : {RadioButton1_, RadioButton2_, RadioButton3_}) {
    r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    // Exclusion is kept by hand: a stored basis of another letter ticks none of them.
    r->setAutoExclusive(false);
    r->setGeometry(10 + i * 100, 24, 96, 22);
    connect(r, &QRadioButton::clicked, this, [this, r] { basisClicked(r); });
    ++i;
  }
  GSTCheckBox_ = new QCheckBox(QStringLiteral("Exclusive on Invoices"), GSTGroup_);
  GSTCheckBox_->setObjectName(QStringLiteral("GSTCheckBox"));
  GSTCheckBox_->setGeometry(10, 210, 300, 22);
  CheckBox3_ = new QCheckBox(QStringLiteral("Stock prices exclude tax"), GSTGroup_);
  CheckBox3_->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3_->setGeometry(10, 238, 300, 22);

  Image1_ = new QLabel(this);
  Image1_->setObjectName(QStringLiteral("Image1"));
  Image1_->setGeometry(lx, 382, 200, 80);
  Image1_->setScaledContents(false);
  Image1_->hide();

  struct B {
    QPushButton*& button;
    const char* name;
    const char* text;
  };
  const B buttons[] = {{editButton_, "EditButton", "Edit"},
                       {saveButton_, "SaveBitBtn", "Save"},
                       {cancelButton_, "CancelBitBtn", "Cancel"},
                       {logoButton_, "BitBtn1", "Logo"},
                       {exitButton_, "ExitButton", "E&xit"}};
  int bx = 230;
  for (const B& b : buttons) {
    b.button = new QPushButton(QString::fromLatin1(b.text), this);
    b.button->setObjectName(QString::fromLatin1(b.name));
    b.button->setGeometry(bx, 440, 90, 28);
    bx += 96;
  }
  saveButton_->setDefault(true);
  logoButton_->setToolTip(
      QStringLiteral("Load a company logo - bmp file format. Must be named 'logo.bmp'"));

  statusBar_ = new ui::StatusBar(this, {300, 0});
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setGeometry(0, 496, 720, 24);

  ui::onClicked(editButton_, this, [this] { editClicked(); });
  ui::onClicked(saveButton_, this, [this] { saveClicked(); });
  ui::onClicked(cancelButton_, this, [this] { cancelClicked(); });
  ui::onClicked(logoButton_, this, [this] { logoClicked(); });
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(CheckBox4_, &QCheckBox::clicked, this, [this] { autoCodesClicked(); });
  ui::installFocusHighlight(*this);
}

void TCBCompanyForm::onActivate() {
  if (bTablesOpen_) return;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    ControlTable_.open();
  } catch (const data::Error&) {
    ui::beep();
    ui::error(this, QStringLiteral("Unable to open company table!"));
  }
  setEnvironment();
  bTablesOpen_ = true;
}

bool TCBCompanyForm::hasRow() const { return ControlTable_.isOpen() && !ControlTable_.isEmpty(); }

void TCBCompanyForm::setEnvironment() {
  editState().cancel();
  changeEdits(false);
  bUpDated = false;
  statusBar_->setPanelText(1, common::formatDate(u"d mmmm yyyy", QDate::currentDate()));
  drawFormContents();
  displayStatus();
}

void TCBCompanyForm::drawFormContents() {
  if (!hasRow()) {
    // Without a row there is nothing to show or edit.
    loadLogo();
    return;
  }
  const data::Table& t = ControlTable_;
  NameEdit_->setText(t.asString(CBCntrl::BUSNAME));
  CoyDescEdit_->setText(t.asString(CBCntrl::COYDESC));
  Address1Edit_->setText(t.asString(CBCntrl::ADDRESS1));
  Address2Edit_->setText(t.asString(CBCntrl::ADDRESS2));
  Address3Edit_->setText(t.asString(CBCntrl::ADDRESS3));
  SignaturyEdit_->setText(t.asString(CBCntrl::SIGNAME));
  PhoneEdit_->setText(t.asString(CBCntrl::PHONENO));
  FaxEdit_->setText(t.asString(CBCntrl::FAXNO));
  LastInvNoEdit_->setText(QString::number(t.asInteger(CBCntrl::LASTINV)));
  CheckBox3_->setChecked(t.asInteger(CBCntrl::USETABLE1) == 1);
  const bool autoCodes = t.asInteger(CBCntrl::USETABLE2) == 1;
  CheckBox4_->setChecked(autoCodes);
  lastCodeLabel_->setVisible(autoCodes);
  edLastCode_->setVisible(autoCodes);
  edLastCode_->setText(autoCodes ? QString::number(t.asInteger(CBCntrl::SCHEDTABNO)) : QString());
  CheckBox1_->setChecked(t.asInteger(CBCntrl::GSTENABLED) == 1);
  GSTNumberMaskEdit_->setText(t.asString(CBCntrl::GSTNUMBER));
  PercentEdit_->setText(common::formatFloat(u"", t.asFloat(CBCntrl::GSTPERCENT)));
  SpinEdit1_->setValue(int(t.asInteger(CBCntrl::GSTPERIOD)));
  const QString type = t.asString(CBCntrl::GSTTYPE);
  if (type == u"I") basisClicked(RadioButton1_);
  if (type == u"P") basisClicked(RadioButton2_);
  if (type == u"H") basisClicked(RadioButton3_);
  GSTCheckBox_->setChecked(t.asInteger(CBCntrl::GSTEXCL) == 1);
  CheckBox2_->setChecked(t.asInteger(CBCntrl::RECAUTO) == 1);
  loadLogo();
}

void TCBCompanyForm::loadLogo() {
  const bool connected = conn_.isConnected();
  const bool hasReceipts =
      connected &&
      common::findFileCaseBlind(conn_.folder(), QStringLiteral("Receipt.dbf")).has_value();
  CheckBox3_->setVisible(!hasReceipts);
  CheckBox3_->setEnabled(!hasReceipts);
  Image1_->clear();
  const std::filesystem::path images =
      connected ? imagesFolder(conn_.folder()) : std::filesystem::path();
  const auto logo =
      connected ? common::findFileCaseBlind(images, QStringLiteral("logo.bmp")) : std::nullopt;
  if (!logo || !hasRow()) {
    Image1_->hide();
    return;
  }
  Image1_->show();
  const common::IniFile ini(images / kImageLocIni);
  const QString stored =
      ini.readString(QString::number(ControlTable_.asInteger(CBCntrl::COYCODE)), kLogoKey);
  if (stored.isEmpty()) return;
  // Only the images folder's own logo is shown: the recorded path is not followed.
  QPixmap picture;
  if (picture.load(QString::fromStdString(logo->string()))) {
    Image1_->setPixmap(picture.scaled(Image1_->size(), Qt::KeepAspectRatio));
  } else {
    ui::beep();
    ui::showMessage(this, QStringLiteral("Could not find logo  ") +
                              QString::fromStdString(logo->string()) + QStringLiteral(".") +
                              QStringLiteral(" ") + QStringLiteral("You need to reload!"));
  }
}

void TCBCompanyForm::changeEdits(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           NameEdit_, CoyDescEdit_, Address1Edit_, Address2Edit_, Address3Edit_, SignaturyEdit_,
           PhoneEdit_, FaxEdit_, GSTGroup_, LastInvNoEdit_, CheckBox2_, CheckBox4_, edLastCode_})
    w->setEnabled(enabled);
  if (enabled) NameEdit_->setFocus();
}

void TCBCompanyForm::displayStatus() {
  const bool editing = !editState().browsing();
  statusBar_->setPanelText(0, editing ? QStringLiteral("Editing company control.")
                                      : QStringLiteral("Browsing company control."));
  editButton_->setEnabled(!editing && hasRow());
  exitButton_->setEnabled(!editing);
  logoButton_->setEnabled(!editing && hasRow());
  saveButton_->setEnabled(editing);
  cancelButton_->setEnabled(editing);
}

void TCBCompanyForm::editClicked() {
  if (!hasRow() || !editState().startEdit()) return;
  displayStatus();
  changeEdits(true);
}

void TCBCompanyForm::saveClicked() {
  if (editState().browsing()) return;
  if (CheckBox1_->isChecked()) {
    // A percent that is not a number is no percent.
    bool ok = false;
    const double percent = PercentEdit_->text().trimmed().toDouble(&ok);
    if (!ok || percent <= 0) {
      ui::beep();
      ui::showMessage(this,
                      QStringLiteral("You have registered for G.S.T. Please enter a tax percent."));
      return;
    }
  }
  if (!editState().save([this] { return writeRow(); })) return;
  bUpDated = true;
  changeEdits(false);
  drawFormContents();
  displayStatus();
}

bool TCBCompanyForm::writeRow() {
  // Numbers are checked before the row is touched, so a refusal leaves it as it was.
  std::optional<qint64> lastInv;
  if (!LastInvNoEdit_->text().trimmed().isEmpty()) {
    lastInv = wholeNumber(LastInvNoEdit_->text());
    if (!lastInv) {
      ui::beep();
      ui::showMessage(this, kWholeNumberHint);
      LastInvNoEdit_->setFocus();
      return false;
    }
  }
  qint64 lastCode = 0;
  if (CheckBox4_->isChecked() && !edLastCode_->text().trimmed().isEmpty()) {
    const auto n = wholeNumber(edLastCode_->text());
    if (!n) {
      ui::beep();
      ui::showMessage(this, kWholeNumberHint);
      edLastCode_->setFocus();
      return false;
    }
    lastCode = *n;
  }
  data::Table& t = ControlTable_;
  try {
    t.edit();
    if (lastInv) t.setInteger(CBCntrl::LASTINV, *lastInv);
    t.setString(CBCntrl::BUSNAME, NameEdit_->text());
    t.setString(CBCntrl::COYDESC, CoyDescEdit_->text());
    t.setString(CBCntrl::ADDRESS1, Address1Edit_->text());
    t.setString(CBCntrl::ADDRESS2, Address2Edit_->text());
    t.setString(CBCntrl::ADDRESS3, Address3Edit_->text());
    t.setString(CBCntrl::SIGNAME, SignaturyEdit_->text());
    t.setString(CBCntrl::PHONENO, PhoneEdit_->text());
    t.setString(CBCntrl::FAXNO, FaxEdit_->text());
    const bool autoCodes = CheckBox4_->isChecked();
    t.setInteger(CBCntrl::USETABLE2, autoCodes ? 1 : 0);
    t.setInteger(CBCntrl::SCHEDTABNO, autoCodes ? lastCode : 0);
    t.setInteger(CBCntrl::RECAUTO, CheckBox2_->isChecked() ? 1 : 0);
    // Hidden while the point-of-sale tables are present: theirs is the stored setting then.
    if (!CheckBox3_->isHidden()) t.setInteger(CBCntrl::USETABLE1, CheckBox3_->isChecked() ? 1 : 0);
    if (CheckBox1_->isChecked()) {
      t.setInteger(CBCntrl::GSTENABLED, 1);
      t.setString(CBCntrl::GSTNUMBER, GSTNumberMaskEdit_->value());
      t.setFloat(CBCntrl::GSTPERCENT, PercentEdit_->text().trimmed().toDouble());
      t.setInteger(CBCntrl::GSTPERIOD, SpinEdit1_->value());
    } else {
      // The stored number, percent and period stay for a later registration.
      t.setInteger(CBCntrl::GSTENABLED, 0);
    }
    if (RadioButton1_->isChecked()) t.setString(CBCntrl::GSTTYPE, QStringLiteral("I"));
    if (RadioButton2_->isChecked()) t.setString(CBCntrl::GSTTYPE, QStringLiteral("P"));
    if (RadioButton3_->isChecked()) t.setString(CBCntrl::GSTTYPE, QStringLiteral("H"));
    t.setInteger(CBCntrl::GSTEXCL, GSTCheckBox_->isChecked() ? 1 : 0);
    t.setString(CBCntrl::COUNTRY, QStringLiteral("NZ"));
    t.post();
  } catch (const data::Error& e) {
    if (t.state() != data::EditState::kBrowse) t.cancel();
    ui::beep();
    ui::showMessage(this, QStringLiteral("Save did not succeed.  Try again.\n") + e.message());
    return false;
  }
  return true;
}

void TCBCompanyForm::cancelClicked() {
  if (!editState().cancel()) return;
  drawFormContents();
  displayStatus();
  changeEdits(false);
}

void TCBCompanyForm::logoClicked() {
  if (!hasRow() || !conn_.isConnected()) return;
  TCoyLogoForm logo(this, conn_.folder());
  logo.sCoyCode = QString::number(ControlTable_.asInteger(CBCntrl::COYCODE));
  ui::showModal(logo);
  loadLogo();
}

void TCBCompanyForm::autoCodesClicked() {
  const bool on = CheckBox4_->isChecked();
  lastCodeLabel_->setVisible(on);
  edLastCode_->setVisible(on);
  if (on && edLastCode_->text().trimmed().isEmpty()) edLastCode_->setText(QStringLiteral("0"));
}

void TCBCompanyForm::basisClicked(QRadioButton* ticked) {
  for (QRadioButton* r : {RadioButton1_, RadioButton2_, RadioButton3_}) r->setChecked(r == ticked);
}

bool TCBCompanyForm::canClose() {
  if (editState().browsing()) return true;
  ui::warning(this, QStringLiteral("Complete edit, or Cancel!"));
  return false;
}

void TCBCompanyForm::onClose() {
  ControlTable_.close();
  conn_.disconnect();
}

}  // namespace cashbook
