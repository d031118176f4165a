/*
 * Builds the controls the stock-item pickers share, turns their state into item selections and
 * decides whether the current row may be handed back. A typed search goes through runItems() into
 * the shared row source, while refresh() and descEmptied() leave it to the derived window what to
 * list. openList() attaches that source to the grid and navigator but runs no selection itself;
 * onClose() empties it before the base window closes. makeItemPicker() picks the concrete window
 * from the company's data.
 */
#include "stock/ItemPicker.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/link_key.h"
#include "data/company.h"
#include "data/query.h"
#include "data/tables/Materials.h"
#include "stock/AllMatList.h"
#include "stock/DisList.h"
#include "stock/QNVImage.h"
#include "ui/factories.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/navigator.h"

namespace stock {

namespace Materials = data::tables::Materials;

ItemPicker::ItemPicker(QWidget* owner, const ui::ListLayout& layout, QString question)
    : ui::ListWindow(owner, layout), question_(std::move(question)) {
  items_ = new ItemRows(connection(), this);
  // A row whose record can no longer be read gives an invalid value, and toInt() makes that 0, so
  // it is painted as inactive too.
  grid()->setInactiveRows([](const ui::GridSource& s, int row) {
    return s.value(row, Materials::MATACTIVE).toInt() == 0;
  });
}

void ItemPicker::buildOrderAndSearch(const QRect& orderPlace, const QRect& descPlace) {
  QGroupBox* order = ui::makeGroup(this, "OrderGroup", QStringLiteral("Order"), orderPlace);
  ByCodeRadio_ = ui::makeRadio(order, "ByCodeRadio", QStringLiteral("By stock code"),
                               {10, 22, orderPlace.width() - 20, 22});
  ByDescRadio_ = ui::makeRadio(order, "ByDescRadio", QStringLiteral("By description"),
                               {10, 46, orderPlace.width() - 20, 22});
  ByBarRadio_ = ui::makeRadio(order, "ByBarRadio", QStringLiteral("By bar code"),
                              {10, 70, orderPlace.width() - 20, 22});
  ByCodeRadio_->setChecked(true);
  for (QRadioButton* r : {ByCodeRadio_, ByDescRadio_, ByBarRadio_})
    ui::on(r, &QRadioButton::toggled, this, [this](bool on) {
      // One click toggles two buttons, the old one off and the new one on; reacting only to the
      // one going on runs the list once.
      if (on && isShowing()) refresh();
    });
  ui::makeLabel(this, QStringLiteral("Search description :"),
                {descPlace.x(), descPlace.y(), 130, descPlace.height()});
  SrchDescEdit_ = ui::makeEdit(this, "SrchDescEdit",
                               descPlace.adjusted(134, 0, 0, 0), Materials::MATDESC.width);
  ui::on(SrchDescEdit_, &QLineEdit::textChanged, this, [this] { descChanged(); });
}

void ItemPicker::buildImageButton(const QRect& place) {
  QPushButton* b = ui::makeButton(this, "ImageButton", QStringLiteral("Image"), place);
  ui::onClicked(b, this, [this] {
    if (items_->isEmpty()) return;
    const QString code = items_->item(Materials::MATCODE).toString();
    showItemImage(this, connection().folder(), code,
                  common::joinKey({code, QString::number(iCoyCode)}));
  });
}

void ItemPicker::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Stock list for:  ") + (company ? company->busName : QString()));
  CodeHolder.clear();
  grid()->setSource(items_, columns_);
  navigator()->setSource(items_);
  {
    // Going back to stock code must not call refresh() while the list is still being set up. The
    // button that loses the check still signals, but with false, which its handler ignores.
    const QSignalBlocker quiet(ByCodeRadio_);
    ByCodeRadio_->setChecked(true);
  }
}

void ItemPicker::onClose() {
  items_->close();
  ui::ListWindow::onClose();
}

QString ItemPicker::orderField() const {
  if (ByDescRadio_->isChecked()) return Materials::MATDESC;
  if (ByBarRadio_->isChecked()) return Materials::BARCODE;
  return Materials::MATCODE;
}

void ItemPicker::runItems(ItemSelection sel) {
  // Overwrites whatever company the selection carried, so a derived window cannot list another
  // company's items by mistake.
  sel.coyCode = iCoyCode;
  items_->load(sel);
}

void ItemPicker::descChanged() {
  if (!isShowing()) return;
  const QString text = SrchDescEdit_->text().trimmed();
  // Blanks alone count as an emptied search. Other text matches anywhere in the description:
  // typing "coat" gives the pattern "%coat%".
  if (text.isEmpty()) {
    descEmptied();
    return;
  }
  runItems({.likeField = Materials::MATDESC,
            .likePattern = u'%' + text + u'%',
            .orderBy = {orderField()}});
}

// Returns false before CodeHolder is touched when the list is empty or the question is answered
// no, so it keeps the empty value from openList().
bool ItemPicker::select() {
  if (items_->isEmpty()) {
    ui::beep();
    return false;
  }
  if (items_->item(Materials::MATACTIVE).toInt() == 0) {
    ui::beep();
    if (!ui::askYesNo(this, question_)) return false;
  }
  CodeHolder = items_->item(Materials::MATCODE).toString();
  return true;
}

std::unique_ptr<ItemPicker> makeItemPicker(QWidget* owner, data::Connection& conn, int coyCode) {
  data::Query lines(conn);
  // Only whether a line exists matters, so one record is enough.
  lines.setSql({QStringLiteral("SELECT RECNO FROM STKLINE WHERE COYCODE = :iCoyCode LIMIT 1")});
  lines.setInteger(QStringLiteral("iCoyCode"), coyCode);
  lines.open();
  std::unique_ptr<ItemPicker> picker;
  if (lines.isEmpty())
    picker = std::make_unique<TListMatCodesForm>(owner);
  else
    picker = std::make_unique<TListDisCodesForm>(owner);
  picker->iCoyCode = coyCode;
  return picker;
}

}  // namespace stock
