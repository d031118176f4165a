#pragma once
// TClientOrder: a client order as it goes to the client, A4 portrait. The title holds the company
// and "Customer order"; then the client's name and postal address (its `Cliwip` row, found by the
// client key), the client code, the order number and date; one row per order line, in stored
// order, with code, description, units ordered and line total; and "Total order", the sum of the
// totals printed (not the stored order value). Number and date come from the order header, so an
// order without lines still shows them. Each render connects and reads the order again; the
// client order window previews it or writes it as a PDF for e-mail.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace orders {

class TClientOrder : public report::Layout {
 public:
  TClientOrder();
  ~TClientOrder() override;

  int iCoyCode = 0;  // set by the caller: the company
  QString sOrdNum;   // set by the caller: the order number
  QString sCliCode;  // set by the caller: the order's client

 private:
  void openData();

  struct Header {
    QString busName, coyDesc, address1, address2, address3;
    QString fullName, post1, post2, post3, postZone;
    QString orderNo;
    QDate orderDate;
    double total = 0;
  };
  Header header_;
  data::Connection conn_;
  data::Query LinesQu_{conn_};
  report::QueryDataSource source_{LinesQu_};
};

}  // namespace orders
