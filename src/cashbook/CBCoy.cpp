/*
 * Shows and edits the control row of the active company: its address, numbering, sales tax
 * settings and logo. company_ holds the row as last read; showRecord fills the fields from it, and
 * saveRecord gathers them into a CompanyValues, checks them, stores them and reads the row again.
 * A change of tax basis may need the user's agreement before anything is written. The logo is
 * separate from the row: it is found in the images folder and reloaded whenever the record is
 * shown or the logo dialog closes. Without a company row the window opens but offers neither Edit
 * nor Logo.
 */
#include "cashbook/CBCoy.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "cashbook/CompanyRules.h"
#include "cashbook/CoyLogo.h"
#include "common/folder_file.h"
#include "common/format.h"
#include "common/gst.h"
#include "common/ini_file.h"
#include "common/number_text.h"
#include "data/error.h"
#include "data/tables/CBCntrl.h"
#include "gst/BasisChange.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/masked_edit.h"
#include "ui/messages.h"
#include "ui/widgets.h"

namespace cashbook {

namespace CBCntrl = data::tables::CBCntrl;

namespace {
// Serves both as the tooltip of the invoice number and as the refusal text for either whole
// number.
const QString kWholeNumberHint = QStringLiteral("This must be a whole number eg 1000, or 1, or 0");

QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 120) {
  return ui::makeLabel(parent, text, {x, y, w, 22});
}

// The field widths of `CBCntrl` bound the edits: a longer text would not fit the row.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, int x, int y, int w) {
  return ui::makeEdit(parent, name, {x, y, w, 24}, maxLength);
}

}  // namespace

TCBCompanyForm::TCBCompanyForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBCompanyForm::~TCBCompanyForm() = default;

// Builds the controls at fixed positions and connects them. No data is read here; that waits for
// onActivate.
void TCBCompanyForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBCompanyForm"));
  setWindowTitle(QStringLiteral("Tarvex Company Maintenance"));
  setBorderIcons(0);
  resize(720, 520);

  const int lx = 8, ex = 130;
  caption(this, QStringLiteral("Company Name :"), lx, 10);
  NameEdit_ = lineEdit(this, "NameEdit", CBCntrl::BUSNAME.width, ex, 8, 330);
  caption(this, QStringLiteral("Description"), lx, 40);
  CoyDescEdit_ = lineEdit(this, "CoyDescEdit", CBCntrl::COYDESC.width, ex, 38, 580);
  caption(this, QStringLiteral("Address :"), lx, 70);
  Address1Edit_ = lineEdit(this, "Address1Edit", CBCntrl::ADDRESS1.width, ex, 68, 220);
  Address2Edit_ = lineEdit(this, "Address2Edit", CBCntrl::ADDRESS2.width, ex, 96, 220);
  Address3Edit_ = lineEdit(this, "Address3Edit", CBCntrl::ADDRESS3.width, ex, 124, 220);
  caption(this, QStringLiteral("Email/web site :"), lx, 156);
  SignaturyEdit_ = lineEdit(this, "SignaturyEdit", CBCntrl::SIGNAME.width, ex, 154, 236);
  caption(this, QStringLiteral("Phone Number :"), lx, 186);
  PhoneEdit_ = lineEdit(this, "PhoneEdit", CBCntrl::PHONENO.width, ex, 184, 220);
  caption(this, QStringLiteral("Fax/Mobile :"), lx, 216);
  FaxEdit_ = lineEdit(this, "FaxEdit", CBCntrl::FAXNO.width, ex, 214, 220);
  caption(this, QStringLiteral("Last Invoice No. :"), lx, 246);
  // Typed as free text; saveRecord checks that it reads as a whole number.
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
  // Places the three radios 100 pixels apart, so the third, with i = 2, stands at x = 210 and is
  // named RadioButton3.
  for (QRadioButton* r : {RadioButton1_, RadioButton2_, RadioButton3_}) {
    r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    // Exclusion is kept by hand: a stored basis of another letter ticks none of them.
    r->setAutoExclusive(false);
    r->setGeometry(10 + i * 100, 24, 96, 22);
    // Qt emits clicked for the user's clicks but not for setChecked, so basisClicked can tick the
    // radios without calling itself again.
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
  // Stays hidden until loadLogo finds a logo for the company.
  Image1_->hide();

  buttons_ =
      new ui::RecordButtons(*this,
                            {{ui::RecordAction::Edit, "EditButton", QStringLiteral("Edit")},
                             {ui::RecordAction::Save, "SaveBitBtn", QStringLiteral("Save")},
                             {ui::RecordAction::Cancel, "CancelBitBtn", QStringLiteral("Cancel")},
                             {ui::RecordAction::Exit, "ExitButton", QStringLiteral("E&xit")}},
                            {230, 440, 90, 28}, {96, 0});
  // "Logo" stands between Cancel and Exit.
  buttons_->button(ui::RecordAction::Exit)->move(614, 440);
  buttons_->button(ui::RecordAction::Save)->setDefault(true);
  logoButton_ = ui::makeButton(this, "BitBtn1", QStringLiteral("Logo"), {518, 440, 90, 28});
  logoButton_->setToolTip(
      QStringLiteral("Load a company logo - bmp file format. Must be named 'logo.bmp'"));
  entryFields({NameEdit_, CoyDescEdit_, Address1Edit_, Address2Edit_, Address3Edit_, SignaturyEdit_,
               PhoneEdit_, FaxEdit_, GSTGroup_, LastInvNoEdit_, CheckBox2_, CheckBox4_,
               edLastCode_});
  browseControls({logoButton_});

  statusBar_ = new ui::StatusBar(this, {300, 0});
  statusBar_->setObjectName(QStringLiteral("StatusBar1"));
  statusBar_->setGeometry(0, 496, 720, 24);

  ui::onClicked(logoButton_, this, [this] { logoClicked(); });
  // Reacts to the user's click only. When a row is shown, showRecord sets the visibility of the
  // last number itself.
  connect(CheckBox4_, &QCheckBox::clicked, this, [this] { autoCodesClicked(); });
  buttons_->setEditor(this);
  ui::installFocusHighlight(*this);
}

