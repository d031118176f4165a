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
enum class LineContent { kStockNo, kDescription, kQuantity, kUnit, kDiscount, kUnitRate, kTotal };

struct LineColumn {
  LineContent content;
  QString heading;  // empty: the unit-rate or total heading of the invoice's GST mode
  double left = 0;  // mm from the left margin
  double right = 0;
  Qt::Alignment align = Qt::AlignLeft;  // of the content; headings of numbers align right
  bool wrap = false;                    // the content wraps, the band growing to hold it
  double headingRight = 0;              // where a right-aligned heading ends; 0: at `right`
};

struct LineDesign {
  std::vector<LineColumn> columns;
  double bandHeight = 5.0;
  // The second row with the line's text from the per-line text file, from 1.1 mm to this edge.
  std::optional<double> lineTextRight;
  double stampPoints = 24;
  CompanyBlock::LogoTest logoTest = CompanyBlock::LogoTest::kImageLocEntry;
  // A logo that does not load is hidden as well as told.
  bool hideFailedLogo = false;
};

class InvoiceLayout : public report::Layout {
 public:
  ~InvoiceLayout() override;

  // Inputs, set by the caller before rendering.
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
  InvoiceLayout(QWidget* owner, LineDesign design);

  // The preparation, run at the start of every rendering; members that add to it call it first.
  virtual void prepare();

  [[nodiscard]] const data::Company& company() const { return company_; }
  [[nodiscard]] bool registered() const { return company_.gstEnabled; }
  [[nodiscard]] CompanyBlock& companyBlock() { return *block_; }
  [[nodiscard]] data::Connection& connection() { return conn_; }

 private:
  void buildHeader();
  void buildAddressee();
  void buildLines();
  void buildFoot();
  void openClient();
  void openInvoice();
  void openContact();
  [[nodiscard]] QString lineText(const report::PrintContext& c) const;
  [[nodiscard]] QString lineAmount(const report::PrintContext& c) const;
  [[nodiscard]] static bool zeroRated(const report::PrintContext& c);

  QWidget* owner_;  // borrowed; may be null
  LineDesign design_;
  data::Connection conn_;
  data::Query invoiceQu_{conn_};
  report::QueryDataSource rows_{invoiceQu_};
  std::unique_ptr<CompanyBlock> block_;
  std::unique_ptr<common::IniFile> lineTexts_;
  report::Item* notes_ = nullptr;
  report::Item* footRule_ = nullptr;

  // Read by the preparation, printed by the bands.
  data::Company company_;
  struct Client {
    QString fullName, postAddr[3], postZone, phone;
  } client_;
  struct Contact {
    QString firstName, lastName, postAddr[3], postZone, homeAddr[3];
  };
  std::optional<Contact> contact_;
  QStringList notesText_;
};

}  // namespace layouts
