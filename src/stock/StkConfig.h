#pragma once
// TStockConfigForm: the stock configuration window. It keeps the company's one configuration row
// (stock key, description, last bar code, last stock order, last sales slip, book mode) and the
// company's customer numbers at its suppliers, by the rules of StockConfigRules.h. One panel at a
// time is edited. Book mode shows in the stock windows the next time they open.
//
// The caller creates it, sets iCoyCode, shows it modally and frees it; nothing is read back.
// It has no close box, and closes only while browsing.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Navigator;
class QuerySource;
class RecordButtons;
}  // namespace ui

namespace stock {

class TStockConfigForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TStockConfigForm(QWidget* owner);
  ~TStockConfigForm() override;

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  class ConfigEditor;
  class CustEditor;
  enum class Part { kNone, kConfig, kCust };

  void buildLayout();
  void openConfig();
  void openNumbers(uint32_t recno);
  void showConfig();
  void showNumber();
  void supplierChanged();
  void pickSupplier();
  void applyEnabling();

  bool mayEditConfig();
  bool saveConfig();
  bool deleteConfig();
  bool mayAddNumber();
  bool mayEditNumber();
  bool saveNumber(bool adding);
  bool deleteNumber();

  data::Connection conn_;
  data::Query ConfigQu_{conn_};   // the company's configuration: its first row
  data::Query NumbersQu_{conn_};  // the company's customer numbers, stored order
  data::Query SuppQu_{conn_};     // the supplier named in the number shown
  ui::QuerySource* numberSource_ = nullptr;
  std::unique_ptr<ConfigEditor> configEditor_;
  std::unique_ptr<CustEditor> custEditor_;
  Part part_ = Part::kNone;
  bool numberAdding_ = false;  // "Edit" with no number to edit adds one
  QString busName_;
  bool open_ = false;

  // Children of this window.
  QGroupBox* ConfigPanel_ = nullptr;
  QLineEdit* KeyEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* LastBarEdit_ = nullptr;
  QLineEdit* LastOrderEdit_ = nullptr;
  QLineEdit* LastSlipEdit_ = nullptr;
  QCheckBox* BookCheckBox_ = nullptr;
  ui::RecordButtons* configButtons_ = nullptr;
  QGroupBox* CustPanel_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QPushButton* SuppPickButton_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QLineEdit* CustNumEdit_ = nullptr;
  ui::Navigator* CustNavigator_ = nullptr;
  ui::RecordButtons* custButtons_ = nullptr;
};

}  // namespace stock
