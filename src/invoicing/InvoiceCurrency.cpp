/*
 * Reads and writes the currency code and rate in an invoice header, and supplies the list of
 * currencies on offer. Reading and writing both find the header by company, client and number
 * through openInvoiceHeader. Before a write the rate is rounded to the field's decimals, and the
 * range check and the choice between storing and clearing both use that rounded value.
 */
#include "invoicing/InvoiceCurrency.h"

#include <cmath>

#include "data/query.h"
#include "data/row_edit.h"
#include "data/tables/CBInvoice.h"
#include "invoicing/InvoiceKeys.h"

namespace invoicing {

namespace CBInvoice = data::tables::CBInvoice;

namespace {

// `rate` as the field keeps it, at its decimals.
double storedRate(double rate) {
  const double scale = std::pow(10.0, CBInvoice::FCEXRATE.decimals);
  return std::round(rate * scale) / scale;
}

// The largest rate the field's digits hold.
double largestRate() {
  // One position of the width goes to the decimal point. A field of width 10 with 4 decimals would
  // leave 5 whole digits, so the limit would be 100000 - 0.0001 = 99999.9999.
  const int whole = CBInvoice::FCEXRATE.width - CBInvoice::FCEXRATE.decimals - 1;
  return std::pow(10.0, whole) - std::pow(10.0, -CBInvoice::FCEXRATE.decimals);
}

}  // namespace

std::span<const Currency> currencies() {
  // Static because the returned span only points at the array, which must outlive the call.
  static const Currency kList[] = {
      {u"Australian dollars", u"AUD"}, {u"U.S. Dollars", u"USD"},
      {u"Chinese Yuan", u"CNY"},       {u"Japanese Yen", u"JPY"},
      {u"European Dollars", u"EUR"},   {u"Great Britain Pounds", u"GBP"},
      {u"Canadian Dollars", u"CAD"},   {u"Hong Kong Dollars", u"HKD"},
      {u"Indonesian Rupiahs", u"IDR"}};
  return kList;
}

std::optional<InvoiceCurrency> readInvoiceCurrency(data::Connection& conn, int coyCode,
                                                   const QString& cliCode,
                                                   const QString& invoiceNo) {
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cliCode, invoiceNo, false);
  if (header.isEmpty()) return std::nullopt;
  return InvoiceCurrency{header.asString(CBInvoice::FORCURR).trimmed(),
                         header.asFloat(CBInvoice::FCEXRATE)};
}

CurrencyRefusal setInvoiceCurrency(data::Connection& conn, int coyCode, const QString& cliCode,
                                   const QString& invoiceNo, const std::optional<QString>& code,
                                   double rate) {
  // A rate too small to keep is no rate: a code beside a stored 0 would print every amount as 0.
  rate = storedRate(rate);
  // The negated test also refuses NaN, for which `rate >= 0` is false; `rate < 0` would let it
  // through.
  if (!(rate >= 0) || rate > largestRate()) return CurrencyRefusal::kBadRate;
  data::Query header(conn);
  openInvoiceHeader(header, coyCode, cliCode, invoiceNo, true);
  if (header.isEmpty()) return CurrencyRefusal::kNotFound;
  auto row = data::editRow(header);
  if (rate == 0) {
    row.set(CBInvoice::FCEXRATE, 0.0);
    row.set(CBInvoice::FORCURR, QString());
  } else {
    if (code) row.set(CBInvoice::FORCURR, code->trimmed());
    row.set(CBInvoice::FCEXRATE, rate);
  }
  row.post();
  return CurrencyRefusal::kNone;
}

}  // namespace invoicing
