#pragma once
// Sends one Message over SMTP, always over TLS with the server's certificate verified.
//
// The server is "SMTP." + the sender's domain. A domain listed in MailSettings::tlsDomains is
// reached with TLS from the first byte (port 465); any other on port 25, where the server must
// agree to STARTTLS before anything else is said: a server that does not is left at once, so no
// password or message ever crosses the network in clear. With a non-empty password the session
// logs in as the sender's address. The password is used for this call only: it is not kept,
// written anywhere or shown.
//
// One send at a time per thread; the call blocks until the server has accepted the message or
// the send has failed.

#include <string>

#include "mail/mail_settings.h"
#include "mail/message.h"

namespace mail {

enum class Security { ImplicitTls, StartTls };

struct Route {
  std::string host;  // "SMTP." + the domain in lower case
  int port = 0;
  Security security = Security::StartTls;
  std::string url;  // "smtps://host:port" or "smtp://host:port"
};

// Where mail from sender domain `domain` (as senderDomain gives it) goes under `settings`.
Route routeFor(const std::string& domain, const MailSettings& settings);

struct SendResult {
  enum class Outcome {
    Sent,
    Refused,  // refusalReason() found a fault; no connection was opened
    Failed,   // the connection or the SMTP exchange failed; `error` is libcurl's text, or for
              // a server that could not be reached our own, naming the server and port
  };
  Outcome outcome = Outcome::Failed;
  std::string error;  // empty when sent

  [[nodiscard]] bool ok() const { return outcome == Outcome::Sent; }
};

// Sends `message`, logging in with the sender's address and `password` when it is not empty.
[[nodiscard]] SendResult sendMail(const Message& message, const std::string& password,
                                  const MailSettings& settings);

}  // namespace mail
