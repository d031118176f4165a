#pragma once
// InvoiceLayout: the A4 client invoice that the twelve invoice layouts share: the company block
// (HeaderLayout.h), the addressee and invoice particulars, one band per invoice line, the tax
// line, the amount due, the comment, the standard notes and the "PAID" stamp. A member declares
// its line columns (LineDesign) and whether it prints each line's text; everything else is here.
//
// Life: the caller creates the member (owner: the calling window, over which a logo that does not
// load is told), sets the inputs below, previews, prints or exports it, and destroys it. Every
// rendering runs the preparation again on the layout's own connection: the company, the header
// layout and logo, the client, the invoice with its lines (the layout's rows), the notes and the
// contact, each read afresh. Nothing is written.
//
// Rows: the invoice `sInvoiceNo` of client `sCliCode` of the company, one row per line of it in
// `INVLINENUM` order, the header fields repeated on each. Lines belong to the invoice by its
// number and the company; an invoice without lines, or a client code that finds no client of the
// company, gives no page.
//
// Element rules worth knowing: a company is registered when `GSTENABLED` is 1, an invoice
// zero-rated when `ZERORATED` is 1; only a registered company's invoice that is not zero-rated is
// a tax invoice with the GST number and the tax line. A line prints `LINEAMT` for a registered
// company, else `NETAMT`, but labour and plant lines (`DETTYPE` "E", "P") store no `NETAMT` and
// print `LINEAMT`.
//
// Members that print other particulars or another foot (the service, project, credit-note and
// docket layouts) take the second constructor: the family's company block, preparation, lines
// and element rules, with the bands around the lines theirs to fill.

#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/company.h"
#include "data/connection.h"
#include "data/query.h"
#include "layouts/HeaderLayout.h"
#include "report/data_sources.h"
#include "report/layout.h"

class QWidget;

namespace common {
class IniFile;
}

namespace layouts {

// What a line column prints.
enum class LineContent {
  kStockNo,
  kStockNoWhenPriced,  // the stock code, empty when the line's unit price is 0
  kDescription,
  kQuantity,
  kUnit,
  kDiscount,
  kUnitRate,
  kTotal,     // the line amount of the family: LINEAMT when registered, else NETAMT
  kLineAmt,   // LINEAMT as stored, whatever the company
  kComputed,  // the column's own `value`
};

struct LineColumn {
  LineContent content;
  QString heading;  // empty: the unit-rate or total heading of the invoice's GST mode
  double left = 0;  // mm from the left margin
  double right = 0;
  Qt::Alignment align = Qt::AlignLeft;  // of the content; headings of numbers align right
  bool wrap = false;                    // the content wraps, the band growing to hold it
  double headingRight = 0;              // where a right-aligned heading ends; 0: at `right`
  std::optional<Qt::Alignment> headingAlign = std::nullopt;  // none: right for numbers, else left
  double headingLeft = -1;                                   // below 0: from the column
  report::ComputeFn value = {};                              // what a kComputed column prints
  report::ComputeFn headingValue = {};  // a heading worked out from the invoice; over `heading`
};

struct LineDesign {
  std::vector<LineColumn> columns;
  double bandHeight = 5.0;
  double headingsHeight = 9.5;
  bool headingsRule = true;  // a rule along the foot of the headings
  // The second row with the line's text from the per-line text file, between these edges.
  std::optional<double> lineTextRight;
  double lineTextLeft = 1.1;
  bool zeroRatePrinted = false;  // a unit rate of 0 prints "0.00" rather than nothing
  bool columnRules = true;       // thin rules between the amounts
  double stampPoints = 24;
  CompanyBlock::LogoTest logoTest = CompanyBlock::LogoTest::kImageLocEntry;
  // A logo that does not load is hidden as well as told.
  bool hideFailedLogo = false;
};

// Where a member reads the client's name and addresses from.
enum class ClientRead {
  kClientAndAddress,  // Clients with its Cliwip row
  kAddressWithJob,    // the Cliwip row, only when the client has a job card
  kAddressAlone,      // the Cliwip row alone, street address included
};

// The bands around the lines: a member that prints its own particulars and foot gives their
// heights and fills them (InvoiceLayout's second constructor).
struct InvoiceFrame {
  double headerHeight = 47.4;
  CompanyBlock::Design block;
  bool logo = true;  // the logo step and the header layout's logo position
  ClientRead client = ClientRead::kClientAndAddress;
  double addresseeHeight = 57.1;
  double afterLinesHeight = 6.3;  // after the last line, printed on a tax invoice only
  bool afterLinesRule = true;     // along its top
  double summaryHeight = 21.2;
};

class InvoiceLayout : public report::Layout {
 public:
  ~InvoiceLayout() override;

