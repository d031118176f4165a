#pragma once
// TPackageItemsForm: the components of one stock package. Each component added, edited or
// deleted moves the package's retail and trade prices with it (ItemDetailRules.h). It starts
// adding when the package has no components.
//
// The caller creates it, sets iCoyCode, sMatCode and the caption ("Maintain package: " + the
// description), shows it modally and reads bHasComponents.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace stock {

class TPackageItemsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TPackageItemsForm(QWidget* owner);
  ~TPackageItemsForm() override;

  int iCoyCode = 0;
  QString sMatCode;             // the package's `MATCODE`
  bool bHasComponents = false;  // out: the package has a component when the window closes

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  enum class Mode { kBrowsing, kAdding, kEditing };

  void getPackageItems(uint32_t recno);
  [[nodiscard]] uint32_t currentRecno() const;
  void setControls();
  void initFields();
  void displayFields();
  bool getStockItem(const QString& code);
  void codeChanged();
  void unitsChanged();
  void pickCode();
  void addClicked();
  void editClicked();
  void saveClicked();
  void deleteClicked();

  data::Connection conn_;
  data::Query PackageQu_{conn_};
  ui::QuerySource* source_ = nullptr;
  Mode mode_ = Mode::kBrowsing;
  bool open_ = false;
  bool displaying_ = false;
  double dMatPrice = 1;  // unit retail and trade of the component's item last found
  double dTradeprice = 1;

  ui::BandedGrid* PackageGrid_ = nullptr;
  ui::Navigator* PackageNavigator_ = nullptr;
  QGroupBox* ComponentGroup_ = nullptr;
  QLineEdit* CodeEdit_ = nullptr;
  QPushButton* CodePickButton_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QLineEdit* NoItemsEdit_ = nullptr;
  QLineEdit* SaleEdit_ = nullptr;
  QLineEdit* TradeEdit_ = nullptr;
  QPushButton* AddButton_ = nullptr;
  QPushButton* EditButton_ = nullptr;
  QPushButton* SaveButton_ = nullptr;
  QPushButton* CancelButton_ = nullptr;
  QPushButton* DeleteButton_ = nullptr;
  QPushButton* ExitButton_ = nullptr;
};

}  // namespace stock
