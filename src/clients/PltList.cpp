/*
 * Sets up the shared job-costing picker for plant: the constructor hands JobCostingPicker a window
 * layout and a table description, and adds no behaviour of its own.
 */
#include "clients/PltList.h"

#include "data/tables/QNVPLANT.h"

namespace clients {

namespace QNVPLANT = data::tables::QNVPLANT;

// The statement leaves :iCoyCode open, so it must be bound before the query opens. The columns
// take 140 + 320 = 460 of the grid's 504 pixels.
TPlantListForm::TPlantListForm(QWidget* owner)
    : JobCostingPicker(
          owner,
          {.geometrySection = QStringLiteral("PlantListForm"),
           .size = {520, 400},
           .grid = {8, 8, 504, 310},
           .navigator = {8, 326},
           .select = {"SelectButton", QStringLiteral("&Select"), {328, 362, 88, 28}},
           .close = {"ExitButton", QStringLiteral("E&xit"), {424, 362, 88, 28}}},
          {.file = QStringLiteral("QNVPlant.dbf"),
           .sql = {QStringLiteral("SELECT * FROM QNVPLANT"),
                   QStringLiteral("WHERE COYCODE =:iCoyCode"), QStringLiteral("ORDER BY PLTCODE")},
           .codeField = QNVPLANT::PLTCODE,
           .columns = {{QNVPLANT::PLTCODE, QStringLiteral("Code"), {}, 140, {}},
                       {QNVPLANT::PLTDESC, QStringLiteral("Name"), {}, 320, {}}},
           .titleStart = QStringLiteral("List/select plant for :")}) {}

}  // namespace clients
