#pragma once
// A small trade business's year, 1 April 2025 to 31 March 2026, posted through the rules the
// windows call, as a user of the program would post it: documents typed weeks after their dates,
// GST returns filed two-monthly. The year's figures are worked by hand in YearBooks_test.cpp.
//
// Company 1 "Kauri Trade Ltd", registered at 15 %, "Exclusive on Invoices" (GSTEXCL 1) and "Stock
// prices exclude tax" (USETABLE1 1); payments basis for the returns to 30 September, invoice basis
// from 1 October. Bank account 010203 1111111-00, "Cheque account", opened on 31 March 2025 with
// 2,000.00.
//
// Ledger accounts: SALES (income, GST), PURCHASES and FREIGHT (expenses, GST), INTEREST (income)
// and BANKFEES (expense), both without GST and with "Affects tax amount" cleared, as a user
// clears it thinking it the GST box. Clients BUILD and HOME; supplier TIMBER (registered).
// Stock items, prices excluding GST: TAP (buy 10.00, retail 20.00, 20 in stock) and VALVE (buy
// 40.00, retail 60.00, 10 in stock).
//
// Amounts GST inclusive, GST in brackets; "typed" is the day a document was entered:
//   Apr-May  10 Apr register deposit SALES 460.00 (60.00); 5 May TIMBER's charge S100, PURCHASES
//            690.00 (90.00); invoice 1001 to HOME dated 20 Apr, typed 12 May, due 20 May: 2 TAP
//            at 20.00 + GST and fitting 100.00 + GST; 25 May HOME pays 115.00 (15.00) of it;
//            31 May bank fees 10.00
//   Jun-Jul  10 Jun cheque to TIMBER for S100; 15 Jun BUILD's order of 3 VALVE at a trade price
//            of 55.00, provided on the day; 30 Jun invoice 1002 from the order, typed 14 Jul, due
//            31 Jul; 1 Jul register deposit SALES 230.00 (30.00); 5 Jul HOME pays the rest of
//            1001, 46.00 (6.00)
//   Aug-Sep  invoice 1003 to BUILD dated and typed 1 Aug, due 31 Aug: maintenance 200.00 + GST,
//            the template of a monthly schedule run once, first on 1 September (due base 1
//            September); 15 Aug BUILD pays 1002 in full; journal on 31 Aug Dr FREIGHT / Cr
//            PURCHASES 50.00; 10 Sep register deposit SALES 115.00 (15.00); 20 Sep TIMBER's
//            charge S101, PURCHASES 345.00 (45.00); 30 Sep interest 18.50 deposited; the
//            schedule run late, on 10 Oct: invoice 1004; the return filed on 20 Oct and the
//            basis changed to invoice
//   Oct-Nov  15 Oct transfer to TIMBER for S101; invoice 1005 to HOME dated 20 Oct, typed 3 Nov,
//            due 20 Nov: 1 VALVE at 60.00 + GST and labour 80.00 + GST, with a credit note dated
//            25 Oct of 23.00 (3.00); 5 Nov BUILD pays 1003 in full; 12 Nov register deposit
//            SALES 57.50 (7.50)
//   Dec-Jan  5 Dec TIMBER's charge S102, PURCHASES 230.00 (30.00), paid by cheque on 20 Jan;
//            15 Dec HOME pays 69.00 (9.00) of 1005; 31 Jan bank fees 10.00
//   Feb-Mar  10 Feb register deposit SALES 345.00 (45.00); invoice 1006 to BUILD dated 25 Mar,
//            typed 14 Apr 2026 after the year's end, due 31 Mar: 5 TAP at 20.00 + GST

#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "gst/BasisChange.h"
#include "gst/GstReturn.h"

namespace data {
class Connection;
}
namespace testsupport {
class DataFolder;
}

namespace reports::testing {

inline const QDate kTradeYearStart(2025, 4, 1);
inline const QDate kTradeYearEnd(2026, 3, 31);

struct PostedYear {
  std::array<gst::ReturnFigures, 6> returns;  // as filed, in date order
  std::optional<gst::BasisChange> change;     // payments to invoice, asked before the fourth
};

// Posts the year into `df`, a fresh folder, through `conn`, connected to it. A rule that refuses
// fails the running test, naming the step.
PostedYear postYear(testsupport::DataFolder& df, data::Connection& conn);

}  // namespace reports::testing
