#pragma once
// TChequePrintForm: one payment printed onto pre-printed cheque stationery, 180 x 70 mm, with
// the payee, the date, the amount and the amount in words at the places the stationery leaves
// for them. Previewed or printed by the cheque report dialog, never shown; the dialog sets the
// fields below and renders it on its own connection.
//
// The payee is the supplier's `BUSNAME` for a payment to a supplier on file ("REG"), the typed
// `SUPPLIER` text for a miscellaneous payee ("MISC") and the client's `FULLNAME` for a client
// refund.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace banking {

class TChequePrintForm : public report::Layout {
 public:
  // `conn`: connected; it must outlive the layout.
  explicit TChequePrintForm(data::Connection& conn);
  ~TChequePrintForm() override;

  // Set by the dialog.
  QString sCoyCode;   // the company number as text
  QString sChequeNo;  // the payment's `TRANNUM` as text
  QString sSupplier;  // when set, the payment must be this supplier's

 private:
  void openData();
  [[nodiscard]] QString payeeOf() const;

  data::Connection& conn_;
  data::Query ChequeQu_{conn_};
  report::QueryDataSource source_{ChequeQu_};
  QString payee_;
};

// The name a cheque is made out to, read for the payment header `header` is on (see above).
[[nodiscard]] QString chequePayee(data::Connection& conn, const data::Query& header);

}  // namespace banking
