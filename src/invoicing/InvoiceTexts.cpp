/*
 * Reads and writes the invoice texts kept in ini files. The public methods build a section name
 * from the invoice number, find the file through file() or lineFile(), and open a fresh IniFile
 * for the call, so no file content is held between calls. The writing methods flatten line breaks
 * where they store text and leave their result in error_, which the next write replaces.
 */
#include "invoicing/InvoiceTexts.h"

#include "common/folder_file.h"
#include "common/ini_file.h"
#include "common/link_key.h"

namespace invoicing {

namespace {

const QString kComments = QStringLiteral("InvComments.ini");
const QString kAddresses = QStringLiteral("TempAddr.ini");
const QString kComment = QStringLiteral("Comment");

// (2)
QString oneLine(const QString& text) {
  // The pair is replaced first so that a Windows line break becomes one blank; handling the single
  // characters first would leave two.
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  s.replace(u'\r', u' ');
  s.replace(u'\n', u' ');
  return s;
}

QString section(const QString& invoiceNo) { return invoiceNo.trimmed(); }

}  // namespace

InvoiceTexts::InvoiceTexts(std::filesystem::path folder, int coyCode, LineTexts lines)
    : folder_(std::move(folder)), coyCode_(coyCode), lines_(lines) {}

std::filesystem::path InvoiceTexts::file(const QString& name) const {
  // An existing file is used under the case it has on disk, so a differently cased twin is not
  // created beside it.
  if (auto found = common::findFileCaseBlind(folder_, name)) return *found;
  return folder_ / name.toStdString();
}

std::filesystem::path InvoiceTexts::lineFile() const {
  // Company 3 gives InvTxt3.ini, or QuoteTxt3.ini for quotes.
  return file((lines_ == LineTexts::kQuote ? QStringLiteral("QuoteTxt%1.ini")
                                           : QStringLiteral("InvTxt%1.ini"))
                  .arg(coyCode_));
}

QString InvoiceTexts::lineText(const QString& invoiceNo, qint64 lineNo) const {
  const common::IniFile ini(lineFile());
  return ini.readString(section(invoiceNo), QString::number(lineNo));
}

QString InvoiceTexts::lineTextsError() const { return common::IniFile(lineFile()).readError(); }

bool InvoiceTexts::writeLineText(const QString& invoiceNo, qint64 lineNo, const QString& text) {
  const QString value = oneLine(text);
  // Text of only blanks or line breaks also removes the key, and eraseLineText then sets error_.
  // Other text is stored with its outer blanks.
  if (value.trimmed().isEmpty()) return eraseLineText(invoiceNo, lineNo);
  common::IniFile ini(lineFile());
  const bool ok = ini.writeString(section(invoiceNo), QString::number(lineNo), value);
  error_ = ini.lastError();
  return ok;
}

bool InvoiceTexts::eraseLineText(const QString& invoiceNo, qint64 lineNo) {
  common::IniFile ini(lineFile());
  const bool ok = ini.eraseKey(section(invoiceNo), QString::number(lineNo));
  error_ = ini.lastError();
  return ok;
}

QString InvoiceTexts::comment(const QString& invoiceNo) const {
  return common::IniFile(file(kComments)).readString(section(invoiceNo), kComment);
}

bool InvoiceTexts::hasComment(const QString& invoiceNo) const {
  return !comment(invoiceNo).isEmpty();
}

bool InvoiceTexts::writeComment(const QString& invoiceNo, const QString& text) {
  common::IniFile ini(file(kComments));
  // Unlike a line text, an empty comment is written as an empty value and the key is not erased;
  // hasComment reports false for it.
  const bool ok = ini.writeString(section(invoiceNo), kComment, oneLine(text));
  error_ = ini.lastError();
  return ok;
}

bool InvoiceTexts::eraseComment(const QString& invoiceNo) {
  common::IniFile ini(file(kComments));
  const bool ok = ini.eraseSection(section(invoiceNo));
  error_ = ini.lastError();
  return ok;
}

TempAddress InvoiceTexts::address(const QString& invoiceNo) const {
  const common::IniFile ini(file(kAddresses));
  // The company code is part of the section because companies share this file. writeAddress must
  // build the same name or the address is not found again.
  const QString s = section(invoiceNo) + u'-' + common::coyText(coyCode_);
  return {ini.readString(s, u"Street"), ini.readString(s, u"Suburb"), ini.readString(s, u"City"),
          ini.readString(s, u"PostZone")};
}

bool InvoiceTexts::writeAddress(const QString& invoiceNo, const TempAddress& a) {
  common::IniFile ini(file(kAddresses));
  const QString s = section(invoiceNo) + u'-' + common::coyText(coyCode_);
  // The chain stops at the first failed write, so error_ describes that failure. Fields written
  // before it are not taken back.
  const bool ok = ini.writeString(s, u"Street", oneLine(a.street)) &&
                  ini.writeString(s, u"Suburb", oneLine(a.suburb)) &&
                  ini.writeString(s, u"City", oneLine(a.city)) &&
                  ini.writeString(s, u"PostZone", oneLine(a.postZone));
  error_ = ini.lastError();
  return ok;
}

}  // namespace invoicing
