// Two desks on one bank account at once: payments entered from both, and a reconciliation finished
// at one while the other enters payments. Payment entry held the header and then wanted the
// account's counters, a line's save held the account's balance and then wanted the header, and the
// reconciliation finish took the account before the cheque headers: two saves each waited ten
// seconds for the other and both failed. Now no save fails, no desk waits longer than the other
// desk's save takes, and the books hold.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "banking/CBBnkRec_post.h"
#include "banking/CBChqEnt_post.h"
#include "cashbook/BankTranRules.h"
#include "data/connection.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBSupp.h"
#include "data/transaction.h"
#include "suppliers/supplier_rows.h"
#include "support/books_check.h"
#include "support/data_folder.h"
#include "support/desks.h"
#include "support/rows.h"

namespace banking {
namespace {

const QDate kPayDay{2025, 7, 14};
const RecAccount kAccount{2, "0305", "880012", "2-0305-880012"};
constexpr int kDeposits = 100;

class PaymentDesks : public ::testing::Test {
 protected:
  PaymentDesks() {
    df.addRow("CBCntrl", {{"COYCODE", 2},
                          {"BUSNAME", "Kowhai Plumbing"},
                          {"GSTENABLED", 1},
                          {"GSTPERCENT", 15.0},
                          {"GSTTYPE", "P"}});
    for (const auto& [code, type] : {std::pair{"420", "INC"}, std::pair{"620", "EXP"}})
      df.addRow("CBAccDet", {{"COYCODE", "2"},
                             {"ACCTCODE", code},
                             {"LINKCODE", "0"},
                             {"FULLCODE", QStringLiteral("0-%1").arg(QLatin1String(code))},
                             {"TYPECODE", type},
                             {"GSTAPPLIES", 1}});
    // Deposits waiting to be presented, already in the balance.
    df.addRow("CBBnkAct", {{"COYCODE", "2"},
                           {"BANKCODE", "0305"},
                           {"ACCTNO", "880012"},
                           {"BANKLINK", kAccount.link},
                           {"LASTCHQ", 730},
                           {"LASTREFNO", 19},
                           {"INITBAL", 1000.0},
                           {"OPENBAL", 1000.0},
                           {"CURRBAL", 1000.0 + 10.0 * kDeposits}});
    for (int i = 0; i < kDeposits; ++i)
      deposits.push_back(df.addRow("CBBnkTr", {{"COYCODE", 2},
                                               {"BANKLINK", kAccount.link},
                                               {"TRANNUM", 20 + i},
                                               {"TRANTYPE", "DEP"},
                                               {"AMOUNT", 10.0}}));
  }

  // One cheque of one line: three saves (the numbers, the header, the line).
  // `typingMs`: the time the user takes to type the line after the header is saved; the line is
  // then saved through a connection of its own, which reads every table afresh.
  static void enterPayment(data::Connection& conn, int round,
                           const char* payee = "Plumbing Supplies", int typingMs = 0) {
    const auto reserved = reserveNumbers(conn, 2, kAccount.acctNo);
    if (!reserved) throw std::runtime_error("no account to take numbers from");
    const PaymentValues pay{2,
                            kAccount.bankCode,
                            kAccount.acctNo,
                            PayType::kCheque,
                            QString::number(reserved->cheque()),
                            kPayDay,
                            QString::fromLatin1(payee)};
    const PaymentOutcome cheque = addPayment(conn, pay, *reserved);
    if (cheque.refusal != PaymentRefusal::kNone)
      throw std::runtime_error("payment refused: " + std::to_string(int(cheque.refusal)));
    data::Connection later;
    if (typingMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(typingMs));
      later.connect();
    }
    LineValues materials;
    materials.acctCode = QStringLiteral("620");
    materials.amount = 1.0 + round % 5;
    const LineOutcome line =
        saveLine(later.isConnected() ? later : conn, 2, cheque.recno, 0, materials);
    if (line.refusal != LineRefusal::kNone)
      throw std::runtime_error("line refused: " + std::to_string(int(line.refusal)));
  }

  // The register's "Add": a reference number taken, then the deposit saved under it.
  static void enterDeposit(data::Connection& conn, int round) {
    const qint64 n = cashbook::takeRegisterRefNo(conn, kAccount.link);
    if (n == 0) throw std::runtime_error("no reference number");
    cashbook::BankTranValues v;
    v.coyCode = 2;
    v.bankCode = kAccount.bankCode;
    v.acctNo = kAccount.acctNo;
    v.type = cashbook::BankTranType::kDeposit;
    v.refNo = n;
    v.date = kPayDay;
    v.narrative = QStringLiteral("Takings");
    v.source = QStringLiteral("EFTPOS");
    v.purpose = QStringLiteral("420");
    v.amount = 10.0 + round;
    const auto out = cashbook::saveBankTran(conn, v, 0, {.duplicate = true});
    if (out.refusal != cashbook::BankTranRefusal::kNone)
      throw std::runtime_error("deposit refused: " + std::to_string(int(out.refusal)));
  }

