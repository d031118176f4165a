#include "banking/CBGetFil.h"

namespace banking {

TGetBankAsciiFile::TGetBankAsciiFile(QWidget* owner)
    : clients::FileFinder(
          owner, {QStringLiteral("Finding Bank import file"), QStringLiteral("File to Import is :"),
                  // ui::openFileName matches the patterns in either letter case.
                  QStringLiteral("Text files (*.txt)|*.TXT| Comma delimited (*.csv)|*.CSV| BNZ "
                                 "gift format (*.trn)|*.TRN")}) {
  setBorderIcons(0);
}

}  // namespace banking
