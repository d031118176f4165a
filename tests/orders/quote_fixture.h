#pragma once
// The data folder the quote tests share: company 3 (Rata Electrical, registered at 15 %, prices
// including GST) with its invoice counter at 2207, clients KAURI (no quotes) and TOTARA, and
// items priced for the pricing cases; company 1 holds a client TOTARA and an item of its own,
// so a test shows that nothing of company 1 is taken for company 3's.

#include <QString>
#include <QVariant>

#include "support/data_folder.h"
#include "support/rows.h"

namespace orders::testing {

class QuoteData {
 public:
  QuoteData() {
    df.addRow("CBCntrl", {{"COYCODE", 1}, {"BUSCODE", "KP"}, {"BUSNAME", "Kowhai Plumbing"}});
    df.addRow("CBCntrl", {{"COYCODE", 3},
                          {"BUSCODE", "RE"},
                          {"BUSNAME", "Rata Electrical"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"LASTINV", 2207}});
    addClient(3, "KAURI", "Kauri Joinery");
    addClient(3, "TOTARA", "Totara Builders");
    addClient(1, "TOTARA", "Totara Builders Nelson");
    df.addRow("Cliwip", {{"CLICODE", "TOTARA"},
                         {"CLIENTCOY", "TOTARA-3"},
                         {"POSTADDR1", "14 Mill Road"},
                         {"POSTADDR2", "Otaki"},
                         {"POSTZONE", "5512"},
                         {"EMAILID", "office@totara.nz"}});
    addItem("WX45", "Mixer tap", 34.50,
            {{"BARCODE", "9400000000045"}, {"UNITS", "ea"}, {"MATBUY", 20.0}, {"MATCOST", 25.0}});
    addItem("TAP20", "Garden tap", 20.00, {{"UNITS", "ea"}});
    addItem("OLD", "Old switch", 10.00, {{"MATACTIVE", 0}});
    addItem("CABLE", "Cable reel", 60.00, {}, 1);
  }

  void addClient(int coy, const char* code, const char* name) {
    const QString c = QString::fromLatin1(code);
    df.addRow("Clients", {{"CLICODE", c},
                          {"COYCODE", QString::number(coy)},
                          {"CLIENTCOY", c + u'-' + QString::number(coy)},
                          {"FULLNAME", name}});
  }
  void addItem(const char* code, const char* desc, double price, testsupport::FieldValues more = {},
               int coy = 3) {
    const QString c = QString::fromLatin1(code);
    testsupport::FieldValues v{{"COYCODE", coy},
                               {"MATCODE", c},
                               {"MATCODECOY", c + u'-' + QString::number(coy)},
                               {"MATDESC", QString::fromLatin1(desc)},
                               {"MATPRICE", price},
                               {"MATACTIVE", 1}};
    v.insert(v.end(), more.begin(), more.end());
    df.addRow("Materials", v);
  }
  // Item VB6 (retail 4.20, no bar code) with company 3's breaks: 4.00 from 1, 3.50 from 6, 3.00
  // from 24; VB1 (retail 5.00) has a row of company 1 only.
  void addBreakItems() {
    addItem("VB6", "Cat6 plug", 4.20, {{"UNITS", "ea"}});
    addItem("VB1", "Cat5 plug", 5.00, {{"BARCODE", "77"}});
    df.addRow("VOLTAROSPL", {{"COYCODE", 3},
                             {"PRODCODE", "VB6"},
                             {"PRICE1", 4.0},
                             {"BREAK1", 6},
                             {"PRICE2", 3.5},
                             {"BREAK2", 24},
                             {"PRICE3", 3.0}});
    df.addRow("VOLTAROSPL", {{"COYCODE", 1}, {"PRODCODE", "VB1"}, {"PRICE1", 1.0}});
  }
  // A quote of company 3 with its key; its `QUAMOUNT` as given.
  uint32_t addQuote(const char* number, const char* client, double amount, int coy = 3) {
    const QString n = QString::fromLatin1(number), c = QString::fromLatin1(client);
    const QString company = QString::number(coy);
    return df.addRow("CBQuotes", {{"COYCODE", coy},
                                  {"CLICODE", c},
                                  {"QUOTENO", n},
                                  {"CLIENTCOY", c + u'-' + company},
                                  {"CLIQUOTECO", n + u'-' + c + u'-' + company},
                                  {"QUDESC", QStringLiteral("Quote ") + n},
                                  {"JOBNO", "PO-1"},
                                  {"QUDATE", QDate(2027, 3, 1)},
                                  {"CURRTO", QDate(2027, 3, 31)},
                                  {"QUAMOUNT", amount}});
  }
  // A line of company 3's quote `number` of TOTARA.
  uint32_t addQuoteLine(const char* number, int lineNo, const char* desc, double amount, double gst,
                        testsupport::FieldValues more = {}) {
    const QString n = QString::fromLatin1(number);
    testsupport::FieldValues v{
        {"COYCODE", 3},      {"CLICODE", "TOTARA"},  {"QUOCLICOY", n + QStringLiteral("-TOTARA-3")},
        {"QUONUM", n},       {"QUOLINENUM", lineNo}, {"LINEDESC", QString::fromLatin1(desc)},
        {"LINEAMT", amount}, {"NETAMT", amount},     {"LINEGST", gst},
        {"LINEUNITS", 1.0},  {"UNITCHAR", amount}};
    v.insert(v.end(), more.begin(), more.end());
    return df.addRow("QuoteDet", v);
  }
  static void setCompany(const testsupport::FieldValues& values) {
    testsupport::updateRows("CBCntrl", "COYCODE", 3, values);
  }
  static qint64 lastInv() {
    return testsupport::findRow("CBCntrl", "COYCODE", 3)->at("LASTINV").toLongLong();
  }
  static double quoteAmount(const char* number) {
    return testsupport::findRow("CBQuotes", "QUOTENO", QString::fromLatin1(number))
        ->at("QUAMOUNT")
        .toDouble();
  }

  testsupport::DataFolder df;
};

}  // namespace orders::testing
