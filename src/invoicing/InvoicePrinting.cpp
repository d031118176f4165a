/*
 * Turns a print button, the ticked boxes and the invoice shown into a layout ready to preview or
 * export. addressStep tells whether a typed address is needed first; chooseLayout then picks the
 * kind through kindFor and fills a plain set of inputs, and makeLayout builds the matching form
 * and copies those inputs into it. Choice and construction are kept apart, so the choice can be
 * made and compared without creating a form. The remaining functions serve the e-mail and the
 * starting state of the notes box.
 */
#include "invoicing/InvoicePrinting.h"

#include "common/folders.h"
#include "data/connection.h"
#include "data/query.h"
#include "layouts/CBDeliveryFm.h"
#include "layouts/CliCrNoteFm.h"
#include "layouts/CliInvFm.h"
#include "layouts/CliInvNDFm.h"
#include "layouts/CliInvNDTxtFm.h"
#include "layouts/CliInvRAFm.h"
#include "layouts/CliInvRATxtFm.h"
#include "layouts/CliInvTxtFm.h"
#include "layouts/FCInvFm.h"
#include "layouts/FCInvNDFm.h"
#include "layouts/InvRANDTxtFm.h"
#include "layouts/JobInvFm.h"

namespace invoicing {

using Kind = InvoiceLayoutKind;

// With both the manual-address and contact boxes ticked, "Invoice" asks nothing and has the manual
// box unticked, while the delivery docket still asks. A coupon, or an unticked manual box, gives
// neither action.
AddressStep addressStep(PrintButton button, const PrintBoxes& boxes, bool coupon) {
  if (coupon || !boxes.manualAddress) return {};
  if (boxes.useContact && button != PrintButton::kDelivery)
    return {.ask = false, .untickManualAddress = true};
  return {.ask = true, .untickManualAddress = false};
}

namespace {

// The order of the tests sets the precedence: where a button looks at the coupon at all, that
// comes first, then the text box, then the no-discount box. The project and foreign-currency
// buttons do not look at the coupon.
Kind kindFor(PrintButton button, const PrintBoxes& b, const PrintedInvoice& inv) {
  switch (button) {
    case PrintButton::kPrint:
      if (inv.coupon) return Kind::kClientCreditNote;
      if (b.incText) return b.noDiscount ? Kind::kClientInvoiceNDText : Kind::kClientInvoiceText;
      return b.noDiscount ? Kind::kClientInvoiceNoDiscount : Kind::kClientInvoice;
    case PrintButton::kService:
      if (inv.coupon) return Kind::kNone;
      if (b.incText) return b.noDiscount ? Kind::kClientRANDTxtInvoice : Kind::kClientRATxtInvoice;
      // Without texts, the no-discount box makes no difference to this button.
      return Kind::kClientRAInvoice;
    case PrintButton::kProject:
      return Kind::kJobInvoice;
    case PrintButton::kDelivery:
      return inv.coupon ? Kind::kNone : Kind::kClientDelivery;
    case PrintButton::kForeignCurrency:
      return b.noDiscount ? Kind::kFCInvoiceNoDiscount : Kind::kFCInvoiceForm;
    case PrintButton::kEmail:
      // A paid invoice needs no slip; the no-discount choice for one is the layout with texts.
      if (inv.coupon) return Kind::kClientCreditNote;
      // Texts outrank both payment and the no-discount box here, so a fully paid invoice with
      // texts still gets this layout.
      if (b.incText) return Kind::kClientRATxtInvoice;
      if (inv.fullyPaid) return b.noDiscount ? Kind::kClientInvoiceNDText : Kind::kClientInvoice;
      return Kind::kClientRAInvoice;
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators can point out
  // a newly added button.
  return Kind::kNone;
}

}  // namespace

LayoutChoice chooseLayout(PrintButton button, const PrintBoxes& boxes,
                          const PrintedInvoice& invoice,
                          const std::optional<TempAddress>& address) {
  LayoutChoice c;
  c.kind = kindFor(button, boxes, invoice);
  // The inputs keep their defaults here; callers test the kind before using them.
  if (c.kind == Kind::kNone) return c;
  LayoutInputs& in = c.inputs;
  in.iCoyCode = invoice.coyCode;
  in.sInvoiceNo = invoice.invoiceNo.trimmed();
  in.sCliCode = invoice.clientCode.trimmed();
  in.sComment = invoice.comment;
  if (c.kind == Kind::kClientCreditNote) {
    // A coupon is addressed to the client and names no contact, whatever the boxes say.
    in.bPaid = invoice.fullyPaid;
    in.bIncNotes = boxes.incNotes;
    in.bLetterhead = boxes.letterhead;
    return c;
  }
  // The coupon test still matters after the return above, because a coupon printed with the
  // project or foreign-currency button gets this far.
  if (address && !invoice.coupon) {
    in.sTempAd1 = address->street;
    in.sTempAd2 = address->suburb;
    in.sTempAd3 = address->city;
    in.sTempPZ = address->postZone;
  }
  // Taken from the button, not the kind: the e-mail button can choose the same layouts as
  // "Service", yet passes on the paid state and the notes.
  const bool service = button == PrintButton::kService;
  switch (c.kind) {
    case Kind::kJobInvoice:
      // Replaces the client shown, set above, with the one stored in the invoice row.
      in.sCliCode = invoice.rowClientCode.trimmed();
      in.bPaid = invoice.fullyPaid;
      in.bUseContact = boxes.useContact;
      break;
    // The contact flag stays false whatever the box says, in line with addressStep, where the
    // contact does not override a docket's address.
    case Kind::kClientDelivery:
      in.bIncNotes = boxes.incNotes;
      in.bIncPhNo = boxes.incPhNo;
      in.bLetterhead = boxes.letterhead;
      break;
    default:
      in.bUseContact = boxes.useContact;
      in.bIncPhNo = boxes.incPhNo;
      in.bLetterhead = boxes.letterhead;
      // A service print goes out as unpaid and without notes even when the invoice is paid and the
      // notes box is ticked.
      in.bPaid = !service && invoice.fullyPaid;
      in.bIncNotes = !service && boxes.incNotes;
      break;
  }
  return c;
}

// Each case other than kNone has to set `l`, since the assignments after the switch write through
// it. A new kind needs its case here as well as in kindFor.
std::unique_ptr<layouts::InvoiceLayout> makeLayout(const LayoutChoice& choice, QWidget* owner) {
  std::unique_ptr<layouts::InvoiceLayout> l;
  switch (choice.kind) {
    case Kind::kNone:
      return nullptr;
    case Kind::kFCInvoiceForm:
      l = std::make_unique<layouts::TFCInvoiceForm>(owner);
      break;
    case Kind::kFCInvoiceNoDiscount:
      l = std::make_unique<layouts::TFCInvoiceNoDiscount>(owner);
      break;
    case Kind::kClientInvoice:
      l = std::make_unique<layouts::TClientInvoice>(owner);
      break;
    case Kind::kClientInvoiceNoDiscount:
      l = std::make_unique<layouts::TClientInvoiceNoDiscount>(owner);
      break;
    case Kind::kClientInvoiceText:
      l = std::make_unique<layouts::TClientInvoiceText>(owner);
      break;
    case Kind::kClientInvoiceNDText:
      l = std::make_unique<layouts::TClientInvoiceNDText>(owner);
      break;
    case Kind::kClientRAInvoice:
      l = std::make_unique<layouts::TClientRAInvoice>(owner);
      break;
    case Kind::kClientRATxtInvoice:
      l = std::make_unique<layouts::TClientRATxtInvoice>(owner);
      break;
    case Kind::kClientRANDTxtInvoice:
      l = std::make_unique<layouts::TClientRANDTxtInvoice>(owner);
      break;
    case Kind::kJobInvoice:
      l = std::make_unique<layouts::TJobInvoice>(owner);
      break;
    case Kind::kClientDelivery:
      l = std::make_unique<layouts::TClientDelivery>(owner);
      break;
    case Kind::kClientCreditNote:
      l = std::make_unique<layouts::TClientCreditNote>(owner);
      break;
  }
  // Copied field by field, so an input added to LayoutInputs reaches the form only if it gets a
  // line here too.
  const LayoutInputs& in = choice.inputs;
  l->iCoyCode = in.iCoyCode;
  l->sInvoiceNo = in.sInvoiceNo;
  l->sCliCode = in.sCliCode;
  l->sComment = in.sComment;
  l->sTempAd1 = in.sTempAd1;
  l->sTempAd2 = in.sTempAd2;
  l->sTempAd3 = in.sTempAd3;
  l->sTempPZ = in.sTempPZ;
  l->bUseContact = in.bUseContact;
  l->bIncNotes = in.bIncNotes;
  l->bIncPhNo = in.bIncPhNo;
  l->bLetterhead = in.bLetterhead;
  l->bPaid = in.bPaid;
  return l;
}

// The two names are fixed and separate, so e-mailing an invoice leaves the last credit note's PDF
// in place.
std::filesystem::path emailPdfFile(bool coupon) {
  return common::installFolder() / (coupon ? "creditnote.pdf" : "invoice.pdf");
}

QString emailSubject(bool coupon) {
  return coupon ? QStringLiteral("Credit note.") : QStringLiteral("Invoice.");
}

bool hasStandardNotes(data::Connection& conn, int coyCode) {
  data::Query q(conn);
  // Only existence matters, so one record number is enough and no note text is read.
  q.setSql({QStringLiteral("SELECT RECNO FROM INVNOTES WHERE COYCODE = :iCoyCode LIMIT 1")});
  q.setInteger(QStringLiteral("iCoyCode"), coyCode);
  q.open();
  return !q.isEmpty();
}

}  // namespace invoicing
