#pragma once
// The price texts of the stock labels: the plain mask, the currency text, the currency text after
// seven spaces, and the "Was ... now ..." text of an item on special.

#include <QString>

namespace data {
struct Company;
}

namespace labels {

// The price a customer pays for a stock price as stored. A company whose stock prices exclude
// tax (`USETABLE1`) stores them before GST, but a shelf label must show what the till charges,
// so a registered company's label adds the GST at its rate, to the cent.
struct ShelfPrice {
  bool addGst = false;
  double rate = 0;  // percent

  [[nodiscard]] static ShelfPrice of(const data::Company& company);
  [[nodiscard]] double operator()(double stored) const;
};

// "$2345.60": a dollar sign, no thousands separator, two decimals.
[[nodiscard]] QString maskPrice(double price);
// "$2,345.60".
[[nodiscard]] QString currencyPrice(double price);
// Seven spaces, then the currency text.
[[nodiscard]] QString sevenSpacesPrice(double price);

// The special's price from the decreases the sale settings keep: the percent (`MATNUM`) first,
// else the dollars (`ITEMLIFE`), 0 when neither is set; rounded to cents.
[[nodiscard]] double specialPrice(double price, double percentOff, double dollarOff);

struct WasNow {
  QString text;
  double pointSize = 0;
};

// On special (`WARNPER` 1): "Was  $48.00 now $36.00" at 12 pt; otherwise the currency text at
// the element's design size.
[[nodiscard]] WasNow wasNowPrice(double price, double warnPer, double percentOff, double dollarOff,
                                 double designSize);

}  // namespace labels
