#pragma once
// The entry fields of one cash-journal line, as the cash transactions window (CBCash.h) and the
// bank transaction detail-line window (CBCshTrn.h) both lay them out: number, type, supplier,
// invoice, ledger account, narrative, date, zero rated, amount, tax and the GST lock label, with
// the look-ups behind them (account, supplier, charge) and the tax the window proposes. The
// window owns the edit state, the list and the saving; this class fills the fields from the
// list's row and reads them back as CashLineValues.
//
// Widgets are children of the window (borrowed here), named after their historical controls, so a
// test finds them by objectName. Change handlers do nothing while the window's edit state is
// filling. A supplier payment is entered through the suppliers' pickers: the supplier list fills
// the supplier, the charge picker the invoice, its account and its amount. The line editor of a
// banked line (CBCshEd.h) lays out the fields without type, supplier and invoice.

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

#include "cashbook/CashLineRules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace data {
class Connection;
class Query;
}  // namespace data

namespace ui {
class DatePicker;
class Window;
}  // namespace ui

namespace cashbook {

// What differs between the two windows.
struct CashLineCaptions {
  QString number;                    // "Number :" or "Line No. : "
  const char* numberName = "";       // the number field's control name
  QString misc;                      // the miscellaneous type: "Misc " or "Miscellaneous"
  QString notRegistered;             // after the supplier's name when it is not GST registered
  QString locked;                    // the lock label of a line counted in a filed GST return
  QString notLocked;                 //   and of any other line
  bool zeroRatedIncomeOnly = false;  // 'Zero rated' is shown for income accounts only
  bool lineOnly = false;             // no type, supplier or invoice: the account comes first
};

class CashLineFields : public QObject {
  Q_OBJECT

 public:
  // Lays the fields out on `window` from `origin`. `conn` (borrowed) must be connected whenever a
  // field changes or a line is shown.
  CashLineFields(ui::Window& window, data::Connection& conn, CashLineCaptions captions,
                 QPoint origin);

  // The company, and whether the tax is proposed (registered) at which rate.
  void setCompany(int coyCode, bool gstEnabled, double gstPercent);

  // Shows the current row of `list`, a query over `CBActTr` with every field; `number` is the
  // number the window shows (`TRANNUM` or `LINENO`). REQUIRES: `list` is not empty.
  void showLine(const data::Query& list, qint64 number);
  // Shows no line: the list is empty.
  void clearLine();
  // The blank entry of a new line numbered `number`, dated `date`; an invalid date keeps the date
  // shown.
  void clearForNew(qint64 number, const QDate& date);

  // The account names one of the company's ledger accounts.
  [[nodiscard]] bool valid() const { return valid_; }
  // The shown line is counted in a filed GST return, or is a private counterpart row.
  [[nodiscard]] bool locked() const { return locked_; }
  [[nodiscard]] bool counterpart() const { return counterpart_; }
  // The `TYPECODE` of the account last looked up ("INC", "EXP" or another).
  [[nodiscard]] const QString& accountType() const { return typeCode_; }

  // What a supplier payment still lacks ("Please select a supplier.", "Invoice not found."), or
  // nothing: a miscellaneous line, or a payment with its supplier and invoice.
  [[nodiscard]] QString missingCharge() const;

  // The fields as a line of the company; none when the tax does not read as a number. The amount
  // is 0 when it does not read as one (the save refuses it).
  [[nodiscard]] std::optional<CashLineValues> values() const;

  // Saves the fields as a line of `kind` (recno 0: a new one) and returns its record number; none
  // when refused or failed, after the window said why (`lockedText` for a line counted in a filed
  // GST return).
  std::optional<uint32_t> save(CashLineKind kind, uint32_t recno, const QString& lockedText);

  // Deletes the shown line `recno` after asking; false when refused, declined or failed, after the
  // window said why.
  bool remove(uint32_t recno);

  // The widgets, for the window's tab order, entry fields and focus (children of the window).
  QLineEdit* NumberEdit = nullptr;
  QWidget* TypeRadioGroup = nullptr;
  QRadioButton* MiscRadio = nullptr;
  QRadioButton* SuppRadio = nullptr;
  QLineEdit* SuppEdit = nullptr;
  QLineEdit* InvoiceEdit = nullptr;
  QLineEdit* AcctEdit = nullptr;
  QLineEdit* NarrativeEdit = nullptr;
  ui::DatePicker* DateTimePicker1 = nullptr;
  QCheckBox* ZeroRatedCheckBox = nullptr;
  QLineEdit* AmountEdit = nullptr;
  QLineEdit* TaxEdit = nullptr;
  QPushButton* SuppSpeedButton = nullptr;
  QPushButton* InvSpeedButton = nullptr;
  QPushButton* AcctSpeedButton = nullptr;

 signals:
  // The entry may have become valid or not.
  void validityChanged();

 private:
  void buildLayout(QPoint origin);
  void typeChanged();
  void accountChanged();
  // The tax proposed for `amount`; none while a stored line is shown.
  [[nodiscard]] std::optional<QString> proposedTax(double amount) const;
  // Looks the account up; `entering`: its description becomes the narrative.
  void lookupAccount(bool entering);
  void lookupSupplier();
  // Shows the charge the invoice field names; false when there is none.
  bool lookupCharge();
  void proposeTax();
  void pickAccount();
  void pickSupplier();
  // The charge picker: the invoice, its account and, while entering, the amount of its line.
  void pickCharge();
  [[nodiscard]] bool filling() const;

  ui::Window& window_;
  data::Connection& conn_;
  CashLineCaptions captions_;
  int coy_ = 0;
  bool gstEnabled_ = false;
  double gstPercent_ = 0;

  bool valid_ = false;
  bool gstApplies_ = false;  // the account carries GST
  bool suppGst_ = true;      // the supplier is GST registered (or there is none)
  bool locked_ = false;
  bool counterpart_ = false;
  QString typeCode_;
  QString suppCoy_;  // `SUPPCOY` of the supplier found, the charge picker's key

  QWidget* suppRow_[4] = {};  // caption, field, button, name: shown for supplier payments
  QWidget* invRow_[4] = {};
  QLabel* SuppNameLabel_ = nullptr;
  QLabel* InvoiceLabel_ = nullptr;
  QLabel* AcctNameLabel_ = nullptr;
  QLabel* GSTLabel_ = nullptr;
};

}  // namespace cashbook
