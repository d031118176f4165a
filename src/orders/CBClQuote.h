#pragma once
// TQuickQuoteForm: the quote window. It shows one client of the company at a time, found by code,
// picker or navigator, with the client's quotes one at a time and the lines of the one shown; the
// user adds quotes numbered from the invoice counter, changes and deletes them, adds, changes and
// deletes their lines through the line editor (CBQuoteDet.h), and keeps a comment with a quote.
// Every write is a rule of QuoteRules.h; the window asks the questions and says the refusals.
// From it the user also finds any quote of the company (CBCIQuoteLst.h), keeps a line's text
// (CBQuoteTxt.h), previews or e-mails the quote or estimate (PrntQQuo.h) and clones it into the
// invoice of the same number (CBCloneQuote.h).
//
// Calling contract: set iCoyCode and, as the caller wants, sClientCode (and sInvNum) to open on;
// ui::showModal it; destroy it. Nothing is read back.
//
// Closing is refused while a quote is being added or changed ("Cannot exit...cancel or save
// first!"). A number taken by "Add " stays used whether or not the quote is saved.

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class DatePicker;
class Navigator;
class QuerySource;
class RecordButtons;
}  // namespace ui

namespace orders {

class TQuickQuoteForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TQuickQuoteForm(QWidget* owner);
  ~TQuickQuoteForm() override;

  int iCoyCode = 0;      // set by the caller: the company
  QString sClientCode;   // set by the caller: the client to open on; empty: the first
  QString sInvNum;       // set by the caller with sClientCode: that client's quote to open on
  bool bAddTax = false;  // set at opening: stock prices exclude tax (`USETABLE1`)

  QDate today = QDate::currentDate();  // the date a new quote takes; tests set it

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  class HeaderEditor;

  void buildLayout();
  void buildLowerPart();
  void wire();
  [[nodiscard]] bool openTables();

  // Clients.
  void openClients();
  // The row of the company's clients holding `code` exactly; -1 when none does.
  [[nodiscard]] int clientRow(const QString& code);
  [[nodiscard]] int storedRow(const QString& code);
  // Moves to client `code`; false (nothing changed) when the company has none.
  bool findClient(const QString& code);
  void showClient();
  void searchClicked();
  void clientListClicked();

  // Quotes.
  void openQuotes(uint32_t keep = 0);
  // Moves to the client's quote `number`; false when the client has none.
  bool findQuote(const QString& number);
  void showQuote();
  void initialiseFields();
  void showTotals(double total);
  void openLines();
  bool mayAddHeader();
  bool mayEditHeader();
  bool saveHeader(bool adding);
  bool deleteHeader();
  void applyEnabling();

  // Lines and the comment.
  void lineEditor(bool adding);
  void deleteLineClicked();
  void retainClicked(bool on);
  void showComment();
  void textClicked();

  // The quote picker, printouts, e-mail and cloning.
  void quoteListClicked();
  void printClicked();
  void emailClicked();
  void invoiceClicked();
  // After a line changed: the quote's total and lines read again, the cursor on line `lineRow`
  // (clamped; -1: the last).
  void refreshQuote(int lineRow);

  data::Connection conn_;
  data::Query ClientsQu_{conn_};             // the company's clients, in stored order
  data::Query QuotesQu_{conn_};              // the shown client's quotes
  data::Query LinesQu_{conn_};               // the shown quote's lines
  ui::QuerySource* clientSource_ = nullptr;  // children of this window
  ui::QuerySource* quoteSource_ = nullptr;
  ui::QuerySource* lineSource_ = nullptr;
  std::unique_ptr<HeaderEditor> headerEditor_;
  ui::RecordButtons* buttons_ = nullptr;  // a child of this window
  bool opened_ = false;                   // the opening work ran
  bool tablesOpen_ = false;

  // The company.
  bool registered_ = false;
  double rate_ = 0;
  bool breaksInUse_ = false;
  // The client shown.
  QString cliCode_;
  QString clientCoy_;
  // The quote shown.
  bool hasQuote_ = false;
  std::optional<QString> taken_;  // the number "Add " took

  QLabel* ClientLabel_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  QPushButton* ClientListBtn_ = nullptr;
  QLineEdit* CliCodeEdit_ = nullptr;
  QPushButton* SearchBtn_ = nullptr;
  QLabel* FindLabel_ = nullptr;
  QPlainTextEdit* AddressMemo_ = nullptr;

  QGroupBox* HeaderGroup_ = nullptr;
  QLineEdit* QuoteNoEdit_ = nullptr;
  QLineEdit* OrderNoEdit_ = nullptr;
  ui::DatePicker* ValidToDate_ = nullptr;
  ui::DatePicker* QuoteDate_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  ui::Navigator* QuoteNavigator_ = nullptr;
  QPushButton* QuoteListBtn_ = nullptr;
  QLineEdit* ExclTaxEdit_ = nullptr;
  QLineEdit* TaxEdit_ = nullptr;
  QLineEdit* TotalEdit_ = nullptr;

  ui::BandedGrid* LinesGrid_ = nullptr;
  QGroupBox* DetailsGroup_ = nullptr;
  QPushButton* AddDetBtn_ = nullptr;
  QPushButton* EditDetBtn_ = nullptr;
  QPushButton* DelDetBtn_ = nullptr;
  QPushButton* TextBtn_ = nullptr;
  QLineEdit* CommentEdit_ = nullptr;
  QCheckBox* RetainBox_ = nullptr;
  QCheckBox* NotesBox_ = nullptr;
  QCheckBox* EstimateBox_ = nullptr;
  QCheckBox* LetterheadBox_ = nullptr;
  QCheckBox* TextBox_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* EmailBtn_ = nullptr;
  QPushButton* InvoiceBtn_ = nullptr;
};

}  // namespace orders
