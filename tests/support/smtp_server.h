#pragma once
// A real SMTP server (tests/support/smtp_server.py on aiosmtpd) run as a child process on a free
// loopback port for the life of the object, and the throw-away certificates it serves.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mailtest {

// Made once per test run: ca.crt signed the server certificate, whose names are
// smtp.myfirm.co.nz and smtp.gmail.com; otherCa() is unrelated to it.
struct Certificates {
  std::filesystem::path dir;
  std::filesystem::path ca() const { return dir / "ca.crt"; }
  std::filesystem::path otherCa() const { return dir / "other-ca.crt"; }
};
const Certificates& certificates();

enum class Mode { Smtps, StartTls, Plain };

// What the server saved of one accepted message.
struct Received {
  std::vector<std::string> envelope;  // "from X", "rcpt X"..., "auth USER", "tls MODE"
  std::string raw;                    // the DATA bytes as received
  std::string subject;                // decoded by Python's email package
  std::string body;
  std::map<std::string, std::string> attachments;  // file name -> decoded bytes
};

class SmtpServer {
 public:
  // Starts the server, accepting `password` for AUTH; throws when it is not up within seconds.
  SmtpServer(Mode mode, const std::string& password);
  ~SmtpServer();
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  int port() const { return port_; }
  // Every command the server has seen so far, one per line ("EHLO", "AUTH user", "MAIL", ...).
  std::vector<std::string> commands() const;
  int messageCount() const;
  Received message(int n) const;  // 1-based

 private:
  std::filesystem::path out_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A loopback port that refuses every connection for the life of the object: a socket bound to it
// and never listening, so no other server can take it meanwhile.
class ClosedPort {
 public:
  ClosedPort();  // throws when no port can be bound
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace mailtest
