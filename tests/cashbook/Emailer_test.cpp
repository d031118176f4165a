#include "cashbook/Emailer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/connection.h"
#include "data/table.h"
#include "mail/message.h"
#include "mail/smtp_client.h"
#include "support/data_folder.h"
#include "support/smtp_server.h"
#include "ui/ui_script.h"

namespace cashbook {
namespace {

using mailtest::Mode;
using mailtest::SmtpServer;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

const QString kFailed = QStringLiteral("Connection failed.  You need to be online.\n");
const QString kNotSent = QStringLiteral("You did not send the message. Close anyway?");
const QString kSent = QStringLiteral("Message sent successfully.");
const QString kNotRetained = QStringLiteral("The message was not retained: ");

// The test seam, keeping aside the failure boxes of a send: their tail is libcurl's own text,
// which the tests check by what it must say rather than word for word.
class MailScript : public ui::testing::GTestScript {
 public:
  ui::Answer message(QWidget* parent, const ui::Message& m) override {
    const bool beeped = beeps() > beepsSeen_;
    beepsSeen_ = beeps();
    if (m.kind == ui::MessageKind::Error && m.text.startsWith(kFailed)) {
      EXPECT_TRUE(beeped) << m.text.toStdString();
      failures.push_back(m.text.mid(kFailed.size()).toStdString());
      return ui::Answer::Ok;
    }
    if (m.kind == ui::MessageKind::Error && m.text.startsWith(kNotRetained)) {
      EXPECT_TRUE(beeped) << m.text.toStdString();
      notRetained.push_back(m.text.mid(kNotRetained.size()).toStdString());
      return ui::Answer::Ok;
    }
    return GTestScript::message(parent, m);
  }
  std::vector<std::string> failures;     // the reasons after kFailed, in order
  std::vector<std::string> notRetained;  // the texts after kNotRetained

 private:
  int beepsSeen_ = 0;
};

std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class EmailerTest : public ::testing::Test {
 protected:
  // A proxy from the environment would take the loopback connections elsewhere.
  static void SetUpTestSuite() { setenv("no_proxy", "*", 1); }

  void SetUp() override {
    std::filesystem::create_directories(df_.home());
    setCompany("Harbour Traders", "Accounts@MyFirm.CO.NZ");
  }

  void setCompany(const QString& busName, const QString& sender) {
    data::Connection c;
    c.connect();
    data::Table t(c, QStringLiteral("CBCntrl"), QStringLiteral("COYCODE"));
    t.open();
    ASSERT_TRUE(t.seek(1));
    t.edit();
    t.setString(QStringLiteral("BUSNAME"), busName);
    t.setString(QStringLiteral("SIGNAME"), sender);
    t.post();
  }

  // Mail.ini aimed at the test servers on loopback, trusting `ca`.
  void writeMailIni(int tlsPort, int startTlsPort, const std::string& tlsDomains = "gmail.com",
                    const std::filesystem::path& ca = mailtest::certificates().ca()) {
    std::ofstream(df_.home() / "Mail.ini")
        << "[Mail]\nTLSDomains=" << tlsDomains << "\nCAFile=" << ca.string()
        << "\nConnectTo=127.0.0.1\nTLSPort=" << tlsPort << "\nStartTLSPort=" << startTlsPort
        << "\n";
  }

  std::filesystem::path home() const { return df_.home(); }

  testsupport::DataFolder df_;
};

// Nothing left the program: no login, no envelope, no message.
void expectNothingSent(const SmtpServer& server) {
  EXPECT_EQ(server.messageCount(), 0);
  EXPECT_THAT(server.commands(), Each(Not(AnyOf(StartsWith("AUTH"), "MAIL", "RCPT", "DATA"))));
}

TEST_F(EmailerTest, MessageWithAttachmentsArrivesWholeThroughTheWindow) {
  SmtpServer server(Mode::StartTls, "s3cret");
  writeMailIni(1, server.port());
  const std::string standard = "Kia ora,\r\n\r\nInvoice 1042 \x96 caf\xe9 supplies.\r\n";
  writeBytes(home() / "Invoice.txt", standard);
  std::string pdf = "%PDF-1.4\r\n.\r\n\r\n.\r\nFrom x\n";  // SMTP's end marker inside the data
  for (int i = 0; i < 3000; ++i) pdf += static_cast<char>(i * 7 % 256);
  const auto invoice = home() / "Invoice 1042.pdf";
  writeBytes(invoice, pdf);
  const auto notes = home() / "notes.bin";
  writeBytes(notes, std::string("\0\x01\xff", 3));

  MailScript script;
  script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Sending emails for : Harbour Traders");
    EXPECT_FALSE(w.hasCloseBox());
    EXPECT_EQ(d.text("edFrom"), "Accounts@MyFirm.CO.NZ");
    EXPECT_EQ(d.text("edTo"), "client@example.nz");
    EXPECT_EQ(w.Memo1()->toPlainText(),
              QString::fromUtf8("Kia ora,\n\nInvoice 1042 – café supplies."));
    EXPECT_TRUE(w.CheckBox2()->isChecked());
    EXPECT_EQ(w.focusWidget(), w.findChild<QLineEdit*>("edPassword"));

    d.setText("edTo", "client@example.nz, second@example.nz");
    d.setText("edCC", "copy@example.nz");
    d.setText("edBC", "hidden@example.nz");
    d.setChecked("CheckBox1", true);
    d.click("btBrowse");
    const auto* list = d.find<QListWidget>("lbAttachments");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Invoice 1042.pdf (application/pdf)");
    EXPECT_EQ(list->item(1)->text(), "notes.bin (application/octet-stream)");

    d.setText("edPassword", "s3cret");
    const auto* password = d.find<QLineEdit>("edPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(
        password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
        '*');
    d.click("btMsg");
  });
  script.expectOpenFile(QString::fromStdString(notes.string()));
  script.expectMessage({.text = kSent, .beep = false});

