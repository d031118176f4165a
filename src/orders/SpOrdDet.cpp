/*
 * Runs the window that adds or changes one line of a supplier order. The caller sets the order and
 * line first; on activation the fields are filled blank or from the stored line. Typing a code
 * looks the item up and fills its price and description, and editing the numbers recalculates the
 * total, which is kept in a member as well as shown. A flag marks fills made by the code itself so
 * they do not set off recalculation. Saving reads the number fields again, hands all values to the
 * order rules and closes the window only on success.
 */
#include "orders/SpOrdDet.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "common/format.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/Materials.h"
#include "data/tables/OrdDetail.h"
#include "orders/OrderRules.h"
#include "stock/ItemPicker.h"
#include "stock/ItemsPrompt.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/number_field.h"

namespace orders {

namespace Materials = data::tables::Materials;
namespace OrdDetail = data::tables::OrdDetail;

namespace {

const QString kSaveFailed = QStringLiteral("Save did not succeed.  Try again.");

QString money(double v) { return ui::moneyText(v); }

// The start of a number a user is still typing, neither a number nor a mistake yet.
bool unfinished(const QString& text) {
  // A user typing "-5" or ".5" passes through these texts. Without this test the first key would
  // already bring up the error message.
  const QString t = text.trimmed();
  return t == u"-" || t == u"." || t == u"-.";
}

// Yellow, as the order window shows the figures a user does not type.
QLineEdit* readOnlyField(QWidget* parent, const char* name, const QRect& r) {
  QLineEdit* e = ui::makeEdit(parent, name, r);
  e->setReadOnly(true);
  // Keeps the field out of both tabbing and clicking, so the cursor goes only to fields that can
  // be typed in.
  e->setFocusPolicy(Qt::NoFocus);
  e->setStyleSheet(QStringLiteral("background: yellow"));
  return e;
}

}  // namespace

TSuppOrderDetailForm::TSuppOrderDetailForm(QWidget* owner) : ui::Window(owner) {
  buildLayout();
  wire();
}

TSuppOrderDetailForm::~TSuppOrderDetailForm() = default;

void TSuppOrderDetailForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SuppOrderDetailForm"));
  resize(560, 420);
  DetailsGroup_ =
      ui::makeGroup(this, "DetailsGroup", QStringLiteral("  Order Details  "), {8, 8, 544, 360});
  QGroupBox* g = DetailsGroup_;
  constexpr int kLabel = 190, kRow = 28;
  int y = 24;
  // Takes y by reference, so each call labels the row being laid out at that moment.
  auto label = [&](const QString& text) { ui::makeLabel(g, text, {12, y, kLabel - 16, 22}); };
  label(QStringLiteral("Stock Code :"));
  StockCodeEdit_ = ui::makeEdit(g, "StockCodeEdit", {kLabel, y, 180, 22}, OrdDetail::STOCKNO.width);
  LookupBtn_ = ui::makeLookupButton(g, "LookupBtn", {kLabel + 184, y, 26, 22});
  LookupBtn_->setText(QStringLiteral("..."));
  y += kRow;
  label(QStringLiteral("Description :"));
  DescEdit_ = ui::makeEdit(g, "DescEdit", {kLabel, y, 340, 22}, Materials::MATDESC.width);
  y += kRow;
  label(QStringLiteral("Supplier stock Code : "));
  SuppStockCodeEdit_ =
      ui::makeEdit(g, "SuppStockCodeEdit", {kLabel, y, 120, 22}, Materials::BUSCODE.width);
  y += kRow;
  label(QStringLiteral("Number Ordered :"));
  NoOrderedEdit_ = ui::makeEdit(g, "NoOrderedEdit", {kLabel, y, 100, 22});
  y += kRow;
  label(QStringLiteral("Number Provided :"));
  NoProvidedEdit_ = ui::makeEdit(g, "NoProvidedEdit", {kLabel, y, 100, 22});
  NoProvidedEdit_->setToolTip(QStringLiteral("Enter new amount of items provided"));
  ui::makeLabel(g, QStringLiteral("Total provided :"), {kLabel + 116, y, 110, 22});
  TotalProvidedEdit_ = readOnlyField(g, "TotalProvidedEdit", {kLabel + 228, y, 100, 22});
  y += kRow;
  label(QStringLiteral("Buy price per unit :"));
  BuyPriceEdit_ = ui::makeEdit(g, "BuyPriceEdit", {kLabel, y, 100, 22});
  AddGstBox_ = ui::makeCheckBox(g, "AddGstBox", QStringLiteral("Add G.S.T. to buy price"),
                                {kLabel + 116, y, 200, 22});
  y += kRow;
  label(QStringLiteral("Total :"));
  TotalEdit_ = readOnlyField(g, "TotalEdit", {kLabel, y, 100, 22});
  ui::makeLabel(g, QStringLiteral("Current amount :"), {kLabel + 116, y, 110, 22});
  CurrentAmountEdit_ = readOnlyField(g, "CurrentAmountEdit", {kLabel + 228, y, 100, 22});
  y += kRow;
  RetailLabel_ = ui::makeLabel(g, QStringLiteral("Retail price per unit : "),
                               {12, y, kLabel - 16, 22}, "RetailLabel");
  RetailEdit_ = ui::makeEdit(g, "RetailEdit", {kLabel, y, 100, 22});
  y += kRow + 6;
  StockLevelLabel_ = ui::makeLabel(g, QString(), {12, y, 300, 22}, "StockLevelLabel");
  y += kRow;
  ZeroNegativeBox_ = ui::makeCheckBox(
      g, "ZeroNegativeBox", QStringLiteral("Zero negative stock level and add balance (if any)"),
      {12, y, 420, 22});
  // Hidden until lookUp finds an item whose stock is below zero.
  ZeroNegativeBox_->setVisible(false);

  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save "), {360, 380, 90, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {460, 380, 90, 28});
  setCancelButton(CancelBtn_);
  setExitButton(CancelBtn_);
  // The lookup button and the yellow fields are left out, so tabbing runs through the entries
  // only.
  ui::chainTabOrder({StockCodeEdit_, DescEdit_, SuppStockCodeEdit_, NoOrderedEdit_, NoProvidedEdit_,
                     BuyPriceEdit_, AddGstBox_, RetailEdit_, ZeroNegativeBox_, SaveBtn_,
                     CancelBtn_});
  ui::installFocusHighlight(*this);
}