void TCBCompanyForm::onActivate() {
  // A window can be activated many times. Running this again would cancel an edit in progress and
  // overwrite its fields.
  if (bTablesOpen_) return;
  try {
    conn_.setHideDeleted(true);
    conn_.connect();
    company_ = data::readActiveCompany(conn_);
  } catch (const data::Error&) {
    // company_ stays empty after a failure, and the steps below still run: the form appears
    // without data, and controlsChanged keeps Edit and Logo disabled.
    ui::refuse(this, QStringLiteral("Unable to open company table!"), ui::MessageKind::Error);
  }
  editState().cancel();
  statusBar_->setPanelText(1, common::formatDate(u"d mmmm yyyy", QDate::currentDate()));
  buttons_->showRecord();
  // Set after a failed opening too, so the attempt and its message are not repeated at the next
  // activation.
  bTablesOpen_ = true;
}

void TCBCompanyForm::showRecord() {
  if (!company_) {
    // Without a row there is nothing to show or edit.
    loadLogo();
    return;
  }
  const data::Company& c = *company_;
  NameEdit_->setText(c.busName);
  CoyDescEdit_->setText(c.coyDesc);
  Address1Edit_->setText(c.address1);
  Address2Edit_->setText(c.address2);
  Address3Edit_->setText(c.address3);
  SignaturyEdit_->setText(c.sigName);
  PhoneEdit_->setText(c.phoneNo);
  FaxEdit_->setText(c.faxNo);
  LastInvNoEdit_->setText(QString::number(c.lastInv));
  CheckBox3_->setChecked(c.useTable1);
  CheckBox4_->setChecked(c.useTable2);
  // The last client number means something only with automatic codes, so otherwise it is hidden
  // and left blank.
  lastCodeLabel_->setVisible(c.useTable2);
  edLastCode_->setVisible(c.useTable2);
  edLastCode_->setText(c.useTable2 ? QString::number(c.schedTabNo) : QString());
  CheckBox1_->setChecked(c.gstEnabled);
  GSTNumberMaskEdit_->setValue(c.gstNumber);
  PercentEdit_->setText(common::formatFloat(u"", c.gstPercent));
  SpinEdit1_->setValue(c.gstPeriod);
  // Only these exact letters tick a radio. With any other stored value none of the three calls is
  // made, and no basis is chosen on the user's behalf.
  if (c.gstType == u"I") basisClicked(RadioButton1_);
  if (c.gstType == u"P") basisClicked(RadioButton2_);
  if (c.gstType == u"H") basisClicked(RadioButton3_);
  GSTCheckBox_->setChecked(c.gstExclusive);
  CheckBox2_->setChecked(c.recAuto);
  // Also decides whether CheckBox3_ is visible, so it belongs to showing the record and not just
  // to the picture.
  loadLogo();
}

