/*
 * Shows the company's logo and lets the user record or clear it in an ini file kept beside the
 * picture. On activation the folder is prepared and the ini entry read; the picture is looked up
 * only when an entry exists. Loading checks the chosen name, finds and displays the picture, and
 * writes the entry last, while clearing removes the entry before the display. The ini section is
 * the company number, so the caller must set it before the window is shown.
 */
#include "cashbook/CoyLogo.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "clients/GetImage.h"
#include "common/folder_file.h"
#include "common/ini_file.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace cashbook {

namespace {
QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
}  // namespace

// Four spellings pass; LOGO.BMP or logo.Bmp does not, although the later search of the folder
// ignores case.
bool isLogoFileName(const QString& name) {
  return name == u"logo.bmp" || name == u"Logo.bmp" || name == u"logo.BMP" || name == u"Logo.BMP";
}

TCoyLogoForm::TCoyLogoForm(QWidget* owner, std::filesystem::path dataFolder)
    : ui::Window(owner), dataFolder_(std::move(dataFolder)) {
  buildLayout();
}

void TCoyLogoForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CoyLogoForm"));
  resize(460, 330);

  Image1_ = new QLabel(this);
  Image1_->setObjectName(QStringLiteral("Image1"));
  Image1_->setGeometry(8, 8, 300, 260);
  Image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1_->hide();
  note_ = new QLabel(
      QStringLiteral("The logo file must be named logo.bmp and be in the images folder."), this);
  note_->setObjectName(QStringLiteral("Label1"));
  note_->setWordWrap(true);
  note_->setGeometry(8, 276, 440, 48);

  // The two arrays run in parallel: index i picks the object name, the caption and the position,
  // with tops at 8, 44 and 80.
  const char* names[] = {"LoadBtn", "ClearBtn", "ExitBtn"};
  const char* captions[] = {"Load", "Clear", "Exit"};
  QPushButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    b[i]->setObjectName(QString::fromLatin1(names[i]));
    b[i]->setGeometry(320, 8 + i * 36, 128, 28);
  }
  ui::onClicked(b[0], this, [this] { loadClicked(); });
  ui::onClicked(b[1], this, [this] { clearClicked(); });
  connect(b[2], &QPushButton::clicked, this, &QDialog::accept);
}

void TCoyLogoForm::onActivate() {
  const std::filesystem::path images = imagesFolder(dataFolder_);
  std::error_code ec;
  // The error_code overload keeps a folder that cannot be created from throwing while the window
  // opens. A folder that already exists is not an error.
  std::filesystem::create_directories(images, ec);
  // Appending an empty component gives the path a closing separator, so a file name can be added
  // to sDataPath_ directly.
  sDataPath_ = pathText(images / "");
  note_->setText(
      QStringLiteral("The logo file must be named logo.bmp and be in the images folder:\n") +
      sDataPath_);
  setWindowTitle(QStringLiteral("Load company logo into the Company Control record.."));
  const common::IniFile ini(images / kImageLocIni);
  sImageLoc_ = ini.readString(sCoyCode, kLogoKey);
  // No entry means no logo was recorded for this company, which is a normal state and gives no
  // message.
  if (sImageLoc_.isEmpty()) return;
  // The picture comes from the images folder, whatever path the file records.
  const auto logo = common::findFileCaseBlind(images, QStringLiteral("logo.bmp"));
  if (!logo || !showPicture(*logo)) {
    ui::refuse(this, QStringLiteral("Could not find logo  ") + sDataPath_ +
                         QStringLiteral("logo.bmp") + QStringLiteral(".") + QStringLiteral(" ") +
                         QStringLiteral("You need to reload!"));
  }
}

// The label is touched only after the file has loaded, so a failed load leaves the earlier picture
// in place.
bool TCoyLogoForm::showPicture(const std::filesystem::path& file) {
  QPixmap picture;
  if (!picture.load(pathText(file))) return false;
  Image1_->setPixmap(picture);
  Image1_->show();
  return true;
}

void TCoyLogoForm::loadClicked() {
  clients::TGetImageFile finder(this);
  finder.sStartFolder = sDataPath_;
  ui::showModal(finder);
  if (!finder.bFileSel) return;
  // Only the name is taken from the chooser. A logo.bmp picked in some other folder still leads to
  // the one in the images folder, or to the refusal when there is none.
  const QString name = finder.sFileName;
  if (!isLogoFileName(name)) {
    ui::refuse(this, QStringLiteral("Logo file must be 'logo.bmp'!"));
    return;
  }
  // The file is not copied: it must already be in the images folder.
  const std::filesystem::path images = imagesFolder(dataFolder_);
  const auto logo = common::findFileCaseBlind(images, name);
  if (!logo || !showPicture(*logo)) {
    ui::refuse(this, QStringLiteral("Could not find logo  ") + sDataPath_ + name +
                         QStringLiteral(". You need to reload!"));
    return;
  }
  common::IniFile ini(images / kImageLocIni);
  if (!ini.writeString(sCoyCode, kLogoKey, sDataPath_ + name)) {
    ui::refuse(this, QStringLiteral("Could not record the logo in ") +
                         pathText(images / kImageLocIni) + QStringLiteral("."));
    return;
  }
  // Updated only after the ini write has succeeded, so the member keeps matching the file.
  sImageLoc_ = sDataPath_ + name;
}

void TCoyLogoForm::clearClicked() {
  common::IniFile ini(imagesFolder(dataFolder_) / kImageLocIni);
  // The entry goes first: if it cannot be erased, the picture and sImageLoc_ stay as they were.
  // The picture file itself is not deleted.
  if (!ini.eraseKey(sCoyCode, kLogoKey)) {
    ui::refuse(this, QStringLiteral("Could not clear the logo in ") + pathText(ini.path()) +
                         QStringLiteral("."));
    return;
  }
  sImageLoc_.clear();
  Image1_->clear();
  Image1_->hide();
}

}  // namespace cashbook
