#pragma once
// TMaterialsPriceUpdateForm: a new price list applied to the stock file. Each product line finds
// its item by the stock code its load gave it and changes its prices; with "Create new items"
// ticked, products not in the stock file are added for the supplier chosen. The run (ListRun.h)
// changes every item of the list or, when it fails or is cancelled, none.
//
// Calling contract: the stock window creates it, sets iCoyCode and bFrmCash, shows it through
// ui::showModal and destroys it; nothing is read back. Each "Update" needs a fresh "Get List".
// Closing is refused while an update runs.

#include <QString>

#include "pricelists/PriceListForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ui {
class BandedGrid;
}

namespace pricelists {

class ListSource;

class TMaterialsPriceUpdateForm : public PriceListForm {
  Q_OBJECT

 public:
  explicit TMaterialsPriceUpdateForm(QWidget* owner);

 protected:
  void onActivate() override;
  void onClose() override;
  void runEnded(const ListRun& run) override;
  void runStepped(const ListRun& run) override;
  void invoiceLineMoved() override;

 private:
  void buildLayout();
  [[nodiscard]] const ListSource* chosenSource() const;
  void sourceChosen();
  void newItemsToggled(bool on);
  void showSupplierFields(bool on);
  void supplierChanged();
  void pickSupplier();
  void getList();
  void update();

  bool bCanCont = true;   // the run may start: no new items, or a supplier of the company for them
  QString lastSupplier_;  // the supplier last found: what "Create new items" offers
  const ListSource* runSource_ = nullptr;  // of the run going or last ended

  // Children of this window.
  QComboBox* ComboBox1_ = nullptr;  // the hardware list
  QComboBox* ComboBox2_ = nullptr;  // the publishers' list
  QCheckBox* GSTCheckBox_ = nullptr;
  QCheckBox* NewItemsCheckBox_ = nullptr;
  QGroupBox* VoltarosBox_ = nullptr;
  QLineEdit* MultiplierEdit_ = nullptr;
  QLabel* InvLineLabel_ = nullptr;
  ui::BandedGrid* InvLinesGrid_ = nullptr;
  QLabel* SuppLabel_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QPushButton* SuppPickButton_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QPushButton* GetListButton_ = nullptr;
  QPushButton* UpdateButton_ = nullptr;
  QPushButton* ExitButton_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QGroupBox* ImportBox_ = nullptr;  // the own export's columns
  QCheckBox* LinesGroupsCheckBox_ = nullptr;
  QCheckBox* DistPriceCheckBox_ = nullptr;
};

}  // namespace pricelists
