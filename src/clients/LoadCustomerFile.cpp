/*
 * Supplies the title, label and CSV filter for choosing a price file and leaves the rest to
 * FileFinder.
 */
#include "clients/LoadCustomerFile.h"

namespace clients {

TLoadCustomerFile::TLoadCustomerFile(QWidget* owner)
    : FileFinder(owner, {.title = QStringLiteral("Select CSV file to load from"),
                         .label = QStringLiteral("Load prices from :"),
                         .filter = QStringLiteral("Comma delimited (*.csv)|*.CSV")}) {}

}  // namespace clients
