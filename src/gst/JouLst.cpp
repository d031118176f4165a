/*
 * Lists the journal accounts of company iCoyCode with their balances and returns the code of the
 * chosen row in sCode; openList fills the grid from JournalQu_, and select reads the current row
 * of that same query.
 */
#include "gst/JouLst.h"

#include "data/company.h"
#include "data/tables/CBJournal.h"

namespace gst {

namespace CBJournal = data::tables::CBJournal;

TJournalListForm::TJournalListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("JournalListForm"),
                      .size = {520, 380},
                      .grid = {8, 8, 504, 290},
                      .navigator = {8, 306},
                      .select = {"SelectBitBtn", QStringLiteral("Select"), {328, 340, 88, 28}},
                      .close = {"ExitBitBtn", QStringLiteral("Exit"), {424, 340, 88, 28}}}) {
  setBorderIcons(0);
}

// iCoyCode must be set by now, as both the title and the query use it. The query is a member, so
// it is closed before it gets its SQL again.
void TJournalListForm::openList() {
  const auto company = data::readCompany(connection(), iCoyCode);
  setWindowTitle(QStringLiteral("Journal accounts listing for :  ") +
                 (company ? company->busName : QString()));
  JournalQu_.close();
  JournalQu_.setSql({QStringLiteral("SELECT * FROM CBJOURNAL WHERE COYCODE =:iCoyCode")});
  JournalQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  JournalQu_.open();
  showRows(JournalQu_,
           {{CBJournal::JCODE, QStringLiteral("Code"), {}, 140, {}},
            {CBJournal::JDESC, QStringLiteral("Description"), {}, 240, {}},
            {CBJournal::JCURRBAL, QStringLiteral("Current Bal."), QStringLiteral("0.00"), 90, {}}});
}

// An empty list has no row to read, so it reports false and leaves sCode as it was.
bool TJournalListForm::select() {
  if (JournalQu_.isEmpty()) return false;
  sCode = JournalQu_.asString(CBJournal::JCODE).trimmed();
  return true;
}

}  // namespace gst
