#pragma once
// The order folder (order_fixture.h) with what client orders need: company 2's order counter at
// 130 and invoice counter at 880, client KAURI with its address row and ledger (company 1 has a
// KAURI of its own, whose address row must never be lent to company 2), and item FLANGE bought
// at 2.20 from FITCO, sold in boxes.

#include "orders/order_fixture.h"
#include "support/rows.h"

namespace orders::testing {

class ClientOrderData : public OrderData {
 public:
  ClientOrderData() {
    testsupport::updateRows("StkCntrl", "COYCODE", 2, {{"LASTSTKORD", 130}});
    testsupport::updateRows("CBCntrl", "COYCODE", 2, {{"LASTINV", 880}});
    df.addRow("Clients", {{"CLICODE", "KAURI"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "KAURI-2"},
                          {"FULLNAME", "Kauri Kitchens"}});
    df.addRow("Cliwip", {{"CLICODE", "KAURI"},
                         {"COYCODE", "1"},
                         {"CLIENTCOY", "KAURI-1"},
                         {"POSTADDR1", "Wrong Company Road"},
                         {"EMAILID", "one@kauri.nz"}});
    df.addRow("Cliwip", {{"CLICODE", "KAURI"},
                         {"COYCODE", "2"},
                         {"CLIENTCOY", "KAURI-2"},
                         {"POSTADDR1", "PO Box 7"},
                         {"POSTADDR2", "Mayfield"},
                         {"POSTADDR3", "Blenheim"},
                         {"POSTZONE", "7201"},
                         {"EMAILID", "orders@kauri.nz"}});
    df.addRow("Cliledg", {{"CLICODE", "KAURI"}, {"COYCODE", "2"}, {"CLIENTCOY", "KAURI-2"}});
    flange = df.addRow("Materials", {{"COYCODE", 2},
                                     {"MATCODE", "FLANGE"},
                                     {"MATCODECOY", "FLANGE-2"},
                                     {"BARCODE", "9400000007007"},
                                     {"SUPPCODE", "FITCO"},
                                     {"MATACTIVE", 1},
                                     {"MATDESC", "Flange 50 mm"},
                                     {"UNITS", "BOX"},
                                     {"MATBUY", 2.20},
                                     {"MATPRICE", 3.00},
                                     {"NOITEMS", 5.0},
                                     {"ITEMSTOCK", 5.0}});
  }

  // A client order of KAURI, its lines added with addLine.
  uint32_t addClientOrder(const char* number, double amount, QVariantMap more = {}) {
    more.insert("CLICODE", "KAURI");
    more.insert("CLIENTCOY", "KAURI-2");
    return addOrder(number, "", amount, more);
  }

  static QString flangeCounts() {
    const auto row = testsupport::findRow("Materials", "MATCODE", "FLANGE");
    return QStringLiteral("%1/%2/%3")
        .arg(row->at("NOITEMS").toDouble())
        .arg(row->at("ITEMSTOCK").toDouble())
        .arg(row->at("ITEMSOLD").toDouble());
  }
  static void setFlange(double inStock, double onOrder) {
    testsupport::updateRows("Materials", "MATCODE", "FLANGE",
                            {{"NOITEMS", inStock}, {"ITEMSTOCK", onOrder}});
  }

  uint32_t flange = 0;
};

}  // namespace orders::testing
