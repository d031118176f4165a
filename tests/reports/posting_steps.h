#pragma once
// The posting steps posted_books.cpp defines, for other books of this folder to post with. They
// post for company 1 on bank account 010203 1111111-00 (kPostedBankLink), with supplier TIMBER;
// a rule that refuses fails the running test, naming the step.

#include <QDate>
#include <QString>

#include "banking/CBChqEnt_post.h"
#include "cashbook/BankTranRules.h"
#include "support/rows.h"

namespace data {
class Connection;
}
namespace testsupport {
class DataFolder;
}

namespace reports::testing::posting {

// Fails the running test when `done` is false.
void require(bool done, const char* step);
// A company-level ledger account; `split` the domestic page's fields, when any.
void account(data::Connection& conn, const char* code, const char* type, bool gst, bool inPl,
             testsupport::FieldValues split);
// A client of company 1 that may be billed, with its `Cliwip` and `Cliledg` rows.
void party(testsupport::DataFolder& df, const char* code, const char* name);
// A register deposit or withdrawal on ledger account `purpose`.
void register_(data::Connection& conn, cashbook::BankTranType type, const char* purpose, QDate date,
               double amount, double tax);
// A client receipt of invoice `number` on SALES, banked as a deposit of its own.
void receipt(data::Connection& conn, const char* client, const char* number, QDate paid,
             double amount, double tax);
// TIMBER's charge `number` of one line on `acct`, due 30 days after `entered`.
void charge(data::Connection& conn, const char* number, QDate entered, const char* acct,
            double amount, double tax);
// A payment of one line; `invoice` TIMBER's charge it settles, or empty.
void payment(data::Connection& conn, banking::PayType type, const char* payee, QDate date,
             const char* acct, double amount, double tax, const char* invoice);

}  // namespace reports::testing::posting
