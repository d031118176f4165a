#pragma once
// The index repair of the data folder, callable without a window: the repair window runs it, and
// so may anything else.
//
// The index catalogue is the tag list of each table's schema (data/schema): every tag named after
// the one field it orders, ascending, no filter, not unique. The run's steps are the catalogue's
// first 29 tables in their fixed order, with the status and error texts the repair window shows,
// then every other table of the schemas that has tags, in the schemas' order, as far as the folder
// holds it. Each step holds its table alone (data::TableHold) and builds all its tags into a new
// index beside it, from one read of the table, which replaces the old index only when whole; tags
// another program keeps in the same file are kept and rebuilt, and one the engine cannot build
// fails the step naming it, nothing changed. A failed step ends the run; the steps before it stay
// done.

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct RepairStep {
  QString table;   // the table file's name without ".dbf", as the catalogue spells it
  QString status;  // shown while the step runs
  QString error;   // the error box's text when it fails
  std::vector<std::string> tags;
  bool required = true;  // a table of the first 29: missing from the folder, its step fails
};

// The steps for `folder`: the 29, then the other tables with tags that `folder` holds.
[[nodiscard]] std::vector<RepairStep> repairPlan(const std::filesystem::path& folder);

struct RepairOutcome {
  bool complete = false;
  int failedStep = -1;  // index into the plan; -1 when complete
  QString reason;       // why it failed: "<file> is in use by another user or program.", or the
                        // engine's reason
};

// Called with the index of each step as it starts, and as it has succeeded.
struct RepairProgress {
  std::function<void(int step)> starting;
  std::function<void(int step)> done;
};

// Runs `plan` over `folder` (the steps above). REQUIRES: no table of `folder` open in this process.
[[nodiscard]] RepairOutcome repairIndexes(const std::filesystem::path& folder,
                                          const std::vector<RepairStep>& plan,
                                          const RepairProgress& progress = {});

}  // namespace tools