  // Inputs, set by the caller before rendering. A member that has no use for one ignores it.
  int iCoyCode = 0;
  QString sInvoiceNo;
  QString sCliCode;
  QString sComment;  // printed centred under the amount due
  QString sTempAd1;  // a temporary address: used whenever sTempAd1 is not empty
  QString sTempAd2;
  QString sTempAd3;
  QString sTempPZ;
  bool bUseContact = false;  // addressed to the invoice's contact
  bool bIncNotes = false;    // the company's standard notes at the foot
  bool bIncPhNo = false;     // the client's phone under the address
  bool bLetterhead = false;  // pre-printed stationery: the company block prints empty
  bool bPaid = false;        // the "PAID" stamp

 protected:
  using Ctx = report::PrintContext;

  // The plain invoice: every band as the family prints it, the member giving its lines.
  InvoiceLayout(QWidget* owner, LineDesign design);
  // The company block, the lines and empty bands of `frame` for the member to fill: addressee(),
  // afterLines() and summaryBand().
  InvoiceLayout(QWidget* owner, LineDesign design, InvoiceFrame frame);

  // The preparation, run at the start of every rendering; members that add to it call it.
  virtual void prepare();

  [[nodiscard]] const data::Company& company() const { return company_; }
  [[nodiscard]] bool registered() const { return company_.gstEnabled; }
  [[nodiscard]] CompanyBlock& companyBlock() { return *block_; }
  [[nodiscard]] data::Connection& connection() { return conn_; }
  [[nodiscard]] report::Band& addressee() { return *addressee_; }
  [[nodiscard]] report::Band& lineBand() { return *detail(); }
  [[nodiscard]] report::Band& afterLines() { return *afterLines_; }
  [[nodiscard]] report::Band& summaryBand() { return *summary(); }

  // What the preparation read of the client (by the frame's ClientRead) and the contact.
  struct Client {
    QString code, firstName, fullName, street[3], postAddr[3], postZone, phone;
  };
  struct Contact {
    QString firstName, lastName, postAddr[3], postZone, homeAddr[3];
  };
  [[nodiscard]] const Client& client() const { return client_; }
  [[nodiscard]] const std::optional<Contact>& contact() const { return contact_; }

  // Element rules of the family.
  // A tax invoice: the company is registered and the invoice is not zero-rated.
  [[nodiscard]] bool taxInvoice(const Ctx& c) const;
  [[nodiscard]] QString documentTitle(const Ctx& c) const;  // "Tax Invoice." or "INVOICE"
  // The three address lines and the post code, first rule that applies: the temporary address,
  // the contact's postal address (bUseContact), the client's.
  struct Address {
    QString line[3];
    QString zone;
  };
  [[nodiscard]] Address address() const;
  // The name block: the client's name, and the contact's under it when bUseContact.
  [[nodiscard]] QString nameBlock() const;
  [[nodiscard]] QString contactName() const;  // empty without a contact
  // The contact block and its caption "For : ", empty when `useContact` or without a contact.
  [[nodiscard]] QString contactCaption(bool useContact) const;
  [[nodiscard]] QString contactBlock(bool useContact) const;
  [[nodiscard]] QString contactPhone() const;  // "Contact Phone: " + phone with bIncPhNo
  [[nodiscard]] QString lineAmount(const Ctx& c) const;
  [[nodiscard]] double lineValue(const Ctx& c) const;  // the amount lineAmount prints
  [[nodiscard]] QString stamp() const;                 // "PAID" when bPaid

  [[nodiscard]] static QString dateText(const QVariant& v);  // "d mmmm yyyy"; empty when none
  [[nodiscard]] static QString money(double v);              // "0.00"

  // Builders for the members' bands.
  // A label at `labelLeft` and its value right-aligned to `valueRight`.
  void addParticular(report::Band& b, double top, const QString& label, report::ComputeFn value,
                     double labelLeft = 124.9, double valueRight = 186.8);
  // The grey "PAID" stamp at `topLeft`.
  void addStamp(report::Band& b, QPointF topLeft);
  // The comment centred at `commentTop` (none below 0), and the notes from `notesTop` at 2.1 down
  // a band that grows to hold them, with its foot rule kept under them.
  void addCommentAndNotes(report::Band& b, double commentTop, double notesTop,
                          const report::FontSpec& commentFont = {});

 private:
  void buildHeader();
  void buildLines();
  void buildStandardAddressee();
  void buildStandardFoot();
  void openClient();
  void openInvoice();
  void openContact();
  [[nodiscard]] QString lineText(const Ctx& c) const;
  [[nodiscard]] static bool zeroRated(const Ctx& c);

  QWidget* owner_;  // borrowed; may be null
  LineDesign design_;
  InvoiceFrame frame_;
  data::Connection conn_;
  data::Query invoiceQu_{conn_};
  report::QueryDataSource rows_{invoiceQu_};
  std::unique_ptr<CompanyBlock> block_;
  std::unique_ptr<common::IniFile> lineTexts_;
  report::Band* addressee_ = nullptr;  // bands of the layout
  report::Band* afterLines_ = nullptr;

  // Read by the preparation, printed by the bands.
  data::Company company_;
  Client client_;
  std::optional<Contact> contact_;
  QStringList notesText_;
};

}  // namespace layouts
