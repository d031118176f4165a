// What every client statement layout keeps: its amount excluding GST and its GST add to its total
// due.

#include "layouts/StatementLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/connection.h"
#include "layouts/AllDebtSt.h"
#include "layouts/OverDueInvSta.h"
#include "layouts/SelCliSta.h"
#include "layouts/statement_fixture.h"
#include "report/renderer.h"

namespace layouts {
namespace {

using namespace statement_testing;

class StatementTotals : public StatementFixture {};

// A receipt stored the whole invoice's GST beside a part payment: the statements took it off as
// the GST paid and printed "Amount (Excl G.S.T.)" + "Total G.S.T." above the total due.
TEST_F(StatementTotals, ExclusiveAndGstAddToTheTotalDueOnEveryLayout) {
  addClient("SMITH", "John Smith");
  addInvoice(1001, "SMITH", QDate(2026, 2, 10), 230.00, 30.00, "Cabinets",
             {{"AMTPAID", 115.00}, {"TOTCREDIT", 23.00}, {"WROFF", 11.50}});
  addReceipt("SMITH", QDate(2026, 2, 20), 115.00, 30.00, "1001");
  df.addRow("CBNotes", {{"CLICODE", "SMITH"},
                        {"COYCODE", "1"},
                        {"CLIENTCOY", "SMITH-1"},
                        {"INVCODLINE", "1001"},
                        {"CRDR", "CR"},
                        {"CRDR_DATE", QDate(2026, 2, 25)},
                        {"CRDRAMOUNT", 23.00},
                        {"GSTAMT", 3.00},
                        {"DESC", "Returned panel"}});
  df.addRow("Writeoff", {{"CLICODE", "SMITH"},
                         {"COYCODE", "1"},
                         {"CLIENTCOY", "SMITH-1"},
                         {"INVOICENO", "1001"},
                         {"NARRATIVE", "Bad debt"},
                         {"ENT_DATE", QDate(2026, 3, 1)},
                         {"AMOUNT", 11.50},
                         {"GSTAMT", 1.50}});
  df.addRow("TACdebt", {{"COYCODE", 1}, {"KEYCODE", "1-5"}, {"CLICODE", "SMITH"}});
  data::Connection conn;
  conn.connect();
  const QDate to(2026, 3, 31);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<report::Layout>()> make;
    const char *excl, *tax, *due;
  };
  const Case cases[] = {
      {"client statement",
       [&] {
         auto l = std::make_unique<TClientInvStatement>(nullptr);
         l->iCoyCode = "1";
         l->sCliCode = "SMITH";
         l->dtDateTo = to;
         l->bInclPayment = true;
         return l;
       },
       "Amount (Excl G.S.T.) :", "Total G.S.T. :", "Total due:"},
      {"statements of a run",
       [&] {
         auto l = std::make_unique<TDebtorsStatementForm>(nullptr);
         l->iCoyCode = "1";
         l->sKeyCode = "1-5";
         l->dtToDate = to;
         l->bInclPayment = true;
         return l;
       },
       "Amount (Excl G.S.T.) :", "Total G.S.T. :", "Total due :"},
      {"overdue statement",
       [&] {
         auto l = std::make_unique<TOverDueInvStatement>(nullptr, conn);
         l->iCoyCode = "1";
         l->sCliCode = "SMITH";
         l->dtDateTo = to;
         return l;
       },
       "Amount (Excl tax) :", "Total tax :", "Total due:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Document doc = report::render(*c.make());
    // 230.00 less the part payment, the credit note and the write-off; the GST of what remains
    // at the invoice's 30.00 in 230.00.
    EXPECT_EQ(textsBeside(doc, c.due).value(0), "80.50");
    EXPECT_EQ(textsBeside(doc, c.tax), QStringList({"10.50"}));
    EXPECT_EQ(textsBeside(doc, c.excl), QStringList({"70.00"}));
  }
}

}  // namespace
}  // namespace layouts
