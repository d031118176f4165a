/*
 * Runs the window that picks a printer and a label size and sends the label to paper or to a
 * preview. The constructor builds either the family and size groups or the single mail group, and
 * both fill sizes_, from which chosenSize reads the choice. Printing and previewing both start at
 * chosenLayout, which asks the derived class's makeLayout for the layout and adds the printer
 * name. That name comes from usePrinter, so picking an entry in the list has no effect until it
 * runs. iSelPntr_ holds the size position last clicked, shared by the three families.
 */
#include "labels/LabelChooser.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "labels/LabelPrinting.h"
#include "labels/StockLabel.h"
#include "report/painter.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"

namespace labels {

namespace {

// These values index families_, sizeGroups_ and sizes_ as well as the name arrays below, so the
// order here and in buildFamilies must stay the same.
enum { kBrother = 0, kZebra = 1, kDymo = 2 };

const char* const kFamilyNames[] = {"BrotherRadio", "ZebraRadio", "DymoRadio"};
const char* const kGroupNames[] = {"BrotherSizeGroup", "ZebraSizeGroup", "DymoSizeGroup"};
const char* const kSizePrefix[] = {"BrotherSize", "ZebraSize", "DymoSize"};

}  // namespace

LabelChooser::LabelChooser(QWidget* owner, ChooserDesign design)
    : ui::Window(owner), design_(std::move(design)) {
  setWindowTitle(design_.caption);
  setBorderIcons(0);
  buildLayout();

  const ui::PrinterList printers = ui::printers();
  PrinterCombo_->addItems(printers.names);
  // This only fills the box: iCurrPrntIndx_ stays -1, so a label still goes to the default
  // printer.
  PrinterCombo_->setCurrentIndex(printers.names.isEmpty() ? -1 : 0);
  StatusLabel_->setText(printers.defaultName.isEmpty()
                            ? QStringLiteral("No default printer set.")
                            : QStringLiteral("Current default printer is : ") +
                                  printers.defaultName);
}

LabelChooser::~LabelChooser() = default;

void LabelChooser::buildLayout() {
  // Wide enough for the longest size caption in the fonts of a desktop.
  resize(432, 262);
  ui::makeLabel(this, design_.listHeading, {10, 8, 412, 18}, "ListHeading");
  PrinterCombo_ = new QComboBox(this);
  PrinterCombo_->setObjectName(QStringLiteral("PrinterCombo"));
  PrinterCombo_->setEditable(true);
  // A typed name can be used but is not added to the list, which keeps to the installed printers.
  PrinterCombo_->setInsertPolicy(QComboBox::NoInsert);
  PrinterCombo_->setGeometry(10, 28, 412, 24);
  StatusLabel_ = ui::makeLabel(this, QString(), {10, 58, 412, 20}, "StatusLabel");
  if (design_.mailSizes)
    buildMailSizes();
  else
    buildFamilies();

  std::vector<std::pair<const char*, QString>> buttons = {{"UsePrinterButton", design_.useCaption},
                                                          {"PrintButton", design_.printCaption}};
  if (!design_.previewCaption.isEmpty())
    buttons.emplace_back("PreviewButton", design_.previewCaption);
  buttons.emplace_back("ExitButton", design_.exitCaption);
  int x = 10;
  for (const auto& [name, caption] : buttons) {
    QPushButton* b = ui::makeButton(this, name, caption, {x, 222, 84, 28});
    // Buttons are 84 wide with gaps of 5, at 10, 99, 188 and 277; without a preview, Exit moves up
    // to 188.
    x += 89;
    const QString n = b->objectName();
    if (n == u"UsePrinterButton") ui::onClicked(b, this, [this] { usePrinter(); });
    if (n == u"PrintButton") ui::onClicked(b, this, [this] { printLabel(true); });
    if (n == u"PreviewButton") {
      PreviewButton_ = b;
      ui::onClicked(b, this, [this] { previewLabel(); });
    }
    if (n == u"ExitButton") {
      setExitButton(b);
      setCancelButton(b);  // Escape leaves as Exit does
      // Exit ends with Accepted, so the result does not tell the caller whether a label was
      // printed.
      ui::onClicked(b, this, [this] { done(QDialog::Accepted); });
    }
  }
}

void LabelChooser::buildFamilies() {
  FamilyGroup_ =
      ui::makeGroup(this, "FamilyGroup", QStringLiteral("  Printer  "), {10, 84, 160, 126});
  const QString familyCaptions[] = {QStringLiteral("Brother QL-series"),
                                    QStringLiteral("Zebra LP-series"),
                                    QStringLiteral("Dymo - 400 series")};
  const QString groupCaptions[] = {QStringLiteral("  Label size  "), QStringLiteral(" Label size "),
                                   QStringLiteral("  Label size  ")};
  QStringList sizeCaptions[] = {
      {QStringLiteral("29mm * 30.5mm (DK-22210)"), QStringLiteral("62mm * 30.5mm (DK-22205)")},
      {QStringLiteral("40mm * 28mm (L11384)"), QStringLiteral("61mm * 36mm (L10005)")},
      {QStringLiteral("# 11354 (32 * 57mm)"), QStringLiteral("# 99012 (36 * 89mm)"),
       QStringLiteral("# 11355 (19 * 51mm)")}};
  // Cuts the list from its end: 2 keeps # 11354 and # 99012, 3 keeps # 11355 as well.
  sizeCaptions[kDymo] = sizeCaptions[kDymo].mid(0, design_.dymoSizes);
  sizes_.resize(3);
  for (int f = 0; f < 3; ++f) {
    QRadioButton* r =
        ui::makeRadio(FamilyGroup_, kFamilyNames[f], familyCaptions[f], {10, 24 + f * 30, 144, 24});
    families_.push_back(r);
    ui::onClicked(r, this, [this, f] { chooseFamily(f); });
    QGroupBox* g = ui::makeGroup(this, kGroupNames[f], groupCaptions[f], {178, 84, 244, 126});
    sizeGroups_.push_back(g);
    for (int s = 0; s < sizeCaptions[f].size(); ++s) {
      const QByteArray name = kSizePrefix[f] + QByteArray::number(s);
      // Radio buttons exclude one another within one parent, so making the group the parent lets
      // every family keep its own size.
      QRadioButton* b =
          ui::makeRadio(g, name.constData(), sizeCaptions[f][s], {10, 24 + s * 30, 228, 24});
      sizes_[f].push_back(b);
      ui::onClicked(b, this, [this, s] { iSelPntr_ = s; });
    }
    sizes_[f][0]->setChecked(true);
  }
  families_[kBrother]->setChecked(true);
  // Checking the button from code is not a click, so the groups of the other families are hidden
  // here.
  chooseFamily(kBrother);
}

// families_ stays empty here, so family() falls back to kBrother, which is 0 and matches the one
// entry of sizes_. These buttons have no click handler and leave iSelPntr_ alone.
void LabelChooser::buildMailSizes() {
  QGroupBox* g = ui::makeGroup(this, "LabelTypeGroup", QStringLiteral("  Label type and size  "),
                               {10, 84, 412, 96});
  sizeGroups_.push_back(g);
  sizes_.resize(1);
  sizes_[0].push_back(ui::makeRadio(
      g, "MailSize0", QStringLiteral("Brother QL-series (90mm * 29mm)"), {10, 24, 390, 24}));
  sizes_[0].push_back(ui::makeRadio(
      g, "MailSize1", QStringLiteral("Dymo - 400 series  (89mm * 36mm)"), {10, 54, 390, 24}));
  sizes_[0][0]->setChecked(true);
}

void LabelChooser::onShow() {
  if (QWidget* owner = parentWidget()) {
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    move(frame.topLeft());
  }
}

void LabelChooser::onActivate() {
  if (design_.mailSizes) return;
  // Zebra and Dymo take the remembered position together. With Dymo chosen and position 1 clicked,
  // the Zebra group moves to 61mm * 36mm too; position 2 changes Dymo alone, as Zebra has only two
  // sizes.
  if (family() == kBrother) {
    writeSizeBack(kBrother);
  } else {
    writeSizeBack(kZebra);
    writeSizeBack(kDymo);
  }
}

void LabelChooser::keyPressEvent(QKeyEvent* e) {
  if (design_.keys && e->modifiers() == Qt::NoModifier) {
    if (e->key() == Qt::Key_F2) return usePrinter();
    if (e->key() == Qt::Key_F7) return printLabel(false);
    if (e->key() == Qt::Key_F8 && PreviewButton_) return previewLabel();
  }
  // Other keys, and F8 when there is no preview button, go on to the base window.
  ui::Window::keyPressEvent(e);
}

int LabelChooser::family() const {
  for (int f = 0; f < static_cast<int>(families_.size()); ++f)
    if (families_[f]->isChecked()) return f;
  return kBrother;
}

int LabelChooser::selectedSize(int f) const {
  for (int s = 0; s < static_cast<int>(sizes_[f].size()); ++s)
    if (sizes_[f][s]->isChecked()) return s;
  return 0;
}

void LabelChooser::chooseFamily(int f) {
  for (int i = 0; i < static_cast<int>(sizeGroups_.size()); ++i) sizeGroups_[i]->setVisible(i == f);
}

// A size remembered from a family with more sizes than this one leaves the group as it is.
void LabelChooser::writeSizeBack(int f) {
  if (iSelPntr_ < static_cast<int>(sizes_[f].size())) sizes_[f][iSelPntr_]->setChecked(true);
}

LabelSize LabelChooser::chosenSize() const {
  if (design_.mailSizes) return selectedSize(0) == 0 ? LabelSize::Mail90x29 : LabelSize::Mail89x36;
  const int s = selectedSize(family());
  switch (family()) {
    case kBrother:
      return s == 0 ? LabelSize::QL2930 : LabelSize::QL6230;
    case kZebra:
      return s == 0 ? LabelSize::PB2840 : LabelSize::PB6136;
    default:
      return s == 0 ? LabelSize::Dy3257 : s == 1 ? LabelSize::Dy3689 : LabelSize::Dy1950;
  }
}

std::unique_ptr<report::Layout> LabelChooser::chosenLayout() {
  std::unique_ptr<report::Layout> layout = makeLayout(chosenSize());
  // An empty name stands for the system default. That also covers a typed name that is not
  // installed: usePrinter then stores the default's name in sNewPrinter but leaves the index at
  // -1.
  if (layout) layout->printerName = iCurrPrntIndx_ < 0 ? QString() : sNewPrinter;
  return layout;
}

std::unique_ptr<report::Layout> LabelChooser::stockLabel(std::unique_ptr<StockLabel> label,
                                                         const QString& matCode) const {
  label->iCoyCode = iCoyCode;
  label->sMatCode = matCode;
  label->sPrinter = sNewPrinter;
  label->iPrinter = iCurrPrntIndx_;
  return label;
}

void LabelChooser::usePrinter() {
  const QString typed = PrinterCombo_->currentText();
  if (typed.isEmpty()) return;
  // The list is read afresh, so a printer added or removed since the window opened is taken into
  // account.
  const ui::PrinterList printers = ui::printers();
  iCurrPrntIndx_ = static_cast<int>(printers.names.indexOf(typed));
  sNewPrinter = iCurrPrntIndx_ < 0 ? printers.defaultName : typed;
  StatusLabel_->setText(QStringLiteral("Current printer is:  ") + sNewPrinter);
}

void LabelChooser::printLabel(bool fromButton) {
  printChosen();
  if (fromButton && !design_.mailSizes) writeSizeBack(family());
}

void LabelChooser::printChosen() {
  if (std::unique_ptr<report::Layout> layout = chosenLayout()) printRendered(*layout);
}

// A label whose record is not found prints nothing and says nothing, so the label is rendered
// before a printer is asked for.
bool LabelChooser::printRendered(report::Layout& layout) {
  const report::Document label = report::render(layout);
  // True means that no printer refused, not that something was printed; a caller printing several
  // labels can tell a missing record from a refusal only in that a refusal gives false.
  if (label.pages.empty()) return true;
  // The default is looked up at the time of printing. If there is none, the refusal is made here,
  // because an empty name passed to printLabels would mean the system default.
  const QString printer =
      layout.printerName.isEmpty() ? ui::printers().defaultName : layout.printerName;
  const report::WriteResult printed =
      printer.isEmpty()
          ? report::WriteResult{false, QStringLiteral("There is no printer to print on.")}
          : printLabels(label, printer);
  if (!printed) ui::refuse(this, printed.error, ui::MessageKind::Error);
  return printed.ok;
}

void LabelChooser::previewLabel() {
  std::unique_ptr<report::Layout> layout = chosenLayout();
  // This rendering only tests for a page, so a record that is not found opens no empty preview.
  // The layout itself then passes to the preview, which takes ownership.
  if (!layout || report::render(*layout).pages.empty()) return;
  report::showPreview(std::move(layout), this);
}

}  // namespace labels
