#pragma once
// StatementLayout: what the client statements share, on Letter paper: the company name at the
// top of every page, the company block (a title band on the first page, or the top of each
// client's band in a run of statements), one client band per statement with the client's postal
// address and the particulars, the member's lists (sub-details it adds), a totals band closing
// each statement, and the payment slip at the foot of each statement's first page.
//
// Life: the caller creates a member, sets its inputs, previews, prints or exports it and destroys
// it. Every rendering runs the preparation again and reads the tables and files afresh. Nothing
// is written. The layout's rows are its statements, one per row; no row gives no page.
//
// Rules every member keeps:
//  (1) a statement's figures are worked out when its client band is about to print (startClient),
//      before its lists; its totals band and its slip print those figures;
//  (2) the slip prints once per statement, on the page where its client band printed: the figures
//      the slip shows are taken over only once that band is placed, so the page that a new
//      statement's band ends still shows the slip of the statement before it;
//  (3) a company not registered for GST (`GSTENABLED` not 1) prints neither its GST number nor the
//      tax-invoice line, which would otherwise make the statement a tax invoice it cannot issue;
//  (4) the totals band's amount excluding GST is the total due less the GST, each as printed, so
//      the two add to the total due whatever the sign of the GST; nothing due shows no GST.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "layouts/HeaderLayout.h"
#include "report/data_sources.h"
#include "report/layout.h"

class QWidget;

namespace layouts {

struct StatementDesign {
  // The title band on the first page: "Client Statement." and the company's address and phone
  // lines; otherwise "Statement" and the address lines open each client's band.
  bool titleBand = true;
  bool logo = true;
  bool pagePerStatement = false;
  QString taxInvoiceLine = QStringLiteral("Tax Invoice if Payment made ");
  QString exclCaption = QStringLiteral("Amount (Excl G.S.T.) :");
  QString taxCaption = QStringLiteral("Total G.S.T. :");
  QString dueCaption = QStringLiteral("Total due:");
  bool notes = true;  // the standard notes box under the totals
};

class StatementLayout : public report::Layout {
 public:
  ~StatementLayout() override;

  // Inputs, set by the caller before rendering.
  QString iCoyCode;          // the company code in decimal
  bool bInclSlip = false;    // the payment slip
  bool bLetterHead = false;  // pre-printed stationery: the company's name and lines print empty

 protected:
  // `conn`: the connection to render on (borrowed, it must outlive the layout), or null for one
  // of the layout's own, connected at each rendering. `owner`: over which a logo that does not
  // load is told; may be null.
  StatementLayout(QWidget* owner, data::Connection* conn, StatementDesign design);

  // The client band's texts, and the figures of the totals band and the slip.
  struct Client {
    QString code, fullName, postAddr[3], postZone;
  };
  struct Figures {
    double due = 0;
    double tax = 0;
    double paid = 0;  // shown with thanks when payments are not listed
  };

  // The preparation: connects, reads the company, the header layout, the logo and the notes;
  // then prepareRows() opens the rows.
  virtual void prepareRows() = 0;
  // For the statement of the current row (rule (1)): fills client_, figures_ and the lists.
  virtual void startClient(const report::PrintContext& c) = 0;
  // "Payments received (thank you):" is shown.
  [[nodiscard]] virtual bool showThanks() const { return false; }
  // Applies the header layout; a member may narrow the sections it reads.
  virtual void applyHeaderLayout();
  // True: the logo step loads `logo.bmp` whenever it exists, prints it in letterhead mode too and
  // leaves out a picture that does not load without a word.
  [[nodiscard]] virtual bool logoFileOnly() const { return false; }

  [[nodiscard]] data::Connection& connection() { return *conn_; }
  [[nodiscard]] const data::Company& company() const { return company_; }
  [[nodiscard]] int coyCode() const { return iCoyCode.trimmed().toInt(); }
  [[nodiscard]] CompanyBlock& companyBlock() { return *block_; }
  // The line under the tax-invoice line ("For the period to : " and the date).
  void setPeriodLine(const QString& text) { periodLine_ = text; }
  // The rows of a statement of one client: the client `code` of the company with its `Cliwip`
  // row (none: no page); clientFromRow() reads the row into client_.
  void openClientRows(const QString& code);
  void clientFromRow(const report::PrintContext& c);
  // Reads the client of `code` of the company (postal address from `Cliwip`); false, with
  // client_ holding only the code, when there is none.
  bool readClient(const QString& code);
  // The company's standard notes under the totals, when `include`.
  void setNotes(bool include);

  Client client_;
  Figures figures_;

 private:
  void prepare();
  void buildTitle();
  void buildClientBand();
  void buildTotals();
  [[nodiscard]] double dueTax() const;  // the GST part of the total due, in cents
  void buildSlip();
  [[nodiscard]] static QStringList clientSql(const QString& order);

  QWidget* owner_;  // borrowed; may be null
  StatementDesign design_;
  std::unique_ptr<data::Connection> ownConn_;
  data::Connection* conn_;
  std::unique_ptr<CompanyBlock> block_;
  data::Query clientsQu_{*conn_};
  report::QueryDataSource clientRows_{clientsQu_};
  report::Item* name_ = nullptr;  // company-block items placed here
  report::Item* title_ = nullptr;
  report::Item* addr_[4] = {};
  report::Item* logo_ = nullptr;

  data::Company company_;
  bool registered_ = false;
  QString periodLine_;
  QStringList notesText_;
  // The slip of the statement whose band printed last (rule (2)).
  struct Slip {
    QString code;
    double due = 0;
    bool printed = true;
  } slip_;
};

}  // namespace layouts
