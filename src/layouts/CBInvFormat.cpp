/*
 * Lets the user set how the company name, description, address and logo are placed and styled in
 * the document header, with a live preview. The window is built with design defaults; the first
 * activation reads the company's texts and the stored format and puts them into the controls.
 * Control signals then restyle the preview labels or move the logo, whether the user or the
 * loading code made the change. Accept reads the controls back, and the logo's place from the
 * preview itself, and writes the format to the data folder.
 */
#include "layouts/CBInvFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "cashbook/CoyLogo.h"
#include "common/folder_file.h"
#include "common/ini_file.h"
#include "data/company.h"
#include "layouts/HeaderLayout.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace layouts {

namespace {

// These words are the button captions, part of the button object names and the values stored in
// the format, so changing one stops stored settings from matching. kAlignments runs in the same
// order; the logo arrays below start with Left instead, so an index must not be carried from one
// set to the other.
const QString kPositions[] = {QStringLiteral("Center"), QStringLiteral("Left"),
                              QStringLiteral("Right")};
const Qt::Alignment kAlignments[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
// The logo items in their order, what each writes and where it puts the logo (report pixels).
const QString kLogoItems[] = {QStringLiteral("Left"), QStringLiteral("Center"),
                              QStringLiteral("Right")};
const QString kLogoLocs[] = {QStringLiteral("LEFT"), QStringLiteral("CENTER"),
                             QStringLiteral("RIGHT")};
constexpr int kLogoLefts[] = {5, 270, 510};
constexpr int kDesignLogoLeft = 510;
constexpr int kLogoTop = 44;

QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

QLabel* previewLabel(QWidget* panel, const char* name, const QString& text, int y, int h) {
  QLabel* l = ui::makeLabel(panel, text, {8, y, 748, h}, name);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  return l;
}

}  // namespace

TInvoiceFormatForm::TInvoiceFormatForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TInvoiceFormatForm::buildLayout() {
  setGeometryRecord(QStringLiteral("InvoiceFormatForm"));
  resize(780, 524);

  Panel1_ = new QFrame(this);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  Panel1_->setGeometry(8, 8, 764, 196);
  Panel1_->setFrameShape(QFrame::StyledPanel);
  // Without this the panel would not paint its own background, and the white set in the palette
  // would not show.
  Panel1_->setAutoFillBackground(true);
  QPalette white = Panel1_->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1_->setPalette(white);

  name_.labels = {previewLabel(Panel1_, "CoyNameLabel", QStringLiteral("Company Name"), 4, 40)};
  desc_.labels = {
      previewLabel(Panel1_, "CoyDescLabel", QStringLiteral("Company description"), 46, 26)};
  addr_.labels = {previewLabel(Panel1_, "Addr1Label", QStringLiteral("Address 1"), 74, 20),
                  previewLabel(Panel1_, "Addr2Label", QStringLiteral("Address 2"), 94, 20),
                  previewLabel(Panel1_, "PhoneLabel", QStringLiteral("Phone_Fax"), 114, 20),
                  previewLabel(Panel1_, "WebLabel", QStringLiteral("Web address"), 134, 20)};
  for (QLabel* l : addr_.labels) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* rule = new QFrame(Panel1_);
  rule->setGeometry(8, 170, 748, 2);
  rule->setFrameShape(QFrame::HLine);
  rule->setStyleSheet(QStringLiteral("color: grey"));
  Image1_ = new QLabel(Panel1_);
  Image1_->setObjectName(QStringLiteral("Image1"));
  Image1_->setGeometry(kDesignLogoLeft, kLogoTop, 240, 120);
  Image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  buildElement(name_, "Name", QStringLiteral("  Company name  "), QStringLiteral("  Position  "),
               true, {8, 212, 252, 190});
  buildElement(desc_, "Desc", QStringLiteral("  Company description  "),
               QStringLiteral("  Position"), true, {264, 212, 252, 190});
  buildElement(addr_, "Addr", QStringLiteral("  Address  "), QStringLiteral("  Position  "), false,
               {520, 212, 252, 190});
  // The design setting of the layouts until the file or the controls say otherwise.
  auto design = [](QLabel* l, int points, bool bold) {
    QFont f = l->font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    l->setFont(f);
  };
  design(name_.labels[0], 14, true);
  design(desc_.labels[0], 10, true);
  for (QLabel* l : addr_.labels) design(l, 10, false);

  LogoPosGroup_ =
      ui::makeGroup(this, "LogoPosGroup", QStringLiteral("  Logo position  "), {8, 410, 300, 56});
  // Each button moves the preview logo to its own preset: Left to 5, Center to 270, Right to 510.
  // The signal also comes from the button being switched off, which must not move anything, hence
  // the test of `on`.
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = "Logo" + kLogoItems[i].toLatin1() + "Radio";
    logoPos_[i] =
        ui::makeRadio(LogoPosGroup_, name.constData(), kLogoItems[i], {12 + i * 96, 24, 90, 22});
    ui::on(logoPos_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) moveLogo(kLogoLefts[i]);
    });
  }

  QPushButton* accept =
      ui::makeButton(this, "AcceptBtn", QStringLiteral("Accept"), {552, 480, 100, 30});
  QPushButton* exit = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {664, 480, 100, 30});
  setExitButton(exit);
  // Accept saves and leaves the window open; Exit rejects the dialog without saving.
  ui::onClicked(accept, this, [this] { saveConfigFile(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds one element's group of controls and ties them to its preview labels. The handlers keep a
// reference to `e`, so it must live as long as the controls, as the window's own members do.
// Without `withSize` no size box is made, and the code that loads and saves an element tests for
// that.
void TInvoiceFormatForm::buildElement(Element& e, const char* prefix, const QString& title,
                                      const QString& positionTitle, bool withSize, const QRect& r) {
  const QByteArray p(prefix);
  e.group = ui::makeGroup(this, (p + "Group").constData(), title, r);
  // The position buttons get a group box of their own because Qt makes radio buttons exclusive
  // among those with the same parent; sharing one box would let a choice for one element clear
  // another's.
  auto* pos =
      ui::makeGroup(e.group, (p + "PosGroup").constData(), positionTitle, {8, 22, 110, 104});
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = p + kPositions[i].toLatin1() + "Radio";
    e.pos[i] = ui::makeRadio(pos, name.constData(), kPositions[i], {10, 22 + i * 26, 90, 22});
    ui::on(e.pos[i], &QRadioButton::toggled, this, [this, &e](bool) { previewPosition(e); });
  }
  if (withSize) {
    ui::makeLabel(e.group, QStringLiteral("Size"), {128, 30, 40, 22});
    e.size = new QComboBox(e.group);
    e.size->setObjectName(QString::fromLatin1(p + "SizeBox"));
    e.size->setGeometry(170, 30, 70, 24);
    e.size->setEditable(true);
    // Typed text must not become an item: previewSize and elementFormat take a size as valid by
    // finding it in the list.
    e.size->setInsertPolicy(QComboBox::NoInsert);
    for (int s = 8; s <= 30; s += 2) e.size->addItem(QString::number(s));
    // Adding the first item to an empty combo box selects it, so the choice is cleared again. This
    // is done before the signal is connected, so filling the box does not touch the preview.
    e.size->setCurrentIndex(-1);
    e.size->setEditText(QString());
    ui::on(e.size, &QComboBox::currentTextChanged, this, [this, &e] { previewSize(e); });
  }
  auto* style = ui::makeGroup(e.group, (p + "StyleGroup").constData(), QStringLiteral("  Style  "),
                              {124, 70, 120, 104});
  e.bold = ui::makeCheckBox(style, (p + "BoldCheck").constData(), QStringLiteral("Bold"),
                            {10, 22, 100, 22});
  e.italic = ui::makeCheckBox(style, (p + "ItalicCheck").constData(), QStringLiteral("Italics"),
                              {10, 48, 100, 22});
  e.underline = ui::makeCheckBox(style, (p + "UnderlineCheck").constData(),
                                 QStringLiteral("Underline"), {10, 74, 100, 22});
  for (QCheckBox* c : {e.bold, e.italic, e.underline})
    ui::on(c, &QCheckBox::toggled, this, [this, &e] { previewStyle(e); });
}

void TInvoiceFormatForm::onActivate() {
  // Loading happens once. A later activation must not read the file again, as that would overwrite
  // choices not yet saved. The flag is set before the work starts, so an activation during it, for
  // instance after a message box closes, does not load twice.
  if (opened_) return;
  opened_ = true;
  conn_.setHideDeleted(true);
  conn_.connect();
  dataFolder_ = conn_.folder();
  if (const auto c = data::readCompany(conn_, iCoyCode)) {
    name_.labels[0]->setText(c->busName);
    desc_.labels[0]->setText(c->coyDesc);
    addr_.labels[0]->setText(c->address1 + QStringLiteral(" ") + c->address2);
    addr_.labels[1]->setText(c->address3);
    // The same phone line as the documents print.
    addr_.labels[2]->setText(CompanyBlock::phoneLine(c->phoneNo, c->faxNo));
    addr_.labels[3]->setText(c->sigName);
  }
  // The settings go in before the logo, so the preview is already laid out if showLogo stops to
  // report a picture that does not load.
  openConfigFile();
  showLogo();
}

void TInvoiceFormatForm::openConfigFile() {
  const HeaderFormat f = readHeaderFormat(dataFolder_);
  setElement(name_, f.name);
  setElement(desc_, f.desc);
  setElement(addr_, f.addr);
  // The stored pixel position is applied first and the named location second. Checking a location
  // button moves the logo to its preset, so a recognised name wins over the number; with no
  // recognised name the number stands.
  if (const auto left = headerLogoLeft(f.logoPos)) moveLogo(*left);
  for (int i = 0; i < 3; ++i)
    if (f.logoLoc == kLogoLocs[i]) logoPos_[i]->setChecked(true);
}

// Puts a stored format into the controls; those that change redraw the preview through their
// signals. A position that matches none of the three words leaves the buttons as they are.
void TInvoiceFormatForm::setElement(Element& e, const ElementFormat& f) {
  for (int i = 0; i < 3; ++i)
    if (f.pos == kPositions[i]) e.pos[i]->setChecked(true);
  if (e.size) {
    // A size not in the list shows as read, with no item chosen.
    const QString shown = f.size.trimmed();
    const int item = e.size->findText(shown);
    // Index before text: choosing an index replaces the edit text, and -1 empties it. For "14" the
    // item is found and shown; for "15" the index is -1 and the second call puts "15" back.
    e.size->setCurrentIndex(item);
    e.size->setEditText(shown);
  }
  if (const auto s = headerStyle(f.style)) {
    e.bold->setChecked(s->bold);
    e.italic->setChecked(s->italic);
    e.underline->setChecked(s->underline);
  }
}

// Without a logo.bmp both the picture and its position group are hidden, but they keep the values
// openConfigFile gave them, and saveConfigFile still reads those.
void TInvoiceFormatForm::showLogo() {
  const std::filesystem::path images = cashbook::imagesFolder(dataFolder_);
  const auto file = common::findFileCaseBlind(images, QStringLiteral("logo.bmp"));
  Image1_->setVisible(file.has_value());
  LogoPosGroup_->setVisible(file.has_value());
  if (!file) return;
  const common::IniFile ini(images / cashbook::kImageLocIni);
  // With no logo entry for this company the picture stays blank, though the position buttons
  // remain usable because the file exists.
  if (ini.readString(QString::number(iCoyCode), cashbook::kLogoKey).isEmpty()) return;
  // The picture is the images folder's logo.bmp, whatever path the entry records.
  QPixmap picture;
  if (!picture.load(pathText(*file))) {
    ui::beep();
    ui::showMessage(this, QStringLiteral("Could not find logo  ") + pathText(*file) +
                              QStringLiteral(".") + QStringLiteral(" ") +
                              QStringLiteral("You need to reload!"));
    return;
  }
  Image1_->setPixmap(picture);
  // The label takes the picture's own size so that nothing is cut off at 240 by 120. Resizing
  // leaves its position alone, which matters because x is what gets saved.
  Image1_->resize(picture.size());
}

// Each control sets its own part of the preview: the position the alignment, the size the
// point size, the style boxes exactly the ticked style.
void TInvoiceFormatForm::previewPosition(Element& e) {
  // Called for the button going off as well as the one going on, so it reads the buttons' states
  // instead of relying on the signal's value.
  for (int i = 0; i < 3; ++i)
    if (e.pos[i]->isChecked())
      for (QLabel* l : e.labels) l->setAlignment(kAlignments[i] | Qt::AlignVCenter);
}

void TInvoiceFormatForm::previewSize(Element& e) {
  const QString text = e.size->currentText();
  // Text that is not one of the listed sizes leaves the labels at their last size; this also keeps
  // empty text, which converts to 0, away from setPointSize.
  if (e.size->findText(text) < 0) return;
  for (QLabel* l : e.labels) {
    QFont f = l->font();
    f.setPointSize(text.toInt());
    l->setFont(f);
  }
}

void TInvoiceFormatForm::previewStyle(Element& e) {
  for (QLabel* l : e.labels) {
    QFont f = l->font();
    f.setBold(e.bold->isChecked());
    f.setItalic(e.italic->isChecked());
    f.setUnderline(e.underline->isChecked());
    l->setFont(f);
  }
}

// Moves sideways only; the top stays at kLogoTop.
void TInvoiceFormatForm::moveLogo(int left) { Image1_->move(left, Image1_->y()); }

// The reverse of setElement. With no button checked the position is left unset, and an element
// without a size box leaves the size unset.
ElementFormat TInvoiceFormatForm::elementFormat(const Element& e) const {
  ElementFormat f;
  for (int i = 0; i < 3; ++i)
    if (e.pos[i]->isChecked()) f.pos = kPositions[i];
  if (e.size) {
    // Only listed sizes are written: "12" is stored as "12", while an empty box or "15" is stored
    // as "0".
    const int item = e.size->findText(e.size->currentText());
    f.size = item >= 0 ? e.size->itemText(item) : QStringLiteral("0");
  }
  f.style = headerStyleCode({e.bold->isChecked(), e.italic->isChecked(), e.underline->isChecked()});
  return f;
}

void TInvoiceFormatForm::saveConfigFile() {
  HeaderFormat f;
  f.name = elementFormat(name_);
  f.desc = elementFormat(desc_);
  f.addr = elementFormat(addr_);
  for (int i = 0; i < 3; ++i)
    if (logoPos_[i]->isChecked()) f.logoLoc = kLogoLocs[i];
  // The number comes from the preview label, not from the buttons, so a position read from the
  // file survives a save when no button is chosen. With Center chosen, the location is "CENTER"
  // and the number 270.
  f.logoPos = QString::number(Image1_->x());
  QString why;
  if (!writeHeaderFormat(dataFolder_, f, Image1_->x() != 0, &why)) ui::error(this, why);
}

void TInvoiceFormatForm::onClose() { conn_.disconnect(); }

}  // namespace layouts
