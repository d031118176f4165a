#pragma once
// TCustomerImageForm: the photo of one client. The photo is a copy, in the images folder of the
// data folder, of a picture file the user chose; `Imageloc.ini` in that folder records its full
// path under the client's `CLIENTCOY` section, key `ImageLoc`.
//
// Each client's copy is named after the client's `CLIENTCOY` followed by "-" and the chosen
// file's name, so two clients' photos named alike, or a photo named like the company logo
// (`logo.bmp`), never replace each other. "Clear" forgets the photo and keeps the copy.
//
// Calling contract: set sDataPath (the images folder) and sCliCodeCoy; ui::showModal it; destroy
// it.

#include <QString>
#include <filesystem>

#include "ui/window.h"

class QLabel;
class QScrollArea;

namespace clients {

// The `Imageloc.ini` key that records a client's photo, under the client's section.
inline constexpr const char16_t* kImageLocKey = u"ImageLoc";

class TCustomerImageForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCustomerImageForm(QWidget* owner);

  QString sDataPath;    // set by the caller: the images folder of the data folder
  QString sCliCodeCoy;  // set by the caller: `CLIENTCOY` of the client

 protected:
  void onActivate() override;

 private:
  void buildLayout();
  void loadClicked();
  void clearClicked();
  [[nodiscard]] std::filesystem::path iniPath() const;
  // Shows the picture of `file`; false when it cannot be read as a picture.
  bool showPicture(const QString& file);

  QScrollArea* area_ = nullptr;
  QLabel* Image1_ = nullptr;  // in area_, the size of its picture
};

// The name of client `clientCoy`'s copy of a picture file named `fileName`.
[[nodiscard]] QString photoCopyName(const QString& clientCoy, const QString& fileName);

}  // namespace clients
