#include "ui/amount_tax.h"

#include <QLineEdit>

#include "common/format.h"
#include "common/number_text.h"
#include "ui/guard.h"

namespace ui {

QString taxText(double tax) { return common::formatFloat(u"0.00", tax); }

void proposeTax(const QLineEdit& amount, QLineEdit& tax, const TaxProposal& propose) {
  const auto value = common::readNumber(amount.text().trimmed());
  if (!value) {
    tax.clear();
    return;
  }
  if (const auto text = propose(*value)) tax.setText(*text);
}

void followAmount(QLineEdit& amount, QLineEdit& tax, TaxProposal propose) {
  QLineEdit* taxField = &tax;
  on(&amount, &QLineEdit::textChanged, taxField,
     [&amount, taxField, propose = std::move(propose)] { proposeTax(amount, *taxField, propose); });
}

}  // namespace ui
