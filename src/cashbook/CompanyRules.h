#pragma once
// The rule that writes the company control row (`CBCntrl`) of the active company: the first row in
// `COYCODE` order, which the company window edits and never adds to. The store takes the values
// the window read from its fields and writes them in one data::Transaction; a refusal is returned
// with nothing written, a table fault throws data::Error.

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace data {
class Connection;
}

namespace cashbook {

struct CompanyValues {
  QString busName;
  QString coyDesc;
  std::array<QString, 3> address;
  QString sigName;  // e-mail or web address
  QString phoneNo;
  QString faxNo;
  std::optional<qint64> lastInv;  // `LASTINV`; none keeps the stored number
  bool autoClientCodes = false;   // `USETABLE2`
  qint64 lastClientNo = 0;        // `SCHEDTABNO`, stored 0 without autoClientCodes
  bool recAuto = false;           // backup at shut-down
  // `USETABLE1`; none keeps the stored setting (the point-of-sale program's tables own it).
  std::optional<bool> stockPricesExcludeTax;
  // GST: without registration only `GSTENABLED` 0 is written, and the stored number, percent and
  // period stay for a later registration.
  bool gstRegistered = false;
  QString gstNumber;
  double gstPercent = 0;
  int gstPeriod = 1;
  QString gstType;  // "I", "P" or "H"; empty keeps the stored basis
  bool gstExclusive = false;
};

enum class CompanyRefusal {
  kNone,
  kNoPercent,  // registered without a percent above 0
  kNoCompany,  // the control table has no row
};

// Writes `values` into the active company's row, with `COUNTRY` "NZ".
[[nodiscard]] CompanyRefusal storeCompany(data::Connection& conn, const CompanyValues& values);

}  // namespace cashbook
