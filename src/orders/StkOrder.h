#pragma once
// TStockOrderForm: the supplier stock order window. It shows the company's supplier stock orders
// one at a time (every supplier's, or one supplier's) with their lines; adds orders numbered from
// the stock counter, changes, places and closes their headers, deletes lines and whole orders,
// completes an order ("Fulfilled"), finds orders through the order list, previews and e-mails the
// printed order, opens the supplier charges, payment and stock windows, and prints labels for the
// order's lines. It opens the windows that receive an order: the line editor ("Add ", "Edit "),
// the fulfilment grid ("Selected"), the pick list from sales ("From sales") and the supplier's
// invoice ("Invoice"), handing each the order as values (OrderContext.h). Every write is a rule of
// OrderRules.h; the window asks the questions and says the refusals.
//
// Calling contract: set iCoyCode, and as the caller wants sStkOrder (the order to open on) and
// sSuppCode (one supplier's orders only); disable InventoryBtn() when the stock window is open
// below; ui::showModal it; destroy it. Nothing is read back.
//
// "Exit" closes the window in any state, dropping an unsaved add or edit; a number taken by "Add"
// stays used. The window has no close box of its own.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "orders/OrderContext.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
class RecordButtons;
}  // namespace ui

namespace orders {

class OrderRows;

class TStockOrderForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TStockOrderForm(QWidget* owner);
  ~TStockOrderForm() override;

  int iCoyCode = 0;   // set by the caller: the company
  QString sStkOrder;  // set by the caller: the order to show first; empty: the first listed
  QString sSuppCode;  // set by the caller: one supplier's orders only; empty: every supplier's

  // Set at loading, for the windows opened from here.
  double dGSTPercent = 0;    // the company's `GSTPERCENT`
  bool bCoyGST = false;      // the company is registered for GST
  bool bAddGST = true;       // stock prices include GST (`USETABLE1` not 1)
  bool bGSTEnabled = false;  // the supplier shown is registered for GST
  bool bKNInst = false;      // the point-of-sale program's `KNGlobal.dbf` is in the data folder
  bool bClSh = false;        // and its `CLOTHING` is 1 for the company
  bool CBInst = false;       // the company has ledger accounts

  QDate today = QDate::currentDate();  // the date a new order takes; tests set it

  // "Inventory": the caller disables it when the stock window is already open below.
  [[nodiscard]] QPushButton* InventoryBtn() const { return InventoryBtn_; }

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  class HeaderEditor;

  void buildLayout();
  void buildGroups();
  void wire();
  void load();
  void readSettings();
  // Reads the list again; `keep` (when listed) becomes the current order.
  void loadList(uint32_t keep = 0);
  // Shows order `number` when the list holds it; false (nothing changed) when it does not.
  bool showNumber(const QString& number);
  void showOrder();
  void clearFields();
  void openLines();
  void supplierChanged();
  void clientChanged();
  void clientOrderToggled();
  void supplierLookup();
  void clientLookup();

  // The header's record editor.
  bool mayAddHeader();
  bool mayEditHeader();
  bool saveHeader(bool adding);
  bool deleteHeader();
  void applyEnabling();

  void findClicked();
  void deleteLineClicked();
  void completeClicked();
  void chargesClicked();
  void payClicked();
  void inventoryClicked();
  void printClicked();
  void emailClicked();

  // The windows that receive the order (StkOrder_receive.cpp).
  [[nodiscard]] OrderContext orderContext() const;
  // Shows the current order again after a window wrote to it, on its line at `lineRow`.
  void showAgain(int lineRow);
  void addLineClicked();
  void editLineClicked();
  void fromSalesClicked();
  void invoiceClicked();
  void selectedClicked();
  // 'Labels no barcodes' and 'Bar code labels' (StkOrder_labels.cpp).
  void labelsClicked(bool barCodes);

  data::Connection conn_;
  data::Query LinesQu_{conn_};  // the shown order's lines
  OrderRows* rows_ = nullptr;   // children of this window
  ui::QuerySource* lineSource_ = nullptr;
  std::unique_ptr<HeaderEditor> headerEditor_;
  ui::RecordButtons* buttons_ = nullptr;  // a child of this window
  bool bTablesOpen_ = false;
  std::optional<qint64> taken_;  // the number "Add" took, for the fields it blanks
  bool hasOrder_ = false;
  bool bInvoiced_ = false;
  bool supplierFound_ = true;  // the supplier code is empty or names a supplier
  QString suppEmail_;          // `EMAIL` of the supplier found

  QGroupBox* HeaderGroup_ = nullptr;
  QLineEdit* NumberEdit_ = nullptr;
  QCheckBox* ClientOrderBox_ = nullptr;
  QLabel* ClientCodeLabel_ = nullptr;
  QLineEdit* ClientCodeEdit_ = nullptr;
  QPushButton* ClientLookupBtn_ = nullptr;
  QLabel* ClientNameLabel_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QPushButton* SuppLookupBtn_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  ui::DatePicker* OrderDatePicker_ = nullptr;
  QLineEdit* ValueEdit_ = nullptr;
  QCheckBox* InvoicedBox_ = nullptr;
  QCheckBox* PlacedBox_ = nullptr;
  QCheckBox* ClosedBox_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* FindBtn_ = nullptr;
  ui::Navigator* OrderNavigator_ = nullptr;
  ui::BandedGrid* LinesGrid_ = nullptr;
  ui::Navigator* LineNavigator_ = nullptr;
  QGroupBox* DetailsGroup_ = nullptr;
  QPushButton* AddDetBtn_ = nullptr;
  QPushButton* EditDetBtn_ = nullptr;
  QPushButton* DelDetBtn_ = nullptr;
  QPushButton* FromSalesBtn_ = nullptr;
  QGroupBox* OperationsGroup_ = nullptr;
  QPushButton* ChargesBtn_ = nullptr;
  QPushButton* PayBtn_ = nullptr;
  QPushButton* InvoiceBtn_ = nullptr;
  QPushButton* EmailBtn_ = nullptr;
  QPushButton* InventoryBtn_ = nullptr;
  QPushButton* LabelsBtn_ = nullptr;
  QPushButton* BarLabelsBtn_ = nullptr;
  QGroupBox* FulfilGroup_ = nullptr;
  QPushButton* FullfilledBtn_ = nullptr;
  QPushButton* SelectedBtn_ = nullptr;
};

}  // namespace orders
