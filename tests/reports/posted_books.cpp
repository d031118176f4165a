/*
 * Posts a small set of company 1's books for the report tests, mostly by calling the program's own
 * posting rules and writing a few rows straight into the tables. postQuarter is the driver: it
 * stores settings, bank account, ledger accounts and parties first, then posts transactions by
 * date from June to September 2026, and ends with the journal and the depreciation run. The
 * helpers in `posting` fill a values struct, call a rule and hand its refusal code to `require`.
 * State passes between steps through the tables, so later steps depend on numbers, keys and rows
 * that earlier ones stored.
 */
#include "posted_books.h"

#include <gtest/gtest.h>

#include <optional>

#include "banking/CBChqEnt_post.h"
#include "cashbook/BankRules.h"
#include "cashbook/BankTranRules.h"
#include "cashbook/CashLineRules.h"
#include "cashbook/LedgerRules.h"
#include "cashbook/RecurRunRules.h"
#include "data/company.h"
#include "data/connection.h"
#include "debtors/ClientNoteRules.h"
#include "debtors/ReceiptBanking.h"
#include "debtors/ReceiptPosting.h"
#include "debtors/WriteOffRules.h"
#include "gst/AssetRules.h"
#include "gst/JournalRules.h"
#include "invoicing/InvoiceKeys.h"
#include "invoicing/InvoiceLineRules.h"
#include "invoicing/InvoiceRules.h"
#include "suppliers/ChargeRules.h"
#include "suppliers/NoteRules.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace reports::testing {