// The edits are wired to textEdited, which Qt sends for typing and not for setText, so filling
// them by code starts no handler. A check box's toggled signal does come from setChecked, hence
// the filling_ test there.
void TSuppOrderDetailForm::wire() {
  ui::on(StockCodeEdit_, &QLineEdit::textEdited, this, [this] { codeEdited(); });
  ui::on(NoOrderedEdit_, &QLineEdit::textEdited, this, [this] { orderedEdited(); });
  ui::on(BuyPriceEdit_, &QLineEdit::textEdited, this, [this] { priceEdited(); });
  ui::on(NoProvidedEdit_, &QLineEdit::textEdited, this, [this] { providedEdited(); });
  ui::on(AddGstBox_, &QCheckBox::toggled, this, [this] {
    if (!filling_) recalcTotal();
  });
  ui::onClicked(LookupBtn_, this, [this] { lookupClicked(); });
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { done(QDialog::Rejected); });
}

// Only stores the values; nothing is read until onActivate, so this has to be called before the
// window is shown.
void TSuppOrderDetailForm::setOrder(const OrderContext& order, uint32_t lineRecno) {
  order_ = order;
  lineRecno_ = lineRecno;
}

// --- opening ------------------------------------------------------------------------------------

void TSuppOrderDetailForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  if (adding())
    showBlank();
  else
    showLine();
  updateSave();
}

void TSuppOrderDetailForm::onClose() { conn_.disconnect(); }

