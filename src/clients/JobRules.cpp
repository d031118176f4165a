/*
 * Saves job cards with their contact links, and deletes a job together with the rows that name it.
 * insertJob() and updateJob() both run saveJob(), which checks the plain values first and then the
 * tables inside a transaction. Rows are found through rowsOf(), which gathers bookmarks that the
 * callers then visit, edit or remove. deleteJob() makes its checks before its first removal, and
 * packJobTables() is a separate step for after its commit. A return ahead of commit() leaves the
 * tables as they were.
 */
#include "clients/JobRules.h"

#include <vector>

#include "clients/ClientKeys.h"
#include "clients/JobKeys.h"
#include "common/folder_file.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "data/connection.h"
#include "data/error.h"
#include "data/row_edit.h"
#include "data/table.h"
#include "data/tables/CBInvCon.h"
#include "data/tables/CBInvoice.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Clients.h"
#include "data/tables/Contacts.h"
#include "data/tables/Debtors.h"
#include "data/tables/InvDetail.h"
#include "data/tables/Matledg.h"
#include "data/tables/Tranjou.h"
#include "data/tables/Tsledger.h"
#include "data/tables/Writeoff.h"
#include "data/tables/cliJobs.h"
#include "data/transaction.h"

namespace clients {

namespace CBInvCon = data::tables::CBInvCon;
namespace CBInvoice = data::tables::CBInvoice;
namespace CBNotes = data::tables::CBNotes;
namespace Clients = data::tables::Clients;
namespace Contacts = data::tables::Contacts;
namespace Debtors = data::tables::Debtors;
namespace InvDetail = data::tables::InvDetail;
namespace Matledg = data::tables::Matledg;
namespace Tranjou = data::tables::Tranjou;
namespace Tsledger = data::tables::Tsledger;
namespace Writeoff = data::tables::Writeoff;
namespace cliJobs = data::tables::cliJobs;

namespace {

using Rows = std::vector<data::Bookmark>;

bool hasFile(data::Connection& conn, const char* name) {
  return common::findFileCaseBlind(conn.folder(), QString::fromLatin1(name)).has_value();
}
bool hasTimeLedger(data::Connection& conn) { return hasFile(conn, "TSLedger.dbf"); }
bool hasMaterialsLedger(data::Connection& conn) { return hasFile(conn, "MatLedg.dbf"); }

// The company column is text in some tables and a number in others, so the field's type decides
// the comparison. Text is trimmed before it is compared with coyText().
bool ofCompany(const data::Table& t, const data::Field& coyField, int coyCode) {
  if (coyField.type == 'C') return t.asString(coyField).trimmed() == common::coyText(coyCode);
  return t.asInteger(coyField) == coyCode;
}

// The rows of `t` (open on the tag over `field`) whose `field` holds `key` whole, of company
// `coyCode` when `coyField` is given. A key wider than the field is in none of them: a seek
// would meet rows holding its first characters.
Rows rowsOf(data::Table& t, const data::Field& field, const QString& key,
            const data::Field* coyField = nullptr, int coyCode = 0) {
  Rows rows;
  if (key.isEmpty() || key.size() > field.width || !t.seek(key)) return rows;
  // The tag keeps equal keys together, so the walk ends at the first row whose field differs from
  // the key. If the seek stops on a longer value, say "ABC-12" for "ABC-1", the loop ends at once
  // and the list stays empty. Rows of other companies are passed over without ending the walk.
  // Only bookmarks are gathered, so callers can delete or edit rows afterwards without disturbing
  // it.
  for (; !t.eof() && t.asString(field) == key; t.next())
    if (!coyField || ofCompany(t, *coyField, coyCode)) rows.push_back(t.bookmark());
  return rows;
}

void removeRows(data::Table& t, const Rows& rows) {
  for (const data::Bookmark& b : rows) {
    t.gotoBookmark(b);
    t.remove();
  }
}

// Puts `jobs` (open on tag `CLIENTCOY`) on job `code` of client key `link`.
bool seekJob(data::Table& jobs, const QString& link, const QString& code) {
  // The tag covers the client only, so the job code is compared row by row. On true the table
  // stays on the job found, and callers edit or bookmark that row directly; on false its position
  // means nothing.
  for (const data::Bookmark& b : rowsOf(jobs, cliJobs::CLIENTCOY, link)) {
    jobs.gotoBookmark(b);
    if (jobs.asString(cliJobs::JOBNO) == code) return true;
  }
  return false;
}

// True when another job of client `link` than `ownCode` has job code `code` (when `code` is
// given) or bar code `barCode` (when not empty).
bool duplicated(data::Table& jobs, const QString& link, const QString& ownCode, const QString& code,
                const QString& barCode) {
  // The two tests treat the job's own row differently. A code match counts on any row, so an edit
  // has to pass an empty `code`. The bar code test skips the row of `ownCode`, so a job may keep
  // its own bar code: saving "ABC-12" with bar code "77" is refused only if, say, "ABC-13" holds
  // "77".
  for (const data::Bookmark& b : rowsOf(jobs, cliJobs::CLIENTCOY, link)) {
    jobs.gotoBookmark(b);
    const QString jobNo = jobs.asString(cliJobs::JOBNO);
    if (!code.isEmpty() && jobNo == code) return true;
    if (!barCode.isEmpty() && jobNo != ownCode && jobs.asString(cliJobs::CLIJOBNO) == barCode)
      return true;
  }
  return false;
}

template <class Row>
void setText(Row& row, const data::Field& f, const QString& text) {
  row.set(f, fitted(f, text));
}

// Sets the fields that adding and editing have in common. The job code, COYCODE, INVOICED and the
// totals are left to saveJob(), which sets them for a new row only. The caller posts the row.
void writeJob(data::RowEdit<data::Table>& row, int coyCode, const QString& clientCode,
              const QString& code, const JobValues& v, double budget) {
  setText(row, cliJobs::LINKCODE, jobLinkCode(coyCode));
  setText(row, cliJobs::CLIJOBLINK, jobLinkKey(code, coyCode));
  row.set(cliJobs::CLIENTCOY, clientLinkKey(clientCode, coyCode));
  row.set(cliJobs::CLICODE, clientCode);
  setText(row, cliJobs::CLIJOBNO, v.barCode.trimmed());
  setText(row, cliJobs::DESC, v.description);
  // Both flags are written on every save, an edit included, so a job just saved is open and
  // enabled.
  row.set(cliJobs::OPEN, 1);
  row.set(cliJobs::ENABLED, 1);
  setText(row, cliJobs::EMPCODE, v.managerCode.trimmed());
  setText(row, cliJobs::CONTACT, v.contactName);
  setText(row, cliJobs::WORKTYPE, v.workType.trimmed());
  constexpr data::Field kLocation[] = {cliJobs::LOCATION1, cliJobs::LOCATION2, cliJobs::LOCATION3};
  for (size_t i = 0; i < 3; ++i) setText(row, kLocation[i], v.location[i]);
  row.set(cliJobs::BUDGET, budget);
  row.set(cliJobs::STARTDATE, v.start);
  row.set(cliJobs::ENDDATE, v.finish);
}

// For a new row only. On an edit this would wipe the amounts gathered on the job.
void zeroTotals(data::RowEdit<data::Table>& row) {
  for (const data::Field& f :
       {cliJobs::TOTALCHARG, cliJobs::TOTALWROFF, cliJobs::TOTALCOST,  cliJobs::TOTALBILL,
        cliJobs::TOTALDEBIT, cliJobs::TOTALCRED,  cliJobs::TOTALGST,   cliJobs::CURRDUE,
        cliJobs::UNCHTIME,   cliJobs::UNCHDISB,   cliJobs::C_TSCHARG,  cliJobs::C_DISCHARG,
        cliJobs::ACTTIMCHA,  cliJobs::ACTDISCHA,  cliJobs::YTDDISCOST, cliJobs::YTDBILLED,
        cliJobs::YTDPAID,    cliJobs::LYRBILLED,  cliJobs::C_TSCOST,   cliJobs::C_DISCOST,
        cliJobs::YTDTSCOST,  cliJobs::YTDTSCHA,   cliJobs::WITHHELD,   cliJobs::C_WROFF,
        cliJobs::LYTIMCHA,   cliJobs::LYTIMCOST,  cliJobs::LYDISCHA,   cliJobs::LYRWROFF,
        cliJobs::LYRPAID})
    row.set(f, 0.0);
}

// Stores, replaces or removes the contact link of job `code` of client `clientCode`.
void storeContactLink(data::Connection& conn, int coyCode, const QString& clientCode,
                      const QString& code, const QString& contactCode) {
  const QString link = clientLinkKey(clientCode, coyCode);
  data::Table links(conn, CBInvCon::kTable, CBInvCon::CLIENTCOY);
  links.open();
  Rows own;
  // The tag finds the links of the whole client; INVNUM, which holds the job code here, narrows
  // them to this job.
  for (const data::Bookmark& b : rowsOf(links, CBInvCon::CLIENTCOY, link)) {
    links.gotoBookmark(b);
    if (links.asString(CBInvCon::INVNUM) == code) own.push_back(b);
  }
  const QString contact = contactCode.trimmed();
  // No contact means no link row: every link of the job goes, not just the first.
  if (contact.isEmpty()) {
    removeRows(links, own);
    return;
  }
  // The first link in tag order is the one changed, which is also the one jobContact() reads. A
  // link that already names the contact is left alone, so no row is edited without need.
  if (!own.empty()) {
    links.gotoBookmark(own.front());
    if (links.asString(CBInvCon::CONCODE) != contact) {
      auto row = data::editRow(links);
      setText(row, CBInvCon::CONCODE, contact);
      row.post();
    }
    return;
  }
  auto row = data::appendRow(links);
  row.set(CBInvCon::CLICODE, clientCode);
  // Job code first, then client: job "ABC-12" of client "ABC" gives "ABC-12-ABC".
  setText(row, CBInvCon::INVCLIENT, common::joinKey({code, clientCode}));
  row.set(CBInvCon::CLIENTCOY, link);
  row.set(CBInvCon::COYCODE, coyCode);
  setText(row, CBInvCon::INVNUM, code);
  setText(row, CBInvCon::CONCODE, contact);
  row.post();
}

// The one path behind insertJob() and updateJob(). Checks that need no table come first, so a bad
// code or budget is refused before the transaction starts. Later refusals return without reaching
// commit().
JobRefusal saveJob(data::Connection& conn, int coyCode, const JobValues& v, bool adding) {
  const QString code = v.jobCode.trimmed();
  if (adding && code.isEmpty()) return JobRefusal::kNoCode;
  if (code.size() > kMaxJobCode) return JobRefusal::kCodeTooLong;
  // The shorter limit binds new codes only. A stored code of 15 characters can still be edited,
  // while adding one is refused.
  if (adding && code.size() > kMaxNewJobCode) return JobRefusal::kNewCodeTooLong;
  const std::optional<double> budget = common::readNumber(v.budget.trimmed());
  if (!budget) return JobRefusal::kBadBudget;

  data::Transaction txn(conn, {cliJobs::kTable, Clients::kTable, CBInvCon::kTable});
  data::Table clients(conn, Clients::kTable, Clients::CLIENTCOY);
  clients.open();
  const QString clientCode = v.clientCode.trimmed();
  const QString link = clientLinkKey(clientCode, coyCode);
  // The seek does two jobs: it proves that the client exists and leaves `clients` on the row whose
  // LASTJOBNO is set further down. Don't move that table in between.
  if (clientCode.isEmpty() || !clients.seek(link)) return JobRefusal::kNoClient;
  data::Table jobs(conn, cliJobs::kTable, cliJobs::CLIENTCOY);
  jobs.open();
  const QString barCode = v.barCode.trimmed();
  // When editing, the code passed is empty, because the job's own row would otherwise count as a
  // duplicate. The bar code is checked in both cases.
  if (duplicated(jobs, link, code, adding ? code : QString(), barCode))
    return JobRefusal::kDuplicate;
  if (adding) {
    auto row = data::appendRow(jobs);
    row.set(cliJobs::JOBNO, code);
    row.set(cliJobs::COYCODE, common::coyText(coyCode));
    row.set(cliJobs::INVOICED, 0);
    zeroTotals(row);
    writeJob(row, coyCode, clientCode, code, v, *budget);
    row.post();
    // The number is stored in the same transaction as the job, so the next proposal starts after
    // it: saving number "12" makes proposedJobNumber() give "13". If the job isn't saved, the
    // client keeps its old number.
    auto client = data::editRow(clients);
    setText(client, Clients::LASTJOBNO, v.jobNumber.trimmed());
    client.post();
  } else {
    if (!seekJob(jobs, link, code)) return JobRefusal::kNotFound;
    auto row = data::editRow(jobs);
    writeJob(row, coyCode, clientCode, code, v, *budget);
    row.post();
  }
  // Runs inside the transaction opened above, so the job and its contact link are saved together
  // or not at all.
  storeContactLink(conn, coyCode, clientCode, code, v.contactCode);
  txn.commit();
  return JobRefusal::kNone;
}

}  // namespace

JobRefusal insertJob(data::Connection& conn, int coyCode, const JobValues& job) {
  return saveJob(conn, coyCode, job, true);
}

JobRefusal updateJob(data::Connection& conn, int coyCode, const JobValues& job) {
  return saveJob(conn, coyCode, job, false);
}

// Only reads; the number is not reserved. Two windows open on one client can be offered the same
// number, and the duplicate check in saveJob() then refuses the second job if its code is the
// same.
std::optional<QString> proposedJobNumber(data::Connection& conn, int coyCode,
                                         const QString& clientCode) {
  data::Table clients(conn, Clients::kTable, Clients::CLIENTCOY);
  clients.open();
  if (clientCode.trimmed().isEmpty() || !clients.seek(clientLinkKey(clientCode, coyCode)))
    return std::nullopt;
  return nextJobNumber(clients.asString(Clients::LASTJOBNO));
}

std::optional<JobContact> jobContact(data::Connection& conn, int coyCode, const QString& clientCode,
                                     const QString& jobCode) {
  const QString link = clientLinkKey(clientCode, coyCode);
  const QString code = jobCode.trimmed();
  data::Table links(conn, CBInvCon::kTable, CBInvCon::CLIENTCOY);
  links.open();
  std::optional<data::Bookmark> own;
  for (const data::Bookmark& b : rowsOf(links, CBInvCon::CLIENTCOY, link)) {
    links.gotoBookmark(b);
    if (links.asString(CBInvCon::INVNUM) == code) {
      own = b;
      break;
    }
  }
  if (!own) return std::nullopt;
  links.gotoBookmark(*own);
  const QString contact = links.asString(CBInvCon::CONCODE).trimmed();
  data::Table contacts(conn, Contacts::kTable, Contacts::CLIENTCOY);
  contacts.open();
  // Only contacts filed under this client's key are searched, so an equal code under another
  // client does not count as a match.
  for (const data::Bookmark& b : rowsOf(contacts, Contacts::CLIENTCOY, link)) {
    contacts.gotoBookmark(b);
    if (!contact.isEmpty() && contacts.asString(Contacts::CONTCODE) == contact)
      return JobContact{contact, contacts.asString(Contacts::FIRSTNAME) + u' ' +
                                     contacts.asString(Contacts::LASTNAME)};
  }
  // Reached when the link's contact code is empty or matches none of the client's contacts. This
  // lookup can therefore write: it removes the link in a transaction of its own, and a later call
  // finds one stale link fewer.
  data::Transaction txn(conn);
  links.gotoBookmark(*own);
  links.remove();
  txn.commit();
  return std::nullopt;
}

// Works in two phases: find and check the ledger entries and receipts, then remove. Keep any new
// reason to refuse in the first phase, ahead of the first removeRows().
JobDeletion deleteJob(data::Connection& conn, int coyCode, const QString& clientCode,
                      const QString& jobCode) {
  const QString code = jobCode.trimmed();
  data::Transaction txn(
      conn, {cliJobs::kTable, Tsledger::kTable, Matledg::kTable, Tranjou::kTable, Writeoff::kTable,
             CBInvoice::kTable, InvDetail::kTable, CBNotes::kTable, Debtors::kTable});
  data::Table jobs(conn, cliJobs::kTable, cliJobs::CLIENTCOY);
  jobs.open();
  if (code.isEmpty() || !seekJob(jobs, clientLinkKey(clientCode, coyCode), code))
    return JobDeletion::kNotFound;
  const data::Bookmark job = jobs.bookmark();
  // Read now because the materials ledger is searched by bar code, while the other tables are
  // searched by job code.
  const QString barCode = jobs.asString(cliJobs::CLIJOBNO).trimmed();

  // The job-costing ledgers: every entry billed, or nothing goes.
  std::optional<data::Table> time, materials;
  Rows timeRows, materialRows;
  if (hasTimeLedger(conn)) {
    time.emplace(conn, Tsledger::kTable, Tsledger::JOBNO);
    time->open();
    timeRows = rowsOf(*time, Tsledger::JOBNO, code);
    for (const data::Bookmark& b : timeRows) {
      time->gotoBookmark(b);
      if (time->asInteger(Tsledger::BILLED) == 0) return JobDeletion::kUnbilledEntries;
    }
  }
  // A job without a bar code has no entries of its own there: the empty key is everyone's.
  if (!barCode.isEmpty() && hasMaterialsLedger(conn)) {
    materials.emplace(conn, Matledg::kTable, Matledg::CLIJOBNO);
    materials->open();
    // The company is checked as well, since a bar code is unique only among the jobs of one client
    // and can turn up again in another company.
    materialRows = rowsOf(*materials, Matledg::CLIJOBNO, barCode, &Matledg::COYCODE, coyCode);
    for (const data::Bookmark& b : materialRows) {
      materials->gotoBookmark(b);
      if (materials->asInteger(Matledg::MATBILLED) == 0) return JobDeletion::kUnbilledEntries;
    }
  }
  // Receipts are looked at here although they are removed near the end, because one banked receipt
  // must stop the deletion before anything goes.
  data::Table receipts(conn, Tranjou::kTable, Tranjou::CLIJOBNO);
  receipts.open();
  const Rows receiptRows = rowsOf(receipts, Tranjou::CLIJOBNO, code, &Tranjou::COYCODE, coyCode);
  for (const data::Bookmark& b : receiptRows) {
    receipts.gotoBookmark(b);
    if (receipts.asInteger(Tranjou::DEPOSITED) == 1) return JobDeletion::kHasBankedReceipts;
  }

  // From here on there are only removals and no refusals.
  if (time) removeRows(*time, timeRows);
  if (materials) removeRows(*materials, materialRows);
  {
    data::Table t(conn, Writeoff::kTable, Writeoff::CLIJOBNO);
    t.open();
    removeRows(t, rowsOf(t, Writeoff::CLIJOBNO, code, &Writeoff::COYCODE, coyCode));
  }
  {
    data::Table invoices(conn, CBInvoice::kTable, CBInvoice::CLIJOBNO);
    data::Table lines(conn, InvDetail::kTable, InvDetail::INVCLICOY);
    invoices.open();
    lines.open();
    // The lines of each invoice go first, found through the invoice's own key, which has to be
    // read while the invoice row is still there.
    for (const data::Bookmark& b :
         rowsOf(invoices, CBInvoice::CLIJOBNO, code, &CBInvoice::COYCODE, coyCode)) {
      invoices.gotoBookmark(b);
      const QString invoice = invoices.asString(CBInvoice::INVCLICOY);
      removeRows(lines, rowsOf(lines, InvDetail::INVCLICOY, invoice));
      invoices.gotoBookmark(b);
      invoices.remove();
    }
    // A second pass by job code takes the lines that name the job but hang on none of the invoices
    // just removed. The table is switched to the other tag first, because rowsOf() needs the tag
    // over the field it searches.
    lines.setIndex(InvDetail::CLIJOBNO);
    removeRows(lines, rowsOf(lines, InvDetail::CLIJOBNO, code, &InvDetail::COYCODE, coyCode));
  }
  {
    data::Table t(conn, CBNotes::kTable, CBNotes::CLIJOBNO);
    t.open();
    removeRows(t, rowsOf(t, CBNotes::CLIJOBNO, code, &CBNotes::COYCODE, coyCode));
  }
  {
    data::Table t(conn, Debtors::kTable, Debtors::CLIJOBNO);
    t.open();
    removeRows(t, rowsOf(t, Debtors::CLIJOBNO, code, &Debtors::COYCODE, coyCode));
  }
  removeRows(receipts, receiptRows);
  // The job row goes last, through the bookmark taken when it was found.
  jobs.gotoBookmark(job);
  jobs.remove();
  txn.commit();
  return JobDeletion::kDeleted;
}

// The module's two ledgers join the list only when their files exist; the other tables are taken
// as present.
QStringList packJobTables(data::Connection& conn) {
  std::vector<data::TableName> names;
  if (hasTimeLedger(conn)) names.push_back(Tsledger::kTable);
  if (hasMaterialsLedger(conn)) names.push_back(Matledg::kTable);
  for (const data::TableName& n : {CBInvoice::kTable, InvDetail::kTable, Writeoff::kTable,
                                   Debtors::kTable, Tranjou::kTable, CBNotes::kTable})
    names.push_back(n);
  QStringList unpacked;
  for (const data::TableName& name : names) {
    data::Table t(conn, name);
    t.setExclusive(true);
    try {
      t.open();
    } catch (const data::Error& e) {
      // Only a lock is forgiven: the table is named in the result and the loop goes on with the
      // next one. Any other error ends the run, and the tables after it are not packed.
      if (!e.isLocked()) throw;
      unpacked << QString(name);
      continue;
    }
    t.pack();
    t.close();
  }
  return unpacked;
}

}  // namespace clients
