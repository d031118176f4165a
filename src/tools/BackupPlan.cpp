/*
 * Turns a data folder into the ordered list of entries an archive will hold, or names the one
 * entry that makes that impossible. planBackup first walks the tree into a flat list, then indexes
 * the top-level files by lower-cased name, places the .dbf and .cdx files of the tables that
 * tableOrder yields, and sorts whatever is left behind them. tableOrder itself reads no disk: it
 * asks its caller which tables exist. The lists of names set an order and filter nothing, so a
 * table missing from them is still backed up.
 */
#include "tools/BackupPlan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "data/table_hold.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// The tables of the data folder in the order their backups were always made, which the restore
// of older backups kept too. Tables of modules this program does not build are here as well: a
// data folder they share is backed up whole.
constexpr const char* kAlways[] = {
    "CBAccBud",   "CBAccDet",   "CBActTr",   "CBBkHdr",   "CBBnkAct",  "CBBnkTr",    "CBBudCntr",
    "CBQuotes",   "QuoteDet",   "CBChHdr",   "CBChqDet",  "CBCoy",     "CBCrDet",    "CBCntrl",
    "CBGST",      "CBJournal",  "CBInvoice", "CBNotes",   "CBRecTr",   "VoltarosPL", "InvLines",
    "StkTake",    "StkCntrl",   "StckGrp",   "StkLine",   "CBSupp",    "Clients",    "CliLedg",
    "CliWip",     "Creditors",  "Debtors",   "InvDetail", "Tranjou",   "Writeoff",   "Materials",
    "StkOrder",   "OrdDetail",  "StkItems",  "CBJouTran", "CBJouCntr", "CBDepCntr",  "DepItem",
    "DepDetails", "CliContact", "Contacts"};
constexpr const char* kRecurringInvoices = "CBInvRecTr";
constexpr const char* kProjectLedger = "TSLedger";
constexpr const char* kPlant[] = {"QNVPlant", "PltLedger"};
constexpr const char* kProject[] = {"CliJobs", "PREXPCODE", "MatLedg",  "OHCode",
                                    "JobCode", "JobType",   "TQQuotes", "MatQuote",
                                    "TSQuote", "TimCode",   "EmpRates"};

// Changes ASCII letters only, whatever the locale, so the other bytes of a UTF-8 name come through
// untouched.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Case-blind first, so that "cbaccdet.dbf" sits beside "CBAccDet.cdx"; bytes break the tie.
bool byName(const PlannedEntry& a, const PlannedEntry& b) {
  // A folder's name ends in '/', so "Docs/" is a prefix of "Docs/a.txt" and sorts before it; that
  // puts a folder ahead of what it holds.
  const std::string la = lower(a.name), lb = lower(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

QString text(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString reasonOf(const std::error_code& ec) { return QString::fromLocal8Bit(ec.message().c_str()); }

}  // namespace

std::vector<std::string> tableOrder(const std::function<bool(std::string_view)>& present) {
  std::vector<std::string> out;
  auto take = [&](const char* table) {
    if (present(table)) out.emplace_back(table);
  };
  for (const char* t : kAlways) take(t);
  take(kRecurringInvoices);
  if (present(kProjectLedger)) {
    take(kProjectLedger);
    if (present(kPlant[0]))
      for (const char* t : kPlant) take(t);
    for (const char* t : kProject) take(t);
  }
  return out;
}

std::optional<PlanFault> planBackup(const fs::path& folder, BackupPlan* plan) {
  plan->entries.clear();
  plan->bytes = 0;
  std::vector<PlannedEntry> found;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  if (ec) return PlanFault{QString::fromStdString(folder.string()), reasonOf(ec)};
  // A failed increment sets ec and turns the iterator into the end, so the loop just stops; the
  // check after the loop is what tells a broken walk from a finished one.
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(folder).generic_string();
    // Only the top level is filtered: a file of such a name deeper in the tree is taken like any
    // other.
    if (it.depth() == 0 && data::isSaveJournalName(path.filename().string())) continue;
    struct stat st {};
    // lstat describes the link itself, where stat would describe its target and let a link pass as
    // a regular file.
    if (::lstat(path.c_str(), &st) != 0)
      return PlanFault{text(name), QString::fromLocal8Bit(std::strerror(errno))};
    PlannedEntry e;
    e.name = name;
    e.path = path;
    e.mtime = st.st_mtime;
    if (S_ISDIR(st.st_mode)) {
      e.folder = true;
      e.name += '/';
    } else if (S_ISREG(st.st_mode)) {
      e.size = uint64_t(st.st_size);
      e.table = it.depth() == 0 && lower(path.extension().string()) == ".dbf";
      plan->bytes += e.size;
    } else {
      return PlanFault{text(name), S_ISLNK(st.st_mode)
                                       ? QStringLiteral("it is a link; an archive cannot hold "
                                                        "what it points to")
                                       : QStringLiteral("it is not a file or a folder")};
    }
    found.push_back(std::move(e));
  }
  if (ec) return PlanFault{QString::fromStdString(folder.string()), reasonOf(ec)};

  // The top-level files by their name in lower case, for the fixed order.
  std::multimap<std::string, size_t> top;
  // The index keeps positions in found, so found must not be resized or reordered before the
  // remaining entries are moved out of it.
  for (size_t i = 0; i < found.size(); ++i)
    if (!found[i].folder && found[i].name.find('/') == std::string::npos)
      top.emplace(lower(found[i].name), i);
  std::vector<bool> placed(found.size(), false);
  // The exact spelling first, else the first other one not placed yet.
  auto place = [&](const std::string& file) {
    // With "CBCoy.dbf" and "cbcoy.dbf" both in the folder, a call for "CBCoy.dbf" takes the first
    // and leaves the second for the sorted rest.
    const auto [from, to] = top.equal_range(lower(file));
    auto pick = to;
    for (auto i = from; i != to; ++i) {
      if (placed[i->second]) continue;
      if (found[i->second].name == file) {
        pick = i;
        break;
      }
      if (pick == to) pick = i;
    }
    if (pick == to) return;
    placed[pick->second] = true;
    plan->entries.push_back(found[pick->second]);
  };
  // A table counts as present by its .dbf alone; a .cdx without one goes with the rest.
  auto present = [&](std::string_view table) {
    return top.count(lower(std::string(table) + ".dbf")) > 0;
  };
  for (const std::string& table : tableOrder(present)) {
    place(table + ".dbf");
    place(table + ".cdx");
  }
  std::vector<PlannedEntry> rest;
  // The placed entries were copied into the plan and are skipped here, so each entry found ends up
  // in it exactly once.
  for (size_t i = 0; i < found.size(); ++i)
    if (!placed[i]) rest.push_back(std::move(found[i]));
  std::sort(rest.begin(), rest.end(), byName);
  for (PlannedEntry& e : rest) plan->entries.push_back(std::move(e));
  return std::nullopt;
}

}  // namespace tools
