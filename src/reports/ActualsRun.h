#pragma once
// The monthly actuals run: the work rows the actuals layout prints from, written under a run key
// and removed again when the report is done. Every run keeps to its own rows, so runs on other
// workstations go on undisturbed: the header row in `CBHdrAct` and one row per account with a
// report category in `XtabAct1`, each carrying the 5-character run key in `KEYCODE`.

#include <QDate>
#include <QString>

#include "data/connection.h"

namespace reports {

// 1 April of the year whose April to March holds the day 30 days before `today`.
[[nodiscard]] QDate actualsDefaultStart(const QDate& today);
// The day before the same date a year later.
[[nodiscard]] QDate actualsEndDate(const QDate& start);

struct ActualsRequest {
  int coyCode = 0;
  QDate start;
  QDate end;  // only the texts show it: the twelve months run from the start
  bool excludeGst = false;
};

enum class ActualsRefusal {
  kNone,
  kInUse,  // a work table is held by another user: nothing written or removed
};

struct ActualsFill {
  ActualsRefusal refusal = ActualsRefusal::kNone;
  QString keyCode;  // the run key, as stored
};

inline const QString kActualsInUse = QStringLiteral(
    "The monthly actuals work tables are in use by another user.  Try again in a moment.");

// Writes this run's header row and account rows whole or not at all. Throws data::Error naming
// the table when a table cannot be read (a work table missing from the folder among them).
[[nodiscard]] ActualsFill fillActuals(data::Connection& conn, const ActualsRequest& request);

// Removes the rows of run `keyCode`, all of them or none.
[[nodiscard]] ActualsRefusal clearActuals(data::Connection& conn, const QString& keyCode);

}  // namespace reports
