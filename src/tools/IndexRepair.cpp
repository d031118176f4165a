/*
 * Builds the list of repair steps and works through it, one table after another. repairPlan joins
 * the fixed texts of kCatalogue with the tags of the schemas and adds further schema tables found
 * in the folder; repairIndexes looks up each table again, holds it and rebuilds its tags. The plan
 * is plain data that a caller may keep between the two calls, so a table can vanish in between. A
 * data::Error met while a table is rebuilt does not leave repairIndexes but becomes the outcome's
 * step and reason.
 */
#include "tools/IndexRepair.h"

#include "data/error.h"
#include "data/schema/schema.h"
#include "data/table_hold.h"
#include "tools/ToolTables.h"

namespace tools {

namespace {

struct CatalogueStep {
  const char* table;
  const char* status;
  const char* error;
};

// The catalogue's 29 tables in the order of the run, with their texts; their tags are their
// schemas'.
constexpr CatalogueStep kCatalogue[] = {
    {"CBCoy", "Rebuilding Department table", "Unable to rebuild Department table!"},
    {"CBAccDet", "Rebuilding Cash account definitions",
     "Unable to rebuild Account definition table!"},
    {"CBBkHdr", "Rebuilding Bank names table.", "Unable to rebuild Bank Names table!"},
    {"CBBnkAct", "Rebuilding Bank Accounts table.", "Unable to rebuild Bank account table!"},
    {"CBBnkTr", "Rebuilding Bank Transactions table.",
     "Unable to rebuild Bank Transactions table!"},
    {"CBActTr", "Rebuilding cash transaction table.", "Unable to rebuild Cash transaction table!"},
    {"CBChHdr", "Rebuilding Cheques header table", "Unable to rebuild Cheques header table!"},
    {"CBChqDet", "Rebuilding Cheque details table.", "Unable to rebuild cheques detail table!"},
    {"CBBudCntr", "Rebuilding Budget Control table.", "Unable to rebuild Budget Control table!"},
    {"CBAccBud", "Rebuilding Budget details table.", "Unable to rebuild Budget details table!"},
    {"CBSupp", "Rebuilding Suppliers table.", "Unable to rebuild Suppliers table!"},
    {"Creditors", "Rebuilding Creditors table.", "Unable to rebuild Creditors table!"},
    {"CBCrDet", "Rebuilding Supplier charges details.",
     "Unable to rebuild Supplier charges detail!"},
    {"CBNotes", "Rebuilding Credits/Debits table.", "Unable to rebuild Credits/debits table!"},
    {"Debtors", "Rebuilding Debtors table.", "Unable to rebuild Debtors table!"},
    {"InvDetail", "Rebuilding Client Invoice details",
     "Unable to rebuild Clients invoice details!"},
    {"CBInvoice", "Rebuilding Client Invoices.", "Unable to rebuild Client Invoices!"},
    {"CBRecTr", "Rebuilding recurring transactions table",
     "Unable to rebuild Recurring transactions table!"},
    {"Clients", "Rebuilding Clients table.", "Unable to rebuild Clients.dbf indexes!"},
    {"Cliwip", "Rebuilding Client Work in progress table.",
     "Unable to rebuild Client Work in Progress table!"},
    {"Cliledg", "Rebuilding Clients ledger.", "Unable to rebuild Client's ledger!"},
    {"Tranjou", "Rebuilding Payments journal", "Unable to rebuild Payments journal!"},
    {"CBGst", "Rebuilding G.S.T. returns forms.", "Unable to rebuild G.S.T. returns form!"},
    {"CBRptHdr", "Rebuilding Report header table", "Unable to rebuild Report header table"},
    {"XTabAct1", "Rebuilding Actuals Report table.", "Unable to rebuild Actuals Report table"},
    {"WriteOff", "Rebuilding WriteOffs table.", "Unable to rebuild Writeoff.dbf indexes!"},
    {"XTab1Mth", "Rebuilding Cross-tab report table.", "Unable to rebuild Cross-tab report table!"},
    {"XTab2Mth", "Rebuilding Cross-tab report table.", "Unable to rebuild Cross-tab report table!"},
    {"CBHdrAct", "Rebuilding Actuals report form table.",
     "Unable to rebuild Actuals report form table!"},
};

std::vector<std::string> tagsOf(const data::schema::TableSchema& s) {
  return {s.tags.begin(), s.tags.end()};
}

// The comparison ignores case, so a schema spelled "CLIENTS" would still count as the catalogue's
// "Clients" and get no second step.
bool inCatalogue(const QString& name) {
  for (const CatalogueStep& c : kCatalogue)
    if (name.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

std::vector<RepairStep> repairPlan(const std::filesystem::path& folder) {
  std::vector<RepairStep> plan;
  for (const CatalogueStep& c : kCatalogue) {
    const data::schema::TableSchema* s = data::schema::findTable(c.table);
    // A table with no schema still gets its step, with no tags, so the first steps of the plan
    // keep the catalogue's order and positions. `required` is left at its default, true.
    plan.push_back({QString::fromLatin1(c.table), QString::fromLatin1(c.status),
                    QString::fromLatin1(c.error), s ? tagsOf(*s) : std::vector<std::string>{}});
  }
  // The rest of the data folder: without these a broken stock, order, quote or control index
  // could never be repaired.
  for (const data::schema::TableSchema* s : data::schema::allTables()) {
    const QString name = QString::fromLatin1(s->name);
    // The folder is searched last, only for a table that has tags and no step yet. A table absent
    // here is left out rather than failed.
    if (s->tags.empty() || inCatalogue(name) || !findTable(folder, name)) continue;
    plan.push_back({name, QStringLiteral("Rebuilding ") + name + QStringLiteral(" table."),
                    QStringLiteral("Unable to rebuild ") + name + QStringLiteral(" table!"),
                    tagsOf(*s), false});
  }
  return plan;
}

RepairOutcome repairIndexes(const std::filesystem::path& folder,
                            const std::vector<RepairStep>& plan, const RepairProgress& progress) {
  RepairOutcome out;
  for (int i = 0; i < int(plan.size()); ++i) {
    const RepairStep& step = plan[size_t(i)];
    if (progress.starting) progress.starting(i);
    const QString file = step.table + QStringLiteral(".dbf");
    // Looked up afresh, since the folder may have changed after the plan was made. The path found
    // also gives the file name used in the failure text below.
    const auto path = findTable(folder, step.table);
    if (!path) {
      // A skipped step has had its starting call but gets no done call, so the done calls can be
      // fewer than the steps.
      if (!step.required) continue;  // gone since the plan was made
      out.failedStep = i;
      out.reason = missingTable(file);
      return out;
    }
    try {
      // The hold lives only inside the try block: it ends before done is called and before the
      // next table is taken, on failure too.
      data::TableHold hold(*path);
      hold.rebuildIndex(step.tags);
    } catch (const data::Error& e) {
      out.failedStep = i;
      out.reason = tableFailure(QString::fromStdString(path->filename().string()), e);
      return out;
    }
    if (progress.done) progress.done(i);
  }
  // Reached only when no step failed; an empty plan also counts as complete.
  out.complete = true;
  return out;
}

}  // namespace tools
