// Two desks billing the same clients and taking their receipts at once. An invoice's posting held
// the debtor row's table and then wanted the client's ledger; a receipt held the ledger and then
// wanted the invoice's debtor row: both waited ten seconds and failed, and a desk that found the
// control row held while another took an invoice number was refused at once. Now no save fails,
// no desk waits longer than the other desk's save takes, and the books hold.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/connection.h"
#include "debtors/ReceiptPosting.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/desks.h"
#include "support/rows.h"

namespace debtors {
namespace {

const QDate kBillDay{2027, 3, 3};
const char* const kClients[] = {"KAURI", "RIMU"};

// One invoice of one line (100.00 + 15.00) to a client both desks bill, and a receipt of 50.00
// against it: four saves (the number, the header, the line, the receipt).
void billAndReceive(data::Connection& conn, int round) {
  const QString client = QString::fromLatin1(kClients[round % 2]);
  const auto number = invoicing::takeInvoiceNumber(conn, 2);
  if (!number) throw std::runtime_error("no invoice number");
  const QString invoiceNo = QString::number(*number);
  invoicing::HeaderValues h;
  h.billingDate = h.today = kBillDay;
  h.dueDate = invoicing::proposedDueDate(kBillDay);
  h.desc = QStringLiteral("Call-out");
  const auto header = invoicing::addInvoiceHeader(conn, 2, client, invoiceNo, h);
  if (header.refusal != invoicing::HeaderRefusal::kNone)
    throw std::runtime_error("header refused: " + std::to_string(int(header.refusal)));
  invoicing::LineValues line;
  line.coyCode = 2;
  line.cliCode = client;
  line.invoiceNo = invoiceNo;
  line.today = kBillDay;
  line.desc = QStringLiteral("Labour");
  line.quantity = 1;
  line.unitPrice = line.charge = 100.0;
  line.gst = 15.0;
  const auto saved = invoicing::saveInvoiceLine(conn, line);
  if (saved.refusal != invoicing::LineRefusal::kNone)
    throw std::runtime_error("line refused: " + std::to_string(int(saved.refusal)));
  NewReceipt r;
  r.coyCode = 2;
  r.cliCode = client;
  r.invoiceNo = invoiceNo;
  r.acctCode = QStringLiteral("420");
  r.payDate = kBillDay;
  r.amount = 50.0;
  r.tax = 6.52;
  const ReceiptOutcome paid = postReceipt(conn, r);
  if (paid.refusal != ReceiptRefusal::kNone)
    throw std::runtime_error("receipt refused: " + std::to_string(int(paid.refusal)));
}

TEST(InvoiceDesks, TwoDesksBillTheSameClientsAndTakeTheirReceipts) {
  testsupport::DataFolder df;
  df.addRow("CBCntrl", {{"COYCODE", 2},
                        {"BUSNAME", "Kowhai Plumbing"},
                        {"GSTENABLED", 1},
                        {"GSTPERCENT", 15.0},
                        {"GSTEXCL", 1},
                        {"GSTTYPE", "I"},
                        {"LASTINV", 100}});
  for (const char* code : kClients) {
    const QString key = QString::fromLatin1(code) + QStringLiteral("-2");
    df.addRow("Clients", {{"CLICODE", code},
                          {"COYCODE", "2"},
                          {"CLIENTCOY", key},
                          {"FULLNAME", code},
                          {"CANBILL", 1}});
    df.addRow("Cliledg", {{"CLICODE", code}, {"COYCODE", "2"}, {"CLIENTCOY", key}});
  }
  df.addRow("CBAccDet", {{"COYCODE", "2"},
                         {"ACCTCODE", "420"},
                         {"LINKCODE", "0"},
                         {"FULLCODE", "0-420"},
                         {"TYPECODE", "INC"},
                         {"GSTAPPLIES", 1}});

  const auto calls = testsupport::runDesks(
      2, 50, [](data::Connection& conn, int, int round) { billAndReceive(conn, round); });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(testsupport::overlongWaits(calls, 2000), "");
  EXPECT_EQ(testsupport::rowCount("Debtors"), 100);
  EXPECT_EQ(testsupport::rowCount("Tranjou"), 100);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The invoice number was read before the company row was locked: a desk that waited for the row
// wrote back the number the other desk had just taken.
TEST(InvoiceDesks, FourDesksTakingInvoiceNumbersAtOnceEachTakeTheirOwn) {
  testsupport::DataFolder df;
  df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Kowhai Plumbing"}, {"LASTINV", 100}});
  const auto calls = testsupport::runDesks(4, 40, [](data::Connection& conn, int, int) {
    if (!invoicing::takeInvoiceNumber(conn, 2)) throw std::runtime_error("no invoice number");
  });
  EXPECT_EQ(testsupport::failures(calls), "");
  const auto control = testsupport::findRow("CBCntrl", "COYCODE", 2);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->at("LASTINV").toInt(), 100 + 4 * 40) << "a number taken twice";
}

}  // namespace
}  // namespace debtors