void TSuppOrderDetailForm::showBlank() {
  // Without the flag, ticking the box on the next line could recalculate from fields not yet
  // cleared.
  filling_ = true;
  AddGstBox_->setChecked(true);
  StockCodeEdit_->clear();
  DescEdit_->clear();
  SuppStockCodeEdit_->clear();
  NoOrderedEdit_->setText(QStringLiteral("0"));
  BuyPriceEdit_->setText(money(0));
  TotalEdit_->setText(money(0));
  NoProvidedEdit_->setText(QStringLiteral("0"));
  CurrentAmountEdit_->setText(QStringLiteral("0"));
  RetailEdit_->setText(money(0));
  TotalProvidedEdit_->setText(money(0));
  StockLevelLabel_->clear();
  filling_ = false;
  // A zero total also makes saveClicked refuse until a price and a number have been entered.
  total_ = 0;
  oldProvided_ = 0;
  StockCodeEdit_->setFocus();
}

void TSuppOrderDetailForm::showLine() {
  data::Query line(conn_);
  line.setSql({QStringLiteral("SELECT * FROM ORDDETAIL WHERE RECNO = :iRecno")});
  line.setInteger(QStringLiteral("iRecno"), lineRecno_);
  line.open();
  // A line that is no longer stored leaves the window blank.
  if (line.isEmpty()) return showBlank();
  filling_ = true;
  // The box starts clear, so a recalculation takes the stored buy price as it stands and adds no
  // GST to it.
  AddGstBox_->setChecked(false);
  RetailLabel_->setText(order_.pricesIncludeGst
                            ? QStringLiteral("Unit retail price (incl G.S.T.):")
                            : QStringLiteral("Unit retail price (excl G.S.T.):"));
  StockCodeEdit_->setText(line.asString(OrdDetail::STOCKNO).trimmed());
  filling_ = false;
  // Has to run before the stored values are filled in, because it puts the item's current
  // description and prices into the same fields. A line bought at 4.00 whose item now lists 5.00
  // must show 4.00 again. The stock level and the supplier's code come from this lookup and stay.
  lookUp();
  filling_ = true;
  DescEdit_->setText(line.asString(OrdDetail::LINEDESC).trimmed());
  NoOrderedEdit_->setText(money(line.asFloat(OrdDetail::LINEUNITS)));
  BuyPriceEdit_->setText(money(line.asFloat(OrdDetail::UNITCHAR)));
  total_ = line.asFloat(OrdDetail::LINEAMT);
  TotalEdit_->setText(money(total_));
  // The base to which newly provided units are added; the entry field itself starts at 0 for an
  // existing line.
  oldProvided_ = line.asFloat(OrdDetail::ORDPROV);
  TotalProvidedEdit_->setText(money(oldProvided_));
  // In an order line, NETAMT carries the retail price per unit, not an amount for the line.
  RetailEdit_->setText(money(line.asFloat(OrdDetail::NETAMT)));
  NoProvidedEdit_->setText(money(0));
  CurrentAmountEdit_->setText(money(0));
  filling_ = false;
}

// --- the item -----------------------------------------------------------------------------------

void TSuppOrderDetailForm::codeEdited() {
  if (!filling_) lookUp();
}

