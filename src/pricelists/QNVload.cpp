/*
 * Only sets the caption, label and file filter of the picker; choosing and confirming are left to
 * FileFinder.
 */
#include "pricelists/QNVload.h"

namespace pricelists {

TLoadSupplierListFile::TLoadSupplierListFile(QWidget* owner)
    : FileFinder(
          owner,
          {.title = QStringLiteral("Loading supplier's price list"),
           .label = QStringLiteral("Load prices from :"),
           .filter = QStringLiteral("Text files (*.txt)|*.TXT| Comma delimited (*.csv)|*.CSV")}) {}

}  // namespace pricelists
