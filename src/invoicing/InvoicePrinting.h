#pragma once
// What the billing window prints or e-mails: which invoice layout a print button and the print
// boxes choose for the invoice shown, the inputs that layout is given, whether a typed delivery
// address is asked for first, and where the e-mailed PDF goes. Nothing here shows a window or
// writes a table; the window asks the address, previews or exports the layout made here, and
// stores a new e-mail address through clients::storeClientEmail.
//
// The choice is a pure function of its arguments, so a caller may ask it before the address step
// (to know whether anything prints at all) and again with the address accepted.

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

#include "invoicing/InvoiceTexts.h"

class QWidget;

namespace data {
class Connection;
}

namespace layouts {
class InvoiceLayout;
}

namespace invoicing {

enum class PrintButton {
  kPrint,            // "Invoice", or "Print" for a credit coupon
  kService,          // "Service"
  kProject,          // "Project"
  kDelivery,         // "Delivery docket"
  kForeignCurrency,  // the foreign-currency print button
  kEmail,            // "Email"
};

enum class InvoiceLayoutKind {
  kNone,  // the button does nothing for this invoice
  kClientInvoice,
  kClientInvoiceNoDiscount,
  kClientInvoiceText,
  kClientInvoiceNDText,
  kClientRAInvoice,
  kClientRATxtInvoice,
  kClientRANDTxtInvoice,
  kJobInvoice,
  kClientDelivery,
  kFCInvoiceForm,
  kFCInvoiceNoDiscount,
  kClientCreditNote,
};

// The print boxes of the window as ticked.
struct PrintBoxes {
  bool incPhNo = false;        // "Include contact number  "
  bool incNotes = false;       // "Include notes "
  bool letterhead = false;     // "Use preprinted  letterhead"
  bool incText = false;        // "Include text"
  bool manualAddress = false;  // "Insert manual delivery address"
  bool useContact = false;     // "Contact as primary address"
  bool noDiscount = false;     // "Exclude discount column"
};

// The invoice shown and what the window holds for it.
struct PrintedInvoice {
  int coyCode = 0;
  QString invoiceNo;      // the number field
  QString clientCode;     // the client shown
  QString rowClientCode;  // `CLICODE` of the invoice row: the project layout's client
  QString comment;        // the comment field, retained or not
  bool coupon = false;    // `STATUS` "C"
  bool fullyPaid = false;
};

// The public inputs every invoice layout has; those a layout is not given keep these defaults.
struct LayoutInputs {
  int iCoyCode = 0;
  QString sInvoiceNo;
  QString sCliCode;
  QString sComment;
  QString sTempAd1;
  QString sTempAd2;
  QString sTempAd3;
  QString sTempPZ;
  bool bUseContact = false;
  bool bIncNotes = false;
  bool bIncPhNo = false;
  bool bLetterhead = false;
  bool bPaid = false;
  friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
};

struct LayoutChoice {
  InvoiceLayoutKind kind = InvoiceLayoutKind::kNone;
  LayoutInputs inputs;
};

// The step before the layout. "Contact as primary address" overrides a typed address, except
// on the delivery docket, which goes where the goods go; a credit coupon is never readdressed.
struct AddressStep {
  bool ask = false;                  // open the temporary-address dialog
  bool untickManualAddress = false;  // before anything else: the box is overridden
};
[[nodiscard]] AddressStep addressStep(PrintButton button, const PrintBoxes& boxes, bool coupon);

// The layout `button` makes of `invoice` with `boxes`, and its inputs; `address` is the accepted
// temporary address, if any.
[[nodiscard]] LayoutChoice chooseLayout(PrintButton button, const PrintBoxes& boxes,
                                        const PrintedInvoice& invoice,
                                        const std::optional<TempAddress>& address = {});

// A new layout of `kind` owned by the caller (`owner` is told of a logo that does not load), its
// inputs set; nullptr for kNone.
[[nodiscard]] std::unique_ptr<layouts::InvoiceLayout> makeLayout(const LayoutChoice& choice,
                                                                 QWidget* owner);

// The PDF an e-mail attaches, in the install folder, replaced at each e-mail.
[[nodiscard]] std::filesystem::path emailPdfFile(bool coupon);
[[nodiscard]] QString emailSubject(bool coupon);  // "Invoice." or "Credit note."

// The company has standard notes (`InvNotes`): "Include notes " starts ticked.
[[nodiscard]] bool hasStandardNotes(data::Connection& conn, int coyCode);

}  // namespace invoicing
