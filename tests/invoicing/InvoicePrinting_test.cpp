/*
 * Tests the steps by which an invoice gets its printed layout. addressStep decides whether a typed
 * address is to be asked for, chooseLayout turns the button, the boxes and the invoice into a
 * layout kind with its inputs, and makeLayout builds the layout of that kind and hands it the
 * inputs. Choices are compared as plain values, and layouts by their type and their fields.
 */
#include "invoicing/InvoicePrinting.h"

#include <gtest/gtest.h>

#include <typeinfo>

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
namespace {

using B = PrintButton;
using K = InvoiceLayoutKind;

// Every box ticked but the two that choose the layout, so an input a layout must not be given
// shows up as set.
PrintBoxes ticked(bool text, bool noDiscount) {
  return {.incPhNo = true,
          .incNotes = true,
          .letterhead = true,
          .incText = text,
          .manualAddress = true,
          .useContact = true,
          .noDiscount = noDiscount};
}

// The spaces around the number show that it is trimmed on its way to sInvoiceNo, and the two
// client codes differ so that the result tells which one a layout was given.
PrintedInvoice invoiceOf(bool coupon, bool paid) {
  return {.coyCode = 2,
          .invoiceNo = QStringLiteral(" 4410 "),
          .clientCode = QStringLiteral("KAURI"),
          .rowClientCode = QStringLiteral("KAURI-ROW"),
          .comment = QStringLiteral("Leave at the back door"),
          .coupon = coupon,
          .fullyPaid = paid};
}

const TempAddress kAddress{QStringLiteral("1 Quay St"), QStringLiteral("Viaduct"),
                           QStringLiteral("Auckland"), QStringLiteral("1010")};

// The inputs given, as one line: the flags set, the client and whether the address came through.
QString given(const LayoutInputs& in) {
  // The order is fixed and the expected strings in the table below follow it. The first address
  // line stands for all four here.
  QStringList on;
  if (in.bUseContact) on << "Contact";
  if (in.bIncNotes) on << "Notes";
  if (in.bIncPhNo) on << "Phone";
  if (in.bLetterhead) on << "Letterhead";
  if (in.bPaid) on << "Paid";
  on << in.sCliCode;
  if (!in.sTempAd1.isEmpty()) on << "Address";
  return on.join(u',');
}

TEST(InvoicePrinting, TheButtonTheBoxesAndTheInvoiceChooseTheLayoutAndItsInputs) {
  // Print has a layout for each mix of text and no discount, while service heeds no discount only
  // together with text. Email with text gives the RA text layout even for a paid invoice with no
  // discount; without text, an unpaid invoice gets the RA layout, and a paid one the client
  // invoice or, with no discount, its ND text form. Project alone takes the client code from the
  // row. A coupon becomes a credit note on print and email and has no layout on service or
  // delivery.
  const struct {
    const char* what;
    PrintButton button;
    bool text, noDiscount, coupon, paid;
    InvoiceLayoutKind kind;
    const char* given;
  } cases[] = {
      {"invoice, text, no discount", B::kPrint, true, true, false, true, K::kClientInvoiceNDText,
       "Contact,Notes,Phone,Letterhead,Paid,KAURI,Address"},
      {"invoice, text", B::kPrint, true, false, false, false, K::kClientInvoiceText,
       "Contact,Notes,Phone,Letterhead,KAURI,Address"},
      {"invoice, no discount", B::kPrint, false, true, false, false, K::kClientInvoiceNoDiscount,
       "Contact,Notes,Phone,Letterhead,KAURI,Address"},
      {"invoice", B::kPrint, false, false, false, true, K::kClientInvoice,
       "Contact,Notes,Phone,Letterhead,Paid,KAURI,Address"},
      {"service, text", B::kService, true, false, false, true, K::kClientRATxtInvoice,
       "Contact,Phone,Letterhead,KAURI,Address"},
      {"service, text, no discount", B::kService, true, true, false, true, K::kClientRANDTxtInvoice,
       "Contact,Phone,Letterhead,KAURI,Address"},
      {"service, no discount alone", B::kService, false, true, false, false, K::kClientRAInvoice,
       "Contact,Phone,Letterhead,KAURI,Address"},
      {"project", B::kProject, true, true, false, true, K::kJobInvoice,
       "Contact,Paid,KAURI-ROW,Address"},
      {"delivery docket", B::kDelivery, true, false, false, true, K::kClientDelivery,
       "Notes,Phone,Letterhead,KAURI,Address"},
      {"foreign currency ignores text", B::kForeignCurrency, true, false, false, false,
       K::kFCInvoiceForm, "Contact,Notes,Phone,Letterhead,KAURI,Address"},
      {"foreign currency, no discount", B::kForeignCurrency, true, true, false, false,
       K::kFCInvoiceNoDiscount, "Contact,Notes,Phone,Letterhead,KAURI,Address"},
      {"email, text, paid", B::kEmail, true, true, false, true, K::kClientRATxtInvoice,
       "Contact,Notes,Phone,Letterhead,Paid,KAURI,Address"},
      {"email, unpaid", B::kEmail, false, false, false, false, K::kClientRAInvoice,
       "Contact,Notes,Phone,Letterhead,KAURI,Address"},
      {"email, unpaid, no discount", B::kEmail, false, true, false, false, K::kClientRAInvoice,
       "Contact,Notes,Phone,Letterhead,KAURI,Address"},
      {"email, paid", B::kEmail, false, false, false, true, K::kClientInvoice,
       "Contact,Notes,Phone,Letterhead,Paid,KAURI,Address"},
      {"email, paid, no discount", B::kEmail, false, true, false, true, K::kClientInvoiceNDText,
       "Contact,Notes,Phone,Letterhead,Paid,KAURI,Address"},
      {"coupon, print", B::kPrint, true, true, true, true, K::kClientCreditNote,
       "Notes,Letterhead,Paid,KAURI"},
      {"coupon, email", B::kEmail, true, false, true, false, K::kClientCreditNote,
       "Notes,Letterhead,KAURI"},
      {"coupon, service", B::kService, false, false, true, false, K::kNone, ""},
      {"coupon, delivery docket", B::kDelivery, false, false, true, false, K::kNone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Contact and manual address are both ticked and an address is passed, and on print both come
    // through. chooseLayout does not settle that conflict, so a caller has to act on addressStep
    // first.
    const LayoutChoice got =
        chooseLayout(c.button, ticked(c.text, c.noDiscount), invoiceOf(c.coupon, c.paid), kAddress);
    EXPECT_EQ(got.kind, c.kind);
    // With no layout the inputs have to be at their defaults, so the checks further down, which
    // expect company 2 and a number, cannot apply.
    if (c.kind == K::kNone) {
      EXPECT_EQ(got.inputs, LayoutInputs{});
      continue;
    }
    EXPECT_EQ(given(got.inputs), QString::fromLatin1(c.given));
    EXPECT_EQ(got.inputs.iCoyCode, 2);
    EXPECT_EQ(got.inputs.sInvoiceNo, "4410");
    EXPECT_EQ(got.inputs.sComment, "Leave at the back door");
  }
}

TEST(InvoicePrinting, AnAcceptedAddressReachesAllFourInputsAndNoneLeavesThemEmpty) {
  const PrintBoxes boxes = ticked(false, false);
  const LayoutInputs with =
      chooseLayout(B::kPrint, boxes, invoiceOf(false, false), kAddress).inputs;
  EXPECT_EQ(with.sTempAd1, "1 Quay St");
  EXPECT_EQ(with.sTempAd2, "Viaduct");
  EXPECT_EQ(with.sTempAd3, "Auckland");
  EXPECT_EQ(with.sTempPZ, "1010");
  // Leaving out the last argument means that no address was accepted. The ticked manual address
  // box puts nothing in the inputs by itself.
  const LayoutInputs without = chooseLayout(B::kPrint, boxes, invoiceOf(false, false)).inputs;
  EXPECT_TRUE(without.sTempAd1.isEmpty() && without.sTempAd2.isEmpty() &&
              without.sTempAd3.isEmpty() && without.sTempPZ.isEmpty());
}

TEST(InvoicePrinting, ContactAsPrimaryOverridesTheTypedAddressExceptOnTheDocket) {
  const PrintBoxes manual{.manualAddress = true};
  const PrintBoxes both{.manualAddress = true, .useContact = true};
  for (PrintButton b : {B::kPrint, B::kService, B::kProject, B::kForeignCurrency, B::kEmail}) {
    SCOPED_TRACE(int(b));
    // Manual address alone leads to the question. With contact ticked as well, contact wins:
    // nothing is asked and the caller is told to untick the manual box. Contact alone gives no
    // reason to ask.
    const AddressStep alone = addressStep(b, manual, false);
    EXPECT_TRUE(alone.ask);
    EXPECT_FALSE(alone.untickManualAddress);
    const AddressStep overridden = addressStep(b, both, false);
    EXPECT_FALSE(overridden.ask);
    EXPECT_TRUE(overridden.untickManualAddress);
    EXPECT_FALSE(addressStep(b, {.useContact = true}, false).ask);
    const AddressStep coupon = addressStep(b, manual, true);
    EXPECT_FALSE(coupon.ask || coupon.untickManualAddress) << "a coupon is never readdressed";
  }
  // The docket's inputs leave the contact out, as the delivery entry in the first test shows, so
  // the two boxes do not compete and the address is still asked for.
  const AddressStep docket = addressStep(B::kDelivery, both, false);
  EXPECT_TRUE(docket.ask);
  EXPECT_FALSE(docket.untickManualAddress);
}

TEST(InvoicePrinting, EachLayoutKindMakesItsOwnLayoutWithTheInputsSet) {
  // type_info objects cannot be copied and last until the program ends, so the table holds
  // references to them.
  const struct {
    InvoiceLayoutKind kind;
    const std::type_info& type;
  } cases[] = {
      {K::kClientInvoice, typeid(layouts::TClientInvoice)},
      {K::kClientInvoiceNoDiscount, typeid(layouts::TClientInvoiceNoDiscount)},
      {K::kClientInvoiceText, typeid(layouts::TClientInvoiceText)},
      {K::kClientInvoiceNDText, typeid(layouts::TClientInvoiceNDText)},
      {K::kClientRAInvoice, typeid(layouts::TClientRAInvoice)},
      {K::kClientRATxtInvoice, typeid(layouts::TClientRATxtInvoice)},
      {K::kClientRANDTxtInvoice, typeid(layouts::TClientRANDTxtInvoice)},
      {K::kJobInvoice, typeid(layouts::TJobInvoice)},
      {K::kClientDelivery, typeid(layouts::TClientDelivery)},
      {K::kClientCreditNote, typeid(layouts::TClientCreditNote)},
      {K::kFCInvoiceForm, typeid(layouts::TFCInvoiceForm)},
      {K::kFCInvoiceNoDiscount, typeid(layouts::TFCInvoiceNoDiscount)},
  };
  // Made once with every flag set and every text filled, then reused with only the kind replaced.
  // Each layout therefore has to take over all the inputs, including those chooseLayout would
  // withhold from it.
  LayoutChoice choice =
      chooseLayout(B::kPrint, ticked(false, false), invoiceOf(false, true), kAddress);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.name());
    choice.kind = c.kind;
    const auto layout = makeLayout(choice, nullptr);
    // Has to stop the test on null, since the next line dereferences the pointer to get the type
    // of the object really made.
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(typeid(*layout), c.type);
    const LayoutInputs& in = choice.inputs;
    // Filled by position, so the order has to follow the members of LayoutInputs. Two flags
    // swapped here would still compile and, with all of them true, still compare equal.
    const LayoutInputs set{layout->iCoyCode,  layout->sInvoiceNo, layout->sCliCode,
                           layout->sComment,  layout->sTempAd1,   layout->sTempAd2,
                           layout->sTempAd3,  layout->sTempPZ,    layout->bUseContact,
                           layout->bIncNotes, layout->bIncPhNo,   layout->bLetterhead,
                           layout->bPaid};
    EXPECT_EQ(set, in);
  }
  // A default choice makes no layout, so a caller has to check for null before using the result.
  EXPECT_EQ(makeLayout({}, nullptr), nullptr);
}

}  // namespace
}  // namespace invoicing