void TSuppOrderDetailForm::lookUp() {
  // Everything that depends on the previous code is cleared first, so a refusal or a ticked box
  // from one item does not carry over to the next.
  item_.reset();
  otherSupplier_ = false;
  ZeroNegativeBox_->setChecked(false);
  ZeroNegativeBox_->setVisible(false);
  const QString code = StockCodeEdit_->text().trimmed();
  if (code.isEmpty()) return updateSave();
  item_ = findOrderItem(conn_, iCoyCode, code);
  // The caller's flag is remembered and put back instead of simply being cleared, so a lookup made
  // during a fill does not end that fill early.
  const bool fill = filling_;
  filling_ = true;
  // An unknown code is no error: it is described as a new item and can still be saved.
  if (!item_) {
    DescEdit_->setText(QStringLiteral("New stock item."));
    StockLevelLabel_->clear();
    filling_ = fill;
    return updateSave();
  }
  DescEdit_->setText(item_->desc);
  BuyPriceEdit_->setText(money(item_->buyPrice));
  RetailEdit_->setText(money(item_->retail));
  SuppStockCodeEdit_->setText(item_->busCode);
  filling_ = fill;
  if (item_->suppCode != order_.suppCode.trimmed()) {
    // This holds Save disabled until another lookup clears it. The level is shown as 0, not as the
    // item's real stock.
    otherSupplier_ = true;
    StockLevelLabel_->setText(QStringLiteral("Current stock level: ") + money(0));
    ui::refuse(this, QStringLiteral("This item is not for the selected supplier."));
  } else {
    StockLevelLabel_->setText(QStringLiteral("Current stock level: ") + money(item_->inStock));
    const bool negative = item_->inStock < 0;
    ZeroNegativeBox_->setVisible(negative);
    // Ticked by default when stock is negative; the user can still clear it before saving.
    ZeroNegativeBox_->setChecked(negative);
    // Pieces are offered only for a new line, so opening a stored one does not ask again. The item
    // must also be active and have pieces, and the order must be a clothing order.
    if (adding() && item_->active && order_.clothing && item_->hasItems) {
      const stock::PieceChosen piece = stock::promptForPiece(this, iCoyCode, item_->matCode,
                                                             item_->desc, QStringLiteral("ORDER"));
      // Zero means no piece was taken, and the item's own description and price stay.
      if (piece.noItems != 0) {
        filling_ = true;
        DescEdit_->setText(piece.itemDesc);
        RetailEdit_->setText(money(piece.salesValue));
        NoOrderedEdit_->setText(money(piece.noItems));
        filling_ = fill;
      }
    }
  }
  // A warning only; a discontinued item does not disable Save.
  if (!item_->active) ui::refuse(this, QStringLiteral("This item has been discontinued!"));
  // Needed because the price was put in by setText, which does not trigger priceEdited.
  if (!filling_) recalcTotal();
  updateSave();
}

void TSuppOrderDetailForm::lookupClicked() {
  const std::unique_ptr<stock::ItemPicker> picker = stock::makeItemPicker(this, conn_, iCoyCode);
  picker->SelectButton->setEnabled(true);
  if (ui::showModal(*picker) != QDialog::Accepted || !picker->bSelected) return;
  StockCodeEdit_->setText(picker->CodeHolder.trimmed());
  // Called directly, since setting the text by code does not count as an edit.
  lookUp();
}

// --- the numbers --------------------------------------------------------------------------------

bool TSuppOrderDetailForm::recalcTotal() {
  const QString orderedText = NoOrderedEdit_->text().trimmed();
  const QString priceText = BuyPriceEdit_->text().trimmed();
  const auto ordered = common::readNumber(orderedText);
  const auto price = common::readNumber(priceText);
  // An empty field counts as 0, so it is valid; only text that cannot be read as a number fails.
  numbersOk_ = (orderedText.isEmpty() || ordered) && (priceText.isEmpty() || price);
  // On a bad number the last good total stays on display, and updateSave below turns Save off.
  if (numbersOk_) {
    total_ = orderLineTotal(ordered.value_or(0), price.value_or(0), order_.lineGstRate(),
                            AddGstBox_->isChecked());
    TotalEdit_->setText(money(total_));
    showCurrentAmount();
  }
  updateSave();
  return numbersOk_;
}

void TSuppOrderDetailForm::orderedEdited() {
  // Returns before any recalculation, so the total and the Save button stay as they were until the
  // next key.
  if (unfinished(NoOrderedEdit_->text())) return;
  if (!recalcTotal())
    ui::showMessage(this, QStringLiteral("Please enter both the number ordered and unit cost."));
}

void TSuppOrderDetailForm::priceEdited() {
  if (unfinished(BuyPriceEdit_->text())) return;
  if (!recalcTotal())
    ui::showMessage(this, QStringLiteral("Please enter both the number ordered and unit cost."));
}

void TSuppOrderDetailForm::providedEdited() {
  const QString text = NoProvidedEdit_->text().trimmed();
  // An empty entry means nothing is provided now: the display returns to the units provided
  // earlier and the current amount to 0.
  if (text.isEmpty()) {
    TotalProvidedEdit_->setText(money(oldProvided_));
    CurrentAmountEdit_->setText(money(0));
    return;
  }
  showCurrentAmount();
}