// Shows the company's logo if there is one, and sets the visibility of the stock price box from
// the presence of Receipt.dbf in the data folder. Without a connection no folder is searched, and
// the box stays visible.
void TCBCompanyForm::loadLogo() {
  const bool connected = conn_.isConnected();
  const bool hasReceipts =
      connected &&
      common::findFileCaseBlind(conn_.folder(), QStringLiteral("Receipt.dbf")).has_value();
  // Hiding the box explicitly is what makes isHidden() true later, by which saveRecord knows to
  // leave the stored setting alone.
  CheckBox3_->setVisible(!hasReceipts);
  CheckBox3_->setEnabled(!hasReceipts);
  // The previous picture is dropped first, so it cannot remain when no logo is found or loading
  // fails.
  Image1_->clear();
  const std::filesystem::path images =
      connected ? imagesFolder(conn_.folder()) : std::filesystem::path();
  const auto logo =
      connected ? common::findFileCaseBlind(images, QStringLiteral("logo.bmp")) : std::nullopt;
  if (!logo || !company_) {
    Image1_->hide();
    return;
  }
  Image1_->show();
  // The ini file has a section for each company code. An empty entry means this company has no
  // logo recorded, so the frame stays empty even though logo.bmp exists.
  const common::IniFile ini(images / kImageLocIni);
  const QString stored = ini.readString(QString::number(company_->coyCode), kLogoKey);
  if (stored.isEmpty()) return;
  // Only the images folder's own logo is shown: the recorded path is not followed.
  QPixmap picture;
  if (picture.load(QString::fromStdString(logo->string()))) {
    // Fitted into the 200 by 80 label without distortion: a 400 by 100 picture becomes 200 by 50,
    // and a 400 by 400 one becomes 80 by 80.
    Image1_->setPixmap(picture.scaled(Image1_->size(), Qt::KeepAspectRatio));
  } else {
    ui::refuse(this, QStringLiteral("Could not find logo  ") +
                         QString::fromStdString(logo->string()) + QStringLiteral(".") +
                         QStringLiteral(" ") + QStringLiteral("You need to reload!"));
  }
}

QWidget* TCBCompanyForm::firstField(ui::EditMode) { return NameEdit_; }

// Edit and Logo both need a company row and are off during an edit, so the logo cannot be changed
// in the middle of one.
void TCBCompanyForm::controlsChanged(ui::EditMode mode) {
  const bool editing = mode != ui::EditMode::Browsing;
  statusBar_->setPanelText(0, editing ? QStringLiteral("Editing company control.")
                                      : QStringLiteral("Browsing company control."));
  buttons_->button(ui::RecordAction::Edit)->setEnabled(!editing && company_);
  logoButton_->setEnabled(!editing && company_);
}

// Gathers and checks the fields, asks about a changed tax basis, then stores. False means that
// nothing was accepted and the edit goes on. The argument is ignored because the window has no
// button for adding a company.
bool TCBCompanyForm::saveRecord(bool) {
  CompanyValues v;
  v.gstRegistered = CheckBox1_->isChecked();
  // Numbers are checked before anything is written, so a refusal leaves the row as it was; one
  // that does not read as a number names its field after the window's text.
  auto refuseNumber = [this](const QString& text, QLineEdit* e, const QString& caption) {
    // Shows the message, moves the focus to the field at fault and returns false, so a caller can
    // refuse and leave in one statement.
    ui::refuse(this, caption.isEmpty() ? text : text + u'\n' + caption);
    e->setFocus();
    return false;
  };
  // The percent is read only for a registered company. An empty field or "0" gets the plain
  // message, "abc" gets it with the field's name added, and "15" is accepted. Without registration
  // the typed percent is neither checked nor passed on.
  if (v.gstRegistered) {
    const QString noPercent =
        QStringLiteral("You have registered for G.S.T. Please enter a tax percent.");
    const bool typed = !PercentEdit_->text().trimmed().isEmpty();
    const auto percent = common::readNumber(PercentEdit_->text());
    if (!percent || *percent <= 0)
      return refuseNumber(noPercent, PercentEdit_,
                          typed && !percent ? QStringLiteral("Percent") : QString());
    v.gstPercent = *percent;
  }
  // An empty invoice number is allowed and passed on as not set, unlike an emptied client number,
  // which is refused below.
  if (!LastInvNoEdit_->text().trimmed().isEmpty()) {
    v.lastInv = common::readWholeNumber(LastInvNoEdit_->text());
    if (!v.lastInv)
      return refuseNumber(kWholeNumberHint, LastInvNoEdit_, QStringLiteral("Last Invoice No."));
  }
  // The last client number is looked at only with automatic codes on, so text left in the hidden
  // field cannot block a save.
  v.autoClientCodes = CheckBox4_->isChecked();
  if (v.autoClientCodes) {
    // An emptied field is no number either.
    const auto n = common::readWholeNumber(edLastCode_->text());
    if (!n) return refuseNumber(kWholeNumberHint, edLastCode_, QStringLiteral("Last number"));
    v.lastClientNo = *n;
  }
  v.busName = NameEdit_->text();
  v.coyDesc = CoyDescEdit_->text();
  v.address = {Address1Edit_->text(), Address2Edit_->text(), Address3Edit_->text()};
  v.sigName = SignaturyEdit_->text();
  v.phoneNo = PhoneEdit_->text();
  v.faxNo = FaxEdit_->text();
  v.recAuto = CheckBox2_->isChecked();
  // Hidden while the point-of-sale tables are present: theirs is the stored setting then.
  if (!CheckBox3_->isHidden()) v.stockPricesExcludeTax = CheckBox3_->isChecked();
  v.gstNumber = common::gstNumberText(GSTNumberMaskEdit_->value());
  v.gstPeriod = SpinEdit1_->value();
  // If no radio is ticked, none of these lines sets a basis, and basisChangeAgreed asks nothing
  // about an empty one.
  if (RadioButton1_->isChecked()) v.gstType = QStringLiteral("I");
  if (RadioButton2_->isChecked()) v.gstType = QStringLiteral("P");
  if (RadioButton3_->isChecked()) v.gstType = QStringLiteral("H");
  v.gstExclusive = GSTCheckBox_->isChecked();
  try {
    // Asked before the row is written, so answering No leaves it unchanged. It stands inside the
    // try because it also reads through the connection.
    if (!basisChangeAgreed(v)) return false;
    // A refusal by the company rules ends the save here without a message from this method.
    if (storeCompany(conn_, v) != CompanyRefusal::kNone) return false;
  } catch (const data::Error& e) {
    ui::refuse(this, QStringLiteral("Save did not succeed.  Try again.\n") + e.message());
    return false;
  }
  bUpDated = true;
  // Read back so that company_ matches the stored row; the next display and the next comparison of
  // the tax basis start from it.
  company_ = data::readActiveCompany(conn_);
  return true;
}

