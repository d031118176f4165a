#pragma once
// Keys of the job table `cliJobs`, which every writer and reader of a job keeps:
//  (1) `JOBNO`, the job code, is the client code, "-" and the client's job number ("ABC-12"); at
//      most 20 characters, unique among the jobs of a client. A job made here is at most 10, so
//      that the documents whose `CLIJOBNO` holds 10 characters (`Debtors`, `InvDetail`,
//      `Writeoff`) carry it whole; longer codes from other programs are read and matched whole.
//  (2) The client's last job number is `LASTJOBNO` of its `Clients` row; nextJobNumber() steps it.
//  (3) `LINKCODE` is the company number + "-0"; `CLIJOBLINK` is `JOBNO` + "-" + `LINKCODE`.
//  (4) `CLIJOBNO` of the job is its bar-code number, may be empty, and when given is unique among
//      the jobs of the client. The materials ledger finds a job's entries by it.

#include <QString>
#include <QStringView>

namespace clients {

inline constexpr int kMaxJobCode = 20;     // (1)
inline constexpr int kMaxNewJobCode = 10;  // (1)

// The job number after `last` (2): "" gives "1"; digits count in decimal ("19" gives "20");
// letters count as column names do, in upper case ("EZ" gives "FA", "ZZ" gives "AAA", "q" gives
// "R"); anything else keeps all but its last character and steps that one to the next character
// code, upper-cased when it starts with a letter ("A9" gives "A:").
[[nodiscard]] QString nextJobNumber(QStringView last);

// `LINKCODE` of the jobs of company `coyCode` (3).
[[nodiscard]] QString jobLinkCode(int coyCode);
// `CLIJOBLINK` of job `jobCode` of company `coyCode` (3).
[[nodiscard]] QString jobLinkKey(QStringView jobCode, int coyCode);

}  // namespace clients
