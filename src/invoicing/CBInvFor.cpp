/*
 * Shows and saves the currency and exchange rate of one invoice. setInvoice names the invoice, the
 * first activation loads what is stored, and saveClicked checks the rate before setInvoiceCurrency
 * writes it. A position in the currency box is also the position in currencies(), and both loading
 * and saving depend on that.
 */
#include "invoicing/CBInvFor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/error.h"
#include "invoicing/InvoiceCurrency.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace invoicing {

// The connection is kept by reference and is neither opened nor closed here, so it must be open
// when the window is shown and must outlive it.
TForeignCurrenyForm::TForeignCurrenyForm(QWidget* owner, data::Connection& conn)
    : ui::Window(owner), conn_(conn) {
  setObjectName(QStringLiteral("ForeignCurrenyForm"));
  setWindowTitle(QStringLiteral("Foreign currency"));
  resize(360, 150);
  ui::makeLabel(this, QStringLiteral("Select currency"), {16, 14, 200, 20});
  CurrencyBox_ = new QComboBox(this);
  CurrencyBox_->setObjectName(QStringLiteral("CurrencyBox"));
  CurrencyBox_->setGeometry(16, 36, 200, 24);
  // Entries are added in list order without sorting; sorting the box would save the wrong code.
  for (const Currency& c : currencies()) CurrencyBox_->addItem(QString::fromUtf16(c.caption));
  ui::makeLabel(this, QStringLiteral("Exchange rate (from NZD) :"), {16, 72, 170, 22});
  RateEdit_ = ui::makeEdit(this, "RateEdit", {190, 72, 100, 22});
  RateEdit_->setAlignment(Qt::AlignRight);
  QPushButton* save = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {176, 110, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {266, 110, 84, 28});
  setCancelButton(cancel);
  ui::chainTabOrder({CurrencyBox_, RateEdit_, save, cancel});
  ui::onClicked(save, this, [this] { saveClicked(); });
  ui::onClicked(cancel, this, [this] { reject(); });
}

// Clearing shown_ makes the next activation load the new invoice instead of keeping the previous
// one on screen.
void TForeignCurrenyForm::setInvoice(int coyCode, const QString& cliCode,
                                     const QString& invoiceNo) {
  coyCode_ = coyCode;
  cliCode_ = cliCode.trimmed();
  invoiceNo_ = invoiceNo.trimmed();
  shown_ = false;
}

// Filled once: the window activates again when a message over it closes, and what the user
// chose then stays.
void TForeignCurrenyForm::onActivate() {
  if (shown_) return;
  shown_ = true;
  const InvoiceCurrency stored =
      readInvoiceCurrency(conn_, coyCode_, cliCode_, invoiceNo_).value_or(InvoiceCurrency());
  // An invoice without a stored currency, or one that could not be read, starts at the first entry
  // with a rate of 0.00.
  if (stored.code.isEmpty()) {
    CurrencyBox_->setCurrentIndex(0);
    RateEdit_->setText(QStringLiteral("0.00"));
    CurrencyBox_->setFocus();
    return;
  }
  // A code the list does not hold (written by another program) shows no entry and is kept.
  int index = -1;
  const auto list = currencies();
  for (int i = 0; i < int(list.size()); ++i)
    if (stored.code == QString::fromUtf16(list[size_t(i)].code)) index = i;
  // An index of -1 clears the selection, which saveClicked later recognises.
  CurrencyBox_->setCurrentIndex(index);
  // Rates are kept to four decimals: shown so, they are saved back unchanged.
  RateEdit_->setText(common::formatFloat(u"0.00##", stored.rate));
  RateEdit_->setFocus();
}

void TForeignCurrenyForm::saveClicked() {
  const QString text = RateEdit_->text().trimmed();
  // An empty field counts as 0, while text that is not a number gives no value and is refused
  // below.
  const std::optional<double> rate = text.isEmpty() ? 0.0 : common::readNumber(text);
  if (!rate || *rate < 0) {
    ui::refuse(this, QStringLiteral("Please enter the exchange rate as a number, or 0 to remove "
                                    "the currency."));
    RateEdit_->setFocus();
    return;
  }
  const int index = CurrencyBox_->currentIndex();
  // With nothing selected no code is passed, which is different from passing an empty one: the
  // stored code is then kept.
  const std::optional<QString> code =
      index < 0 ? std::nullopt
                : std::optional<QString>(QString::fromUtf16(currencies()[size_t(index)].code));
  CurrencyRefusal refusal;
  try {
    refusal = setInvoiceCurrency(conn_, coyCode_, cliCode_, invoiceNo_, code, *rate);
  } catch (const data::Error& e) {
    ui::error(this, QStringLiteral("Could not save the currency: ") + e.message());
    return;
  }
  // A rate that is too large can be corrected, so the window stays open; a vanished invoice leaves
  // nothing to edit, so it closes as cancelled.
  switch (refusal) {
    case CurrencyRefusal::kNone:
      accept();
      return;
    case CurrencyRefusal::kBadRate:
      ui::refuse(this, QStringLiteral("The exchange rate is too large."));
      RateEdit_->setFocus();
      return;
    case CurrencyRefusal::kNotFound:
      ui::refuse(this, QStringLiteral("This invoice no longer exists."));
      reject();
      return;
  }
}

}  // namespace invoicing