// The units provided in all, and what they cost at the buy price shown.
void TSuppOrderDetailForm::showCurrentAmount() {
  const QString text = NoProvidedEdit_->text().trimmed();
  const auto now = common::readNumber(text);
  if (text.isEmpty() || !now) return;  // a text that is no number is said at the save
  // With 4 units provided earlier and 2 entered now at 5.00, the total provided is 6 and the
  // current amount 30.00, so earlier units are included in the cost.
  const double total = oldProvided_ + *now;
  TotalProvidedEdit_->setText(money(total));
  const double price = common::readNumber(BuyPriceEdit_->text()).value_or(0);
  CurrentAmountEdit_->setText(money(total * price));
}

void TSuppOrderDetailForm::updateSave() {
  // numbersOk_ covers only the number ordered and the buy price; the other two number fields are
  // checked when Save is clicked.
  SaveBtn_->setEnabled(!StockCodeEdit_->text().trimmed().isEmpty() && !otherSupplier_ &&
                       numbersOk_);
}

// --- saving -------------------------------------------------------------------------------------

void TSuppOrderDetailForm::saveClicked() {
  // Each number field is read whole; one that is no number is named and nothing is written.
  struct NumberField {
    QLineEdit* edit;
    const char* caption;
    double* value;
  };
  OrderLineValues v;
  // Ties each field to the value it fills, so the loop checks and stores in one step and stops at
  // the first field that cannot be read. The number provided is the new units alone, without those
  // provided earlier.
  const NumberField fields[] = {{NoOrderedEdit_, "Number Ordered", &v.ordered},
                                {NoProvidedEdit_, "Number Provided", &v.providedNow},
                                {BuyPriceEdit_, "Buy price per unit", &v.buyPrice},
                                {RetailEdit_, "Retail price per unit", &v.retail}};
  for (const NumberField& f : fields) {
    const QString text = f.edit->text().trimmed();
    const auto n = common::readNumber(text);
    if (!text.isEmpty() && !n) {
      (void)ui::readNumberField(this, *f.edit, QLatin1String(f.caption));
      return;
    }
    *f.value = n.value_or(0);
  }
  // Tests the total kept by the last recalculation, rounded, so a fraction of a cent counts as
  // zero.
  if (common::roundCents(total_) == 0) {
    ui::showMessage(this, QStringLiteral("Please enter a buy price."));
    return;
  }
  v.headerRecno = order_.headerRecno;
  // Record 0 asks saveOrderLine for a new line.
  v.lineRecno = adding() ? 0 : lineRecno_;
  v.stockCode = StockCodeEdit_->text();
  v.desc = DescEdit_->text();
  v.busCode = SuppStockCodeEdit_->text();
  v.total = total_;
  v.addGst = AddGstBox_->isChecked();
  v.gstRate = order_.lineGstRate();
  // isHidden looks at the box itself, whereas isVisible would also depend on the window around it.
  // A box that was not offered cannot ask for the stock to be zeroed.
  v.zeroNegative = !ZeroNegativeBox_->isHidden() && ZeroNegativeBox_->isChecked();
  v.pricesIncludeGst = order_.pricesIncludeGst;
  LineSaveOutcome out;
  // A table fault leaves the window open with its entries, so the user can try again.
  try {
    out = saveOrderLine(conn_, iCoyCode, v);
  } catch (const data::Error&) {
    ui::refuse(this, kSaveFailed);
    return;
  }
  // Only a save without refusal closes the window; each other result explains itself and leaves
  // the entries to be corrected.
  switch (out.refusal) {
    case OrderRefusal::kNone:
      done(QDialog::Accepted);
      return;
    case OrderRefusal::kNoTotal:
      ui::showMessage(this, QStringLiteral("Please enter a buy price."));
      return;
    case OrderRefusal::kNoCode:
      ui::refuse(this, QStringLiteral("Please enter a stock code."));
      return;
    case OrderRefusal::kOtherSupplier:
      ui::refuse(this, QStringLiteral("This item is not for the selected supplier."));
      return;
    case OrderRefusal::kPlaced:
      ui::refuse(this, QStringLiteral("Cannot add to order.  It has been placed."));
      return;
    case OrderRefusal::kClosed:
      ui::refuse(this, QStringLiteral("Cannot add to order.  It has been closed."));
      return;
    // Refusals without a wording of their own here are shown as a failed save.
    default:
      ui::refuse(this, kSaveFailed);
      return;
  }
}

}  // namespace orders