// Decides whether a save may go ahead with the chosen tax basis. The user is asked only if the
// company was registered and remains so, both bases are known, they differ, and gst::basisChange
// reports something to warn about. In every other case the answer is yes.
bool TCBCompanyForm::basisChangeAgreed(const CompanyValues& v) {
  if (!company_ || !company_->gstEnabled || !v.gstRegistered) return true;
  // The stored letter is normalised before comparing, so "p " counts as the same basis as a chosen
  // "P" and raises no question.
  const QString from = company_->gstType.trimmed().toUpper();
  if (from.isEmpty() || v.gstType.isEmpty() || from == v.gstType) return true;
  // Taking the first letters relies on the test above, which has already returned if either text
  // is empty.
  const auto change = gst::basisChange(conn_, company_->coyCode, from.front(), v.gstType.front(),
                                       v.gstPeriod, QDate::currentDate());
  return !change || ui::askYesNo(this, gst::basisChangeWarning(*change));
}

void TCBCompanyForm::logoClicked() {
  if (!company_ || !conn_.isConnected()) return;
  TCoyLogoForm logo(this, conn_.folder());
  logo.sCoyCode = QString::number(company_->coyCode);
  ui::showModal(logo);
  // Reloaded however the dialog was closed, since the logo or its entry may have changed
  // meanwhile.
  loadLogo();
}

// Shows the last number together with the tick. An empty field starts at 0, because saveRecord
// would refuse it empty. Unticking only hides the field, so a typed number returns when the box is
// ticked again.
void TCBCompanyForm::autoCodesClicked() {
  const bool on = CheckBox4_->isChecked();
  lastCodeLabel_->setVisible(on);
  edLastCode_->setVisible(on);
  if (on && edLastCode_->text().trimmed().isEmpty()) edLastCode_->setText(QStringLiteral("0"));
}

// Does the work of the switched-off automatic exclusion: one radio ticked, the others cleared. A
// click on the radio already ticked would untick it, and setting it again here keeps it chosen.
void TCBCompanyForm::basisClicked(QRadioButton* ticked) {
  for (QRadioButton* r : {RadioButton1_, RadioButton2_, RadioButton3_}) r->setChecked(r == ticked);
}

// Closing is refused until the edit has been saved or cancelled.
bool TCBCompanyForm::canClose() {
  if (editState().browsing()) return true;
  ui::warning(this, QStringLiteral("Complete edit, or Cancel!"));
  return false;
}

void TCBCompanyForm::onClose() { conn_.disconnect(); }

}  // namespace cashbook
