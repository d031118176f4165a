#include "mail/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "mail/headers.h"

namespace mail {

namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using MimePtr = std::unique_ptr<curl_mime, CurlDeleter>;

// A curl_slist that owns its nodes; append() leaves the list as it was when curl runs out of
// memory.
class StringList {
 public:
  void append(const std::string& s) {
    if (curl_slist* grown = curl_slist_append(list_.get(), s.c_str())) {
      list_.release();
      list_.reset(grown);
    } else {
      failed_ = true;
    }
  }
  curl_slist* get() const { return list_.get(); }
  bool failed() const { return failed_; }

 private:
  std::unique_ptr<curl_slist, CurlDeleter> list_;
  bool failed_ = false;
};

void initCurlOnce() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)init;  // a failure shows up as curl_easy_init() returning null
}

std::string joinAddresses(const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) {
    if (!out.empty()) out += ",\r\n ";
    out += a;
  }
  return out;
}

// Body lines joined with CRLF; a line break inside a line (a pasted paragraph) becomes CRLF too,
// so no bare CR or LF reaches the wire.
std::string bodyText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r') {
        if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
        out += "\r\n";
      } else if (line[i] == '\n') {
        out += "\r\n";
      } else {
        out += line[i];
      }
    }
    out += "\r\n";
  }
  return out;
}

bool isTlsDomain(const std::string& domain, const MailSettings& settings) {
  return std::find(settings.tlsDomains.begin(), settings.tlsDomains.end(), domain) !=
         settings.tlsDomains.end();
}

SendResult failed(std::string error) { return {SendResult::Outcome::Failed, std::move(error)}; }

}  // namespace

Route routeFor(const std::string& domain, const MailSettings& settings) {
  Route route;
  route.host = "SMTP." + domain;
  if (isTlsDomain(domain, settings)) {
    route.security = Security::ImplicitTls;
    route.port = settings.tlsPort;
    route.url = "smtps://" + route.host + ":" + std::to_string(route.port);
  } else {
    route.security = Security::StartTls;
    route.port = settings.startTlsPort;
    route.url = "smtp://" + route.host + ":" + std::to_string(route.port);
  }
  return route;
}

SendResult sendMail(const Message& message, const std::string& password,
                    const MailSettings& settings) {
  if (std::string reason = refusalReason(message); !reason.empty())
    return {SendResult::Outcome::Refused, std::move(reason)};

  initCurlOnce();
  CurlPtr curl(curl_easy_init());
  if (!curl) return failed("The mail library could not be started.");
  CURL* c = curl.get();

  const std::string from = splitAddresses(message.from).front();
  const std::string domain = senderDomain(from);
  const Route route = routeFor(domain, settings);
  const auto to = splitAddresses(message.to);
  const auto cc = splitAddresses(message.cc);
  const auto bcc = splitAddresses(message.bcc);

  StringList recipients;
  for (const auto* list : {&to, &cc, &bcc}) {
    for (const std::string& a : *list) recipients.append("<" + a + ">");
  }

  StringList headers;
  headers.append("Date: " + rfc5322Date(std::time(nullptr)));
  headers.append("From: <" + from + ">");
  headers.append("To: " + joinAddresses(to));
  if (!cc.empty()) headers.append("Cc: " + joinAddresses(cc));
  headers.append("Subject: " + encodeHeaderText(message.subject));
  headers.append("Message-ID: " + newMessageId(domain));
  if (message.requestReceipt) headers.append("Disposition-Notification-To: <" + from + ">");

  MimePtr mime(curl_mime_init(c));
  if (!mime) return failed("Out of memory.");
  std::vector<StringList> partHeaders(message.attachments.size());
  {
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const std::string body = bodyText(message.bodyLines);
    curl_mime_data(text, body.data(), body.size());
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
  }
  for (size_t i = 0; i < message.attachments.size(); ++i) {
    const auto& file = message.attachments[i];
    curl_mimepart* part = curl_mime_addpart(mime.get());
    if (curl_mime_filedata(part, file.c_str()) != CURLE_OK)
      return failed("The attachment \"" + file.string() + "\" cannot be read.");
    curl_mime_type(part, contentTypeFor(file).c_str());
    curl_mime_encoder(part, "base64");
    // Our own header, because libcurl writes a non-ASCII or quoted name into filename="..." raw.
    partHeaders[i].append("Content-Disposition: " +
                          attachmentDisposition(file.filename().string()));
    curl_mime_headers(part, partHeaders[i].get(), 0);
  }
  if (recipients.failed() || headers.failed()) return failed("Out of memory.");
  for (const auto& h : partHeaders) {
    if (h.failed()) return failed("Out of memory.");
  }

  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_URL, route.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Both modes demand TLS; for smtp:// this is what makes a server without STARTTLS fatal.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  const std::string caFile = settings.caFile.string();
  if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
  StringList connectTo;
  if (!settings.connectTo.empty()) {
    connectTo.append("::" + settings.connectTo + ":");
    curl_easy_setopt(c, CURLOPT_CONNECT_TO, connectTo.get());
  }
  if (!password.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, from.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  }
  const std::string mailFrom = "<" + from + ">";
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // No overall limit, so a large attachment on a slow line can finish; a stalled one cannot hang.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);

  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return {SendResult::Outcome::Sent, {}};
  if (code == CURLE_COULDNT_CONNECT) {
    // libcurl says "Couldn't connect to server", which reads as being offline; a server that
    // refuses or never answers is something else the user can act on.
    long osError = 0;
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osError);
    const std::string server = "The mail server " + route.host + " could not be reached on port " +
                               std::to_string(route.port);
    if (osError == ECONNREFUSED) return failed(server + ": it refused the connection.");
    if (osError != 0)
      return failed(server + " (" + std::strerror(static_cast<int>(osError)) + ").");
    return failed(server + ".");
  }
  return failed(errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code)));
}

}  // namespace mail
