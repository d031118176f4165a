#include "mail/smtp_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "support/smtp_server.h"
#include "support/temp_dir.h"

namespace mail {

// GoogleTest finds this through the namespace of its argument, so it stands in mail and not in the
// unnamed namespace below. The names are indexed by the enumerator's value and have to stay in the
// enum's order.
void PrintTo(SendResult::Outcome outcome, std::ostream* os) {
  static constexpr const char* kNames[] = {"Sent", "Refused", "Failed"};
  *os << kNames[static_cast<int>(outcome)];
}

namespace {

using mailtest::Mode;
using mailtest::SmtpServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class SmtpClientTest : public ::testing::Test {
 protected:
  // A proxy from the environment would take the loopback connections elsewhere.
  static void SetUpTestSuite() { setenv("no_proxy", "*", 1); }

  // What production reads from Mail.ini, aimed at the test servers and the test CA.
  static MailSettings localSettings(int tlsPort, int startTlsPort) {
    // tlsDomains keeps its default, gmail.com, so myfirm.co.nz senders take startTlsPort. Tests of
    // that route pass 1 as the TLS port, which should never be used.
    MailSettings s;
    s.caFile = mailtest::certificates().ca();
    s.connectTo = "127.0.0.1";
    s.tlsPort = tlsPort;
    s.startTlsPort = startTlsPort;
    return s;
  }

  // This message passes the checks made before connecting; tests change one thing in it or only
  // choose the sender.
  static Message simpleMessage(const std::string& from) {
    Message m;
    m.from = from;
    m.to = "client@example.nz";
    m.subject = "Statement";
    m.bodyLines = {"Please find your statement attached."};
    return m;
  }

  // Binary mode keeps line ends and NUL bytes as given, so the bytes can be compared after the
  // trip.
  std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
    const auto path = files_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // GoogleTest builds a new fixture for each test, so files from one test are not seen by another.
  testsupport::TempDir files_;
};

TEST_F(SmtpClientTest, MessageWithAttachmentsArrivesWhole) {
  SmtpServer server(Mode::StartTls, "s3cret");
  testsupport::ScopedProgramFolders folders;
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before loadMailSettings reads it.
  std::ofstream(folders.home() / "Mail.ini")
      << "[Mail]\nTLSDomains=gmail.com\nCAFile=" << mailtest::certificates().ca().string()
      << "\nConnectTo=127.0.0.1\nStartTLSPort=" << server.port() << "\n";

  std::string pdf = "%PDF-1.4\r\n.\r\n\r\n.\r\nFrom x\n";  // SMTP's end marker inside the data
  // Since 7 and 256 share no factor, each run of 256 steps yields every byte value once: 0, 7, 14
  // and so on, with step 37 giving 259 % 256 = 3.
  for (int i = 0; i < 3000; ++i) pdf += static_cast<char>(i * 7 % 256);
  // The count is needed: built from the literal "\0" the string would be empty.
  const std::string other(1, '\0');
  Message m;
  // The blanks around the sender must be gone from the envelope, while its capitals stay.
  m.from = " Accounts@MyFirm.CO.NZ ";
  m.to = "a@x.nz , b@y.nz";
  m.cc = "c@z.nz";
  m.bcc = "hidden@w.nz";
  // Long enough for several encoded words, with "ü" and "–" falling across the cuts.
  m.subject = "Invoice 1042 – Müller & Söhne Trädgårdsmästare, Rechnung für März – überfällig";
  // These lines are ones a mail transport may alter: an empty line, a lone dot, "From " at the
  // start, blanks at the end, 125 characters in one line and letters outside ASCII.
  m.bodyLines = {"Kia ora Müller,",
                 "",
                 ".",
                 "From the accounts team:",
                 "  indented  ",
                 std::string(120, 'x') + " =end",
                 "Ngā mihi"};
  m.requestReceipt = true;
  // The second name holds quotes and an umlaut, so it needs both escaping and encoding in the
  // header.
  m.attachments = {writeFile("Invoice 1042.pdf", pdf), writeFile("Zählerstand \"1\".bin", other)};

  const SendResult result = sendMail(m, "s3cret", loadMailSettings());
  ASSERT_TRUE(result.ok()) << result.error;

  ASSERT_EQ(server.messageCount(), 1);
  const mailtest::Received got = server.message(1);
  // Recipients follow the order To, CC, BCC. The BCC address has to be here, or that reader gets
  // nothing.
  EXPECT_THAT(got.envelope,
              ElementsAre("from Accounts@MyFirm.CO.NZ", "rcpt a@x.nz", "rcpt b@y.nz", "rcpt c@z.nz",
                          "rcpt hidden@w.nz", "auth Accounts@MyFirm.CO.NZ", "tls starttls"));
  // The second EHLO is required because STARTTLS discards what the server said before encryption.
  // AUTH comes after it, so the password travels encrypted.
  EXPECT_THAT(server.commands(),
              ElementsAre("EHLO", "STARTTLS", "EHLO", "AUTH Accounts@MyFirm.CO.NZ", "MAIL", "RCPT",
                          "RCPT", "RCPT", "RCPT", "DATA"));
  // BCC readers are known to the envelope only; a trace in the headers or body would show them to
  // the others.
  EXPECT_THAT(got.raw, Not(HasSubstr("hidden@w.nz")));
  EXPECT_THAT(got.raw, HasSubstr("\r\nDisposition-Notification-To: <Accounts@MyFirm.CO.NZ>\r\n"));
  // Each further address goes on a folded line, which has to start with a blank to count as part
  // of the same header.
  EXPECT_THAT(got.raw, HasSubstr("\r\nTo: a@x.nz,\r\n b@y.nz\r\n"));
  EXPECT_THAT(got.raw, HasSubstr("\r\nCc: c@z.nz\r\n"));
  EXPECT_THAT(got.raw,
              ::testing::ContainsRegex("Date: [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} "
                                       "[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4}"));
  EXPECT_THAT(got.raw, HasSubstr("\r\nMessage-ID: <"));
  EXPECT_THAT(got.raw, HasSubstr("text/plain; charset=UTF-8"));
  EXPECT_THAT(got.raw, HasSubstr("Content-Type: application/pdf"));
  EXPECT_THAT(got.raw, HasSubstr("Content-Type: application/octet-stream"));
  // With a plain char, which is signed on many platforms, bytes from 0x80 up would be negative and
  // pass the comparison.
  for (unsigned char c : got.raw) ASSERT_LT(c, 0x80) << "8-bit byte in the raw message";
  EXPECT_EQ(got.subject, m.subject);
  // The received body is compared with LF line ends, one after the last line too.
  std::string body;
  for (const auto& line : m.bodyLines) body += line + "\n";
  EXPECT_EQ(got.body, body);
  EXPECT_EQ(got.attachments, (std::map<std::string, std::string>{
                                 {"Invoice 1042.pdf", pdf}, {"Zählerstand \"1\".bin", other}}));
}

// Both servers run at once and the settings name both ports, so a wrong choice shows up as a
// message at the other server.
TEST_F(SmtpClientTest, TlsDomainSettingChoosesPortAndTlsMode) {
  SmtpServer smtps(Mode::Smtps, "pw");
  SmtpServer starttls(Mode::StartTls, "pw");
  struct Case {
    std::vector<std::string> tlsDomains;
    const char* sender;
    const SmtpServer* expectedServer;
    const char* tls;
  } cases[] = {
      {{"gmail.com"}, "me@Gmail.com", &smtps, "tls implicit"},
      {{"gmail.com"}, "me@myfirm.co.nz", &starttls, "tls starttls"},
      {{"myfirm.co.nz"}, "me@MYFIRM.co.nz", &smtps, "tls implicit"},
      {{}, "me@gmail.com", &starttls, "tls starttls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    // The servers live through all cases, so counts grow and only the difference tells. Index 0 is
    // smtps and 1 is starttls: when smtps is expected, before[1] must be unchanged and before[0]
    // must have risen by one.
    const int before[] = {smtps.messageCount(), starttls.messageCount()};
    MailSettings settings = localSettings(smtps.port(), starttls.port());
    settings.tlsDomains = c.tlsDomains;
    const SendResult result = sendMail(simpleMessage(c.sender), "pw", settings);
    ASSERT_TRUE(result.ok()) << result.error;
    const SmtpServer& other = c.expectedServer == &smtps ? starttls : smtps;
    EXPECT_EQ(other.messageCount(), before[c.expectedServer == &smtps ? 1 : 0]);
    const SmtpServer& got = *c.expectedServer;
    ASSERT_EQ(got.messageCount(), before[c.expectedServer == &smtps ? 0 : 1] + 1);
    // Messages count from 1, so the count is also the number of the newest one.
    EXPECT_THAT(got.message(got.messageCount()).envelope, Contains(c.tls));
  }
}

TEST_F(SmtpClientTest, ServerWithoutStartTlsGetsNeitherPasswordNorMessage) {
  SmtpServer server(Mode::Plain, "pw");  // offers AUTH in clear
  const SendResult result =
      sendMail(simpleMessage("me@myfirm.co.nz"), "pw", localSettings(1, server.port()));
  EXPECT_EQ(result.outcome, SendResult::Outcome::Failed);
  EXPECT_THAT(result.error, HasSubstr("STARTTLS"));
  // The client has to stop once the EHLO reply lacks STARTTLS; an AUTH here would have sent the
  // password in clear.
  EXPECT_THAT(server.commands(), ElementsAre("EHLO"));
  EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(SmtpClientTest, UnverifiedCertificateIsRefused) {
  SmtpServer smtps(Mode::Smtps, "pw");
  SmtpServer starttls(Mode::StartTls, "pw");
  struct Case {
    const char* name;
    const char* sender;
    bool otherCa;
  } cases[] = {
      {"implicit TLS, certificate from another CA", "me@gmail.com", true},
      {"STARTTLS, certificate from another CA", "me@myfirm.co.nz", true},
      {"implicit TLS, certificate for another host", "me@elsewhere.nz", false},
      {"STARTTLS, certificate for another host", "me@elsewhere.co.nz", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailSettings settings = localSettings(smtps.port(), starttls.port());
    // elsewhere.nz is listed and elsewhere.co.nz is not, so the wrong-host case runs once over
    // implicit TLS and once over STARTTLS.
    settings.tlsDomains = {"gmail.com", "elsewhere.nz"};
    // The servers keep their certificate; only the authority the client accepts changes.
    if (c.otherCa) settings.caFile = mailtest::certificates().otherCa();
    const SendResult result = sendMail(simpleMessage(c.sender), "pw", settings);
    EXPECT_EQ(result.outcome, SendResult::Outcome::Failed);
    EXPECT_THAT(result.error,
                HasSubstr(c.otherCa ? "certificate problem" : "target host name 'SMTP.elsewhere."))
        << "refused for the certificate, not for anything else";
  }
  // Checked after all four cases, over everything the servers saw. AUTH is recorded with the
  // user's name behind it, hence the prefix match, while MAIL is recorded alone.
  for (const SmtpServer* s : {&smtps, &starttls}) {
    EXPECT_EQ(s->messageCount(), 0);
    for (const std::string& command : s->commands()) {
      EXPECT_THAT(command, Not(StartsWith("AUTH")));
      EXPECT_NE(command, "MAIL");
    }
  }
}

TEST_F(SmtpClientTest, PasswordDecidesLogin) {
  SmtpServer server(Mode::StartTls, "right");
  const MailSettings settings = localSettings(1, server.port());

  const SendResult wrong = sendMail(simpleMessage("me@myfirm.co.nz"), "wrong", settings);
  EXPECT_EQ(wrong.outcome, SendResult::Outcome::Failed);
  EXPECT_THAT(wrong.error, Not(IsEmpty()));
  // The password tried is the word "wrong" itself, so this shows that the error text does not
  // repeat it.
  EXPECT_THAT(wrong.error, Not(HasSubstr("wrong")));
  EXPECT_EQ(server.messageCount(), 0);

  // An empty password means no login is tried: the message is accepted and the envelope's auth
  // entry has no user.
  const SendResult anonymous = sendMail(simpleMessage("me@myfirm.co.nz"), "", settings);
  ASSERT_TRUE(anonymous.ok()) << anonymous.error;
  ASSERT_EQ(server.messageCount(), 1);
  EXPECT_THAT(server.message(1).envelope, Contains("auth "));
}

// libcurl's "Couldn't connect to server" read as the user being offline.
TEST_F(SmtpClientTest, RefusedConnectionNamesTheServerThatCouldNotBeReached) {
  const mailtest::ClosedPort closed;
  const SendResult result =
      sendMail(simpleMessage("me@MyFirm.co.nz"), "pw", localSettings(1, closed.port()));
  EXPECT_EQ(result.outcome, SendResult::Outcome::Failed);
  // The text names the host made from the sender's domain, in lower case, although the connection
  // went to 127.0.0.1.
  EXPECT_EQ(result.error, "The mail server SMTP.myfirm.co.nz could not be reached on port " +
                              std::to_string(closed.port()) + ": it refused the connection.");
}

TEST_F(SmtpClientTest, FaultyMessagesAreRefusedBeforeConnecting) {
  SmtpServer server(Mode::Plain, "pw");
  // Both ports lead to the one server, so a connection is recorded whichever route a faulty sender
  // would get.
  const MailSettings settings = localSettings(server.port(), server.port());
  struct Case {
    const char* name;
    void (*spoil)(Message&);
  } cases[] = {
      {"sender without @", [](Message& m) { m.from = "accounts.myfirm.co.nz"; }},
      {"sender without domain", [](Message& m) { m.from = "accounts@"; }},
      {"second @ moves the host", [](Message& m) { m.from = "me@gmail.com@evil.example"; }},
      {"port in the domain", [](Message& m) { m.from = "me@myfirm.co.nz:2525"; }},
      {"path in the domain", [](Message& m) { m.from = "me@evil.example/x"; }},
      {"two senders", [](Message& m) { m.from = "a@myfirm.co.nz, b@myfirm.co.nz"; }},
      {"CR LF in subject", [](Message& m) { m.subject = "Hi\r\nBcc: victim@x.nz"; }},
      {"LF in subject", [](Message& m) { m.subject = "Hi\nX-Evil: 1"; }},
      {"NUL in subject", [](Message& m) { m.subject = std::string("Hi\0there", 8); }},
      {"CR LF in To", [](Message& m) { m.to = "a@x.nz\r\nRCPT TO:<b@y.nz>"; }},
      {"LF in CC", [](Message& m) { m.cc = "c@z.nz\nBcc: d@w.nz"; }},
      {"CR in BCC", [](Message& m) { m.bcc = "d@w.nz\rDATA"; }},
      {"NUL in sender", [](Message& m) { m.from = std::string("me@myfirm.co.nz\0x", 17); }},
      {"angle bracket in To", [](Message& m) { m.to = "a@x.nz> NOTIFY=NEVER"; }},
      {"quote in To", [](Message& m) { m.to = "\"you@example.org"; }},
      {"comment in CC", [](Message& m) { m.cc = "you(comment)@example.org"; }},
      {"name in BCC", [](Message& m) { m.bcc = "Jane Smith <jane@example.co.nz>"; }},
      {"To without address", [](Message& m) { m.to = " , "; }},
      {"To empty", [](Message& m) { m.to = ""; }},
      {"missing attachment", [](Message& m) { m.attachments = {"/no/such/file.pdf"}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Message m = simpleMessage("me@myfirm.co.nz");
    c.spoil(m);
    const SendResult result = sendMail(m, "pw", settings);
    // Refused is the outcome for a message turned down before connecting; trouble with the
    // connection or server gives Failed.
    EXPECT_EQ(result.outcome, SendResult::Outcome::Refused);
    EXPECT_THAT(result.error, Not(IsEmpty()));
  }
  EXPECT_THAT(server.commands(), IsEmpty()) << "no case may open a connection";
}

}  // namespace
}  // namespace mail
