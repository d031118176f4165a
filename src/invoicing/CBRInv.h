#pragma once
// TRecInvoiceForm: the recurring-invoice run. It lists the company's recurring invoices due today
// and, on "Run selected", makes the next invoice of the selected one (runRecurringInvoice,
// RecurInvoiceRules.h), then prints or previews it. "Set up new invoice" opens the set-up window
// (CBRecInvSetup.h).
//
// Calling contract: create it with the caller as owner, set sCoyCode, show it through
// ui::showModal, destroy it.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace invoicing {

struct RecurRunResult;

class TRecInvoiceForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TRecInvoiceForm(QWidget* owner);
  ~TRecInvoiceForm() override;

  QString sCoyCode;       // set by the caller: the company number as text
  bool bTranRun = false;  // the last run made its invoice and moved its schedule on

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void runQuery();
  void checkClient();
  void runClicked();
  void setupClicked();
  void tellFailure(const RecurRunResult& r);
  void printInvoice(const QString& invoiceNo, const QString& cliCode);

  data::Connection conn_;
  data::Query RecInvQu_{conn_};
  ui::QuerySource* source_ = nullptr;  // a child of this window
  int coy_ = 0;

  QLabel* ClientLabel_ = nullptr;
  ui::BandedGrid* RecInvDBGrid_ = nullptr;
  ui::Navigator* RecInvNavigator_ = nullptr;
  QPushButton* RunBitBtn_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
  QPushButton* SetupBitBtn_ = nullptr;
  QCheckBox* NotesCheckBox_ = nullptr;
  QCheckBox* LetterheadCheckBox_ = nullptr;
  QCheckBox* PaySlipCheckBox_ = nullptr;
  QCheckBox* PreviewCheckBox_ = nullptr;
};

}  // namespace invoicing
