/*
 * Writes Materials rows with ready defaults, so that a test names just the code, bar code and
 * price it cares about.
 */
#pragma once
// A company's stock items in a fresh data folder, for the label tests.

#include <QString>

#include "support/data_folder.h"

namespace labels::testing {

inline constexpr int kCoy = 3;

class Items {
 public:
  uint32_t add(const QString& code, const QString& barcode, double price,
               testsupport::FieldValues more = {}, int coy = kCoy) {
    testsupport::FieldValues v = {{"COYCODE", coy},
                                  {"MATCODE", code},
                                  {"BARCODE", barcode},
                                  {"MATCODECOY", code.toUpper() + "-" + QString::number(coy)},
                                  {"MATDESC", code + " desc"},
                                  {"MATPRICE", price}};
    // Extra fields go after the defaults; a test may name a default again, such as MATDESC, to
    // give its own value.
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow(QStringLiteral("Materials"), v);
  }

  testsupport::DataFolder df;
};

}  // namespace labels::testing