  // Two saves: a deposit presented, and the account reconciled up to it.
  void reconcile(data::Connection& conn, int round) const {
    const PresentOutcome shown = togglePresented(conn, kAccount, deposits[size_t(round)]);
    if (shown.refusal != RecRefusal::kNone || !shown.presented)
      throw std::runtime_error("deposit not presented");
    const RecFigures f = recFigures(conn, kAccount);
    const RecRefusal done = finishReconciliation(conn, kAccount, f.recBalance(), kPayDay);
    if (done != RecRefusal::kNone)
      throw std::runtime_error("finish refused: " + std::to_string(int(done)));
  }

  testsupport::DataFolder df;
  std::vector<uint32_t> deposits;
};

TEST_F(PaymentDesks, TwoDesksEnterPaymentsOnOneAccount) {
  const auto calls = testsupport::runDesks(
      2, 70, [](data::Connection& conn, int, int round) { enterPayment(conn, round); });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(testsupport::overlongWaits(calls, 2000), "");
  EXPECT_EQ(testsupport::rowCount("CBChhdr"), 140);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

TEST_F(PaymentDesks, OneDeskReconcilesWhileTheOtherEntersPayments) {
  const auto calls =
      testsupport::runDesks(2, kDeposits, [this](data::Connection& conn, int desk, int round) {
        if (desk == 0)
          reconcile(conn, round);
        else
          enterPayment(conn, round);
      });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(testsupport::overlongWaits(calls, 2000), "");
  const auto account = testsupport::findRow("CBBnkAct", "ACCTNO", kAccount.acctNo);
  ASSERT_TRUE(account);
  EXPECT_DOUBLE_EQ(account->at("OPENBAL").toDouble(), 1000.0 + 10.0 * kDeposits)
      << "every deposit reconciled";
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// The register took its reference number by editing the account row outside a save: it held the
// row and waited for the table, while a payment's save held the table and waited for the row.
TEST_F(PaymentDesks, DepositsInTheRegisterWhileTheOtherDeskEntersPayments) {
  testsupport::updateRows("CBBnkAct", "ACCTNO", kAccount.acctNo, {{"LASTREFNO", 200}});
  const auto calls = testsupport::runDesks(2, 40, [](data::Connection& conn, int desk, int round) {
    data::Transaction::setLockWait(std::chrono::milliseconds(3000));
    if (desk == 0)
      enterDeposit(conn, round);
    else
      enterPayment(conn, round);
  });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(testsupport::overlongWaits(calls, 2000), "");
  EXPECT_EQ(testsupport::rowCount("CBBnkTr"), kDeposits + 80);
  QStringList numbers;  // the deposits' reference numbers, each taken once
  for (const QString& r : testsupport::rows("CBBnkTr", {"TRANTYPE", "TRANNUM"}))
    if (r.startsWith(u"DEP|") && r.mid(4).toInt() > 200) numbers << r.mid(4);
  numbers.removeDuplicates();
  EXPECT_EQ(numbers.size(), 40);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

// A payment line read its supplier inside its save, after tables that rank later: the lock was
// tried once, so a colleague saving the supplier at that moment refused the line.
TEST_F(PaymentDesks, PaymentLinesToASupplierAnotherDeskIsSaving) {
  suppliers::testing::addSupplier(df, 2, "HARDCO", "Hardco Building Supplies");
  namespace CBSupp = data::tables::CBSupp;
  const auto calls = testsupport::runDesks(2, 30, [](data::Connection& conn, int desk, int round) {
    if (desk == 0) return enterPayment(conn, round, "HARDCO", 30);
    data::Transaction txn(conn, {CBSupp::kTable});
    data::Table suppliers(conn, CBSupp::kTable, CBSupp::SUPPCOY);
    suppliers.open();
    if (!suppliers.seek(QStringLiteral("2-HARDCO"))) throw std::runtime_error("no supplier");
    auto row = data::editRow(suppliers);
    row.set(CBSupp::FULLNAME, QStringLiteral("Hardco Building Supplies %1").arg(round));
    row.post();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // the supplier window's save
    txn.commit();
  });
  EXPECT_EQ(testsupport::failures(calls), "");
  EXPECT_EQ(testsupport::rowCount("CBChqDet"), 30);
  EXPECT_EQ(testsupport::booksCheck(df.path()), "");
}

}  // namespace
}  // namespace banking
