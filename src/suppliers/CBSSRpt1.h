#pragma once
// TSelectedSupplierReportForm: accounts payable of one supplier: each charge due in the range
// with its lines, the cheque lines that paid it, its credit and debit notes and its balance. A
// layout that is previewed or printed, never shown; it keeps its own connection.
//
// Calling contract: fill choice and sSuppCoy, render or preview it.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"
#include "suppliers/PayablesSelection.h"

namespace suppliers {

class TSelectedSupplierReportForm : public report::Layout {
 public:
  TSelectedSupplierReportForm();
  ~TSelectedSupplierReportForm() override;

  PayablesChoice choice;  // set by the caller
  QString sSuppCoy;       // set by the caller: the supplier key, company first

  // The supplier's balance after the last render.
  double dBalance = 0;

 private:
  void openData();
  void readInvoiceTotals(const QString& invSupCoy, const QString& invoiceNo, double noted);

  data::Connection conn_;
  data::Query InvoicesQu_{conn_};
  data::Query LinesQu_{conn_};
  data::Query PaymentsQu_{conn_};
  data::Query NotesQu_{conn_};
  report::QueryDataSource source_{InvoicesQu_};
  report::QueryDataSource lines_{LinesQu_};
  report::QueryDataSource payments_{PaymentsQu_};
  report::QueryDataSource notes_{NotesQu_};
  report::MemoryDataSource oneRow_{{QStringLiteral("ROW")}, {{1}}};  // the balance's
  QString busName_;
  QString suppCode_, suppName_;
  double charged_ = 0, paid_ = 0, noted_ = 0;  // of the invoice printing
  double listedNotes_ = 0;                     // its notes as listed
};

}  // namespace suppliers
