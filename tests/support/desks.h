#pragma once
// Several workstations on one data folder at once: runDesks forks one process per desk, each with
// a connection of its own to the test's data folder (FIELDWISE_DATA), lets them all begin at the
// same moment and has each make `rounds` calls of `post(connection, desk, round)`. What every call
// took and how it ended comes back to the test, which then checks that nothing failed and that no
// desk waited on another for longer than that one's work takes.
//
// A call fails when it throws, or when one of its saves asked for a lock out of the lock order
// (data::Transaction); its message is kept. The desks run the program's own rules, so a
// lock another desk holds is waited for as the rules wait for it (data::Transaction).

#include <functional>
#include <string>
#include <vector>

namespace data {
class Connection;
}

namespace testsupport {

struct DeskCall {
  int desk = 0;
  int round = 0;
  double ms = 0;      // from the call to its return
  std::string error;  // empty when it succeeded
};

// Every call of every desk, desk by desk, in order. A desk that dies before it reports gives one
// call with its exit status as the error.
std::vector<DeskCall> runDesks(
    int desks, int rounds, const std::function<void(data::Connection&, int desk, int round)>& post);

// The failed calls, one a line ("desk 1, round 17: <message>"); empty when none failed.
std::string failures(const std::vector<DeskCall>& calls);

// Calls that took longer than their desk's usual call (the median) plus the longest call of any
// other desk plus `marginMs`, one a line: a desk that waited for more than another desk's whole
// call was kept waiting by something else (a circle of waits that only the wait limit broke, a
// lock held between calls).
std::string overlongWaits(const std::vector<DeskCall>& calls, double marginMs);

}  // namespace testsupport
