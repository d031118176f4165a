// The unpaid invoice list: which debtor rows are unpaid (compared at cents), the two amount
// columns, the searches by client code and by last name, and the choice handed back.

#include "debtors/CBUpInv.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Each shown row as client|invoice|amount due|paid.
QStringList unpaidShown(Driver& d) {
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  // A missing grid gives an empty list, so the comparison in the test fails instead of the helper
  // reading through a null pointer.
  if (!grid) return out;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    out << QStringList{grid->cellText(r, 0), grid->cellText(r, 1), grid->cellText(r, 4),
                       grid->cellText(r, 5)}
               .join(u'|');
  return out;
}

// Seeds a data folder with clients and debts, opens the list over it and keeps what was chosen.
// GoogleTest builds a new fixture object for each test, so no test sees another's rows.
class UnpaidInvoiceList : public ::testing::Test {
 protected:
  UnpaidInvoiceList() {
    for (const auto& [code, lname] : {std::pair{"AROHA", "Aroha"}, std::pair{"NGATA", "Ngata"},
                                      std::pair{"TOTARA", "Totara Holdings"},
                                      std::pair{"OBRIEN", "O'Brien"}})
      df.addRow("Clients", {{"CLICODE", code},
                            {"COYCODE", "3"},
                            {"CLIENTCOY", QString::fromLatin1(code) + "-3"},
                            {"LNAME", lname}});
    // The parts of a debt stay apart because the list adds them up itself: invoice 103 shows 300 +
    // 25 = 325 due and 200 + 40 = 240 paid.
    struct Debt {
      const char* client;
      int invoice;
      double amount, paid, wroff, debit, credit, refund;
      const char* due;
      const char* coy;
    };
    // A row is left out when its parts cancel, not when it is merely covered: 201 goes because 100
    // - 50 - 30 - 20 = 0, while 202 stays at 100 - 150 = -50. Invoice 203 depends on the
    // comparison at cents, since binary doubles need not make 40.19 + 20.19 exactly 60.38.
    const Debt debts[] = {
        {"TOTARA", 101, 300, 260, 40, 0, 0, 0, "2027-03-01", "3"},   // settled exactly
        {"TOTARA", 102, 300, 200, 40, 0, 0, 0, "2027-05-01", "3"},   // 60 due
        {"TOTARA", 103, 300, 200, 40, 25, 0, 0, "2027-04-01", "3"},  // a debit note on it
        {"NGATA", 201, 100, 50, 0, 0, 30, 20, "2027-03-01", "3"},    // credit and refund settle
        {"NGATA", 202, 100, 150, 0, 0, 0, 0, "2027-03-01", "3"},     // over-paid
        {"NGATA", 203, 60.38, 40.19, 20.19, 0, 0, 0, "2027-03-01", "3"},  // settled in cents
        {"TOTARA", 301, 80, 0, 0, 0, 0, 0, "2027-03-01", "4"},       // another company's
        {"AROHA", 150, 50, 0, 0, 0, 0, 0, "2027-03-01", "3"},
        {"OBRIEN", 401, 10, 0, 0, 0, 0, 0, "2027-03-01", "3"},
    };
    for (const Debt& x : debts)
      df.addRow("Debtors", {{"CLICODE", x.client},
                            {"COYCODE", x.coy},
                            {"INVOICENO", x.invoice},
                            {"AMOUNT", x.amount},
                            {"AMTPAID", x.paid},
                            {"WROFF", x.wroff},
                            {"TOTDEBIT", x.debit},
                            {"TOTCREDIT", x.credit},
                            {"REFUND", x.refund},
                            {"DUEDATE", QDate::fromString(QString::fromLatin1(x.due), Qt::ISODate)}});
  }
  template <class F>
  int show(F act) {
    // The action is registered before the dialog opens, because showModal returns only once the
    // dialog has closed.
    script.expectWindow<TCoyUnpaidInvoiceListForm>(act);
    TCoyUnpaidInvoiceListForm list(nullptr);
    // The company has to be set before the list is shown; it is what keeps invoice 301 of company
    // 4 out.
    list.iCoyCode = 3;
    const int result = ui::showModal(list);
    chosen = list.CodeHolder + u'/' + list.sCliCode;
    return result;
  }

  // Unfiltered rows run by client code, then invoice number: 102 stands before 103 although 103
  // falls due earlier.
  const QStringList all{"AROHA|150|50|0", "NGATA|202|100|150", "OBRIEN|401|10|0",
                        "TOTARA|102|300|240", "TOTARA|103|325|240"};
  testsupport::DataFolder df;
  GTestScript script;
  QString chosen;
};

TEST_F(UnpaidInvoiceList, ListsTheRowsWithABalanceAtCentsWithTheirTwoSums) {
  show([this](TCoyUnpaidInvoiceListForm&, Driver& d) {
    EXPECT_EQ(unpaidShown(d), all);
    auto* grid = d.find<ui::BandedGrid>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), " Amount Due");
    EXPECT_EQ(grid->model()->headerData(5, Qt::Horizontal).toString(), "Paid/Written off");
    d.click("CloseBitBtn");
  });
}

TEST_F(UnpaidInvoiceList, SearchesByCodeOrLastNameAndHandsTheChoiceBack) {
  EXPECT_EQ(show([this](TCoyUnpaidInvoiceListForm&, Driver& d) {
              struct Search {
                const char* edit;
                const char* text;
                QStringList rows;
              };
              // The searches run in turn in one window, so each must also replace the filter
              // before it. Text may match inside a code or name and in either case. The rows of a
              // client found by code run by due date: 103 (April) before 102 (May). An empty text,
              // or a code that matches nobody, brings the whole list back.
              const Search searches[] = {
                  {"CliCodeEdit", "tar", {"TOTARA|103|325|240", "TOTARA|102|300|240"}},
                  {"CliCodeEdit", "", all},
                  {"CliCodeEdit", "o", {"AROHA|150|50|0"}},  // several: the first client only
                  {"CliCodeEdit", "nobody", all},
                  {"LNameEdit", "gat", {"NGATA|202|100|150"}},
                  {"LNameEdit", "NGA", {"NGATA|202|100|150"}},
                  {"LNameEdit", "O'Brien", {"OBRIEN|401|10|0"}},
                  {"LNameEdit", "", all},
                  {"CliCodeEdit", "tar", {"TOTARA|103|325|240", "TOTARA|102|300|240"}},
              };
              for (const Search& s : searches) {
                d.setText(s.edit, s.text);
                EXPECT_EQ(unpaidShown(d), s.rows) << s.edit << " " << s.text;
              }
              // The last search left 103 above 102, so the move to the last row makes 102 the
              // invoice handed back.
              d.click("DBNavigator1Last");
              d.click("BitBtn1");
            }),
            QDialog::Accepted);
  EXPECT_EQ(chosen, "102/TOTARA");

}

}  // namespace
}  // namespace debtors
