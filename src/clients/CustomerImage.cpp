/*
 * Shows, replaces and forgets one client's picture, using an ini file that maps the client to a
 * full path. On activation the recorded path goes to showPicture. Loading runs the finder, tests
 * the choice, puts a copy in the images folder, records that copy and only then displays it;
 * clearing erases just the record. Each step opens the ini file afresh through iniPath, so
 * sDataPath and sCliCodeCoy must be set before the window is shown.
 */
#include "clients/CustomerImage.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>

#include "clients/GetImage.h"
#include "common/ini_file.h"
#include "common/whole_file.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace clients {

namespace {
constexpr const char* kImageLocIni = "Imageloc.ini";

QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
}  // namespace

// Only the client part is cleaned, so fileName must already be a bare name, as the finder's
// sFileName is. Client " 12/A " with "cat.bmp" gives "12_A-cat.bmp".
QString photoCopyName(const QString& clientCoy, const QString& fileName) {
  QString owner = clientCoy.trimmed();
  // A code may hold a character a file name cannot.
  owner.replace(u'/', u'_').replace(u'\\', u'_');
  return owner + u'-' + fileName;
}

TCustomerImageForm::TCustomerImageForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TCustomerImageForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CustomerImageForm"));
  setWindowTitle(QStringLiteral("Client photo"));
  resize(520, 400);
  area_ = new QScrollArea(this);
  area_->setObjectName(QStringLiteral("ImageArea"));
  area_->setGeometry(8, 8, 400, 384);
  area_->setFrameShape(QFrame::NoFrame);
  // Made without a parent because setWidget below hands its ownership to the scroll area.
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

std::filesystem::path TCustomerImageForm::iniPath() const {
  return std::filesystem::path(sDataPath.toStdString()) / kImageLocIni;
}

void TCustomerImageForm::onActivate() {
  std::error_code ec;
  // With an error_code a folder that cannot be made does not throw, and the window still opens.
  std::filesystem::create_directories(sDataPath.toStdString(), ec);
  const common::IniFile ini(iniPath());
  const QString path = ini.readString(sCliCodeCoy, kImageLocKey);
  if (path.isEmpty()) return;
  if (!showPicture(path))
    ui::refuse(this, QStringLiteral("Could not find picture  ") + path + QStringLiteral(".") +
                         QStringLiteral(" ") + QStringLiteral("You need to reload!"));
}

// The file is loaded into a local pixmap first, so a failure leaves the displayed picture alone.
// adjustSize gives the label the picture's size, which is what lets the area scroll over a large
// one.
bool TCustomerImageForm::showPicture(const QString& file) {
  QPixmap picture;
  if (!QFileInfo(file).isFile() || !picture.load(file)) return false;
  Image1_->setPixmap(picture);
  Image1_->adjustSize();
  Image1_->show();
  return true;
}

void TCustomerImageForm::loadClicked() {
  TGetImageFile finder(this);
  ui::showModal(finder);
  if (!finder.bFileSel) return;
  const QString chosen = finder.sFileLoc;
  // isFile turns away a folder confirmed in the finder; canRead judges by content, so a text file
  // renamed to .png is refused too.
  if (!QFileInfo(chosen).isFile() || !QImageReader(chosen).canRead()) {
    ui::refuse(this, chosen + QStringLiteral("\nis not a picture file.  The photo is unchanged."));
    return;
  }
  const std::filesystem::path images(sDataPath.toStdString());
  const QString copy =
      pathText(images / photoCopyName(sCliCodeCoy, finder.sFileName).toStdString());
  // The client's own copy, loaded again from where it lies, stays as it is. Another file is copied
  // beside it first and then put in its place, so a failed copy leaves the old photo whole.
  if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(copy).canonicalFilePath()) {
    // A copy not made yet has an empty canonical path, which differs from that of the existing
    // chosen file, so a first load always comes through here.
    QFile in(chosen);
    bool copied = in.open(QIODevice::ReadOnly);
    const QByteArray bytes = copied ? in.readAll() : QByteArray();
    // readAll can return part of a file without saying so, hence the test of in.error(). The &&
    // order keeps such bytes from ever being written.
    copied = copied && in.error() == QFileDevice::NoError &&
             common::writeWholeFile(copy.toStdString(), bytes).isEmpty();
    if (!copied) {
      ui::refuse(this, QStringLiteral("Could not copy the picture to ") + copy +
                           QStringLiteral(".  The photo is unchanged."));
      return;
    }
  }
  // Recorded after the copy is in place, so a failed copy never leaves the ini naming a file that
  // was not written.
  common::IniFile ini(iniPath());
  if (!ini.writeString(sCliCodeCoy, kImageLocKey, copy)) {
    ui::refuse(this, QStringLiteral("Could not record the photo in ") + pathText(iniPath()) +
                         QStringLiteral("."));
    return;
  }
  showPicture(copy);
}

void TCustomerImageForm::clearClicked() {
  common::IniFile ini(iniPath());
  // The record goes first: if it cannot be erased, the picture stays on screen, in step with what
  // the next showing will find.
  if (!ini.eraseKey(sCliCodeCoy, kImageLocKey)) {
    ui::refuse(this, QStringLiteral("Could not clear the photo in ") + pathText(iniPath()) +
                         QStringLiteral("."));
    return;
  }
  Image1_->clear();
  Image1_->hide();
}

}  // namespace clients
