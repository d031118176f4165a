#pragma once
// A quarter of books posted through the rules the windows call, for the tests that hold the
// financial reports to each other and to the GST return. Company 1 "Acme Ltd", registered at 15 %
// on payments basis, prices GST inclusive; bank account 010203 1111111-00 started on 31 May 2026
// with 1,000.00. The quarter is July to September 2026; June holds lines before it.
//
// Ledger accounts: SALES (income, GST), CAPITAL and LOAN (balance-sheet income; LOAN the loan
// account), MATERIALS (expense, GST), VEHICLE (expense, GST, 40 % private, no counterpart
// account), PHONE (expense, GST, 30 % private, its private part split to PRIV by the recurring
// run), PRIV (wholly private), EQUIP (balance-sheet expense, GST: the asset purchase account) and
// PREPAID (balance-sheet expense: the prepaid tax account). Clients SMITH and JONES, supplier
// TIMBER (registered). The asset year runs 1 October to 30 September.
//
// Amounts GST inclusive, GST in brackets:
//   June      register deposit SALES 1,150.00 (150.00); till sale 230.00 (30.00); register
//             withdrawal VEHICLE 115.00 (15.00); invoice 1001 to SMITH 575.00 (75.00), due 20 July
//   July      register deposits CAPITAL 5,000.00 and LOAN 2,000.00; TIMBER's charge T100,
//             MATERIALS 920.00 (120.00), paid by cheque on the 25th; register withdrawal VEHICLE
//             230.00 (30.00); VEHICLE from the till 57.50 (7.50); SMITH pays 1001 in full, banked;
//             a transfer to EQUIP 3,450.00 (450.00)
//   August    invoice 1002 to JONES 1,150.00 (150.00), due 31 August; TIMBER's charge T101,
//             VEHICLE 345.00 (45.00), paid by transfer; JONES pays 460.00 (60.00), banked;
//             register withdrawal PREPAID 300.00; the recurring PHONE withdrawal of 115.00
//             (business 80.50 with 10.50 GST, 34.50 to PRIV)
//   September TIMBER's charge T102, MATERIALS 460.00 (60.00), left unpaid, with a credit note of
//             46.00 (6.00); 115.00 (15.00) of 1002 written off and a credit note of 57.50 (7.50);
//             a till sale of 345.00 (45.00), not banked; journal ADJ Dr MATERIALS / Cr CAPITAL
//             230.00 on the 30th; the asset year's load and depreciation run (EQUIP's lathe)

#include <QDate>
#include <QString>

namespace data {
class Connection;
}
namespace testsupport {
class DataFolder;
}

namespace reports::testing {

inline const QDate kQuarterStart(2026, 7, 1);
inline const QDate kQuarterEnd(2026, 9, 30);
inline const QString kPostedBankLink = QStringLiteral("1-010203-1111111-00");

// Posts the books into `df`, a fresh folder, through `conn`, connected to it. A rule that refuses
// fails the running test, naming the step.
void postQuarter(testsupport::DataFolder& df, data::Connection& conn);

}  // namespace reports::testing
