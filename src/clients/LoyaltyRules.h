#pragma once
// The rules behind a client's regular-customer arrangements: its one `CBLoyalty` record (discount,
// customer type and, optionally, a loyalty card of a type the point-of-sale program defines in
// `KNLoyalty`), and its discounts by stock group in `CBCustDisc`. Each write takes plain values
// and runs in one data::Transaction; a refusal is returned with nothing written; a table fault
// throws data::Error. Rules show no messages.
//
// Invariants the writers keep:
//  (1) a client of a company has at most one `CBLoyalty` record; a save edits it when there is one;
//  (2) no two clients of a company hold the same card number (0 = no card);
//  (3) a client has at most one `CBCustDisc` row per stock group (rows another program stored
//      twice are still read, changed and deleted one at a time).
// `KNLoyalty` and `StckGrp` are only read. `KNLoyalty` and `CBCustDisc` may be missing from the
// data folder: the card types are then none, and the group discounts cannot be opened.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "data/table.h"

namespace data {
class Connection;
}

namespace clients {

// A loyalty card type of the point-of-sale program (`KNLoyalty`).
struct CardType {
  QString name;            // `LOYALTYPE`
  double minPoints = 0;    // `LOYALMIN`: points needed for a redemption
  qint64 first = 0;        // `CARDFIRST`: the first number of the range; 0 = no range
  qint64 last = 0;         // `CARDLAST`: the last number; 0 = no upper end
  double dollarValue = 0;  // `DOLLARVAL`: the value of one point
};

// The company's card types in table order, each name once; none without `KNLoyalty`.
[[nodiscard]] std::vector<CardType> cardTypes(data::Connection& conn, int coyCode);
// The company's card type `name` (trimmed); none when it has none of that name.
[[nodiscard]] std::optional<CardType> findCardType(data::Connection& conn, int coyCode,
                                                   const QString& name);

// The number proposed for a new card of `type`: the highest `CARDNUM` of that type among the
// company's cards + 1, or the type's first number when the company has no card of the type.
[[nodiscard]] qint64 proposedCardNumber(data::Connection& conn, int coyCode, const CardType& type);

// True when client `cliCode` may hold card number `n` of `type` (2): no other client of the
// company holds it, and it lies in the type's range (none when `type` is unknown or starts at 0).
[[nodiscard]] bool cardNumberAllowed(data::Connection& conn, int coyCode, const QString& cliCode,
                                     qint64 n, const std::optional<CardType>& type);

// The loyalty window's entry, numbers as typed.
struct LoyaltyValues {
  QString discount{};  // `DISCOUNT`, a number
  bool cash = false;   // `CUSTTYPE` "CASH", else "INV"
  bool cardActive = false;
  QString cardType{};    // `HOLDNAME`
  QString cardNumber{};  // `CARDNUM`, a whole number that fits the field
  QString cardId{};      // `LINKCODE`, cut to its column
  QDate start{};         // `STARTDATE`
  QDate stop{};          // `STOPDATE`
};

enum class LoyaltyRefusal {
  kNone,
  kCardNumber,  // the number is 0, another client's, or outside the type's range
  kNotANumber,  // the discount or the card number does not read as such a number
};

// Writes the loyalty record of client `cliCode` of company `coyCode` (1). A new record gets the
// company, the client's code and link key and 0 points. With the card active its type, number,
// id and dates are written, and when `checkCard` the number must be allowed and not 0; without
// it `LOYACTIVE` 0, `CARDNUM` 0 and an empty `HOLDNAME` are written and the dates and card id
// stay as they were.
[[nodiscard]] LoyaltyRefusal saveLoyalty(data::Connection& conn, int coyCode,
                                         const QString& cliCode, const LoyaltyValues& values,
                                         bool checkCard);
// Deletes the loyalty record of client `cliCode` of company `coyCode`; false when it had none.
bool deleteLoyalty(data::Connection& conn, int coyCode, const QString& cliCode);

// --- discounts by stock group ---

// `GRPDESC` of the company's stock group `group` (trimmed); none when there is no such group.
[[nodiscard]] std::optional<QString> groupDescription(data::Connection& conn, int coyCode,
                                                      const QString& group);

// A row of the group discount window, the discount as typed.
struct GroupDiscount {
  QString group;     // `STKGRP`, trimmed
  QString discount;  // `DISCOUNT`, a number greater than 0
};

enum class DiscountRefusal {
  kNone,
  kUnknownGroup,    // not a stock group of the company
  kNoDiscount,      // the discount is empty
  kNotANumber,      // the discount does not read as a number
  kNotPositive,     // the discount is 0 or less
  kDuplicateGroup,  // the client already has a discount for the group (3)
  kNotFound,        // the row to change or delete is gone, or another client's
};

// Adds a discount of client `cliCode` of company `coyCode`.
[[nodiscard]] DiscountRefusal addGroupDiscount(data::Connection& conn, int coyCode,
                                               const QString& cliCode, const GroupDiscount& d);
// Changes the client's discount at `row`.
[[nodiscard]] DiscountRefusal updateGroupDiscount(data::Connection& conn, int coyCode,
                                                  const QString& cliCode, data::Bookmark row,
                                                  const GroupDiscount& d);
// Deletes the client's discount at `row`.
[[nodiscard]] DiscountRefusal deleteGroupDiscount(data::Connection& conn, int coyCode,
                                                  const QString& cliCode, data::Bookmark row);

}  // namespace clients
