/*
 * Supplies the picture chooser's texts and the splitting of a file name from its path.
 */
#include "clients/GetImage.h"

#include <algorithm>

namespace clients {

// A missing separator counts as -1, so a bare name starts at 0 and comes back whole. In
// "C:\a/b.png" the later separator, at 4, wins and gives "b.png".
QString fileNameOf(const QString& path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

TGetImageFile::TGetImageFile(QWidget* owner)
    : FileFinder(owner, {.title = QStringLiteral("Finding customer photo file"),
                         .label = QStringLiteral("File to Import is :"),
                         .filter = QStringLiteral("PNG files (*.png)|*.PNG|Jpeg files(*.jpg)|*.JPG|"
                                                  "Bit map files(*.bmp)|*.BMP")}) {}

}  // namespace clients
