#pragma once
// TMatAuditRptForm: the stock report by supplier. The user picks a supplier (by code, in the
// supplier picker, or with the navigator over the company's suppliers) and which of its items to
// list, then previews or prints the report (StkRpt.h): the book form when bIsBooks. A supplier
// without items gets a message instead of a report.
//
// Calling contract: set iCoyCode and bIsBooks; ui::showModal it; destroy it. Nothing is read back.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "stock/StkRpt.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class Navigator;
class QuerySource;
class SpinEdit;
}  // namespace ui

namespace stock {

class TMatAuditRptForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TMatAuditRptForm(QWidget* owner);
  ~TMatAuditRptForm() override;

  int iCoyCode = 0;       // set by the caller: the company
  bool bIsBooks = false;  // set by the caller: the company is in book mode

  // The report the dialog's choices name, or nothing when the supplier has no item (the user was
  // told so).
  [[nodiscard]] std::unique_ptr<SupplierStockLayout> chosenReport();

 protected:
  void onActivate() override;
  void onClose() override;
  // The layout this dialog prints.
  [[nodiscard]] virtual std::unique_ptr<SupplierStockLayout> makeLayout() const;
  [[nodiscard]] virtual QString captionStart() const;

 private:
  void buildLayout();
  void supplierNavigated();
  void pickSupplier();
  void codeChanged();
  void selectionChanged();
  void previewClicked();
  void printClicked();

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};
  ui::QuerySource* suppliersSource_ = nullptr;

  QLineEdit* SuppCodeEdit_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  ui::Navigator* SuppNavigator_ = nullptr;
  QRadioButton* AllRadio_ = nullptr;
  QRadioButton* InStockRadio_ = nullptr;
  QRadioButton* FromRadio_ = nullptr;
  QLabel* FromLabel_ = nullptr;
  ui::SpinEdit* FromSpin_ = nullptr;
};

}  // namespace stock
