#pragma once
// The rules that write a job card (`cliJobs`, keys in JobKeys.h) and its contact link
// (`CBInvCon`), and delete a job with its documents. The job card window calls them. Each save or
// delete takes plain values, checks, and writes in one data::Transaction: a refusal is returned
// with nothing written; a table fault (a row another user holds, a damaged file) throws
// data::Error, also with nothing written. Rules show no messages.
//
// A job is found by its client (`CLIENTCOY` of client code and company) and its whole `JOBNO`.
// The job-costing module's tables (`Tsledger`, `Matledg`) are used only when their files exist.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace data {
class Connection;
}

namespace clients {

// A job as the job card window edits it.
struct JobValues {
  QString clientCode;  // `CLICODE` of the job's client
  QString jobCode;     // `JOBNO`, trimmed; the key, kept when editing
  QString jobNumber;   // adding: the client's job number the code was made from (`LASTJOBNO`)
  QString barCode;     // `CLIJOBNO`, trimmed
  QString description;
  QString managerCode;  // `EMPCODE`
  QString contactName;  // `CONTACT`: the contact's name as shown
  QString contactCode;  // `CONCODE` of the job's contact link; empty = no contact
  QString workType;     // `WORKTYPE`
  std::array<QString, 3> location;
  QString budget;  // the budget as typed; "0.00" when the company keeps no budgets
  QDate start;
  QDate finish;
};

enum class JobRefusal {
  kNone,
  kNoCode,             // adding without a job code
  kCodeTooLong,        // longer than kMaxJobCode
  kNewCodeTooLong,     // adding a code longer than kMaxNewJobCode
  kDuplicate,          // the client has a job of the code, or another job has the bar code
  kBadBudget,          // the budget is not a number
  kNoClient,           // the company has no such client
  kNotFound,           // editing a job the client does not have
};

// Adds the job with every total 0, open and enabled, and sets the client's `LASTJOBNO` to
// `job.jobNumber`; with a contact code, stores the contact link.
[[nodiscard]] JobRefusal insertJob(data::Connection& conn, int coyCode, const JobValues& job);
// Writes the entered fields of the stored job `job.jobCode` of the client and its contact link
// (stored, replaced or removed). `LASTJOBNO` stays.
[[nodiscard]] JobRefusal updateJob(data::Connection& conn, int coyCode, const JobValues& job);

// The client's next job number: nextJobNumber() of its `LASTJOBNO`; none without such a client.
[[nodiscard]] std::optional<QString> proposedJobNumber(data::Connection& conn, int coyCode,
                                                       const QString& clientCode);

struct JobContact {
  QString code;  // `CONTCODE`
  QString name;  // first name, a blank, last name
};
// The contact the job's link names among the contacts of the job's own client. A link naming a
// contact that no longer exists is deleted (in a save of its own); none then, and none without a
// link.
[[nodiscard]] std::optional<JobContact> jobContact(data::Connection& conn, int coyCode,
                                                   const QString& clientCode,
                                                   const QString& jobCode);

enum class JobDeletion {
  kDeleted,
  kUnbilledEntries,    // a time-sheet or materials entry of the job is not billed
  kHasBankedReceipts,  // a receipt of the job (`Tranjou` `DEPOSITED` 1) has been banked
  kNotFound,           // the client has no such job
};

// Deletes job `jobCode` of the client with its time-sheet and materials entries (materials only
// for a job with a bar code), write-offs, invoices and their lines, notes, debtor rows and
// receipts, then the job row. Only rows of the company are taken, and only those carrying the
// whole job code (or bar code). All in one save.
[[nodiscard]] JobDeletion deleteJob(data::Connection& conn, int coyCode,
                                    const QString& clientCode, const QString& jobCode);

// After a job deletion: packs the tables deleteJob() deletes from, each opened alone for its pack
// and closed; a table someone has open is left as it is, its deleted rows hidden, and its name
// returned. REQUIRES: no data::Transaction open. Throws data::Error for any other fault.
[[nodiscard]] QStringList packJobTables(data::Connection& conn);

}  // namespace clients
