/*
 * Checks the parts of sending a mail that need no server: splitting address fields, wording
 * refusals, choosing a content type, working out a route and reading Mail.ini. Most tests loop
 * over a table of cases, with SCOPED_TRACE naming the failing row. The route test chains the
 * calls: senderDomain takes the domain out of an address, and routeFor turns it and the settings
 * into a URL and a security mode. The settings tests write real files into temporary folders and
 * load them back.
 */
#include "mail/message.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mail/mail_settings.h"
#include "mail/smtp_client.h"
#include "support/temp_dir.h"

namespace mail {
namespace {

// Pieces that are blank after trimming are dropped, so a trailing or doubled comma is no fault and
// " , ," gives no address at all.
TEST(AddressFieldTest, SplitsAtCommasAndTrimsBlanks) {
  struct Case {
    const char* field;
    std::vector<std::string> addresses;
  } cases[] = {
      {"", {}},
      {" , ,", {}},
      {"a@x.nz", {"a@x.nz"}},
      {"  a@x.nz ,b@y.nz,\tc@z.nz  ", {"a@x.nz", "b@y.nz", "c@z.nz"}},
      {"a@x.nz,,b@y.nz,", {"a@x.nz", "b@y.nz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(splitAddresses(c.field), c.addresses);
  }
}

// A quote or parenthesis went through to the header, where it opens a quoted string or a
// comment, so readers saw other recipients than the envelope had; a name pasted from an address
// book was refused only as a character that is not allowed.
TEST(RefusalReasonTest, AddressesWithNamesOrCharactersNoPlainAddressHas) {
  struct Case {
    const char* field;  // "To :" unless the case names another
    const char* reason;
    // The members are filled in order, so a row that sets cc has to spell out from as well.
    const char* from = "me@myfirm.co.nz";
    const char* cc = "";
  } cases[] = {
      {"\"you@example.org",
       "The address \"\"you@example.org\" in To contains a character that is not allowed."},
      {"you(comment)@example.org",
       "The address \"you(comment)@example.org\" in To contains a character that is not "
       "allowed."},
      {"a@x.nz, back\\slash@x.nz",
       "The address \"back\\slash@x.nz\" in To contains a character that is not allowed."},
      {"group:a@x.nz",
       "The address \"group:a@x.nz\" in To contains a character that is not allowed."},
      {"a@x.nz; b@y.nz",
       "The address \"a@x.nz; b@y.nz\" in To contains a character that is not allowed."},
      {"Jane Smith <jane@example.co.nz>",
       "The address \"Jane Smith <jane@example.co.nz>\" in To holds a name, and names are not "
       "accepted. Enter the address alone: jane@example.co.nz."},
      {"\"Smith, Jane\" <jane@example.co.nz>",
       "The address \"Jane\" <jane@example.co.nz>\" in To holds a name, and names are not "
       "accepted. Enter the address alone: jane@example.co.nz."},
      {"a@x.nz",
       "The address \"Accounts <me@myfirm.co.nz>\" in From holds a name, and names are "
       "not accepted. Enter the address alone: me@myfirm.co.nz.",
       "Accounts <me@myfirm.co.nz>"},
      {"a@x.nz",
       "The address \"Bob <bob@x.nz>\" in CC holds a name, and names are not accepted. "
       "Enter the address alone: bob@x.nz.",
       "me@myfirm.co.nz", "c@x.nz, Bob <bob@x.nz>"},
      {"<jane@example.co.nz>",
       "The address \"<jane@example.co.nz>\" in To contains a character that is not allowed."},
      {"Jane Smith", "The address \"Jane Smith\" in To contains a character that is not allowed."},
      {"jane@example.co.nz, o'brien+tag@x.nz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Message m;
    m.from = c.from;
    m.to = c.field;
    m.cc = c.cc;
    EXPECT_EQ(refusalReason(m), c.reason);
  }
}

// Only the last extension counts, so notes.pdf.txt is not a PDF, and neither is a name that is
// just "pdf" without a dot.
TEST(AttachmentTypeTest, PdfByExtensionInAnyCaseElseOctetStream) {
  EXPECT_EQ(contentTypeFor("/tmp/Invoice 12.pdf"), "application/pdf");
  EXPECT_EQ(contentTypeFor("STATE.PDF"), "application/pdf");
  EXPECT_EQ(contentTypeFor("notes.pdf.txt"), "application/octet-stream");
  EXPECT_EQ(contentTypeFor("pdf"), "application/octet-stream");
}

TEST(RouteTest, HostIsSmtpDotLowerCaseDomainAndTlsDomainsGoTo465) {
  MailSettings settings;  // default TLS domains: gmail.com
  struct Case {
    const char* sender;
    const char* url;
    Security security;
  } cases[] = {
      {"Accounts@MyFirm.CO.NZ", "smtp://SMTP.myfirm.co.nz:25", Security::StartTls},
      {"me@gmail.com", "smtps://SMTP.gmail.com:465", Security::ImplicitTls},
      {"Me@GMail.Com", "smtps://SMTP.gmail.com:465", Security::ImplicitTls},
      {"me@mail.gmail.com", "smtp://SMTP.mail.gmail.com:25", Security::StartTls},
      {"odd@name@x.nz", "smtp://SMTP.name@x.nz:25", Security::StartTls},  // refused before use
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    const Route route = routeFor(senderDomain(c.sender), settings);
    EXPECT_EQ(route.url, c.url);
    EXPECT_EQ(route.security, c.security);
  }
  // A new list replaces the default one, so gmail.com now takes the STARTTLS port.
  settings.tlsDomains = {"myfirm.co.nz"};
  settings.tlsPort = 2465;
  settings.startTlsPort = 2525;
  EXPECT_EQ(routeFor("myfirm.co.nz", settings).url, "smtps://SMTP.myfirm.co.nz:2465");
  EXPECT_EQ(routeFor("gmail.com", settings).url, "smtp://SMTP.gmail.com:2525");
}

TEST(MailSettingsTest, DefaultsWhenFileOrKeysAreMissing) {
  testsupport::TempDir dir;
  // The round without a file has to come first, since the second leaves one behind. Its TLSPort=1
  // stands in another section and must not be read. The cast lets the list's element type be
  // deduced, which a bare nullptr beside a string would prevent.
  for (const char* text : {static_cast<const char*>(nullptr), "[Other]\nTLSPort=1\n"}) {
    SCOPED_TRACE(text ? text : "no file");
    if (text) std::ofstream(dir / "Mail.ini") << text;
    const MailSettings s = loadMailSettings(dir / "Mail.ini");
    EXPECT_EQ(s.tlsDomains, std::vector<std::string>{"gmail.com"});
    EXPECT_TRUE(s.caFile.empty());
    EXPECT_TRUE(s.connectTo.empty());
    EXPECT_EQ(s.tlsPort, 465);
    EXPECT_EQ(s.startTlsPort, 25);
  }
}

TEST(MailSettingsTest, ReadsCaseBlindKeysFromProgramFolder) {
  // Binary mode keeps the CR LF ends and the single byte \xE9 as written. The relative CAFile is
  // expected under the program folder, with that byte turned into the two UTF-8 bytes C3 A9.
  testsupport::ScopedProgramFolders folders;
  // \xE9 is "é" in Windows-1252.
  std::ofstream(folders.home() / "Mail.ini", std::ios::binary)
      << "; comment\r\n[mail]\r\ntlsdomains = Gmail.com, ,MyFirm.CO.NZ\r\n"
         "CAFILE=certs/caf\xE9.pem\r\nConnectTo=127.0.0.1\r\nTLSPort=2465\r\n"
         "StartTLSPort=99999\r\n";
  ASSERT_EQ(mailSettingsFile(), folders.home() / "Mail.ini");
  const MailSettings s = loadMailSettings();
  EXPECT_EQ(s.tlsDomains, (std::vector<std::string>{"gmail.com", "myfirm.co.nz"}));
  EXPECT_EQ(s.caFile, folders.home() / "certs" / "caf\xC3\xA9.pem");
  EXPECT_EQ(s.connectTo, "127.0.0.1");
  EXPECT_EQ(s.tlsPort, 2465);
  EXPECT_EQ(s.startTlsPort, 25) << "an out-of-range port keeps the default";

  // Opening the file again empties it first. A key present without a value differs from a missing
  // key, which would bring gmail.com back.
  std::ofstream(folders.home() / "Mail.ini") << "[Mail]\nTLSDomains=\n";
  EXPECT_TRUE(loadMailSettings().tlsDomains.empty()) << "an empty list sends all via STARTTLS";
}

}  // namespace
}  // namespace mail
