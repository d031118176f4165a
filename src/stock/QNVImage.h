#pragma once
// TItemImageForm: the picture of one stock item. `Imageloc.ini` in the images folder records the
// full path of the picture file the user chose, under the item's section (`MATCODE`, "-", the
// company number), key `ImageLoc`; the file itself stays where it is. A path is recorded only
// for a file that loads as a picture.
//
// Calling contract: set the caption, sDataPath (the images folder of the data folder) and
// sMatCodeCoy; ui::showModal it; destroy it.

#include <QString>
#include <filesystem>

#include "ui/window.h"

class QLabel;
class QScrollArea;

namespace stock {

class TItemImageForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TItemImageForm(QWidget* owner);

  QString sDataPath;    // set by the caller: the images folder, made when missing
  QString sMatCodeCoy;  // set by the caller: the item's section
  QString sImageLoc;    // the picture file shown

 protected:
  void onActivate() override;

 private:
  void loadClicked();
  void clearClicked();
  [[nodiscard]] std::filesystem::path iniPath() const;
  // Shows the picture of `file`; false when it cannot be read as a picture.
  bool showPicture(const QString& file);
  void notFound(const QString& path);

  QScrollArea* area_ = nullptr;
  QLabel* Image1_ = nullptr;  // in area_, the size of its picture
};

// Shows the picture window of the item with code `code` and section `matCodeCoy`, over `owner`,
// for the data folder `dataFolder`.
void showItemImage(QWidget* owner, const std::filesystem::path& dataFolder, const QString& code,
                   const QString& matCodeCoy);

}  // namespace stock
