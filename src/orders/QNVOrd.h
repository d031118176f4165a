#pragma once
// TOrderForm: a supplier stock order as it goes to the supplier, A4 portrait. The title holds the
// company, the company's customer code at the supplier (`StkCust` of the company), the order date
// and number, and the supplier's name and postal address; then one row per order line, in stored
// order, with the supplier's own code of the item (its `BUSCODE`, found as the order rules find
// items, else the line's `STOCKNO`), the description and the units ordered. No price, value or
// total is printed. An order without lines prints the title alone. Each render connects and reads
// the order again; the stock order window previews it or writes it as a PDF for e-mail.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace orders {

class TOrderForm : public report::Layout {
 public:
  TOrderForm();
  ~TOrderForm() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sOrdNum;   // set by the caller: the order number

 private:
  void openData();

  struct Header {
    QString busName, address1, address2, address3;
    QString custNum;
    QDate orderDate;
    QString orderNo;
    QString suppName, post1, post2, post3, postCode;
  };
  Header header_;
  QString code_;  // the code column of the line printing
  data::Connection conn_;
  data::Query LinesQu_{conn_};
  report::QueryDataSource source_{LinesQu_};
};

}  // namespace orders
