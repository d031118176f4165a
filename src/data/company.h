#pragma once
// data::Company: the company control row (`CBCntrl`) as the windows read it, one value read at
// once instead of field by field. The active company is the first row in `COYCODE` order (the main
// window's current row); a window given `iCoyCode` reads that company's row.
//
// Values are as stored: text without trailing blanks; the small-integer switches are true when
// they hold 1, as every window tests them. The row is read, not held: a change saved afterwards is
// seen by the next read.

#include <QString>
#include <optional>

namespace data {

class Connection;

struct Company {
  int coyCode = 0;   // COYCODE: the company key everywhere
  QString busName;   // BUSNAME; "Name" until set-up has run (kTemplateBusinessName)
  QString busCode;   // BUSCODE
  QString coyDesc;   // COYDESC: the description shown under the name
  QString address1;  // ADDRESS1..3
  QString address2;
  QString address3;
  QString phoneNo;  // PHONENO
  QString faxNo;    // FAXNO: fax or mobile
  QString sigName;  // SIGNAME: e-mail or web address; the e-mail window's sender
  QString country;  // COUNTRY

  // GST settings.
  bool gstEnabled = false;    // GSTENABLED: registered for GST
  QString gstNumber;          // GSTNUMBER, as typed through its mask ("123-456-789")
  double gstPercent = 0.0;    // GSTPERCENT: the rate in percent
  int gstPeriod = 0;          // GSTPERIOD: months in one GST period
  QString gstType;            // GSTTYPE: "I" invoice, "P" payments, "H" hybrid basis
  bool gstExclusive = false;  // GSTEXCL: invoice prices are shown GST exclusive

  // Counters and switches.
  qint64 lastInv = 0;      // LASTINV: the last client invoice (and quote) number used
  bool recAuto = false;    // RECAUTO: offer a full backup at shut-down
  bool useTable1 = false;  // USETABLE1: stock prices exclude tax
  bool useTable2 = false;  // USETABLE2: client codes are generated as numbers
  qint64 schedTabNo = 0;   // SCHEDTABNO: the last generated client number
  bool budgetOn = false;   // BUDGETON: job cards show budgets
  int noMinutes = 0;       // NOMINUTES: minutes in one charged unit of labour
  bool useMat2 = false;    // USEMAT2: the stock window works with scales

  friend bool operator==(const Company&, const Company&) = default;
};

// The row of company `coyCode`, sought on the `COYCODE` tag; nullopt when there is none.
// REQUIRES: `connection` is connected. Throws Error as data::Table does (no `CBCntrl` table, a
// damaged file).
[[nodiscard]] std::optional<Company> readCompany(Connection& connection, int coyCode);

// The active company: the first row in `COYCODE` order; nullopt when the table has no row.
// REQUIRES and throws as readCompany().
[[nodiscard]] std::optional<Company> readActiveCompany(Connection& connection);

}  // namespace data
