/*
 * Fills one grid with a company's suppliers from a single query that is rewritten for each
 * listing: the full list in code order, or the rows whose code or business name contains the typed
 * text. displayAll() and search() both close the query, set its text and parameters, open it and
 * hand over to showSuppliers(), which binds the grid the first time and afterwards only reloads
 * it. select() takes the code from the query's current row. iCoyNo must be set before the list
 * opens, because both statements filter by it.
 */
#include "suppliers/CBSupVu.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "data/tables/CBSupp.h"
#include "suppliers/CBAESup.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"

namespace suppliers {

namespace CBSupp = data::tables::CBSupp;

namespace {

// The columns the grid shows, the code among them: a row read is a row converted.
const QString kSelect = QStringLiteral(
    "SELECT SUPPCODE, BUSNAME, DESCR, FULLNAME, PHY_ADDR1, PHY_ADDR2, PHY_ADDR3, PHONENO, MOBNO, "
    "EMAIL, FAXNO FROM CBSUPP");

// A LIKE pattern matching `text` anywhere: the user's '%' and '_' are letters, not wildcards.
QString containsPattern(const QString& text) {
  // The backslash is doubled first because the next two steps add backslashes of their own, which
  // a later pass would double again. Typing 5%_ gives %5\%\_%, while empty text gives %%, which
  // matches every value that is not null.
  QString t = text;
  t.replace(u'\\', QStringLiteral("\\\\"));
  t.replace(u'%', QStringLiteral("\\%"));
  t.replace(u'_', QStringLiteral("\\_"));
  return u'%' + t + u'%';
}

}  // namespace

TSupplierViewForm::TSupplierViewForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("SupplierViewForm"),
                             .title = QStringLiteral("View/Select Suppliers"),
                             .size = {760, 470},
                             .grid = {8, 8, 744, 340},
                             .navigator = {8, 356},
                             .select = {"BitBtn3", QStringLiteral("Select"), {568, 430, 88, 28}},
                             .close = {"CloseBitBtn", QStringLiteral("Close"), {664, 430, 88, 28}}}) {
  auto* box = ui::makeGroup(this, nullptr, QStringLiteral(" Search "), {140, 350, 420, 72});
  ui::makeLabel(box, QStringLiteral("Search by Code :"), {10, 18, 150, 22});
  CodeSearchEdit_ = ui::makeEdit(box, "CodeSearchEdit", {164, 18, 120, 22}, CBSupp::SUPPCODE.width);
  ui::makeLabel(box, QStringLiteral("Search by Coy Name : "), {10, 44, 150, 22});
  NameSearchEdit_ = ui::makeEdit(box, "NameSearchEdit", {164, 44, 246, 22}, CBSupp::BUSNAME.width);
  auto* all =
      ui::makeButton(this, "DisplayAllBitBtn", QStringLiteral("Display all"), {568, 356, 88, 28});
  auto* suppliers =
      ui::makeButton(this, "SuppliersBitBtn", QStringLiteral("Suppliers"), {664, 356, 88, 28});
  suppliers->setToolTip(QStringLiteral("Create, or modify, supplier records"));
  grid()->setRowSelect(true);

  // Each change of text runs a new query. The two boxes do not combine: the one typed in last
  // decides the list.
  ui::on(CodeSearchEdit_, &QLineEdit::textChanged, this,
         [this] { search(CBSupp::SUPPCODE, CodeSearchEdit_->text()); });
  ui::on(NameSearchEdit_, &QLineEdit::textChanged, this,
         [this] { search(CBSupp::BUSNAME, NameSearchEdit_->text()); });
  ui::onClicked(all, this, [this] { displayAll(); });
  ui::onClicked(suppliers, this, [this] { suppliersClicked(); });
  ui::installFocusHighlight(*this);
}

void TSupplierViewForm::openList() {
  sSelCode.clear();
  displayAll();
}

// The search boxes keep their text here. Clearing them would fire their textChanged handlers and
// replace this list with a search result.
void TSupplierViewForm::displayAll() {
  SuppliersQu_.close();
  // A search leaves sSearch behind, which this statement does not name, so the old parameters go
  // before the new text is set.
  SuppliersQu_.clearParameters();
  SuppliersQu_.setSql(
      {kSelect, QStringLiteral("WHERE COYNO = :iCoyNo"), QStringLiteral("ORDER BY SUPPCODE")});
  SuppliersQu_.setInteger(QStringLiteral("iCoyNo"), iCoyNo);
  SuppliersQu_.open();
  showSuppliers();
}

// The column name is put into the text because SQL cannot take it as a parameter. The ESCAPE
// clause names the backslash that containsPattern() writes, so the two must change together.
// Blanks around the typed text are ignored.
void TSupplierViewForm::search(const QString& field, const QString& text) {
  SuppliersQu_.close();
  SuppliersQu_.clearParameters();
  // `field` is one of the two schema constants; only the user's text is a parameter.
  SuppliersQu_.setSql(
      {kSelect, QStringLiteral("WHERE COYNO = :iCoyNo"),
       QStringLiteral("AND UPPER(%1) LIKE UPPER(:sSearch) ESCAPE '\\'").arg(field)});
  SuppliersQu_.setInteger(QStringLiteral("iCoyNo"), iCoyNo);
  SuppliersQu_.setString(QStringLiteral("sSearch"), containsPattern(text.trimmed()));
  SuppliersQu_.open();
  showSuppliers();
}

void TSupplierViewForm::showSuppliers() {
  // The grid has a source only after the first showRows(), so the columns are set up once and
  // later listings just reload the rows.
  if (grid()->source()) {
    reloadRows();
    return;
  }
  showRows(SuppliersQu_, {{CBSupp::SUPPCODE, QStringLiteral("Code"), {}, 80, {}},
                          {CBSupp::BUSNAME, QStringLiteral("Company Name"), {}, 200, {}},
                          {CBSupp::DESCR, QStringLiteral("Description"), {}, 200, {}},
                          {CBSupp::FULLNAME, QStringLiteral("Contact"), {}, 150, {}},
                          {CBSupp::PHY_ADDR1, QStringLiteral("Street"), {}, 150, {}},
                          {CBSupp::PHY_ADDR2, QStringLiteral("Suburb"), {}, 110, {}},
                          {CBSupp::PHY_ADDR3, QStringLiteral("Town/City"), {}, 110, {}},
                          {CBSupp::PHONENO, QStringLiteral("Phone"), {}, 100, {}},
                          {CBSupp::MOBNO, QStringLiteral("Mobile"), {}, 100, {}},
                          {CBSupp::EMAIL, QStringLiteral("E-Mail"), {}, 160, {}},
                          {CBSupp::FAXNO, QStringLiteral("Fax"), {}, 100, {}}});
}

bool TSupplierViewForm::select() {
  sSelCode = SuppliersQu_.isEmpty() ? QString() : SuppliersQu_.asString(CBSupp::SUPPCODE);
  return true;
}

void TSupplierViewForm::suppliersClicked() {
  // No supplier key is passed on. After an update the full list is shown again, even if a search
  // was showing before.
  TAddEditSuppForm form(this);
  form.iCoyCode = iCoyNo;
  form.sSuppCoy.clear();
  ui::showModal(form);
  if (form.bUpDated) displayAll();
}

}  // namespace suppliers
