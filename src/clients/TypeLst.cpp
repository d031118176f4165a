#include "clients/TypeLst.h"

#include "data/tables/Jobtype.h"

namespace clients {

namespace Jobtype = data::tables::Jobtype;

TWorkTypeForm::TWorkTypeForm(QWidget* owner)
    : JobCostingPicker(
          owner,
          {.geometrySection = QStringLiteral("WorkTypeForm"),
           .title = QStringLiteral("View/Select Work Types"),
           .size = {480, 400},
           .grid = {8, 8, 464, 310},
           .navigator = {8, 326},
           .select = {"SelectButton", QStringLiteral("Select"), {288, 362, 88, 28}},
           .close = {"ExitButton", QStringLiteral("Exit"), {384, 362, 88, 28}}},
          {.file = QStringLiteral("JobType.dbf"),
           .sql = {QStringLiteral("SELECT * FROM JOBTYPE"),
                   QStringLiteral("WHERE COYCODE =:iCoyCode")},
           .codeField = Jobtype::TYPECODE,
           .columns = {{Jobtype::TYPECODE, QStringLiteral("Code"), {}, 120, {}},
                       {Jobtype::TYPEDESC, QStringLiteral("Description"), {}, 300, {}}}}) {}

}  // namespace clients
