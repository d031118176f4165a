#pragma once
// One e-mail as the e-mail window composes it, and the checks it must pass before any connection is
// opened. Text is UTF-8. Address fields hold what the user typed: several addresses separated by
// commas, with blanks around them ignored.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mail {

struct Message {
  std::string from;  // the sender's address; also the user name and the read-receipt address
  std::string to;    // at least one address
  std::string cc;
  std::string bcc;  // in the envelope only, never in the headers
  std::string subject;
  std::vector<std::string> bodyLines;
  bool requestReceipt = false;  // adds "Disposition-Notification-To: <from>"
  std::vector<std::filesystem::path> attachments;
};

// The addresses of a field: split at commas, blanks trimmed, empty entries dropped.
std::vector<std::string> splitAddresses(std::string_view field);

// The text after the first "@" of `address`, in lower case (ASCII); empty when there is no "@".
std::string senderDomain(std::string_view address);

// The content type an attachment is sent with: "application/pdf" for ".pdf" in any case,
// "application/octet-stream" for everything else.
std::string contentTypeFor(const std::filesystem::path& file);

// Why `message` must not be sent, or the empty string when it may. Checked: the sender has "@"
// and a plain host name after it; no address or subject holds a line break or NUL (they would
// become header or command lines of their own); no address holds a name ("Jane Smith
// <jane@example.co.nz>", as address books give it) or a character a plain address never has
// (control characters, blanks, < > " ( ) \ : ;); "To" holds an address; each attachment is a
// readable file.
std::string refusalReason(const Message& message);

}  // namespace mail
