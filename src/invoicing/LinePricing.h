#pragma once
// Pricing of an invoice line, shared by the line windows: the GST mode of the company and the
// invoice, the charge from quantity, unit price and discount, the line's GST, what a line stores
// and what it adds to the invoice total, and the quantity price breaks of the electronics
// retailer's items. Pure arithmetic on values: no table is read here.
//
//  (1) Amounts are taken at cents (common::roundCents) at every step, as the window shows them
//      with two decimals and stores what it shows.
//  (2) Exclusive mode is a registered company with GST-exclusive prices, and also an unregistered
//      one (whose GST is always 0).
//  (3) Every charge of a company is on one footing, its mode: GST inclusive in inclusive mode,
//      exclusive in exclusive mode, for stock and general lines alike (chargeBasis() says
//      which). In inclusive mode a stock unit price excluding tax has its GST added to the
//      charge; in exclusive mode a stock price including tax is offered less its GST content
//      (unitPrice()), and a quantity-break charge, whose prices include GST, is taken less its
//      GST content (breakCharge()).
//  (4) The gross amount of a line (what it adds to `INVAMOUNT`) is `LINEAMT` in inclusive mode and
//      `LINEAMT` + `LINEGST` in exclusive mode, whatever its sign.

#include <QString>

namespace data {
struct Company;
}

namespace invoicing {

class LinePricing {
 public:
  LinePricing() = default;
  // The mode of company `company` for an invoice zero-rated or not.
  LinePricing(const data::Company& company, bool zeroRated);

  bool registered = false;  // `GSTENABLED`
  double rate = 0;          // `GSTPERCENT`
  bool exclusive = false;   // (2)
  bool stockExTax = false;  // `USETABLE1`: stock unit prices exclude tax
  bool zeroRated = false;   // the invoice's `ZERORATED`

  // GST content of an inclusive amount; 0 when not registered or zero-rated.
  [[nodiscard]] double calcUCGST(double amount) const;
  // GST on an exclusive amount; 0 when not registered or zero-rated.
  [[nodiscard]] double calcUGST(double amount) const;
  // GST on top in exclusive mode or with stock prices excluding tax, else the GST content.
  [[nodiscard]] double calcGST(double amount) const;

  // The charge of a line of `quantity` at `unitPrice` less `discount` percent (3).
  [[nodiscard]] double calcCharge(bool stock, double quantity, double unitPrice,
                                  double discount) const;
  // The charge of a quantity-break line: those prices include GST whatever the setting.
  [[nodiscard]] static double calcVoltarosCharge(double quantity, double unitPrice,
                                                 double discount);
  // The same charge on the company's footing (3).
  [[nodiscard]] double breakCharge(double quantity, double unitPrice, double discount) const;
  // The unit price a line offers for a stock item priced `itemPrice` (`MATPRICE`) (3).
  [[nodiscard]] double unitPrice(double itemPrice) const;
  // The footing beside a line's charge field: "incl. GST" or "excl. GST"; empty for a company
  // not registered.
  [[nodiscard]] QString chargeBasis() const;
  // The GST field's value for `charge` (3): GST on top in exclusive mode, else the GST content,
  // for stock and general lines alike. The caller leaves the field alone on a zero-rated invoice.
  [[nodiscard]] double lineGst(bool stock, double charge) const;

  // What a general or stock line stores.
  struct Stored {
    double lineAmt = 0;   // `LINEAMT` and `NETAMT`
    double lineGst = 0;   // `LINEGST`
    double unitChar = 0;  // `UNITCHAR`
  };
  [[nodiscard]] Stored stored(bool stock, double charge, double gst, double unitPrice) const;
  // (4) of a stored line.
  [[nodiscard]] double grossAmount(double lineAmt, double lineGst) const;

  // What the window shows of a stored line when it is edited.
  struct Shown {
    double unitPrice = 0;
    double charge = 0;
  };
  [[nodiscard]] Shown shown(bool stock, double lineAmt, double lineGst, double unitChar) const;
};

// The quantity price breaks of one item (`voltarospl`); a zero price or break is absent.
struct PriceBreaks {
  double price1 = 0;  // from 1 unit
  int break1 = 0;     // first quantity of price2
  double price2 = 0;
  int break2 = 0;  // first quantity of price3
  double price3 = 0;

  // The unit price for `quantity` (`GetVRUnitRate`): exactly 1 the retail price; above 1 by the
  // breaks; anything else 0.
  [[nodiscard]] double unitRate(double quantity, double retailPrice) const;
  // The three captions of the volume box ("10 + : 4.50"), each empty when its price is absent.
  [[nodiscard]] QString caption(int which) const;
};

}  // namespace invoicing