// Not an unnamed namespace: the test folder builds its files together.
namespace posting {

// The constant does not reach every row: `party` writes "1" as text, and several keys below carry
// a literal 1, such as "SMITH-1" and "1-TIMBER". Those have to change along with it.
constexpr int kBooksCoy = 1;
// Bank and account codes are text, because a number would drop the leading zero of 010203. The
// recurring definition joins the two with a dash as 010203-1111111-00.
const QString kBooksBank = QStringLiteral("010203");
const QString kBooksAcct = QStringLiteral("1111111-00");
const QString kBooksSupplier = QStringLiteral("TIMBER");

// A step the books need: a refusal fails the test that posts them.
void require(bool done, const char* step) {
  // ADD_FAILURE does not end the test or return from the caller, so posting carries on after a
  // refusal. One refused step can therefore bring further failures after it, and the first message
  // is the one to read. A caller that goes on to use a result has to guard it itself.
  if (!done) ADD_FAILURE() << "posting the books: " << step << " was refused";
}

// Stores the account through the ledger rule, with the code in lower case as its description
// (SALES becomes "sales"). The code also names the step if it is refused. A non-empty `split` is
// written to the row afterwards, so the account has to be stored before its split can land.
void account(data::Connection& conn, const char* code, const char* type, bool gst, bool inPl,
             testsupport::FieldValues split = {}) {
  cashbook::LedgerAccountValues v;
  v.code = QString::fromLatin1(code);
  v.description = v.code.toLower();
  v.typeCode = QString::fromLatin1(type);
  v.gstApplies = gst;
  v.inclPL = inPl;
  require(cashbook::storeLedgerAccount(conn, kBooksCoy, v, true,
                                       cashbook::LedgerLevel::kCompanyAtEverySave) ==
              cashbook::LedgerRefusal::kNone,
          code);
  // The domestic page's split, which the account window keeps.
  if (!split.empty()) testsupport::updateRows("CBAccDet", "ACCTCODE", code, split);
}

// Writes a client as three rows that share one CLIENTCOY key, the client code followed by "-1",
// for example SMITH-1. The three must agree on that key.
void party(testsupport::DataFolder& df, const char* code, const char* name) {
  const QString key = QString::fromLatin1(code) + QStringLiteral("-1");
  df.addRow("Clients", {{"COYCODE", "1"},
                        {"CLICODE", code},
                        {"CLIENTCOY", key},
                        {"FULLNAME", name},
                        {"CANBILL", 1}});
  // The two companion rows carry just their keys; no opening figures are given.
  df.addRow("Cliwip", {{"COYCODE", "1"}, {"CLICODE", code}, {"CLIENTCOY", key}});
  df.addRow("Cliledg", {{"COYCODE", "1"}, {"CLICODE", code}, {"CLIENTCOY", key}});
}

// The trailing underscore is needed because `register` is a reserved word in C++. Deposits and
// withdrawals both pass positive amounts, and `type` alone tells them apart. `purpose` is the
// ledger account's code and doubles as the narrative.
void register_(data::Connection& conn, cashbook::BankTranType type, const char* purpose, QDate date,
               double amount, double tax) {
  cashbook::BankTranValues v;
  v.coyCode = kBooksCoy;
  v.bankCode = kBooksBank;
  v.acctNo = kBooksAcct;
  v.type = type;
  // The reference number is taken before the save because it is one of the values being saved.
  v.refNo = cashbook::takeRegisterRefNo(conn, kPostedBankLink);
  v.date = date;
  v.narrative = QString::fromLatin1(purpose);
  v.source = QStringLiteral("EFTPOS");
  v.purpose = QString::fromLatin1(purpose);
  v.amount = amount;
  v.tax = tax;
  require(cashbook::saveBankTran(conn, v, 0, {.duplicate = true, .overdraft = true}).refusal ==
              cashbook::BankTranRefusal::kNone,
          purpose);
}

// A cash line names no bank or bank account, which sets it apart from `register_`. Nor does it
// pass a direction: a SALES line and a VEHICLE line both go in as positive amounts, so the account
// is what distinguishes income from expense.
void till(data::Connection& conn, const char* acct, QDate date, double amount, double tax) {
  cashbook::CashLineValues v;
  v.coyCode = kBooksCoy;
  v.acctCode = QString::fromLatin1(acct);
  v.date = date;
  v.narrative = QStringLiteral("Till");
  v.amount = amount;
  v.tax = tax;
  require(cashbook::saveCashLine(conn, cashbook::CashLineKind::kCash, v, 0).refusal ==
              cashbook::CashLineRefusal::kNone,
          "a till line");
}

// The billing window's invoice: the next number, the header and one general line, whose save
// posts it. `number` is the number the company's counter gives it.
void invoice(data::Connection& conn, const char* number, const char* client, QDate billed,
             QDate due, double total, double gst) {
  const QString cli = QString::fromLatin1(client);
  const std::optional<qint64> taken = invoicing::takeInvoiceNumber(conn, kBooksCoy);
  // The number drawn must equal the one the caller expects. postQuarter sets LASTINV to 1000, so
  // the first invoice has to be 1001 and the second 1002; adding or reordering invoices shifts the
  // numbers that receipts, the write-off and the credit note quote. The header and line are stored
  // under `number`, not under the number drawn.
  require(taken && QString::number(*taken) == QLatin1String(number), number);
  invoicing::HeaderValues header;
  header.billingDate = billed;
  header.dueDate = due;
  header.desc = QStringLiteral("Joinery");
  // The billing date stands in for today, so the posting does not depend on the day the tests run.
  header.today = billed;
  require(invoicing::addInvoiceHeader(conn, kBooksCoy, cli, QString::fromLatin1(number), header)
                  .refusal == invoicing::HeaderRefusal::kNone,
          number);
  invoicing::LineValues line;
  line.coyCode = kBooksCoy;
  line.cliCode = cli;
  line.invoiceNo = QString::fromLatin1(number);
  line.desc = QStringLiteral("Joinery");
  line.quantity = 1;
  line.unitPrice = total;
  // With a quantity of 1, the charge equals the unit price. The total includes GST: 575.00 is
  // 500.00 plus 75.00 at 15 %.
  line.charge = total;
  line.gst = gst;
  line.today = billed;
  require(invoicing::saveInvoiceLine(conn, line).refusal == invoicing::LineRefusal::kNone, number);
}

// A receipt of the invoice, banked the next day as a deposit of its own.
void receipt(data::Connection& conn, const char* client, const char* number, QDate paid,
             double amount, double tax) {
  // The receipt is credited to SALES whichever invoice it pays, so an invoice of another account
  // would need a further parameter.
  debtors::NewReceipt r;
  r.coyCode = kBooksCoy;
  r.writer = debtors::Writer::kReceiptsWindow;
  r.cliCode = QString::fromLatin1(client);
  r.invoiceNo = QString::fromLatin1(number);
  r.acctCode = QStringLiteral("SALES");
  r.payDate = paid;
  r.amount = amount;
  r.tax = tax;
  r.narrative = QStringLiteral("Receipt");
  const debtors::ReceiptOutcome posted = debtors::postReceipt(conn, r);
  require(posted.refusal == debtors::ReceiptRefusal::kNone, "a receipt");
  // Banking finds the receipt by the record number that posting returned, so the two calls cannot
  // be swapped.
  const debtors::BankingOutcome banked = debtors::bankReceipt(
      conn, {kBooksCoy, posted.recno, kBooksBank, kBooksAcct, QStringLiteral("Deposit")});
  require(banked.refusal == debtors::BankingRefusal::kNone, "banking a receipt");
}

// Enters a charge from the one supplier, TIMBER, as a header and a single line. The first date in
// the header is 30 days after entry: T100, entered 5 July 2026, gets 4 August 2026.
void charge(data::Connection& conn, const char* number, QDate entered, const char* acct,
            double amount, double tax) {
  const QString no = QString::fromLatin1(number);
  require(suppliers::addChargeHeader(
              conn, kBooksCoy, kBooksSupplier,
              {no, QStringLiteral("Timber"), entered.addDays(30), entered, QString()})
                  .refusal == suppliers::ChargeRefusal::kNone,
          number);
  suppliers::ChargeLineValues line;
  line.acctCode = QString::fromLatin1(acct);
  line.narrative = QStringLiteral("Supplies");
  line.amount = amount;
  line.tax = tax;
  line.units = 1;
  // The line reaches its header through the key built from charge number, supplier and company, so
  // the header has to be stored first with the same three values.
  require(suppliers::saveChargeLine(conn, kBooksCoy,
                                    suppliers::invoiceKey(no, kBooksSupplier, kBooksCoy), 0, line)
                  .refusal == suppliers::ChargeRefusal::kNone,
          number);
}

// A payment of one line; `invoice` the supplier charge it settles, or empty.
void payment(data::Connection& conn, banking::PayType type, const char* payee, QDate date,
             const char* acct, double amount, double tax, const char* invoice = "") {
  const std::optional<banking::Reservation> r =
      banking::reserveNumbers(conn, kBooksCoy, kBooksAcct);
  require(r.has_value(), "numbering a payment");
  // Unlike the other helpers this one stops on failure, because reading an empty reservation below
  // would be undefined behaviour.
  if (!r) return;
  banking::PaymentValues h;
  h.coyCode = kBooksCoy;
  h.bankCode = kBooksBank;
  h.acctNo = kBooksAcct;
  h.type = type;
  // The proposed number depends on the payment type, so `type` must be the same here as in the
  // header. The reservation itself is then passed to addPayment along with the number.
  h.number = QString::number(r->proposal(type));
  h.date = date;
  h.payee = QString::fromLatin1(payee);
  const banking::PaymentOutcome added = banking::addPayment(conn, h, *r);
  require(added.refusal == banking::PaymentRefusal::kNone, "a payment");
  banking::LineValues line;
  line.acctCode = QString::fromLatin1(acct);
  line.narrative = QStringLiteral("Paid");
  line.amount = amount;
  line.tax = tax;
  line.invoiceNo = QString::fromLatin1(invoice);
  // Links the line to the supplier's charge, for example T100-TIMBER-1. The test looks at the
  // first character, so the default empty string leaves the link unset, as for the TOOLCO payment;
  // `invoice` must not be null.
  if (*invoice) line.invSupLine = line.invoiceNo + u'-' + kBooksSupplier + QStringLiteral("-1");
  require(banking::saveLine(conn, kBooksCoy, added.recno, 0, line, true).refusal ==
              banking::LineRefusal::kNone,
          "a payment line");
}

// Saves one side of a journal under the code ADJ, dated the quarter's end and without tax. The
// caller must save matching debit and credit amounts before posting that code.
void journalEntry(data::Connection& conn, bool credit, const char* acct, double amount) {
  gst::JournalEntryValues e;
  e.journalCode = QStringLiteral("ADJ");
  e.credit = credit;
  e.acctCode = QString::fromLatin1(acct);
  e.description = QStringLiteral("Materials brought in");
  e.date = kQuarterEnd;
  e.amount = amount;
  require(gst::saveJournalEntry(conn, kBooksCoy, e, 0).refusal == gst::JournalEntryRefusal::kNone,
          "a journal entry");
}

}  // namespace posting

