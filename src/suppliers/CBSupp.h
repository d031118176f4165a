#pragma once
// TCBSupplierForm: the supplier control centre. Lists the company's suppliers, shows the selected
// supplier's invoices, cheques and payments, refunds and notes, sums them for a date range and
// for the time before it, and opens the supplier windows. It writes no table.
//
// Calling contract: set iCoyCode, ui::showModal it. Nothing is read back; the caller computes its
// figures again.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace suppliers {

// The hub's ten figures: the range D1..D2 ("current") and the time before D1 ("earlier").
struct SupplierTotals {
  double refunds = 0, cheques = 0, invoices = 0, notes = 0;
  double prevRefunds = 0, prevCheques = 0, prevInvoices = 0, prevNotes = 0;
  [[nodiscard]] double toPay() const;   // invoices - (refunds + cheques) + notes, at cents
  [[nodiscard]] double unpaid() const;  // the same of the earlier figures
};

class TCBSupplierForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TCBSupplierForm(QWidget* owner);
  ~TCBSupplierForm() override;

  int iCoyCode = 0;  // set by the caller: the company

  // The figures shown, as computed for the selected supplier and the range.
  [[nodiscard]] const SupplierTotals& totals() const { return totals_; }

 protected:
  void onShow() override;
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void openSuppliers(const QString& keepKey = {});
  void showSupplier();
  void openDetails();
  void chequesClicked();
  void calculateTotals();
  void search(QLineEdit* box, const QString& field);
  [[nodiscard]] bool hasSupplier() const;
  [[nodiscard]] QString suppCode() const;

  void maintainClicked();
  void invoicesClicked(const QString& invoiceNo = {});
  void refundsClicked();
  void crDrClicked();
  void listInvoicesClicked();
  void listSuppliersClicked();

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};
  data::Query InvoicesQu_{conn_};
  data::Query ChequesQu_{conn_};
  data::Query RefundsQu_{conn_};
  data::Query NotesQu_{conn_};
  ui::QuerySource* suppSource_ = nullptr;  // children of this window
  ui::QuerySource* invSource_ = nullptr;
  ui::QuerySource* chqSource_ = nullptr;
  ui::QuerySource* refSource_ = nullptr;
  ui::QuerySource* noteSource_ = nullptr;

  bool tablesOpen_ = false;
  QString busName_;
  QString suppCoy_;  // the selected supplier's key
  SupplierTotals totals_;

  ui::BandedGrid* SuppGrid_ = nullptr;
  ui::Navigator* SuppNavigator_ = nullptr;
  QLabel* SelSuppLabel_ = nullptr;
  QLineEdit* CodeSearchEdit_ = nullptr;
  QLineEdit* NameSearchEdit_ = nullptr;
  QLineEdit* PhoneSearchEdit_ = nullptr;
  ui::BandedGrid* InvGrid_ = nullptr;
  ui::BandedGrid* ChqGrid_ = nullptr;
  ui::BandedGrid* RefundGrid_ = nullptr;
  ui::BandedGrid* NotesGrid_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QLabel* figures_[10] = {};  // current refunds, cheques, invoices, notes, to pay; then earlier
};

}  // namespace suppliers
