#pragma once
// TClientOrderForm: the client order window. It shows the company's client orders (or one
// client's) one at a time with their lines; adds orders numbered from the order counter the
// supplier orders share, changes, places and closes them, adds, changes and deletes lines with
// the units provided moving the stock, deletes whole orders, finds orders through the order list,
// previews and e-mails the printed order, opens the stock window and makes the client invoice of
// an order. Every write is a rule of ClientOrderRules.h; the window says the refusals.
//
// Calling contract: set iCoyCode, and as the caller wants sCliCode (one client's orders) and
// sStkOrder (the order to open on); disable BitBtn7() ("Inventory") when the stock window is open
// below; ui::showModal it; destroy it. Nothing is read back. "Exit" closes it in any state,
// dropping what is unsaved.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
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

class TClientOrderForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TClientOrderForm(QWidget* owner);
  ~TClientOrderForm() override;

  int iCoyCode = 0;   // set by the caller: the company
  QString sCliCode;   // set by the caller: one client's orders only; empty: every client's
  QString sStkOrder;  // set by the caller: the order to show first; empty: the first listed

  // The company's GST settings, read at loading, for the invoice window.
  bool bGSTEnabled = false;
  bool bGSTInclusive = false;
  bool bAddTax = false;
  double dGSTPercent = 0;

  QDate today = QDate::currentDate();  // tests set it

  [[nodiscard]] QPushButton* BitBtn7() const { return InventoryBtn_; }

 protected:
  void onActivate() override;
  bool canClose() override { return true; }
  void onClose() override;

 private:
  class HeaderEditor;
  class LineEditor;
  enum class Part { kNone, kHeader, kLine };

  void buildLayout();
  void wire();
  void load();
  void loadList(uint32_t keep = 0);
  bool showNumber(const QString& number);
  void showOrder();
  void clearOrderFields();
  void openLines();
  void showLine();
  void clearLineFields();
  void clientChanged();
  void stockCodeChanged();
  void quantityChanged();
  void providedChanged();
  void applyEnabling();

  bool mayAddHeader();
  bool mayEditHeader();
  bool saveHeader(bool adding);
  bool deleteHeader();
  bool mayAddLine();
  bool mayEditLine();
  bool saveLine(bool adding);
  bool deleteLine();

  void searchClicked();
  void clientLookup();
  void stockLookup();
  void printClicked();
  void emailClicked();
  void inventoryClicked();
  void invoiceClicked();

  data::Connection conn_;
  data::Query LinesQu_{conn_};
  OrderRows* rows_ = nullptr;
  ui::QuerySource* lineSource_ = nullptr;
  std::unique_ptr<HeaderEditor> headerEditor_;
  std::unique_ptr<LineEditor> lineEditor_;
  ui::RecordButtons* orderButtons_ = nullptr;
  ui::RecordButtons* lineButtons_ = nullptr;
  Part part_ = Part::kNone;
  bool bTablesOpen_ = false;
  bool hasOrder_ = false;
  bool bInvoiced_ = false;
  std::optional<qint64> taken_;
  double dOldNoProv_ = 0;
  QString email_;

  QGroupBox* OrderGroup_ = nullptr;
  QLineEdit* OrdNoEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  ui::DatePicker* DateTimePicker2_ = nullptr;
  QLineEdit* CliCodeEdit_ = nullptr;
  QPushButton* CliSearchBtn_ = nullptr;
  QLabel* Label16_ = nullptr;
  QPlainTextEdit* Memo1_ = nullptr;
  QLineEdit* OrdValueEdit_ = nullptr;
  QCheckBox* CheckBox2_ = nullptr;  // "Placed"
  QCheckBox* CheckBox1_ = nullptr;  // "Closed"
  QCheckBox* CheckBox3_ = nullptr;  // "Invoiced "
  QGroupBox* DetailsGroup_ = nullptr;
  QLineEdit* StkCodeEdit_ = nullptr;
  QPushButton* StkSearchBtn_ = nullptr;
  QLineEdit* StkDescEdit_ = nullptr;
  QLineEdit* NoOrderedEdit_ = nullptr;
  QLineEdit* RetailEdit_ = nullptr;
  QLineEdit* TotalEdit_ = nullptr;
  QLineEdit* NoProvEdit_ = nullptr;
  QLineEdit* CurrAmtEdit_ = nullptr;
  QLineEdit* TotalProvEdit_ = nullptr;
  ui::Navigator* OrderNavigator_ = nullptr;
  QPushButton* SearchBtn_ = nullptr;
  ui::BandedGrid* LinesGrid_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* EmailBtn_ = nullptr;
  QPushButton* InventoryBtn_ = nullptr;
  QPushButton* InvoiceBtn_ = nullptr;
};

}  // namespace orders
