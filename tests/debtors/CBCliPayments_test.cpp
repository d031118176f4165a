// The receipts list: the company's journal by client, one client's by invoice, all by date, the
// client name lookup, the refusal of an empty code and the choice handed back.

#include "debtors/CBCliPayments.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "ui/banded_grid.h"
#include "ui/ui_script.h"

namespace debtors {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

// Each shown row as client|invoice|paid.
QStringList receiptsShown(Driver& d) {
  QStringList out;
  auto* grid = d.find<ui::BandedGrid>("DBGrid1");
  if (!grid) return out;
  // The third column is left out of the text. Cells are taken as the grid displays them, so a
  // stored 161 reads "161.00".
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    out << QStringList{grid->cellText(r, 0), grid->cellText(r, 1), grid->cellText(r, 3)}.join(
        u'|');
  return out;
}

// The fixture fills the journal with receipts of two companies and opens the list for company 3.
// show() returns the dialog's result and leaves the choice in `chosen` as invoice/client, so a
// test can check both what was listed and what the caller would get back.
class ReceiptsList : public ::testing::Test {
 protected:
  ReceiptsList() {
    df.addRow("Clients", {{"CLICODE", "RIMU"},
                          {"COYCODE", "3"},
                          {"CLIENTCOY", "RIMU-3"},
                          {"FULLNAME", "Rimu Orchards Ltd"}});
    // The same code exists in company 4 under another name, so a lookup by code alone could show
    // the wrong client.
    df.addRow("Clients", {{"CLICODE", "RIMU"}, {"COYCODE", "4"}, {"FULLNAME", "Not this one"}});
    struct Paid {
      const char* client;
      const char* invoice;
      const char* payee;
      double amount;
      const char* date;
      const char* coy;
    };
    // The rows are deliberately in no order of client, invoice or date, so that each of the three
    // listings has to sort them itself. The last one belongs to company 4 and must appear in none.
    const Paid paid[] = {{"TAWA", "7800", "C", 20, "2027-03-02", "3"},
                         {"RIMU", "7740", "C", 161, "2027-03-05", "3"},
                         {"PAPERS", "K-7781", "S", 12.5, "2027-03-01", "3"},  // a refund
                         {"RIMU", "7731", "C", 80.5, "2027-03-04", "3"},
                         {"RIMU", "7999", "C", 99, "2027-03-03", "4"}};
    for (const Paid& p : paid)
      df.addRow("Tranjou", {{"CLICODE", p.client},
                            {"INVOICENO", p.invoice},
                            {"PAYEE", p.payee},
                            {"AMOUNT", p.amount},
                            {"PAY_DATE", QDate::fromString(QString::fromLatin1(p.date), Qt::ISODate)},
                            {"COYCODE", p.coy}});
  }
  template <class F>
  int show(F act) {
    script.expectWindow<TPaymentsListForm>(act);
    TPaymentsListForm list(nullptr);
    list.iCoyCode = 3;
    const int result = ui::showModal(list);
    chosen = list.CodeHolder + u'/' + list.sCliCode;
    return result;
  }
  testsupport::DataFolder df;
  GTestScript script;
  QString chosen;
};

TEST_F(ReceiptsList, ListsAllByClientOneClientByInvoiceAndAllByDate) {
  EXPECT_EQ(show([this](TPaymentsListForm&, Driver& d) {
              // The first listing is sorted by client only: 7740 stands before 7731 as it does on
              // file. The listing of one client further down turns the two round.
              EXPECT_EQ(receiptsShown(d),
                        (QStringList{"PAPERS|K-7781|12.50", "RIMU|7740|161.00", "RIMU|7731|80.50",
                                     "TAWA|7800|20.00"}));
              script.expectMessage({.text = "There must be a valid client code!", .beep = false});
              d.click("ListBtn");

              d.setText("CliCodeEdit", "RIMU");
              EXPECT_EQ(d.text("CliNameLabel"), "Rimu Orchards Ltd");
              d.click("ListBtn");
              EXPECT_EQ(receiptsShown(d), (QStringList{"RIMU|7731|80.50", "RIMU|7740|161.00"}));
              // The code is matched with its case. A client not found gives an empty list and not
              // the rows of the client shown before.
              d.setText("CliCodeEdit", "rimu");
              EXPECT_EQ(d.text("CliNameLabel"), "Client not found.");
              d.click("ListBtn");
              EXPECT_EQ(receiptsShown(d), QStringList{});
              d.setText("CliCodeEdit", "RIMU");
              d.setText("CliCodeEdit", "");
              EXPECT_EQ(d.text("CliNameLabel"), "Rimu Orchards Ltd") << "the last name stays";

              d.click("DisplayAllBtn");
              // By date the order is 1, 2, 4 and 5 March, and the client code typed earlier no
              // longer limits the rows.
              EXPECT_EQ(receiptsShown(d),
                        (QStringList{"PAPERS|K-7781|12.50", "TAWA|7800|20.00", "RIMU|7731|80.50",
                                     "RIMU|7740|161.00"}));
              // One step from the top of that listing is TAWA's receipt for 7800, which is what
              // the list must hand back.
              d.click("DBNavigator1Next");
              d.click("BitBtn1");
            }),
            QDialog::Accepted);
  EXPECT_EQ(chosen, "7800/TAWA");
}

}  // namespace
}  // namespace debtors