  TEmailOrderForm form(nullptr);
  form.iCoyCode = 1;
  form.sEmailAddress = "client@example.nz";
  form.sFileLoc = QString::fromStdString(invoice.string());
  form.sType = "INV";
  form.bUseStandText = true;
  form.edSubject()->setText("Invoice.");
  EXPECT_EQ(ui::showModal(form), QDialog::Accepted);

  ASSERT_EQ(server.messageCount(), 1);
  const mailtest::Received got = server.message(1);
  EXPECT_THAT(got.envelope,
              ElementsAre("from Accounts@MyFirm.CO.NZ", "rcpt client@example.nz",
                          "rcpt second@example.nz", "rcpt copy@example.nz",
                          "rcpt hidden@example.nz", "auth Accounts@MyFirm.CO.NZ", "tls starttls"));
  EXPECT_EQ(got.subject, "Invoice.");
  EXPECT_THAT(got.raw, HasSubstr("\r\nFrom: <Accounts@MyFirm.CO.NZ>\r\n"));
  EXPECT_THAT(got.raw, HasSubstr("\r\nCc: copy@example.nz\r\n"));
  EXPECT_THAT(got.raw, Not(HasSubstr("hidden@example.nz")));
  EXPECT_THAT(got.raw, HasSubstr("\r\nDisposition-Notification-To: <Accounts@MyFirm.CO.NZ>\r\n"));
  EXPECT_EQ(got.body, "Kia ora,\n\nInvoice 1042 – café supplies.\n");
  EXPECT_EQ(got.attachments,
            (std::map<std::string, std::string>{{"Invoice 1042.pdf", pdf},
                                                {"notes.bin", std::string("\0\x01\xff", 3)}}));

  EXPECT_TRUE(form.sNewAddr.isEmpty()) << "the caller had an address, though the user changed it";
  EXPECT_TRUE(form.findChild<QLineEdit*>("edPassword")->text().isEmpty());
  EXPECT_EQ(readBytes(home() / "Invoice.txt"), standard) << "retained unchanged, same bytes";
}

TEST_F(EmailerTest, RefusalsInOrderThenAFailedSendCanBeRepeated) {
  setCompany("Harbour Traders", "");
  SmtpServer server(Mode::StartTls, "right");
  writeMailIni(1, server.port());

  MailScript script;
  script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm& w, ui::Driver& d) {
    EXPECT_EQ(d.text("edFrom"), "");
    d.click("btMsg");
    d.setText("edPassword", "wrong");
    d.click("btMsg");
    d.setText("edFrom", "accounts@myfirm.co.nz");
    d.click("btMsg");
    EXPECT_EQ(server.commands(), std::vector<std::string>{}) << "refused before connecting";

    d.setText("edTo", "new@example.nz");
    d.click("btMsg");
    ASSERT_EQ(script.failures.size(), 1u);
    EXPECT_THAT(script.failures[0], Not(IsEmpty()));
    EXPECT_THAT(script.failures[0], Not(HasSubstr("wrong")));
    EXPECT_TRUE(d.isEnabled("btMsg"));

    d.click("BitBtn1");
    EXPECT_TRUE(w.isShowing()) << "No keeps the window open";
    d.setText("edPassword", "right");
    d.click("btMsg");
  });
  for (const char* text : {"Please enter your password.", "Please enter your email address.",
                           "Please enter the destination address."})
    script.expectMessage({.text = text, .beep = true});
  script.expectMessage({.text = kNotSent, .answer = ui::Answer::No, .buttons = ui::Buttons::YesNo});
  script.expectMessage({.text = kSent});

  TEmailOrderForm form(nullptr);
  form.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(form), QDialog::Accepted);
  EXPECT_EQ(server.messageCount(), 1);
  EXPECT_EQ(form.sNewAddr, "new@example.nz");
}

