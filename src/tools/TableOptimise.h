#pragma once
// The optimise run, callable without a window: a fixed list of tables packed one after another,
// each held alone and packed beside itself (data::TableHold::pack), so that each table ends packed
// or as it was, whatever happens. The run stops at the first table that is missing, held by
// someone else or refused; the tables before it stay packed, later ones are not touched.
//
// The list, in order (names found case-blind): 33 tables always; then, when TimCode.dbf is in the
// folder as the run reaches them, the job-costing module's six; then, when HospBtn.dbf is,
// HospBtn and HospBtnLnk, which have no schema here and are packed as the engine finds them.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

namespace tools {

struct OptimiseProgress {
  std::function<void(const QString& table)> packing;  // as each table's turn comes
};

struct OptimiseOutcome {
  bool done = false;
  QString failedOn;  // the table file the run stopped at
  QString reason;    // why: "<file> is in use by another user or program.", or the engine's reason
  QStringList packed;  // the table files packed, in order
};

// REQUIRES: no table of `folder` open in this process.
[[nodiscard]] OptimiseOutcome optimiseTables(const std::filesystem::path& folder,
                                             const OptimiseProgress& progress = {});

}  // namespace tools
