#pragma once
// What an invoice keeps beside the tables, in settings files of its data folder: a text for any
// line ("InvTxt" + company code + ".ini", section the invoice number, key the line number), the
// retained comment (`InvComments.ini`, section the invoice number, key `Comment`) and a temporary
// delivery address (`TempAddr.ini`, section number + "-" + company code). Quotes keep their line
// texts in a file of their own ("QuoteTxt" + company code + ".ini", section the quote number, key
// the line number) and share `InvComments.ini` under their own numbers ("QUO-" + number). A
// missing file, section or key reads as empty.
//  (1) A file is found in the folder whatever the case of its name; a new one takes the name as
//      given here.
//  (2) Values are one line: a line break is stored as a blank.
//  (3) Every write returns false when the file could not be written; the IniFile's lastError()
//      (through `error`) names the file.

#include <QString>
#include <filesystem>

namespace invoicing {

struct TempAddress {
  QString street;
  QString suburb;
  QString city;
  QString postZone;
};

// Whose line texts an InvoiceTexts reads and writes.
enum class LineTexts { kInvoice, kQuote };

class InvoiceTexts {
 public:
  InvoiceTexts(std::filesystem::path folder, int coyCode, LineTexts lines = LineTexts::kInvoice);

  [[nodiscard]] QString lineText(const QString& invoiceNo, qint64 lineNo) const;
  // An empty text removes the key.
  bool writeLineText(const QString& invoiceNo, qint64 lineNo, const QString& text);
  bool eraseLineText(const QString& invoiceNo, qint64 lineNo);

  [[nodiscard]] QString comment(const QString& invoiceNo) const;
  [[nodiscard]] bool hasComment(const QString& invoiceNo) const;
  bool writeComment(const QString& invoiceNo, const QString& text);
  // Removes the invoice's whole section.
  bool eraseComment(const QString& invoiceNo);

  [[nodiscard]] TempAddress address(const QString& invoiceNo) const;
  bool writeAddress(const QString& invoiceNo, const TempAddress& address);

  // Why the line text file cannot be read whole, naming it; empty when it can or is missing.
  // Such a file reads as empty and is never written.
  [[nodiscard]] QString lineTextsError() const;

  // Why the last failed write failed, naming the file; empty after one that succeeded.
  [[nodiscard]] const QString& error() const { return error_; }

 private:
  [[nodiscard]] std::filesystem::path file(const QString& name) const;
  [[nodiscard]] std::filesystem::path lineFile() const;
  std::filesystem::path folder_;
  int coyCode_;
  LineTexts lines_;
  QString error_;
};

}  // namespace invoicing