TEST_F(EmailerTest, NewAddressOnlyWhenTheCallerHadNoneAndTheMessageWent) {
  SmtpServer server(Mode::StartTls, "pw");
  writeMailIni(1, server.port());
  struct Case {
    const char* name;
    const char* sEmailAddress;
    bool send;
    const char* sNewAddr;
  } cases[] = {
      {"no address, sent", "", true, "new@example.nz"},
      {"caller's address, changed and sent", "old@example.nz", true, ""},
      {"no address, left without sending", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailScript script;
    script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm&, ui::Driver& d) {
      d.setText("edTo", "new@example.nz");
      d.setText("edPassword", "pw");
      d.click(c.send ? "btMsg" : "BitBtn1");
    });
    script.expectMessage(c.send ? ui::ExpectedMessage{.text = kSent}
                                : ui::ExpectedMessage{.text = kNotSent, .answer = ui::Answer::Yes});
    TEmailOrderForm form(nullptr);
    form.iCoyCode = 1;
    form.sEmailAddress = c.sEmailAddress;
    form.sNewAddr = "left from before";
    EXPECT_EQ(ui::showModal(form), c.send ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(form.sNewAddr, c.sNewAddr);
  }
}

TEST_F(EmailerTest, ServerAndTlsModeFollowTheSetting) {
  const mail::Route route =
      mail::routeFor(mail::senderDomain("Accounts@MyFirm.CO.NZ"), mail::MailSettings{});
  EXPECT_EQ(route.host, "SMTP.myfirm.co.nz");
  EXPECT_EQ(route.port, 25);
  EXPECT_EQ(route.security, mail::Security::StartTls);

  // The certificates name smtp.myfirm.co.nz, so a message arriving shows the host was right.
  SmtpServer smtps(Mode::Smtps, "pw");
  SmtpServer starttls(Mode::StartTls, "pw");
  struct Case {
    const char* tlsDomains;
    const SmtpServer* server;
    const char* tls;
  } cases[] = {
      {"gmail.com", &starttls, "tls starttls"},
      {"gmail.com, MyFirm.co.nz", &smtps, "tls implicit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tlsDomains);
    writeMailIni(smtps.port(), starttls.port(), c.tlsDomains);
    const int before = c.server->messageCount();
    MailScript script;
    script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm&, ui::Driver& d) {
      d.setText("edPassword", "pw");
      d.click("btMsg");
    });
    script.expectMessage({.text = kSent});
    TEmailOrderForm form(nullptr);
    form.iCoyCode = 1;
    form.sEmailAddress = "client@example.nz";
    EXPECT_EQ(ui::showModal(form), QDialog::Accepted);
    ASSERT_EQ(c.server->messageCount(), before + 1);
    EXPECT_THAT(c.server->message(before + 1).envelope, Contains(c.tls));
  }
  EXPECT_EQ(smtps.messageCount() + starttls.messageCount(), 2);
}

TEST_F(EmailerTest, UnsafeServersAreRefusedAndGetNothing) {
  SmtpServer plain(Mode::Plain, "pw");  // offers AUTH in clear, no STARTTLS
  SmtpServer starttls(Mode::StartTls, "pw");
  struct Case {
    const char* name;
    const SmtpServer* server;
    const char* sender;
    bool otherCa;
    const char* reason;
  } cases[] = {
      {"no STARTTLS on port 25", &plain, "accounts@myfirm.co.nz", false, "STARTTLS"},
      {"certificate from another CA", &starttls, "accounts@myfirm.co.nz", true,
       "certificate problem"},
      {"certificate for another host", &starttls, "accounts@elsewhere.co.nz", false,
       "target host name 'SMTP.elsewhere.co.nz'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCompany("Harbour Traders", c.sender);
    writeMailIni(1, c.server->port(), "gmail.com",
                 c.otherCa ? mailtest::certificates().otherCa() : mailtest::certificates().ca());
    MailScript script;
    script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm&, ui::Driver& d) {
      d.setText("edPassword", "pw");
      d.click("btMsg");
      d.click("BitBtn1");
    });
    script.expectMessage({.text = kNotSent, .answer = ui::Answer::Yes});
    TEmailOrderForm form(nullptr);
    form.iCoyCode = 1;
    form.sEmailAddress = "client@example.nz";
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
    ASSERT_EQ(script.failures.size(), 1u);
    EXPECT_THAT(script.failures[0], HasSubstr(c.reason));
    expectNothingSent(*c.server);
  }
}

