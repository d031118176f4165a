#pragma once
// TLoadpricesForm: the first load of a company's stock file from a price list. The user picks the
// source, the list file ("Get List"), the supplier, the invoice line and the source's options,
// and presses "Load"; the run (ListRun.h) adds one stock item per product line, all of them or,
// when it fails or is cancelled, none.
//
// Calling contract: the stock window creates it only while the company has no stock item, sets
// iCoyCode and bFrmCash, shows it through ui::showModal and destroys it; nothing is read back.
// Each "Load" needs a fresh "Get List". Closing is refused while a load runs.

#include <QString>

#include "data/query.h"
#include "pricelists/ListSource.h"
#include "pricelists/PriceListForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace pricelists {

class ListSource;

class TLoadpricesForm : public PriceListForm {
  Q_OBJECT

 public:
  explicit TLoadpricesForm(QWidget* owner);
  ~TLoadpricesForm() override;

 protected:
  void onActivate() override;
  void onClose() override;
  void runEnded(const ListRun& run) override;
  void runStepped(const ListRun& run) override;

 private:
  void buildLayout();
  void buildOptionBoxes();
  [[nodiscard]] const ListSource* chosenSource() const;
  void sourceChosen();
  void supplierChanged();
  void pickSupplier();
  void showSupplierFields(bool on);
  void divisionChosen();
  void lineChanged();
  void pickLine();
  void showGroup();
  void getList();
  [[nodiscard]] RunOptions runOptions() const;
  void showLayout();
  void load();
  void loadZarn();

  data::Query LinesQu_;   // the company's stock lines, by `STKCOY`
  data::Query GroupsQu_;  // the groups of the line found
  ui::QuerySource* groupsSource_ = nullptr;
  bool bHasSupp = false;
  QString currentLine_;  // the stock line last found: the default of the line field
  const ListSource* runSource_ = nullptr;  // of the run going or last ended

  // Children of this window.
  QLabel* SourceLabel_ = nullptr;
  QComboBox* ComboBox1_ = nullptr;  // the hardware list
  QComboBox* ComboBox2_ = nullptr;  // the publishers' list
  QLabel* SuppLabel_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QPushButton* SuppPickButton_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QLabel* InvLineLabel_ = nullptr;
  ui::BandedGrid* InvLinesGrid_ = nullptr;
  QLabel* InvLineHelp_ = nullptr;
  QCheckBox* GSTCheckBox_ = nullptr;
  QGroupBox* HaldensBox_ = nullptr;
  QRadioButton* CreateLinesRadio_ = nullptr;
  QRadioButton* IgnoreLinesRadio_ = nullptr;
  QGroupBox* KorimartBox_ = nullptr;
  QGroupBox* DivisionGroup_ = nullptr;
  QGroupBox* PluvoLinesGroup_ = nullptr;
  QRadioButton* CreatePluvoLinesRadio_ = nullptr;
  QRadioButton* IgnorePluvoLinesRadio_ = nullptr;
  QGroupBox* VoltarosBox_ = nullptr;
  QLineEdit* MultiplierEdit_ = nullptr;
  QLabel* LookupProgressLabel_ = nullptr;
  QLabel* ListProgressLabel_ = nullptr;
  QRadioButton* ByLineRadio_ = nullptr;
  QRadioButton* EntireListRadio_ = nullptr;
  QGroupBox* LineGroupBox_ = nullptr;
  QLineEdit* StkLineEdit_ = nullptr;
  QLabel* StkLineDescLabel_ = nullptr;
  ui::Navigator* GroupNavigator_ = nullptr;
  QLabel* GroupDescLabel_ = nullptr;
  QGroupBox* ImportBox_ = nullptr;  // the own export's lines and groups
  QCheckBox* LinesGroupsCheckBox_ = nullptr;
  QCheckBox* DistPriceCheckBox_ = nullptr;
  QGroupBox* NameLineBox_ = nullptr;  // MYOB and Balvo: a line from the category name
  QCheckBox* NameLineCheckBox_ = nullptr;
  QPushButton* GetListButton_ = nullptr;
  QPushButton* LoadButton_ = nullptr;
  QPushButton* ExitButton_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QLabel* LayoutLabel_ = nullptr;  // the chosen source's line layout
};

}  // namespace pricelists