using namespace posting;

// `df` and `conn` have to refer to the same data: clients, the supplier and the recurring
// definition are added through `df`, then used by rules that work through `conn`.
void postQuarter(testsupport::DataFolder& df, data::Connection& conn) {
  // The rate here matches the tax amounts written out below, which are 3/23 of the GST-inclusive
  // figure: 1150.00 carries 150.00. A change of GSTPERCENT means reworking them by hand.
  testsupport::updateRows("CBCntrl", "COYCODE", kBooksCoy,
                          {{"BUSNAME", "Acme Ltd"},
                           {"GSTENABLED", 1},
                           {"GSTPERCENT", 15.0},
                           {"GSTTYPE", "P"},
                           {"GSTPERIOD", 3},
                           {"GSTEXCL", 0},
                           {"LASTINV", 1000}});
  df.addRow("CBBkHdr", {{"BANKCODE", kBooksBank}, {"NAME", "First Bank"}});
  cashbook::BankAccountValues bank;
  bank.coyCode = kBooksCoy;
  bank.bankCode = kBooksBank;
  bank.acctNo = kBooksAcct;
  bank.description = QStringLiteral("Cheque account");
  bank.lastRefNo = 100;
  bank.lastChq = 500;
  bank.isDefault = true;
  require(cashbook::storeBankAccount(conn, bank, true) == cashbook::AccountRefusal::kNone,
          "the bank account");
  // The opening 1000.00 is dated 31 May 2026, before the first bank line on 10 June.
  require(cashbook::storeOpeningBalance(
              conn, {kBooksCoy, kBooksBank, kBooksAcct, 1000.00, QDate(2026, 5, 31)}, true) ==
              cashbook::OpeningRefusal::kNone,
          "the opening balance");

  account(conn, "SALES", "INC", true, true);
  account(conn, "CAPITAL", "INC", false, false);
  account(conn, "LOAN", "INC", false, false);
  account(conn, "MATERIALS", "EXP", true, true);
  // VEHICLE has a 40 % domestic share but names no account for it, while PHONE sends its 30 % to
  // PRIV. The two cover both forms of split.
  account(conn, "VEHICLE", "EXP", true, true, {{"DOMESTIC", 1}, {"ALLOCPER", 40}});
  account(conn, "PHONE", "EXP", true, true,
          {{"DOMESTIC", 1},
           {"ALLOCPER", 30},
           {"DOMLINK", "0"},
           {"DOMACCT", "PRIV"},
           {"DOMDEPT", "0"},
           {"DOMFULLCOD", "0-PRIV"}});
  account(conn, "PRIV", "EXP", false, true, {{"DOMESTIC", 1}, {"ALLOCPER", 100}});
  // EQUIP takes GST but stays out of profit and loss, unlike the trading accounts, which have both
  // flags set.
  account(conn, "EQUIP", "EXP", true, false);
  account(conn, "PREPAID", "EXP", false, false);
  // Names EQUIP as the asset purchase account, which is why the July payment to it can later be
  // loaded as an asset. The year runs from 1 October to 30 September, the same one the journal
  // control gets below.
  require(gst::storeDepControl(conn, kBooksCoy,
                               {QStringLiteral("Depreciation"), QStringLiteral("EQUIP"), QString(),
                                gst::YearDays{1, 10, 30, 9}, QStringLiteral("2025/2026")}) ==
              gst::DepControlRefusal::kNone,
          "the depreciation control");
  gst::storeJournalControl(
      conn, kBooksCoy,
      {QStringLiteral("Journals"), QDate(2025, 10, 1), QDate(2026, 9, 30),
       QStringLiteral("2025/2026"), QStringLiteral("LOAN"), QStringLiteral("PREPAID")},
      QStringLiteral("Acme Ltd"));
  require(
      gst::storeJournalAccount(conn, kBooksCoy, {QStringLiteral("ADJ"), QStringLiteral("Adjust")},
                               true) == gst::JournalAccountRefusal::kNone,
      "the journal account");
  party(df, "SMITH", "Smith Builders");
  party(df, "JONES", "Jones Roofing");
  // The supplier's key puts the company first, 1-TIMBER, the reverse of a client's SMITH-1, and
  // the company column here is COYNO rather than COYCODE.
  df.addRow("CBSupp", {{"COYNO", kBooksCoy},
                       {"SUPPCODE", kBooksSupplier},
                       {"SUPPCOY", QStringLiteral("1-") + kBooksSupplier},
                       {"BUSNAME", "Timber Co"},
                       {"GSTREG", 1},
                       {"SUPTRNO", "0"}});

  using cashbook::BankTranType;
  // June, before the quarter.
  register_(conn, BankTranType::kDeposit, "SALES", QDate(2026, 6, 10), 1150.00, 150.00);
  till(conn, "SALES", QDate(2026, 6, 15), 230.00, 30.00);
  register_(conn, BankTranType::kWithdrawal, "VEHICLE", QDate(2026, 6, 20), 115.00, 15.00);
  // Billed in June but paid in full on 15 July, so the sale and its money fall on opposite sides
  // of the quarter's start.
  invoice(conn, "1001", "SMITH", QDate(2026, 6, 25), QDate(2026, 7, 20), 575.00, 75.00);

  // July.
  register_(conn, BankTranType::kDeposit, "CAPITAL", QDate(2026, 7, 1), 5000.00, 0);
  register_(conn, BankTranType::kDeposit, "LOAN", QDate(2026, 7, 2), 2000.00, 0);
  charge(conn, "T100", QDate(2026, 7, 5), "MATERIALS", 920.00, 120.00);
  register_(conn, BankTranType::kWithdrawal, "VEHICLE", QDate(2026, 7, 10), 230.00, 30.00);
  // A second VEHICLE cost two days after the banked one, this time from cash, so the split account
  // is reached both ways.
  till(conn, "VEHICLE", QDate(2026, 7, 12), 57.50, 7.50);
  receipt(conn, "SMITH", "1001", QDate(2026, 7, 15), 575.00, 75.00);
  // Settles no charge. The 3450.00 is 3000.00 plus 450.00 GST, and it is the one payment to EQUIP
  // in these books, so it supplies the asset loaded at the end.
  payment(conn, banking::PayType::kTransfer, "TOOLCO", QDate(2026, 7, 20), "EQUIP", 3450.00,
          450.00);
  payment(conn, banking::PayType::kCheque, "TIMBER", QDate(2026, 7, 25), "MATERIALS", 920.00,
          120.00, "T100");

  // August.
  invoice(conn, "1002", "JONES", QDate(2026, 8, 1), QDate(2026, 8, 31), 1150.00, 150.00);
  charge(conn, "T101", QDate(2026, 8, 5), "VEHICLE", 345.00, 45.00);
  payment(conn, banking::PayType::kTransfer, "TIMBER", QDate(2026, 8, 15), "VEHICLE", 345.00, 45.00,
          "T101");
  // A part payment: 1150.00 less 460.00 leaves 690.00. September's write-off of 115.00 and credit
  // note of 57.50 bring that to 517.50, so the invoice is still partly open at the end.
  receipt(conn, "JONES", "1002", QDate(2026, 8, 20), 460.00, 60.00);
  register_(conn, BankTranType::kWithdrawal, "PREPAID", QDate(2026, 8, 28), 300.00, 0);
  // The recurring page's definition of the phone bill, run once.
  const QString phone = QStringLiteral("0-PHONE-PHONECO-1");
  // The split is worked out in the row: 30 % of 115.00 is 34.50 domestic, leaving 80.50 for
  // business. GSTAMT covers the business part alone, 15.00 less 30 % being 10.50. These figures
  // must be kept in step with PHONE's ALLOCPER and the GST rate.
  df.addRow("CBRecTr", {{"COYNO", kBooksCoy},
                        {"TRANCODE", "0-PHONE-PHONECO"},
                        {"TRANLINK", phone},
                        {"BRANCH", 0},
                        {"LINKCODE", "0"},
                        {"ACCTCODE", "PHONE"},
                        {"TRANTYPE", "E"},
                        {"BANK", kBooksBank},
                        {"BANKACCT", kBooksAcct},
                        {"BANKCODE", kBooksBank + u'-' + kBooksAcct},
                        {"DEPOSIT", 0},
                        {"WHO", "PHONECO"},
                        {"DESCR", "Phone"},
                        {"AMOUNT", 115.00},
                        {"ACTAMT", 115.00},
                        {"BUSAMT", 80.50},
                        {"DOMAMT", 34.50},
                        {"GSTAMT", 10.50},
                        {"HASGST", 1},
                        {"HASSPLIT", 1},
                        {"DOMLINK", "0"},
                        {"DOMACCT", "PRIV"},
                        {"DOMDEPT", "0"},
                        {"DOMFULLCOD", "0-PRIV"},
                        {"TYPE", "CONT"},
                        {"WEEKLY", 0},
                        {"RUNDAY", 28},
                        {"RUNMTH", 1},
                        {"TRANSNO", 0},
                        {"TRACTIVE", 1},
                        {"AUTORUN", 0},
                        {"NEXTRUN", QDate(2026, 8, 28)}});
  // The definition is picked by its TRANLINK text, and the run date equals the row's NEXTRUN.
  require(cashbook::runRecurring(conn, kBooksCoy, phone, QDate(2026, 8, 28)).refusal ==
              cashbook::RecurRunRefusal::kNone,
          "the recurring phone bill");

  // September.
  charge(conn, "T102", QDate(2026, 9, 5), "MATERIALS", 460.00, 60.00);
  suppliers::NoteValues note;
  note.amount = 46.00;
  note.tax = 6.00;
  note.date = QDate(2026, 9, 8);
  note.desc = QStringLiteral("Short delivery");
  // The key must match the one `charge` built for T102, so that charge has to be posted first. The
  // note takes 46.00 off 460.00, leaving 414.00, and no payment of T102 follows.
  require(suppliers::storeNote(
              conn, kBooksCoy,
              suppliers::invoiceKey(QStringLiteral("T102"), kBooksSupplier, kBooksCoy), 0, note)
                  .refusal == suppliers::NoteRefusal::kNone,
          "the supplier's credit note");
  const std::optional<data::Company> company = data::readCompany(conn, kBooksCoy);
  require(company.has_value(), "the company");
  debtors::WriteOff w;
  w.coyCode = kBooksCoy;
  w.cliCode = QStringLiteral("JONES");
  w.invoiceNo = QStringLiteral("1002");
  w.amount = 115.00;
  w.date = QDate(2026, 9, 10);
  w.narrative = QStringLiteral("Disputed");
  // The write-off states no tax of its own; it gets its GST basis from the company settings stored
  // at the top, read back here. The credit note that follows passes its tax outright. The guard
  // avoids reading an empty company, whose absence has already been reported.
  if (company) w.gst = debtors::WriteOffGst::of(*company);
  require(debtors::saveWriteOff(conn, w, 0).refusal == debtors::WriteOffRefusal::kNone,
          "the write-off");
  require(debtors::saveClientNote(conn,
                                  {kBooksCoy, QStringLiteral("JONES"), QStringLiteral("1002"),
                                   invoicing::invoiceLinkKey(u"1002", u"JONES", kBooksCoy), true,
                                   57.50, 7.50, QDate(2026, 9, 12), QStringLiteral("Returned")},
                                  0)
                  .refusal == debtors::NoteRefusal::kNone,
          "the client's credit note");
  till(conn, "SALES", QDate(2026, 9, 15), 345.00, 45.00);
  // The two entries balance, 230.00 against MATERIALS and 230.00 credited to CAPITAL. Both must be
  // saved before postJournal, which is given just the journal code.
  journalEntry(conn, false, "MATERIALS", 230.00);
  journalEntry(conn, true, "CAPITAL", 230.00);
  require(gst::postJournal(conn, kBooksCoy, QStringLiteral("ADJ")).refusal ==
              gst::JournalPostRefusal::kNone,
          "posting the journal");
  // Has to follow the EQUIP payment, which it turns into an asset row, and come before the update
  // below, which needs that row to exist.
  require(gst::loadAssets(conn, kBooksCoy).refusal == gst::AssetRunRefusal::kNone,
          "loading assets");
  // The asset window's rate for the lathe the load found.
  testsupport::updateRows("DepItem", "COYCODE", kBooksCoy,
                          {{"DEP_RATE", 20.0}, {"DEPMETHOD", "SL"}});
  // Runs last because it depends on the rate and method just written to the asset.
  require(gst::runDepreciation(conn, kBooksCoy).refusal == gst::AssetRunRefusal::kNone,
          "the depreciation run");
}

}  // namespace reports::testing
