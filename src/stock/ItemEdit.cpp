/*
 * Lets the user enter or change the values of one piece of a stock item. start fills the boxes
 * from a PieceValues, and save reads them back into values_ and closes the window with result 1;
 * Cancel closes it with 2 and leaves values_ alone. No table is read or written here.
 */
#include "stock/ItemEdit.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/format.h"
#include "common/number_text.h"
#include "data/tables/StkItems.h"
#include "ui/date_picker.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"

namespace stock {

namespace StkItems = data::tables::StkItems;

TEditItemsForm::TEditItemsForm(QWidget* owner) : ui::Window(owner) {
  setObjectName(QStringLiteral("EditItemsForm"));
  resize(460, 250);
  // Rows lie 30 apart from 12 down: row 5 starts at 162 and ends at 184, clear of the buttons at
  // 200.
  auto row = [](int i) { return 12 + i * 30; };
  // `w` is the size of the box on screen, `width` that of the table column behind a text box; the
  // number boxes pass 0.
  auto box = [&](int i, const char* caption, const char* name, int w, int width) {
    ui::makeLabel(this, QString::fromLatin1(caption), {10, row(i), 120, 22});
    return ui::makeEdit(this, name, {134, row(i), w, 22}, width);
  };
  DescEdit_ = box(0, "Description :", "DescEdit", 310, StkItems::ITEMDESC.width);
  SaleEdit_ = box(1, "Retail Price : ", "SaleEdit", 100, 0);
  BuyEdit_ = box(2, "Buy Price :", "BuyEdit", 100, 0);
  BarCodeEdit_ = box(3, "Item Code : ", "BarCodeEdit", 200, StkItems::BARCODE.width);
  ui::makeLabel(this, QStringLiteral("Purchased :"), {10, row(4), 120, 22});
  DateTimePicker1_ = new ui::DatePicker(this);
  DateTimePicker1_->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1_->setGeometry(134, row(4), 110, 22);
  ui::installFocusHighlight(*this);
  // Made after the highlight: the stock level keeps its own colours.
  edItemStkd_ = box(5, "Stock level :", "edItemStkd", 80, 0);
  QPushButton* save =
      ui::makeButton(this, "SaveButton", QStringLiteral("Save"), {134, 200, 84, 28});
  QPushButton* cancel =
      ui::makeButton(this, "CancelButton", QStringLiteral("Cancel "), {224, 200, 84, 28});
  setCancelButton(cancel);
  // Inside the constructor `save` is the button, so the method has to be called through `this`.
  ui::onClicked(save, this, [this] { this->save(); });
  ui::onClicked(cancel, this, [this] { done(2); });
  ui::chainTabOrder(
      {DescEdit_, SaleEdit_, BuyEdit_, BarCodeEdit_, DateTimePicker1_, edItemStkd_, save, cancel});
}

void TEditItemsForm::start(const QString& caption, const PieceValues& v, bool adding) {
  setWindowTitle(caption);
  DescEdit_->setText(v.description);
  // Shown with two decimals, and save reads the box, so a price with more decimals is saved as
  // shown.
  SaleEdit_->setText(common::formatFloat(u"0.00", v.retail));
  BuyEdit_->setText(common::formatFloat(u"0.00", v.buy));
  BarCodeEdit_->setText(v.itemCode);
  DateTimePicker1_->setDate(v.purchased);
  // A new piece starts at level 1, whatever v.stockLevel holds.
  edItemStkd_->setText(adding ? QStringLiteral("1") : common::formatFloat(u"0.00", v.stockLevel));
}

void TEditItemsForm::onActivate() { DescEdit_->setFocus(); }

void TEditItemsForm::save() {
  // A box that does not read as a number takes the focus; nothing is saved.
  double* targets[] = {&values_.retail, &values_.buy, &values_.stockLevel};
  // Must keep the order of `targets`, as the loop pairs them by index. Each number is stored as
  // soon as it reads, so values_ is complete only once done(1) is reached.
  QLineEdit* boxes[] = {SaleEdit_, BuyEdit_, edItemStkd_};
  for (int i = 0; i < 3; ++i) {
    const auto n = ui::readNumberField(this, *boxes[i]);
    if (!n) return;
    *targets[i] = *n;
  }
  values_.description = DescEdit_->text();
  values_.itemCode = BarCodeEdit_->text();
  values_.purchased = DateTimePicker1_->date();
  done(1);
}

}  // namespace stock
