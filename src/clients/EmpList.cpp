/*
 * Sets up the shared picker for TIMCODE: the constructor only hands JobCostingPicker a layout and
 * a query, and adds no behaviour. The rows are limited by company alone, with no test of whether
 * they are active.
 */
#include "clients/EmpList.h"

#include "data/tables/Timcode.h"

namespace clients {

namespace Timcode = data::tables::Timcode;

// SELECT * supplies EMPCODE and EMPFULLNA, which codeField and the columns name; a narrower list
// must keep both.
TEmpListForm::TEmpListForm(QWidget* owner)
    : JobCostingPicker(
          owner,
          {.geometrySection = QStringLiteral("EmpListForm"),
           .size = {480, 400},
           .grid = {8, 8, 464, 310},
           .navigator = {8, 326},
           .select = {"SelectButton", QStringLiteral("&Select"), {288, 362, 88, 28}},
           .close = {"ExitButton", QStringLiteral("E&xit"), {384, 362, 88, 28}}},
          {.file = QStringLiteral("TimCode.dbf"),
           .sql = {QStringLiteral("SELECT * FROM TIMCODE"),
                   QStringLiteral("WHERE COYCODE =:iCoyCode")},
           .codeField = Timcode::EMPCODE,
           .columns = {{Timcode::EMPCODE, QStringLiteral("Code"), {}, 100, {}},
                       {Timcode::EMPFULLNA, QStringLiteral("Name"), {}, 320, {}}},
           .titleStart = QStringLiteral("List/select employees and vehicles for :")}) {}

}  // namespace clients