// A server that refused the connection was reported only as the user being offline.
TEST_F(EmailerTest, RefusedConnectionSaysTheServerCouldNotBeReached) {
  const mailtest::ClosedPort closed;
  writeMailIni(1, closed.port());
  MailScript script;
  script.expectWindow<TEmailOrderForm>([](TEmailOrderForm&, ui::Driver& d) {
    d.setText("edPassword", "pw");
    d.click("btMsg");
    EXPECT_TRUE(d.isEnabled("btMsg"));
    d.click("BitBtn1");
  });
  script.expectMessage({.text = kNotSent, .answer = ui::Answer::Yes});
  TEmailOrderForm form(nullptr);
  form.iCoyCode = 1;
  form.sEmailAddress = "client@example.nz";
  EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  EXPECT_THAT(script.failures,
              ElementsAre("The mail server SMTP.myfirm.co.nz could not be reached on port " +
                          std::to_string(closed.port()) + ": it refused the connection."));
}

TEST_F(EmailerTest, FaultyAddressesAndSubjectAreRefusedBeforeConnecting) {
  SmtpServer server(Mode::StartTls, "pw");
  writeMailIni(1, server.port());
  struct Case {
    const char* name;
    const char* sender;
    const char* to;
    const char* subject;
    const char* refusal;
  } cases[] = {
      {"sender without @", "www.myfirm.co.nz", "client@example.nz", "Invoice.",
       "The sender's address \"www.myfirm.co.nz\" has no \"@\"."},
      {"header in the subject", "accounts@myfirm.co.nz", "client@example.nz",
       "Invoice.\r\nBcc: evil@example.nz", "The subject may not contain a line break."},
      {"command in the recipient", "accounts@myfirm.co.nz",
       "client@example.nz\r\nRCPT TO:<evil@example.nz>", "Invoice.",
       "To may not contain a line break."},
      {"quote in the recipient", "accounts@myfirm.co.nz", "\"you@example.org", "Invoice.",
       "The address \"\"you@example.org\" in To contains a character that is not allowed."},
      {"comment in the recipient", "accounts@myfirm.co.nz", "you(comment)@example.org", "Invoice.",
       "The address \"you(comment)@example.org\" in To contains a character that is not "
       "allowed."},
      {"name pasted from an address book", "accounts@myfirm.co.nz",
       "Jane Smith <jane@example.co.nz>", "Invoice.",
       "The address \"Jane Smith <jane@example.co.nz>\" in To holds a name, and names are not "
       "accepted. Enter the address alone: jane@example.co.nz."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setCompany("Harbour Traders", c.sender);
    MailScript script;
    script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm&, ui::Driver& d) {
      EXPECT_TRUE(d.isEnabled("btMsg"));
      d.setText("edPassword", "pw");
      d.click("btMsg");
      EXPECT_TRUE(d.isEnabled("btMsg"));
      d.click("BitBtn1");
    });
    script.expectMessage({.text = c.refusal, .beep = true, .kind = ui::MessageKind::Error});
    script.expectMessage({.text = kNotSent, .answer = ui::Answer::Yes});
    TEmailOrderForm form(nullptr);
    form.iCoyCode = 1;
    form.sEmailAddress = c.to;
    form.edSubject()->setText(c.subject);
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
    EXPECT_TRUE(script.failures.empty());
  }
  EXPECT_THAT(server.commands(), IsEmpty());
}

TEST_F(EmailerTest, SendButtonFollowsTheSender) {
  MailScript script;
  script.expectWindow<TEmailOrderForm>(QDialog::Rejected, [](TEmailOrderForm&, ui::Driver& d) {
    struct Step {
      const char* from;
      bool enabled;
    } steps[] = {
        {"", false},        {"a", false}, {"accounts@", false},           {"accounts@x.nz", true},
        {"accounts", true}, {"", false},  {"accounts@myfirm.co.nz", true}};
    for (const Step& s : steps) {
      d.setText("edFrom", s.from);
      EXPECT_EQ(d.isEnabled("btMsg"), s.enabled) << "From: " << s.from;
    }
  });
  TEmailOrderForm form(nullptr);
  form.iCoyCode = 1;
  ui::showModal(form);
}

