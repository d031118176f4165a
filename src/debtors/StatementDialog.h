#pragma once
// The frame the statement dialog and the overdue dialog share: a date, one client of the company
// (typed, walked with the navigator or picked from the client list), "Include payment slip :",
// "Leave letterhead clear", "Include notes", and Print, Preview, Email and Exit. Each output
// checks, as it is pressed, that the client named has something to state, then makes its layout
// with the choices on screen and prints, previews or e-mails it; the dialog stays open and keeps
// its choices.
//
// E-mail renders the statement into `statement.pdf` in the install folder (replaced only once
// written whole), opens the e-mail window with it attached and, when the client had no address
// and the message went, stores the address it went to on the client.
//
// Calling contract: create it with the caller as owner, set iCoyCode and (optionally)
// sClientCode, show it through ui::showModal, destroy it. bValidClient may be read back.

#include <QDate>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace cashbook {
class TEmailOrderForm;
}
namespace report {
class Layout;
}
namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace debtors {

// The file e-mailed statements are rendered into.
[[nodiscard]] QString statementPdfPath();

class StatementDialog : public ui::Window {
  Q_OBJECT

 public:
  ~StatementDialog() override;

  int iCoyCode = 0;           // set by the caller: the company
  QString sClientCode;        // set by the caller: the client to start on; empty: the first client
  bool bValidClient = false;  // the client field names a client of the company

  enum class Output { kPrint, kPreview, kEmail };

 protected:
  struct Texts {
    QString captionPrefix;  // followed by BUSNAME
    QString notFound;       // in place of the client's name
    QString dateLabel;
    QString print, preview, exit;
    bool statementChoices = false;  // "Include payments :" and the since box
  };
  StatementDialog(QWidget* owner, const Texts& texts);

  // The client `code`, found among the company's clients, has something to state as at date().
  [[nodiscard]] virtual bool hasInvoices(const QString& code) = 0;
  // The name shown for a found client.
  [[nodiscard]] virtual QString shownName(const QString& fullName, bool open) const;
  // The statement, its inputs set from the screen: every output follows the same choices.
  [[nodiscard]] virtual std::unique_ptr<report::Layout> makeLayout() = 0;
  // What the e-mail window gets besides company, address and file.
  virtual void setUpEmail(cashbook::TEmailOrderForm& form) const;
  void onActivate() override;
  void onClose() override;

  [[nodiscard]] data::Connection& connection() { return conn_; }
  [[nodiscard]] QString clientText() const;  // the client field as typed
  [[nodiscard]] QDate date() const;
  [[nodiscard]] bool slip() const;
  [[nodiscard]] bool letterHead() const;
  [[nodiscard]] bool notes() const;
  [[nodiscard]] bool payments() const;  // statement choices only
  [[nodiscard]] bool since() const;

 private:
  void buildLayout(const Texts& texts);
  void output(Output o);
  void email(report::Layout& layout);
  // Looks the client in the field up and whether it has something to state.
  void checkClient();

  bool started_ = false;  // this showing
  bool following_ = false;
  std::vector<QPointer<QWidget>> previews_;  // still open: closed with the dialog
  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;
  QString captionPrefix_;
  QString notFound_;
  QLabel* DateLabel_ = nullptr;
  ui::DatePicker* DatePicker_ = nullptr;
  QRadioButton* PaymentYes_ = nullptr;
  QRadioButton* PaymentNo_ = nullptr;
  QCheckBox* SinceCheck_ = nullptr;
  QLineEdit* CliCodeEdit_ = nullptr;
  QLabel* CliNameLabel_ = nullptr;
  ui::Navigator* ClientNavigator_ = nullptr;
  QRadioButton* SlipYes_ = nullptr;
  QRadioButton* SlipNo_ = nullptr;
  QCheckBox* LetterHeadCheck_ = nullptr;
  QCheckBox* NotesCheck_ = nullptr;
  QPushButton* PrintBtn_ = nullptr;
  QPushButton* PreviewBtn_ = nullptr;
  QPushButton* EmailBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace debtors
