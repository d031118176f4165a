/*
 * Works out the money of an invoice line from quantity, unit price and discount, with GST added,
 * taken out or left alone by the mode fixed at construction. A charge comes first, from
 * calcCharge() or breakCharge(); lineGst() takes the tax from that charge, stored() brings both to
 * cents for the row, and grossAmount() turns the row back into what it adds to the invoice.
 * PriceBreaks stands apart and picks a unit price by quantity.
 */
#include "invoicing/LinePricing.h"

#include "common/format.h"
#include "common/gst.h"
#include "common/rounding.h"
#include "data/company.h"

namespace invoicing {

using common::roundCents;

LinePricing::LinePricing(const data::Company& company, bool zeroRatedInvoice)
    : registered(company.gstEnabled),
      rate(company.gstPercent),
      exclusive(!company.gstEnabled || company.gstExclusive),
      stockExTax(company.useTable1),
      zeroRated(zeroRatedInvoice) {}

double LinePricing::calcUCGST(double amount) const {
  return registered && !zeroRated ? common::gstFromInclusive(amount, rate) : 0.0;
}

double LinePricing::calcUGST(double amount) const {
  return registered && !zeroRated ? common::gstOnExclusive(amount, rate) : 0.0;
}

double LinePricing::calcGST(double amount) const {
  // Unlike lineGst(), this also puts GST on top for ex-tax stock prices in inclusive mode, so it
  // suits an amount that calcCharge() has not yet raised.
  return stockExTax || exclusive ? calcUGST(amount) : calcUCGST(amount);
}

namespace {

// The result is not rounded; callers take it to cents once, at the end.
double lessDiscount(double charge, double discount) {
  return discount != 0 ? charge - discount * charge / 100.0 : charge;
}

}  // namespace

double LinePricing::calcCharge(bool stock, double quantity, double unitPrice,
                               double discount) const {
  double charge = quantity * unitPrice;
  // The unit GST is not taken to cents first: ten at 30.03 charge 345.35, not 345.30.
  if (stock && stockExTax && registered && !zeroRated && !exclusive)
    charge += quantity * (unitPrice * rate / 100.0);
  // The discount comes off after any GST has gone on, so it lowers the tax too: 2 at 50.00 with a
  // rate of 10 and 10 percent off is 110.00 less 11.00, 99.00.
  return roundCents(lessDiscount(charge, discount));
}

double LinePricing::calcVoltarosCharge(double quantity, double unitPrice, double discount) {
  return roundCents(lessDiscount(quantity * unitPrice, discount));
}

double LinePricing::breakCharge(double quantity, double unitPrice, double discount) const {
  const double inclusive = calcVoltarosCharge(quantity, unitPrice, discount);
  // An unregistered company is exclusive too, but its GST content is 0 and the charge stays as it
  // was.
  return exclusive ? roundCents(inclusive - calcUCGST(inclusive)) : inclusive;
}

double LinePricing::unitPrice(double itemPrice) const {
  return exclusive && !stockExTax ? roundCents(itemPrice - calcUCGST(itemPrice)) : itemPrice;
}

QString LinePricing::chargeBasis() const {
  // Tested first because an unregistered company also has exclusive set and would otherwise be
  // labelled.
  if (!registered) return {};
  return exclusive ? QStringLiteral("excl. GST") : QStringLiteral("incl. GST");
}

double LinePricing::lineGst(bool /*stock*/, double charge) const {
  return exclusive ? calcUGST(charge) : calcUCGST(charge);
}

LinePricing::Stored LinePricing::stored(bool /*stock*/, double charge, double gst,
                                        double unitPrice) const {
  // (3): the charge is already on the footing `LINEAMT` is stored on.
  Stored s;
  s.lineGst = registered ? roundCents(gst) : 0.0;
  s.lineAmt = roundCents(charge);
  s.unitChar = unitPrice;
  return s;
}

double LinePricing::grossAmount(double lineAmt, double lineGst) const {
  return exclusive ? roundCents(roundCents(lineAmt) + roundCents(lineGst)) : roundCents(lineAmt);
}

LinePricing::Shown LinePricing::shown(bool /*stock*/, double lineAmt, double /*lineGst*/,
                                      double unitChar) const {
  return {unitChar, roundCents(lineAmt)};
}

double PriceBreaks::unitRate(double quantity, double retailPrice) const {
  if (quantity == 1) return roundCents(retailPrice);
  // Catches zero, negative and fractional quantities below 1.
  if (!(quantity > 1)) return 0.0;
  // With breaks at 10 and 50, a quantity of 9 gets price1, 10 gets price2 and 50 gets price3.
  // Without break1, price1 holds for every quantity above 1 and break2 is not looked at.
  if (break1 == 0 || quantity < break1) return price1;
  if (break2 == 0 || quantity < break2) return price2;
  return price3;
}

QString PriceBreaks::caption(int which) const {
  const int from = which == 0 ? 1 : which == 1 ? break1 : break2;
  const double price = which == 0 ? price1 : which == 1 ? price2 : price3;
  if (from == 0 || price == 0) return {};
  return QString::number(from) + QStringLiteral(" + : ") + common::formatFloat(u"0.00", price);
}

}  // namespace invoicing
