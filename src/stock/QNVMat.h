#pragma once
// TMaterialsForm: the stock management window, the hub of stock. It shows the company's items one
// at a time beside a list of all of them, adds, changes and deletes an item (by the rules of
// StockRules.h), searches the list, shows the value of the stock on hand, and in book or clothing
// mode (StockKeys.h (4)) the author, publisher and edition of an item under their mode's captions.
//
// The caller creates it, sets iCoyCode, sGroup (empty) and bfrmCash, shows it modally and frees
// it; nothing is read back. Closing is refused, without a message, while adding or editing.
//
// Tables are opened at the first activation of a showing and closed at its close; when one cannot
// be opened the window says so and tries again at its next showing, leaving only Exit usable
// meanwhile. The list is the live query of the company's items in stored order; its current row
// is the item shown.

#include <QString>
#include <cstdint>
#include <optional>

#include "data/connection.h"
#include "data/table.h"
#include "stock/PubList.h"
#include "stock/StockKeys.h"
#include "stock/StockRules.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
}  // namespace ui

namespace stock {

class StockList;

class TMaterialsForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TMaterialsForm(QWidget* owner);
  ~TMaterialsForm() override;

  int iCoyCode = 0;         // set by the caller: the company
  QString sGroup;           // set empty by every caller; not used
  bool bfrmCash = false;    // set by the caller: opened from the main window or a stock order
  bool bUseScales = false;  // set at activation: the company works with scales (`USEMAT2` 1)
  int iAccess = 1;          // 1: "New stock :" is offered while editing (always so)

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void buildSideGroups();
  void openTables();
  void closeTables();
  void setModeDisplay();
  void showStockValue(const StockValue& v);
  bool findMatCode(const QString& code);
  void showItem(const QString& matCode);  // the company's item of this code, when there is one
  void reloadItems();                     // the list read again, back on the item it was on
  [[nodiscard]] bool hasItems();          // the company has a stock item
  uint32_t searchFirst(const QString& field, const QString& text);
  void searchCode();
  void searchAsTyped(const QString& field, const QString& text);
  void lineChanged();
  void groupChanged();
  void supplierChanged();
  void barCodeChanged();
  void copyBarCode();
  void loadPublishers();
  void stockLinesClicked();
  void pickLine();
  void listSelect();
  void showImage();
  void itemDetails();
  void replenish();
  void salesSettings();
  void packageItems();
  void volumeDiscounts();
  void longDescription();
  void createComponents(uint32_t recno, const QString& code, const QString& desc);
  void pickGroup();
  void pickSupplier();
  void pickPublisher();
  // The label-count window for `code` under the caption `prefix` + code, then the box unticked.
  void askLabelCount(const QString& code, const QString& prefix);
  void printA4Sheet();

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  data::Table StkCntrlTable_;  // the stock lines (`StkLine`), for the line look-up
  data::Table StckGrpTable_;   // the groups of the line last found
  data::Table CBSuppTable_;    // the company's suppliers
  bool bTablesOpen_ = false;
  bool lineFound_ = false;  // a line was found since the tables opened: the groups are its own
  StockMode mode_ = StockMode::kPlain;
  PubList pubList_;
  bool pubChanged_ = false;    // the publisher was typed or chosen while adding or editing
  StockList* list_ = nullptr;  // the items; a child of this window
  ui::RecordButtons* buttons_ = nullptr;

  // Children of this window.
  QGroupBox* MaintainGroup_ = nullptr;
  QLineEdit* BarCodeEdit_ = nullptr;
  QLabel* BarCodeDupLabel_ = nullptr;
  QLineEdit* DisburseCodeEdit_ = nullptr;
  QPushButton* CopyBarCodeButton_ = nullptr;
  QLineEdit* SuppliersCodeEdit_ = nullptr;
  QPushButton* StockLinesButton_ = nullptr;
  QPushButton* StockControlButton_ = nullptr;
  QLineEdit* LineCodeEdit_ = nullptr;
  QPushButton* LinePickButton_ = nullptr;
  QLabel* LineDescLabel_ = nullptr;
  QLineEdit* GroupEdit_ = nullptr;
  QPushButton* GroupPickButton_ = nullptr;
  QLabel* GroupDescLabel_ = nullptr;
  QLabel* DescLabel_ = nullptr;
  QLineEdit* DisburseDescriptionEdit_ = nullptr;
  QLineEdit* SuppCodeEdit_ = nullptr;
  QPushButton* SuppPickButton_ = nullptr;
  QLabel* SuppNameLabel_ = nullptr;
  QLineEdit* QuantityEdit_ = nullptr;
  QLabel* AddLabel_ = nullptr;
  QLineEdit* AddEdit_ = nullptr;
  QLineEdit* BuyPriceEdit_ = nullptr;
  QLineEdit* StockItemEdit_ = nullptr;
  QLineEdit* TradePriceEdit_ = nullptr;
  QLineEdit* RetailPriceEdit_ = nullptr;
  QLineEdit* edDist_ = nullptr;
  QLineEdit* UnitsEdit_ = nullptr;
  QLineEdit* AuthorSrchEdit_ = nullptr;
  QLabel* AuthorLabel_ = nullptr;
  QLineEdit* AuthorEdit_ = nullptr;
  QLabel* PubLabel_ = nullptr;
  QComboBox* PubEditCB_ = nullptr;
  QPushButton* PubPickButton_ = nullptr;
  QLabel* EdLabel_ = nullptr;
  QLineEdit* EdEdit_ = nullptr;
  QCheckBox* CheckBox1_ = nullptr;  // "Has been discontinued."
  QCheckBox* CheckBox2_ = nullptr;  // "Is a package"
  QPushButton* ItemDetailsButton_ = nullptr;
  struct NewPackage {
    uint32_t recno = 0;
    QString code;
    QString description;
  };
  std::optional<NewPackage> newPackage_;  // saved with "Is a package": its components come next
  QPushButton* PackageItemsButton_ = nullptr;
  QPushButton* SuppDetailsButton_ = nullptr;
  QWidget* TopBar_ = nullptr;
  QGroupBox* SearchGroup_ = nullptr;
  QLineEdit* SrchCodeEdit_ = nullptr;
  QLabel* SrchDescLabel_ = nullptr;
  QLineEdit* SrchDescEdit_ = nullptr;
  QLineEdit* SrchAltEdit_ = nullptr;
  QGroupBox* ListsGroup_ = nullptr;
  QGroupBox* SalesGroup_ = nullptr;
  QGroupBox* LabelsGroup_ = nullptr;
  QCheckBox* LabelsCheckBox_ = nullptr;     // "Set up price labels (A4)"
  std::optional<QString> labelsAfterSave_;
  bool labelNewItems_ = false;  // the last new item was saved with the box ticked  // a new item saved with it ticked: the code to queue
  QGroupBox* UtilitiesGroup_ = nullptr;
  QWidget* ItemBar_ = nullptr;
  QPushButton* RecalcButton_ = nullptr;
  QLabel* TotalValueLabel_ = nullptr;
  QLabel* TotalItemsLabel_ = nullptr;
  ui::BandedGrid* StockGrid_ = nullptr;
  ui::Navigator* StockNavigator_ = nullptr;
};

}  // namespace stock
