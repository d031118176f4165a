/*
 * Seeds a data folder with company, supplier, client and stock rows, then lets a test add orders
 * and read back the resulting counts. The constructor fills the base tables through the same
 * helpers a test may call later for further rows. Rows are tied together by text keys built from a
 * code and a company number, so a header and its lines meet only when both are given the same
 * number and company. The readers at the end are static and look rows up afresh on each call.
 */
#pragma once
// The data folder the order tests share: company 2 (Kowhai Hardware, registered for GST at 15 %)
// with its stock counter at 118, suppliers BOLTCO and COBALT (both registered), client RIMU, and
// three active BOLTCO items; company 3 has a supplier BOLTCO of its own, so a test shows that
// nothing of company 3 is taken for company 2's.

#include <QString>
#include <QVariant>

#include "support/data_folder.h"
#include "support/rows.h"

namespace orders::testing {

// Fixture base: a derived constructor runs after this one, so ClientOrderData can update the
// StkCntrl row of company 2 that is already there, moving its counter from 118 to 130.
class OrderData {
 public:
  OrderData() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Hardware"},
                          {"ADDRESS1", "12 Wharf Street"},
                          {"ADDRESS2", "Picton"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0}});
    df.addRow("CBCntrl", {{"COYCODE", 3}, {"BUSNAME", "Totara Timber"}});
    // Only company 2 gets a counter row here, which lastOrder needs to find.
    df.addRow("StkCntrl", {{"COYCODE", 2}, {"LASTSTKORD", 118}});
    addSupplier(2, "BOLTCO", "Bolt Company", "orders@boltco.nz");
    addSupplier(2, "COBALT", "Cobalt Fasteners", "");
    addSupplier(3, "BOLTCO", "Bolt Company Nelson", "nelson@boltco.nz");
    df.addRow("Clients", {{"CLICODE", "RIMU"},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", "RIMU-2"},
                          {"FULLNAME", "Rimu Builders"}});
    addItem("WX45", "9400000000451", "BC-45", 10, 9);
    addItem("HINGE", "9400000000999", "", 4, 3);
    addItem("NAIL", "", "", 0, 0);
  }

  // The company number leads in SUPPCOY, as in "2-BOLTCO", while the item, client and order keys
  // put it last, as in "WX45-2". This is what keeps the two BOLTCO rows apart.
  void addSupplier(int coy, const char* code, const char* name, const char* email) {
    const QString c = QString::fromLatin1(code);
    df.addRow("CBSupp", {{"SUPPCODE", c},
                         {"COYNO", coy},
                         {"SUPPCOY", QString::number(coy) + u'-' + c},
                         {"BUSNAME", name},
                         {"EMAIL", email},
                         {"POST_ADDR1", "PO Box 44"},
                         {"POST_ADDR3", "Nelson"},
                         {"POSTCODE", "7040"},
                         {"GSTREG", 1}});
  }
  uint32_t addItem(const char* code, const char* barCode, const char* busCode, double inStock,
                   double onOrder, int coy = 2, const char* supp = "BOLTCO") {
    const QString c = QString::fromLatin1(code);
    return df.addRow("Materials", {{"COYCODE", coy},
                                   {"MATCODE", c},
                                   {"MATCODECOY", c + u'-' + QString::number(coy)},
                                   {"BARCODE", barCode},
                                   {"BUSCODE", busCode},
                                   {"SUPPCODE", supp},
                                   {"MATACTIVE", 1},
                                   {"MATDESC", c + QStringLiteral(" item")},
                                   {"NOITEMS", inStock},
                                   {"ITEMSTOCK", onOrder}});
  }
  // A header of company `coy`; `supp` empty makes a client order.
  uint32_t addOrder(const char* number, const char* supp, double amount, QVariantMap more = {},
                    int coy = 2) {
    const QString n = QString::fromLatin1(number), s = QString::fromLatin1(supp);
    // COYCODE is text here and in Clients, but a number in Materials and OrdDetail. Order 131 of
    // BOLTCO gets the keys "131-2" and "131-BOLTCO".
    testsupport::FieldValues v{{"ORDERNO", n},
                               {"SUPPCODE", s},
                               {"COYCODE", QString::number(coy)},
                               {"ORDCOYNO", n + u'-' + QString::number(coy)},
                               {"ORDSUPNO", n + u'-' + s},
                               {"ORDDATE", QDate(2027, 3, 1)},
                               {"ORDAMOUNT", amount},
                               {"DESC", QStringLiteral("Order ") + n}};
    // Appending does not replace: a field named both in `more` and above stands in the list twice.
    for (auto it = more.begin(); it != more.end(); ++it) v.emplace_back(it.key(), it.value());
    return df.addRow("StkOrder", v);
  }
  // ORDNOCOY is built like the header's ORDCOYNO, so `number` and `coy` must match those given to
  // addOrder. The header's ORDAMOUNT is not adjusted for `amount`.
  uint32_t addLine(const char* number, const char* stockNo, double units, double provided,
                   double amount, int coy = 2) {
    const QString n = QString::fromLatin1(number);
    return df.addRow("OrdDetail", {{"COYCODE", coy},
                                   {"SUPPCODE", "BOLTCO"},
                                   {"ORDNOCOY", n + u'-' + QString::number(coy)},
                                   {"ORDNUM", n},
                                   {"STOCKNO", stockNo},
                                   {"LINEDESC", QString::fromLatin1(stockNo) + " line"},
                                   {"LINEUNITS", units},
                                   {"ORDPROV", provided},
                                   {"LINEAMT", amount}});
  }

  // `NOITEMS`/`ITEMSTOCK` of company 2's item `code`.
  static QString counts(const char* code) {
    const auto row = testsupport::findRow("Materials", "MATCODE", QString::fromLatin1(code));
    // Whole numbers print without decimals, so WX45 as seeded reads "10/9".
    return QStringLiteral("%1/%2")
        .arg(row->at("NOITEMS").toDouble())
        .arg(row->at("ITEMSTOCK").toDouble());
  }
  static int lastOrder() {
    return testsupport::findRow("StkCntrl", "COYCODE", 2)->at("LASTSTKORD").toInt();
  }

  // Built before the constructor body runs, so the rows can be added there.
  testsupport::DataFolder df;
};

}  // namespace orders::testing
