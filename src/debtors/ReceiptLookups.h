#pragma once
// What a receipt entry looks up as its fields change: the payee, the client's invoice with its
// debtor row, the invoice's job, the supplier's charge and the account. Used by the receipts
// window (CBPay) and the deposit window (src/banking/CBClPay), which show the answers each in its
// own way. Values only: nothing here touches a window.

#include <QString>
#include <optional>

#include "data/connection.h"

namespace debtors {

// The key an invoice or charge is found by for a payee of the company (INVCLICOY, INVCLILNK,
// INVSUPCOY).
[[nodiscard]] QString receiptKey(const QString& invoice, const QString& payee, int coyCode);

struct PayeeFound {
  QString name;          // trimmed
  bool mayBill = true;   // a client's CANBILL
  bool open = true;      // a client's OPEN
};
// A client (or, `supplier`, a supplier) of the company by code.
[[nodiscard]] std::optional<PayeeFound> findPayee(data::Connection& conn, int coyCode,
                                                  bool supplier, const QString& code);

struct InvoiceFound {
  QString desc;  // trimmed
  bool zeroRated = false;
  bool hasJob = false;  // CLIJOBCOY is set
  QString clientCoy, jobNo;
};
[[nodiscard]] std::optional<InvoiceFound> findClientInvoice(data::Connection& conn,
                                                            const QString& key);

// The amount due proposed from the invoice's debtor row (proposedDue); nullopt without one.
[[nodiscard]] std::optional<double> findDebtorDue(data::Connection& conn, const QString& key);

struct JobFound {
  QString jobNo, link, desc;  // trimmed
};
[[nodiscard]] std::optional<JobFound> findJob(data::Connection& conn, const QString& clientCoy,
                                              const QString& jobNo);

struct ChargeFound {
  QString desc;  // trimmed
  double due = 0;  // proposedChargeDue
};
[[nodiscard]] std::optional<ChargeFound> findCharge(data::Connection& conn, const QString& key);

struct AccountFound {
  QString descr;  // trimmed
  bool gst = false;
  qint64 domestic = 0, allocPer = 0;
};
[[nodiscard]] std::optional<AccountFound> findAccount(data::Connection& conn, int coyCode,
                                                      const QString& code);

}  // namespace debtors
