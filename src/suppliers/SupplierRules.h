#pragma once
// The rules that write the suppliers of a company (`CBSupp`). A store or delete takes the values
// the supplier window read from its fields and writes in one data::Transaction; a refusal is
// returned with nothing written, a table fault throws data::Error. Rules show no messages.
//
// Keys and invariants:
//  (1) `SUPPCODE` is the code as typed, trimmed; it is never empty and never changed once stored.
//  (2) (`COYNO`, `SUPPCODE`) is unique, compared exactly: case and every character count, so the
//      test of a new code looks for the trimmed code, the one the save stores.
//  (3) `SUPPCOY` = company code in digits + "-" + `SUPPCODE` (supplierKey), company first.
//  (4) A new supplier's transaction counter `SUPTRNO` is "0"; the invoice, refund and stock-order
//      windows advance it, so an edit leaves it, the code, the key and the company as they were.
//  (5) `FULLNAME` = first name + " " + initial + " " + last name as typed, rebuilt at every save
//      and cut at its width (the three parts together are two characters wider than it).
//  (6) A supplier with invoices (`Creditors` rows by its key, or by its company and code) is never
//      deleted; refunds and notes do not hold it.

#include <QString>
#include <array>

namespace data {
class Connection;
}

namespace suppliers {

struct SupplierValues {
  QString code;                     // trimmed when stored; the key of the row, kept when editing
  bool gstRegistered = true;        // GSTREG
  QString firstName;                // CONFNAME
  QString initial;                  // CONINITIAL
  QString lastName;                 // CONLNAME
  QString busName;                  // BUSNAME: required, stored as typed
  QString notes;                    // DESCR
  std::array<QString, 3> phyAddr;   // PHY_ADDR1..3: street, suburb, town or city
  std::array<QString, 3> postAddr;  // POST_ADDR1..3
  QString postCode;
  QString phone;   // PHONENO
  QString mobile;  // MOBNO
  QString fax;     // FAXNO
  QString email;
};

enum class SupplierRefusal {
  kNone,
  kNoCode,       // the code is empty or blanks
  kNoName,       // the business name is empty or blanks
  kDuplicate,    // adding a code the company has (2)
  kNotFound,     // editing or deleting a code the company does not have
  kHasInvoices,  // deleting a supplier with invoices (6)
};

// `SUPPCOY` of supplier `code` of company `coyCode` (3).
[[nodiscard]] QString supplierKey(int coyCode, const QString& code);

// `FULLNAME` for the contact's three name parts (5).
[[nodiscard]] QString supplierFullName(const QString& firstName, const QString& initial,
                                       const QString& lastName);

// True when company `coyCode` has a supplier whose code is `code` trimmed (2).
[[nodiscard]] bool supplierExists(data::Connection& conn, int coyCode, const QString& code);

// True when `Creditors` holds an invoice of supplier `code` of company `coyCode` (6).
[[nodiscard]] bool supplierHasInvoices(data::Connection& conn, int coyCode, const QString& code);

// Adds (adding) or changes the supplier `values.code` of company `coyCode`. Editing writes every
// field but the code, the key, the company and the counter (4).
[[nodiscard]] SupplierRefusal storeSupplier(data::Connection& conn, int coyCode,
                                            const SupplierValues& values, bool adding);

// Deletes supplier `code` of company `coyCode` unless it has invoices (6).
[[nodiscard]] SupplierRefusal deleteSupplier(data::Connection& conn, int coyCode,
                                             const QString& code);

}  // namespace suppliers
