/*
 * Joins suppliers, invoices and notes in one query and hands the rows to the base list window with
 * the columns to show. The constructor settles the layout and hides the select button; openList
 * relies on iCoyCode being set by then.
 */
#include "suppliers/CBNLst.h"

#include <QPushButton>

#include "data/tables/CBNotes.h"
#include "data/tables/CBSupp.h"
#include "data/tables/Creditors.h"

namespace suppliers {

namespace CBNotes = data::tables::CBNotes;
namespace CBSupp = data::tables::CBSupp;
namespace Creditors = data::tables::Creditors;

TCrDrNotesListForm::TCrDrNotesListForm(QWidget* owner)
    : ui::ListWindow(owner, {.geometrySection = QStringLiteral("CrDrNotesListForm"),
                             .title = QStringLiteral("List of credit and debit notes."),
                             .size = {820, 420},
                             .grid = {8, 8, 804, 330},
                             .navigator = {8, 346},
                             .select = {"SelectBitBtn", QStringLiteral("Select"), {0, 0, 0, 0}},
                             .close = {"ExitBitBtn", QStringLiteral("Exit"), {724, 382, 88, 28}},
                             .closeIsDefault = true}) {
  selectButton()->hide();  // a list to look at
  grid()->setRowSelect(true);
}

void TCrDrNotesListForm::openList() {
  // Closed first so that the list can be opened again with a new statement.
  NotesQu_.close();
  // Only the supplier is tested against the company; notes follow by supplier key and invoices by
  // invoice key. Both are inner joins, so a note without a matching supplier or invoice does not
  // appear. DESC is quoted because it is an SQL keyword.
  NotesQu_.setSql({QStringLiteral("SELECT S.SUPPCODE AS SUPPCODE, S.BUSNAME AS BUSNAME,"),
                   QStringLiteral("       C.INVOICENO AS INVOICENO, N.CRDR AS CRDR,"),
                   QStringLiteral("       N.CRDRAMOUNT AS CRDRAMOUNT, N.GSTAMT AS GSTAMT,"),
                   QStringLiteral("       N.CRDR_DATE AS CRDR_DATE, N.\"DESC\" AS \"DESC\""),
                   QStringLiteral("FROM CBSUPP S, CREDITORS C, CBNOTES N"),
                   QStringLiteral("WHERE S.COYNO = :iCoyCode AND N.SUPPCOY = S.SUPPCOY"),
                   QStringLiteral("  AND N.INVCODECOY = C.INVSUPCOY"),
                   QStringLiteral("ORDER BY S.SUPPCODE")});
  NotesQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  NotesQu_.open();
  // The columns find their values by field name, which is why the query gives each result an
  // alias.
  showRows(NotesQu_,
           {{CBSupp::SUPPCODE, QStringLiteral("Supplier Code"), {}, 90, {}},
            {CBSupp::BUSNAME, QStringLiteral("Company"), {}, 150, {}},
            {Creditors::INVOICENO, QStringLiteral("Invoice No."), {}, 90, {}},
            {CBNotes::CRDR, QStringLiteral("Cr/Dr"), {}, 45, {}},
            {CBNotes::CRDRAMOUNT, QStringLiteral("Amount"), QStringLiteral("0.00"), 80, {}},
            {CBNotes::GSTAMT, QStringLiteral("Tax"), QStringLiteral("0.00"), 70, {}},
            {CBNotes::CRDR_DATE, QStringLiteral("Date"), {}, 80, {}},
            {CBNotes::DESC, QStringLiteral("Description"), {}, 180, {}}});
}

}  // namespace suppliers
