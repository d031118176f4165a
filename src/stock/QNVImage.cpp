/*
 * Displays the picture recorded for one stock item and lets the user replace or remove that
 * record. showItemImage supplies the images folder and the ini section before the window runs,
 * because activation uses both to look up the path. Loading tries the picture on screen first and
 * writes its path afterwards, while clearing removes the record first and the picture afterwards.
 */
#include "stock/QNVImage.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include "clients/GetImage.h"
#include "common/ini_file.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace stock {

namespace {
constexpr const char* kImageLocIni = "Imageloc.ini";
constexpr const char16_t* kImageLocKey = u"ImageLoc";
}  // namespace

TItemImageForm::TItemImageForm(QWidget* owner) : ui::Window(owner) {
  setGeometryRecord(QStringLiteral("ItemImageForm"));
  resize(520, 400);
  area_ = new QScrollArea(this);
  area_->setObjectName(QStringLiteral("ImageArea"));
  area_->setGeometry(8, 8, 400, 384);
  area_->setFrameShape(QFrame::NoFrame);
  // The label is made without a parent because setWidget makes the scroll area its owner.
  Image1_ = new QLabel;
  Image1_->setObjectName(QStringLiteral("Image1"));
  area_->setWidget(Image1_);
  Image1_->hide();
  auto* exit = ui::makeButton(this, "ExitBtn", QStringLiteral("Exit"), {420, 8, 88, 28});
  auto* load = ui::makeButton(this, "LoadBtn", QStringLiteral("Load"), {420, 44, 88, 28});
  auto* clear = ui::makeButton(this, "ClearBtn", QStringLiteral("Clear"), {420, 80, 88, 28});
  setExitButton(exit);
  setCancelButton(exit);
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  ui::onClicked(load, this, [this] { loadClicked(); });
  ui::onClicked(clear, this, [this] { clearClicked(); });
}

std::filesystem::path TItemImageForm::iniPath() const {
  return std::filesystem::path(sDataPath.toStdString()) / kImageLocIni;
}

void TItemImageForm::notFound(const QString& path) {
  ui::refuse(this, QStringLiteral("Could not find picture  ") + path + QStringLiteral(".") +
                       QStringLiteral(" ") + QStringLiteral("You need to reload!"));
}

void TItemImageForm::onActivate() {
  std::error_code ec;
  // The error_code overload does not throw, so the window still opens when the folder cannot be
  // made.
  std::filesystem::create_directories(sDataPath.toStdString(), ec);
  const common::IniFile ini(iniPath());
  sImageLoc = ini.readString(sMatCodeCoy, kImageLocKey);
  // An empty path means that no picture is recorded, which is not reported; only a recorded path
  // that fails to load brings up the message.
  if (!sImageLoc.isEmpty() && !showPicture(sImageLoc)) notFound(sImageLoc);
}

bool TItemImageForm::showPicture(const QString& file) {
  QPixmap picture;
  // Both tests come before the label is touched, so a failed attempt leaves the picture already
  // shown in place.
  if (!QFileInfo(file).isFile() || !picture.load(file)) return false;
  Image1_->setPixmap(picture);
  // The scroll area does not resize its widget by default, so the label has to take the picture's
  // size itself for scrolling to cover all of it.
  Image1_->adjustSize();
  Image1_->show();
  return true;
}

void TItemImageForm::loadClicked() {
  clients::TGetImageFile finder(this);
  ui::showModal(finder);
  if (!finder.bFileSel) return;
  // The finder may hand back a folder, or a file that is no picture: nothing is recorded then.
  if (!showPicture(finder.sFileLoc)) {
    notFound(finder.sFileLoc);
    return;
  }
  common::IniFile ini(iniPath());
  if (!ini.writeString(sMatCodeCoy, kImageLocKey, finder.sFileLoc)) {
    ui::refuse(this, QStringLiteral("Could not record the picture in ") +
                         QString::fromStdString(iniPath().string()) + QStringLiteral("."));
    return;
  }
  // Reached only once the path is written, so a failed write keeps the earlier value.
  sImageLoc = finder.sFileLoc;
}

void TItemImageForm::clearClicked() {
  common::IniFile ini(iniPath());
  // When the key cannot be erased, the picture and sImageLoc stay as they were.
  if (!ini.eraseKey(sMatCodeCoy, kImageLocKey)) return;
  sImageLoc.clear();
  Image1_->clear();
  Image1_->hide();
}

void showItemImage(QWidget* owner, const std::filesystem::path& dataFolder, const QString& code,
                   const QString& matCodeCoy) {
  // The form lives on the stack for the length of the modal run, and its fields must be set before
  // showModal because onActivate reads them.
  TItemImageForm form(owner);
  form.setWindowTitle(QStringLiteral("Picture of stock item:  ") + code);
  form.sDataPath = QString::fromStdString((dataFolder / "images").string());
  form.sMatCodeCoy = matCodeCoy;
  ui::showModal(form);
}

}  // namespace stock