// A seek that finds no row leaves the table on another company's row; its name and sender must
// not be offered for this one.
TEST_F(EmailerTest, CompanyWithoutItsRowLendsNoOtherCompanysSender) {
  MailScript script;
  script.expectWindow<TEmailOrderForm>(QDialog::Rejected, [](TEmailOrderForm& w, ui::Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Sending emails for : ");
    EXPECT_EQ(d.text("edFrom"), "");
  });
  TEmailOrderForm form(nullptr);
  form.iCoyCode = 7;
  ui::showModal(form);
}

TEST_F(EmailerTest, StandardTextByKindReadAndRetainedAtClosing) {
  const char* files[] = {"Invoice.txt", "Statement.txt", "Quotes.txt", "Orders.txt", "Message.txt"};
  struct Case {
    const char* sType;
    bool bUseStandText;
    bool retain;       // "Retain message" at closing (it starts ticked with bUseStandText)
    const char* file;  // the kind's file; nullptr: none
    bool present;      // the file exists before showing
  } cases[] = {
      {"INV", true, true, "Invoice.txt", true},      {"STATE", true, true, "Statement.txt", true},
      {"QUOTE", true, true, "Quotes.txt", true},     {"ORDER", true, true, "Orders.txt", true},
      {"", true, true, "Message.txt", true},         {"PRICES", true, true, "Message.txt", true},
      {"", false, true, "Message.txt", true},        {"INV", true, false, "Invoice.txt", true},
      {"STATE", true, true, "Statement.txt", false}, {"CONREM", true, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("sType \"") + c.sType + "\"" + (c.bUseStandText ? "" : ", own text") +
                 (c.retain ? "" : ", not retained") + (c.present ? "" : ", no file"));
    for (const char* f : files) {
      if (c.present || !c.file || std::string(f) != c.file)
        writeBytes(home() / f, std::string(f) + " line 1\r\nline 2\r\n");
      else
        std::filesystem::remove(home() / f);
    }
    MailScript script;
    script.expectWindow<TEmailOrderForm>([&](TEmailOrderForm& w, ui::Driver& d) {
      const QString expected = c.bUseStandText && c.file && c.present
                                   ? QString::fromLatin1(c.file) + " line 1\nline 2"
                                   : QStringLiteral("Caller's text");
      EXPECT_EQ(w.Memo1()->toPlainText(), expected);
      EXPECT_EQ(w.CheckBox2()->isChecked(), c.bUseStandText);
      d.setChecked("CheckBox2", c.retain);
      d.setText("Memo1", QString::fromUtf8("Kia ora,\n\nMüller – ā"));
      d.click("BitBtn1");
    });
    script.expectMessage({.text = kNotSent, .answer = ui::Answer::Yes});
    TEmailOrderForm form(nullptr);
    form.iCoyCode = 1;
    form.sType = c.sType;
    form.bUseStandText = c.bUseStandText;
    form.Memo1()->setPlainText("Caller's text");
    EXPECT_EQ(ui::showModal(form), QDialog::Rejected);

    for (const char* f : files) {
      SCOPED_TRACE(f);
      if (c.retain && c.file && std::string(f) == c.file)
        EXPECT_EQ(readBytes(home() / f), "Kia ora,\r\n\r\nM\xfcller \x96 ?\r\n");
      else if (c.present || !c.file || std::string(f) != c.file)
        EXPECT_EQ(readBytes(home() / f), std::string(f) + " line 1\r\nline 2\r\n");
      else
        EXPECT_FALSE(std::filesystem::exists(home() / f));
    }
  }
}

// The body is retained only as the window closes, so a text that cannot be written must say so
// rather than vanish without a word.
TEST_F(EmailerTest, RetainedTextThatCannotBeWrittenIsReported) {
  std::filesystem::create_directory(home() / "Message.txt");  // stands in for an unwritable file
  MailScript script;
  script.expectWindow<TEmailOrderForm>([](TEmailOrderForm&, ui::Driver& d) {
    d.setChecked("CheckBox2", true);
    d.setText("Memo1", "Changed");
    d.click("BitBtn1");
  });
  script.expectMessage({.text = kNotSent, .answer = ui::Answer::Yes});
  TEmailOrderForm form(nullptr);
  form.iCoyCode = 1;
  EXPECT_EQ(ui::showModal(form), QDialog::Rejected);
  ASSERT_EQ(script.notRetained.size(), 1u);
  EXPECT_THAT(script.notRetained[0], HasSubstr("Message.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(home() / "Message.txt"));

  QString why;
  EXPECT_FALSE(writeStandardText(home() / "Message.txt", {"x"}, &why));
  EXPECT_FALSE(why.isEmpty());
}

}  // namespace
}  // namespace cashbook
