#pragma once
// stock::ItemPicker: what the two stock-item pickers share. Both list the company's items (a
// lazy list, ItemRows.h) in the order chosen ("By stock code", "By description", "By bar code"),
// search descriptions as the user types, paint discontinued items yellow, and hand one item's
// code back, asking first when it is discontinued.
//
// Calling contract (the same for every picker, so a caller may use either): set iCoyCode, enable
// or disable SelectButton as the caller can take an item, ui::showModal it, and when bSelected is
// true read CodeHolder, the chosen `MATCODE`. "Exit" hands back nothing; a disabled Select, or
// Select on an empty list, never chooses.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "stock/ItemRows.h"
#include "ui/list_window.h"

class QLineEdit;
class QRadioButton;

namespace data {
class Connection;
}

namespace stock {

class ItemPicker : public ui::ListWindow {
  Q_OBJECT

 public:
  int iCoyCode = 0;  // set by the caller: the company
  QPushButton* const SelectButton = selectButton();

 protected:
  // `question` is asked before a discontinued item is chosen.
  ItemPicker(QWidget* owner, const ui::ListLayout& layout, QString question);

  // Runs the list again as the window's own boxes ask.
  virtual void refresh() = 0;
  // The description search was emptied.
  virtual void descEmptied() = 0;

  void openList() override;
  bool select() override;
  void onClose() override;

  // The field of the order chosen.
  [[nodiscard]] QString orderField() const;
  // Lists the company's items that `sel` keeps (its company set here).
  void runItems(ItemSelection sel);
  // Makes the order radio buttons in a group at `place`, and the description search box.
  void buildOrderAndSearch(const QRect& orderPlace, const QRect& descPlace);
  // Makes the 'Image' button, which shows the picture of the item under the cursor.
  void buildImageButton(const QRect& place);

  [[nodiscard]] ItemRows& items() const { return *items_; }
  void setColumns(std::vector<ui::GridColumn> columns) { columns_ = std::move(columns); }
  [[nodiscard]] QLineEdit* descSearch() const { return SrchDescEdit_; }

 private:
  void descChanged();

  QString question_;
  std::vector<ui::GridColumn> columns_;
  ItemRows* items_ = nullptr;
  QRadioButton* ByCodeRadio_ = nullptr;
  QRadioButton* ByDescRadio_ = nullptr;
  QRadioButton* ByBarRadio_ = nullptr;
  QLineEdit* SrchDescEdit_ = nullptr;
};

// The picker a company's items are chosen from: the flat list while the company has no stock line,
// the list by line and group otherwise; its iCoyCode set.
[[nodiscard]] std::unique_ptr<ItemPicker> makeItemPicker(QWidget* owner, data::Connection& conn,
                                                         int coyCode);

}  // namespace stock
