#pragma once
// What the accounts-payable layouts share: the choices of the report dialog and the texts and
// selection they derive from them.

#include <QDate>
#include <QString>

#include "common/format.h"

namespace suppliers {

// 'Charges Status' of the report dialog.
enum class ChargeStatus { kAll = 0, kUnpaid = 1, kPaid = 2 };

struct PayablesChoice {
  int iCoyCode = 0;
  ChargeStatus status = ChargeStatus::kAll;
  bool bIncDetails = true;  // 'Detail'; false: 'Summary'
  bool bUseFrom = false;    // the start date box is checked
  QDate dFromDate;
  QDate dToDate;

  // Charges are selected by due date, the date the range line names.
  [[nodiscard]] QDate from() const { return bUseFrom ? dFromDate : QDate(1900, 1, 1); }
  [[nodiscard]] QString rangeLine() const {
    return bUseFrom ? QStringLiteral("Due date between : ") + common::shortDate(dFromDate) +
                          QStringLiteral(" and ") + common::shortDate(dToDate)
                    : QStringLiteral("Due date to : ") + common::shortDate(dToDate);
  }
  // The condition on charge C for the status: a charge is paid when its balance, notes counted,
  // is nothing at cents.
  [[nodiscard]] QString statusSql() const {
    const QString balance =
        QStringLiteral("ROUND(C.AMOUNT + C.TOTDEBIT - C.AMTPAID - C.TOTCREDIT, 2)");
    switch (status) {
      case ChargeStatus::kUnpaid:
        return QStringLiteral("AND ") + balance + QStringLiteral(" <> 0");
      case ChargeStatus::kPaid:
        return QStringLiteral("AND ") + balance + QStringLiteral(" = 0");
      case ChargeStatus::kAll:
        break;
    }
    return {};
  }
};

}  // namespace suppliers
