#pragma once
// TCoyLogoForm: attaches the company logo that the invoice and statement layouts print. The logo
// is always `logo.bmp` of the images folder of the data folder (found case-blind); this window
// records in `Imageloc.ini` [company number] `Logo` that one was loaded. The path recorded there
// is never used to load a picture from elsewhere.
//
// Calling contract: only the company window opens it, passing its data folder; set sCoyCode,
// show it through ui::showModal, destroy it.

#include <QString>
#include <filesystem>

#include "ui/window.h"

class QLabel;

namespace cashbook {

// The images folder of a data folder: logo and photos live there.
[[nodiscard]] inline std::filesystem::path imagesFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "images";
}

// The key of `Imageloc.ini` under the company's section that records the loaded logo.
inline constexpr const char16_t* kLogoKey = u"Logo";
inline constexpr const char* kImageLocIni = "Imageloc.ini";

class TCoyLogoForm : public ui::Window {
  Q_OBJECT

 public:
  TCoyLogoForm(QWidget* owner, std::filesystem::path dataFolder);

  QString sCoyCode;  // set by the caller: the company number as text

 protected:
  void onActivate() override;

 private:
  void buildLayout();
  void loadClicked();
  void clearClicked();
  // Shows the picture of `file`; false when it cannot be read as a picture.
  bool showPicture(const std::filesystem::path& file);

  std::filesystem::path dataFolder_;
  QString sDataPath_;  // the images folder with a closing separator
  QString sImageLoc_;  // what `Imageloc.ini` records for the company
  QLabel* Image1_ = nullptr;
  QLabel* note_ = nullptr;  // where the logo must be
};

// The names a logo file may have, exactly as written.
[[nodiscard]] bool isLogoFileName(const QString& name);

}  // namespace cashbook
