#include "support/smtp_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

extern char** environ;

namespace mailtest {

namespace {

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, which has aiosmtpd

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> readLines(const std::filesystem::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Starts `args` with stdout on `stdoutFd` (or inherited when -1) and stderr on `stderrFile`.
pid_t spawn(const std::vector<std::string>& args, int stdoutFd,
            const std::filesystem::path& stderrFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

}  // namespace

const Certificates& certificates() {
  static testsupport::TempDir dir;
  static const Certificates certs = [] {
    Certificates c{dir / "certs"};
    const pid_t pid = spawn({kPython, FW_MAIL_SERVER_SCRIPT, "certs", c.dir.string(), "--name",
                             "smtp.myfirm.co.nz", "--name", "smtp.gmail.com"},
                            -1, dir / "certs.err");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error("making test certificates failed: " + readFile(dir / "certs.err"));
    return c;
  }();
  return certs;
}

SmtpServer::SmtpServer(Mode mode, const std::string& password) {
  static testsupport::TempDir root;
  static int serial = 0;
  out_ = root / std::to_string(++serial);
  std::filesystem::create_directories(out_);
  const Certificates& certs = certificates();

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const char* modeName = mode == Mode::Smtps      ? "smtps"
                         : mode == Mode::StartTls ? "starttls"
                                                  : "plain";
  pid_ = spawn({kPython, FW_MAIL_SERVER_SCRIPT, "serve", "--mode", modeName, "--cert",
                (certs.dir / "server.crt").string(), "--key", (certs.dir / "server.key").string(),
                "--password", password, "--out", out_.string()},
               fds[1], out_ / "server.err");
  close(fds[1]);

  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    char buf[64];
    ssize_t n = 0;
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
        (n = read(fds[0], buf, sizeof buf)) <= 0) {
      close(fds[0]);
      throw std::runtime_error("SMTP test server did not start: " + readFile(out_ / "server.err"));
    }
    line.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("SMTP test server said: " + line);
  port_ = std::stoi(line.substr(5));
}

SmtpServer::~SmtpServer() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::string> SmtpServer::commands() const { return readLines(out_ / "commands.log"); }

int SmtpServer::messageCount() const {
  int n = 0;
  while (std::filesystem::exists(out_ / (std::to_string(n + 1) + ".envelope"))) ++n;
  return n;
}

Received SmtpServer::message(int n) const {
  const std::string stem = std::to_string(n);
  Received r;
  r.envelope = readLines(out_ / (stem + ".envelope"));
  r.raw = readFile(out_ / (stem + ".eml"));
  const auto decoded = out_ / (stem + ".decoded");
  r.subject = readFile(decoded / "subject.txt");
  r.body = readFile(decoded / "body.txt");
  for (const auto& entry : std::filesystem::directory_iterator(decoded)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("attach-", 0) == 0) r.attachments[name.substr(7)] = readFile(entry.path());
  }
  return r;
}

ClosedPort::ClosedPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("no loopback port could be bound");
  }
  port_ = ntohs(addr.sin_port);
}

ClosedPort::~ClosedPort() { ::close(fd_); }

}  // namespace mailtest
