#pragma once
// TClientQuoteSrchForm: the quote picker. It lists every quote of the company, of every client,
// in stored order; "Number" goes to the first quote of the number typed (exactly, blanks around
// it ignored), "Date" to the first quote of the date chosen, and neither moves nor says anything
// when no quote matches. "Select" hands the chosen quote and its client back.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it; after QDialog::Accepted,
// sQuoteNo and sCliCode hold the chosen quote's number and client, both empty when the list was
// empty.

#include <QDate>
#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

class QLineEdit;

namespace ui {
class DatePicker;
}

namespace orders {

class TClientQuoteSrchForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TClientQuoteSrchForm(QWidget* owner);
  ~TClientQuoteSrchForm() override;

  int iCoyCode = 0;                    // set by the caller: the company
  QString sQuoteNo;                    // read by the caller: the chosen `QUOTENO`
  QString sCliCode;                    // read by the caller: its `CLICODE`
  QDate today = QDate::currentDate();  // the date field starts on it; tests set it

 protected:
  void openList() override;
  bool select() override;

 private:
  // Moves to the first quote of the company matching `field` = `value`; nothing when none does.
  void goToFirst(const QString& field, const QVariant& value);

  data::Query QuotesQu_{connection()};
  QLineEdit* NumberEdit_ = nullptr;
  ui::DatePicker* DatePick_ = nullptr;
};

}  // namespace orders
