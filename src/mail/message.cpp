#include "mail/message.h"

#include <fstream>
#include <system_error>

namespace mail {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

bool hasLineBreakOrNul(std::string_view s) { return s.find_first_of({"\r\n\0", 3}) != s.npos; }

// Control characters would break the header or the SMTP command line; angle brackets and blanks
// would let the text close "<...>" early and add command parameters. A quote, a parenthesis, a
// backslash, a colon or a semicolon is never part of a plain address: in the header it would
// open a quoted string, a comment or a group, so readers would see other recipients than the
// envelope has (a lone quote swallows the rest of the line).
bool isBadAddressChar(unsigned char c) {
  return c < 0x20 || c == 0x7f || c == '<' || c == '>' || c == ' ' || c == '"' || c == '(' ||
         c == ')' || c == '\\' || c == ':' || c == ';';
}

// The address inside "Jane Smith <jane@example.co.nz>", as an address book gives it; empty when
// `item` is not a name followed by an address in angle brackets.
std::string_view addressAfterName(std::string_view item) {
  const auto open = item.find('<');
  if (open == std::string_view::npos || trim(item.substr(0, open)).empty()) return {};
  const auto close = item.find('>', open);
  if (close == std::string_view::npos) return {};
  return trim(item.substr(open + 1, close - open - 1));
}

// The domain becomes the host part of a URL: "/", ":", "@", "?" and the like would move the
// connection (and the password) to another host or port. Bytes above 0x7f are let through for
// international names, which libcurl converts.
bool isHostName(std::string_view domain) {
  if (domain.empty() || domain.front() == '.' || domain.front() == '-') return false;
  for (unsigned char c : domain) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

std::string checkField(std::string_view label, std::string_view field) {
  if (hasLineBreakOrNul(field)) return std::string(label) + " may not contain a line break.";
  // Names first: the quoted name of "\"Smith, Jane\" <jane@x.nz>" is cut at its comma, and its
  // first half would be refused for the quote alone.
  for (const std::string& item : splitAddresses(field)) {
    if (const std::string_view address = addressAfterName(item); !address.empty())
      return "The address \"" + item + "\" in " + std::string(label) +
             " holds a name, and names are not accepted. Enter the address alone: " +
             std::string(address) + ".";
  }
  for (const std::string& address : splitAddresses(field)) {
    for (unsigned char c : address) {
      if (isBadAddressChar(c))
        return "The address \"" + address + "\" in " + std::string(label) +
               " contains a character that is not allowed.";
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> splitAddresses(std::string_view field) {
  std::vector<std::string> out;
  while (true) {
    const auto comma = field.find(',');
    const std::string_view item = trim(field.substr(0, comma));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    field.remove_prefix(comma + 1);
  }
  return out;
}

std::string senderDomain(std::string_view address) {
  const auto at = address.find('@');
  if (at == std::string_view::npos) return {};
  std::string domain(address.substr(at + 1));
  for (char& c : domain) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return domain;
}

std::string contentTypeFor(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == ".pdf" ? "application/pdf" : "application/octet-stream";
}

std::string refusalReason(const Message& message) {
  const std::string_view from = trim(message.from);
  if (from.find('@') == std::string_view::npos)
    return "The sender's address \"" + std::string(from) + "\" has no \"@\".";
  for (const auto& [label, field] :
       {std::pair<std::string_view, const std::string&>{"From", message.from},
        {"To", message.to},
        {"CC", message.cc},
        {"BC", message.bcc}}) {
    if (std::string reason = checkField(label, field); !reason.empty()) return reason;
  }
  if (splitAddresses(message.from).size() != 1) return "Please give one sender address.";
  if (!isHostName(senderDomain(from)))
    return "The sender's address \"" + std::string(from) + "\" has no valid domain after \"@\".";
  if (hasLineBreakOrNul(message.subject)) return "The subject may not contain a line break.";
  if (splitAddresses(message.to).empty()) return "Please enter the destination address.";
  for (const auto& file : message.attachments) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !std::ifstream(file, std::ios::binary))
      return "The attachment \"" + file.string() + "\" cannot be read.";
  }
  return {};
}

}  // namespace mail
