#include "support/desks.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/connection.h"
#include "dbf/lock_order.h"

namespace testsupport {
namespace {

// The desk's side: connects, waits for the start, makes its calls and writes one line a call to
// `report` ("round<TAB>ms<TAB>error"). Never returns.
[[noreturn]] void runDesk(int desk, int rounds, int start, const std::filesystem::path& report,
                          const std::function<void(data::Connection&, int, int)>& post) {
  std::ofstream out(report);
  data::Connection conn;
  try {
    conn.connect();
  } catch (const std::exception& e) {
    out << 0 << '\t' << 0 << '\t' << "connect: " << e.what() << '\n';
    out.close();
    _exit(0);
  }
  // A lock asked for out of the order is a call's fault even when it was free: the two saves
  // that would wait on each other in a circle only rarely meet.
  std::string breaches;
  dbf::setLockOrderBreachHandler(
      [&breaches](const std::string& what) { breaches += "lock order: " + what + "; "; });
  char byte = 0;
  (void)!read(start, &byte, 1);  // end of file: every desk starts now
  for (int round = 0; round < rounds; ++round) {
    std::string error;
    const auto began = std::chrono::steady_clock::now();
    try {
      post(conn, desk, round);
    } catch (const std::exception& e) {
      error = e.what();
      if (error.empty()) error = "an exception without a message";
    }
    if (!breaches.empty()) {
      error = breaches + error;
      breaches.clear();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    std::replace(error.begin(), error.end(), '\n', ' ');
    out << round << '\t' << ms << '\t' << error << '\n';
  }
  out.close();
  _exit(0);
}

}  // namespace

std::vector<DeskCall> runDesks(int desks, int rounds,
                               const std::function<void(data::Connection&, int, int)>& post) {
  namespace fs = std::filesystem;
  std::string made = (fs::temp_directory_path() / "fw_desks_XXXXXX").string();
  if (!mkdtemp(made.data())) return {{0, 0, 0, "no folder for the desks' reports"}};
  const fs::path reports(made);
  int start[2];
  if (pipe(start) != 0) return {{0, 0, 0, "no pipe for the start"}};
  std::vector<pid_t> kids;
  for (int desk = 0; desk < desks; ++desk) {
    const fs::path report = reports / ("desk-" + std::to_string(desk));
    std::fflush(nullptr);
    const pid_t kid = fork();
    if (kid == 0) {
      close(start[1]);
      runDesk(desk, rounds, start[0], report, post);
    }
    kids.push_back(kid);
  }
  close(start[0]);
  close(start[1]);  // the start
  std::vector<DeskCall> calls;
  for (int desk = 0; desk < desks; ++desk) {
    int status = 0;
    const bool reaped = kids[size_t(desk)] > 0 && waitpid(kids[size_t(desk)], &status, 0) > 0;
    if (!reaped || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      calls.push_back({desk, 0, 0, "the desk died (status " + std::to_string(status) + ")"});
      continue;
    }
    std::ifstream in(reports / ("desk-" + std::to_string(desk)));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      DeskCall c;
      c.desk = desk;
      std::string ms;
      std::getline(fields, ms, '\t');
      c.round = std::stoi(ms);
      std::getline(fields, ms, '\t');
      c.ms = std::stod(ms);
      std::getline(fields, c.error);
      calls.push_back(std::move(c));
    }
  }
  std::error_code ec;
  fs::remove_all(reports, ec);
  return calls;
}

std::string failures(const std::vector<DeskCall>& calls) {
  std::string out;
  for (const DeskCall& c : calls)
    if (!c.error.empty())
      out += "desk " + std::to_string(c.desk) + ", round " + std::to_string(c.round) + ": " +
             c.error + "\n";
  return out;
}

std::string overlongWaits(const std::vector<DeskCall>& calls, double marginMs) {
  std::map<int, std::vector<double>> byDesk;
  for (const DeskCall& c : calls) byDesk[c.desk].push_back(c.ms);
  std::map<int, double> longest, median;
  for (auto& [desk, ms] : byDesk) {
    std::sort(ms.begin(), ms.end());
    longest[desk] = ms.back();
    median[desk] = ms[ms.size() / 2];
  }
  std::string out;
  for (const DeskCall& c : calls) {
    double others = 0;
    for (const auto& [desk, ms] : longest)
      if (desk != c.desk) others = std::max(others, ms);
    const double bound = median[c.desk] + others + marginMs;
    if (c.ms > bound)
      out += "desk " + std::to_string(c.desk) + ", round " + std::to_string(c.round) + ": " +
             std::to_string(c.ms) + " ms, more than its usual call and the others' longest (" +
             std::to_string(bound) + " ms)\n";
  }
  return out;
}

}  // namespace testsupport
