/*
 * Lets the user write a mail with attachments, sends it over SMTP, and loads and keeps standard
 * texts per document type. Activation fills the sender, recipient, body and first attachment from
 * the company row and the caller's fields. Sending gathers the fields into one message and closes
 * the window only on success; a failure leaves all entries in place for another try. On closing,
 * the body can be written back to the text file it came from. bMessageSent_ links the two ways
 * out: sending sets it, and leaving asks for confirmation while it is false.
 */
#include "cashbook/Emailer.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "common/cp1252.h"
#include "common/whole_file.h"
#include "common/folders.h"
#include "data/company.h"
#include "data/connection.h"
#include "data/table.h"
#include "mail/mail_settings.h"
#include "mail/message.h"
#include "mail/smtp_client.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/platform.h"
#include "ui/text_entry.h"

namespace cashbook {

namespace {

// Encodes the name the way Qt does for files on this platform; fromPath is the reverse, so a name
// survives the trip through both.
std::filesystem::path toPath(const QString& s) {
  return std::filesystem::path(QFile::encodeName(s).toStdString());
}

QString fromPath(const std::filesystem::path& p) {
  return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

// The typed password lives in this string only for the one send; overwrite it before the
// memory goes back, so no copy of it lingers in the heap.
class PasswordCopy {
 public:
  explicit PasswordCopy(const QString& typed) : text_(typed.toStdString()) {}
  ~PasswordCopy() {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as a store
    // nobody reads before the string is freed.
    volatile char* p = text_.data();
    for (std::size_t i = 0; i < text_.size(); ++i) p[i] = 0;
  }
  // Deleting the copy operations, which also rules out moves, keeps the text in this one string
  // for its whole life.
  PasswordCopy(const PasswordCopy&) = delete;
  PasswordCopy& operator=(const PasswordCopy&) = delete;
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

// CONREM has no text file, so callers neither load nor keep a text for it. A type not named here
// falls back to Message.txt.
std::optional<std::filesystem::path> standardTextFile(const QString& sType) {
  const char* name = "Message.txt";
  if (sType == u"CONREM") return std::nullopt;
  if (sType == u"INV")
    name = "Invoice.txt";
  else if (sType == u"STATE")
    name = "Statement.txt";
  else if (sType == u"QUOTE")
    name = "Quotes.txt";
  else if (sType == u"ORDER")
    name = "Orders.txt";
  return common::workingFolder() / name;
}

// nullopt means the file could not be opened; an empty list means it was read but holds no text.
// displayText leaves the body alone in the first case and empties it in the second.
std::optional<QStringList> readStandardText(const std::filesystem::path& file) {
  QFile f(fromPath(file));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QString text = common::fromCp1252(f.readAll());
  // The pairs must be replaced before the single returns, or each Windows line end would turn into
  // two breaks. The bytes of "a\r\nb\r\n" become "a\nb\n", lose the last break and give the two
  // lines a and b.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  // The break that ends the last line starts no line of its own.
  if (text.endsWith(u'\n')) text.chop(1);
  // Splitting an empty string would give one empty line instead of none.
  if (text.isEmpty()) return QStringList();
  return text.split(u'\n');
}

// Each line, the last included, ends in a carriage return and line feed, which readStandardText
// takes off again. No lines give an empty file. Success needs the open, a write of full length and
// the commit; `error` may be null when the reason is not wanted.
bool writeStandardText(const std::filesystem::path& file, const QStringList& lines,
                       QString* error) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += common::toCp1252(line) + "\r\n";
  common::WholeFile f(file);
  if (f.open() && f.write(bytes) == bytes.size() && f.commit()) return true;
  if (error) *error = f.reason();
  return false;
}

TEmailOrderForm::TEmailOrderForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TEmailOrderForm::~TEmailOrderForm() = default;

void TEmailOrderForm::buildLayout() {
  setGeometryRecord(QStringLiteral("EmailOrderForm"));
  setBorderIcons(0);
  resize(580, 560);

  auto* fields = new QGridLayout;
  // Creates a line edit and its label as one row of the grid. The buddy link ties the label to its
  // field, and the returned pointer is kept in the matching member.
  const auto addField = [this, fields](int row, const char* caption, const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setBuddy(edit);
    fields->addWidget(label, row, 0, Qt::AlignRight);
    fields->addWidget(edit, row, 1);
    return edit;
  };
  edFrom_ = addField(0, "From :", "edFrom");
  edTo_ = addField(1, "To :", "edTo");
  edCC_ = addField(2, "CC :", "edCC");
  edBC_ = addField(3, "BC :", "edBC");
  edSubject_ = addField(4, "Subject :", "edSubject");
  edPassword_ = addField(5, "Password :", "edPassword");
  edPassword_->setEchoMode(QLineEdit::Password);
  // One "*" per character whatever the style's own mask character is.
  edPassword_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  edPassword_->setMaximumWidth(200);

  memo1_ = new QPlainTextEdit(this);
  memo1_->setObjectName(QStringLiteral("Memo1"));
  // What goes out by mail is sent as typed, macrons and all; only the addresses are stored.
  for (QWidget* w : std::initializer_list<QWidget*>{edSubject_, edPassword_, memo1_})
    ui::takesAnyText(*w);
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  checkBox1_ = new QCheckBox(QStringLiteral("Request receipt"), this);
  checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
  checkBox2_ = new QCheckBox(QStringLiteral("Retain message"), this);
  checkBox2_->setObjectName(QStringLiteral("CheckBox2"));
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(checkBox1_);
  boxes->addWidget(checkBox2_);
  boxes->addStretch();

  auto* panel = new QGroupBox(QStringLiteral("Attachments "), this);
  panel->setObjectName(QStringLiteral("gbAttachments"));
  auto* browse = new QPushButton(QStringLiteral("Browse"), panel);
  browse->setObjectName(QStringLiteral("btBrowse"));
  attachmentList_ = new QListWidget(panel);
  attachmentList_->setObjectName(QStringLiteral("lbAttachments"));
  attachmentList_->setMaximumHeight(90);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->addWidget(browse, 0, Qt::AlignTop);
  panelLayout->addWidget(attachmentList_, 1);

  btMsg_ = new QPushButton(QStringLiteral("Send message"), this);
  btMsg_->setObjectName(QStringLiteral("btMsg"));
  // An auto-default button in a QDialog is pressed by Enter; turning that off keeps Enter in a
  // field from sending an unfinished mail.
  btMsg_->setAutoDefault(false);
  auto* exit = new QPushButton(QStringLiteral("Exit"), this);
  exit->setObjectName(QStringLiteral("BitBtn1"));
  exit->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btMsg_);
  buttons->addWidget(exit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(memo1_, 1);
  layout->addLayout(boxes);
  layout->addWidget(panel);
  layout->addLayout(buttons);

  // Each call places the second widget after the first, so the calls form a chain and must stay in
  // this order.
  setTabOrder(edFrom_, edTo_);
  setTabOrder(edTo_, edCC_);
  setTabOrder(edCC_, edBC_);
  setTabOrder(edBC_, edSubject_);
  setTabOrder(edSubject_, edPassword_);
  setTabOrder(edPassword_, memo1_);
  setTabOrder(memo1_, checkBox1_);
  setTabOrder(checkBox1_, checkBox2_);
  setTabOrder(checkBox2_, browse);
  setTabOrder(browse, btMsg_);
  setTabOrder(btMsg_, exit);

  connect(edFrom_, &QLineEdit::textChanged, this, &TEmailOrderForm::fromChanged);
  ui::onClicked(btMsg_, this, [this] { sendClicked(); });
  ui::onClicked(browse, this, [this] { browseClicked(); });
  ui::onClicked(exit, this, [this] { exitClicked(); });
  setExitButton(exit);
  ui::installFocusHighlight(*this);
}

// Runs after the caller has set its fields. Sender and recipient are overwritten only when there
// is a value for them; otherwise the text in the field stays.
void TEmailOrderForm::onActivate() {
  bMessageSent_ = false;
  data::Connection connection;
  connection.connect();
  // A company without its row gets no other company's name or sender.
  const auto company = data::readCompany(connection, iCoyCode);
  const QString busName = company ? company->busName.trimmed() : QString();
  if (company && !company->sigName.trimmed().isEmpty())
    edFrom_->setText(company->sigName.trimmed());
  setWindowTitle(QStringLiteral("Sending emails for : ") + busName);
  if (!sEmailAddress.isEmpty()) edTo_->setText(sEmailAddress);
  edPassword_->setFocus();
  if (bUseStandText) {
    displayText();
    // Ticking the box here means that changes to a standard text are written back on closing
    // unless the user unticks it.
    checkBox2_->setChecked(true);
  }
  sNewAddr.clear();
  if (!sFileLoc.isEmpty()) addAttachment(sFileLoc);
}

void TEmailOrderForm::displayText() {
  const auto file = standardTextFile(sType);
  if (!file) return;
  const auto lines = readStandardText(*file);
  if (!lines) return;
  memo1_->setPlainText(lines->join(u'\n'));
}

// An empty body gives no lines rather than one blank line, both for the mail and for the retained
// file.
QStringList TEmailOrderForm::bodyLines() const {
  const QString text = memo1_->toPlainText();
  if (text.isEmpty()) return {};
  return text.split(u'\n');
}

// The button is enabled once something follows the first @: "a@" does not enable it, "a@b" does.
// Deleting back to "a@" leaves it enabled, and only an empty field disables it, so sendMail tests
// the sender again for itself.
void TEmailOrderForm::fromChanged(const QString& text) {
  // A sender still being typed ("accounts@") leaves the button as it was.
  if (text.isEmpty())
    btMsg_->setEnabled(false);
  else if (const auto at = text.indexOf(u'@'); at >= 0 && at + 1 < text.size())
    btMsg_->setEnabled(true);
}

void TEmailOrderForm::sendClicked() {
  bMessageSent_ = sendMail();
  if (!bMessageSent_) return;
  ui::showMessage(this, QStringLiteral("Message sent successfully."));
  // The address is reported back only when the caller supplied none, so the caller can tell a
  // newly typed one from its own.
  if (sEmailAddress.isEmpty()) sNewAddr = edTo_->text().trimmed();
  accept();
}

// Checks the password, sender and recipient in that order and stops at the first one missing. A
// true result means the mail client reported success; any other end has already shown its message
// when this returns false.
bool TEmailOrderForm::sendMail() {
  const auto refuse = [this](const QString& text) {
    ui::refuse(this, text);
    return false;
  };
  if (edPassword_->text().isEmpty()) return refuse(QStringLiteral("Please enter your password."));
  if (edFrom_->text().trimmed().isEmpty())
    return refuse(QStringLiteral("Please enter your email address."));
  if (edTo_->text().trimmed().isEmpty())
    return refuse(QStringLiteral("Please enter the destination address."));

  mail::Message m;
  m.from = edFrom_->text().trimmed().toStdString();
  m.to = edTo_->text().toStdString();
  m.cc = edCC_->text().toStdString();
  m.bcc = edBC_->text().toStdString();
  m.subject = edSubject_->text().toStdString();
  for (const QString& line : bodyLines()) m.bodyLines.push_back(line.toStdString());
  m.requestReceipt = checkBox1_->isChecked();
  m.attachments = attachments_;

  // Usable again however the send ends, a thrown error included.
  struct Reenable {
    QPushButton* button;
    ~Reenable() { button->setEnabled(true); }
  } reenable{btMsg_};
  // Must follow the guard above, which turns the button on again on leaving the function.
  btMsg_->setEnabled(false);

  // Being a local object, the copy is wiped on each way out of this function, an exception
  // included. The field keeps its own text, so a retry needs no retyping.
  const PasswordCopy password(edPassword_->text());
  const mail::SendResult result = mail::sendMail(m, password.text(), mail::loadMailSettings());
  if (result.ok()) return true;
  ui::beep();
  const QString reason = QString::fromStdString(result.error);
  // A refusal is shown with its own reason alone; other failures get the hint about being online
  // in front of the reason.
  if (result.outcome == mail::SendResult::Outcome::Refused)
    ui::error(this, reason);
  else
    ui::error(this, QStringLiteral("Connection failed.  You need to be online.\n") + reason);
  return false;
}

void TEmailOrderForm::browseClicked() {
  const auto file = ui::openFileName(this, QStringLiteral("Open"), QStringLiteral("All files (*)"));
  if (file) addAttachment(*file);
}

// The visible list is rebuilt from attachments_, which is what sendMail passes on. A row shows the
// file name and content type without the folder, so two files of the same name look alike.
void TEmailOrderForm::addAttachment(const QString& file) {
  attachments_.push_back(toPath(file));
  attachmentList_->clear();
  for (const auto& part : attachments_)
    attachmentList_->addItem(fromPath(part.filename()) + QStringLiteral(" (") +
                             QString::fromStdString(mail::contentTypeFor(part)) + u')');
}

// The question comes up only while nothing has been sent; answering no keeps the window open.
void TEmailOrderForm::exitClicked() {
  if (bMessageSent_ ||
      ui::askYesNo(this, QStringLiteral("You did not send the message. Close anyway?")))
    reject();
}

// The password field is cleared before the early returns, so it is emptied whether or not a text
// is retained. Retaining depends on the box alone and not on whether the message was sent.
void TEmailOrderForm::onClose() {
  edPassword_->clear();
  if (!checkBox2_->isChecked()) return;
  const auto file = standardTextFile(sType);
  if (!file) return;
  QString why;
  if (!writeStandardText(*file, bodyLines(), &why)) {
    ui::refuse(this,
               QStringLiteral("The message was not retained: ") + fromPath(*file) +
                   QStringLiteral(" could not be written (") + why + QStringLiteral(")."),
               ui::MessageKind::Error);
  }
}

}  // namespace cashbook
