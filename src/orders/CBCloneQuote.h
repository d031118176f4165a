#pragma once
// TCloneQuoteForm: the dialog that turns the quote shown in the quote window into the invoice of
// the same number (QuoteClone.h): the billing and due dates, the invoice's description and whether
// the quote's line texts go with it. "Clone" writes the invoice whole or not at all and closes;
// a refusal or failure is said and the dialog stays open; "Cancel" writes nothing.
//
// Calling contract: set sQuoNum, sInvNum, sCoyCode and sCliCode, the caption and the description
// (setDescription), ui::showModal it (Accepted: the invoice was made), destroy it.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace orders {

class TCloneQuoteForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCloneQuoteForm(QWidget* owner);
  ~TCloneQuoteForm() override;

  QString sQuoNum;                     // set by the caller: the quote number ("QUO-2209")
  QString sInvNum;                     // set by the caller: the invoice number ("2209")
  QString sCoyCode;                    // set by the caller: the company, in decimal
  QString sCliCode;                    // set by the caller: the quote's client
  QDate today = QDate::currentDate();  // the dates offered count from it; tests set it

  void setDescription(const QString& text);

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void cloneClicked();

  data::Connection conn_;
  QCheckBox* TextBox_ = nullptr;
  ui::DatePicker* BillingDate_ = nullptr;
  ui::DatePicker* DueDate_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QPushButton* CloneBtn_ = nullptr;
  QPushButton* CancelBtn_ = nullptr;
};

}  // namespace orders
