#pragma once
// What the stock window's small utilities write on the stock item master (`Materials`): one
// item's sale settings and its extras prompt row (`StkItems`), the company-wide price change and
// one item's replenishment rules. Each is checked and written in one data::Transaction; refusals
// come back as enums with nothing written, table faults throw data::Error. No messages.
//
// An item is named by its record number and the code the window shows, so a row another user
// deleted, or a folder packed since the list was read, is found missing rather than taken for
// another item.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {
class Connection;
}

namespace stock {

// --- sale settings ---

struct SaleSettings {
  bool extrasPrompt = false;      // `HASITEMS`
  bool onSpecial = false;         // `WARNPER`
  bool buyPriceVisible = false;   // `OPENSTK`
  bool warnOnDiscount = false;    // `NO_SOLD`
  bool priceCalculation = false;  // `TOTALSOLD`
  bool weighOnScale = false;      // `LINKCODE` "SC"; false while the box is hidden
  double percentOff = 0;          // `MATNUM`
  double dollarOff = 0;           // `ITEMLIFE`
  QDate specialStarts;            // `ITEMDATE`
  QDate finishes;                 // `LAST_ORD`
  QDate expiresBy;                // `REPLACE`
};

enum class SaleSettingsRefusal {
  kNone,
  kBothDiscounts,  // on special with both a percent and a dollar amount
  kNotFound,       // the item is no longer on file as shown
};

// The settings as the window shows them: unset dates (empty or 30 December 1899) as today less 30
// days (expiry), today (start) and today plus 10 days (finish). Empty when the item is gone.
struct ShownSaleSettings {
  SaleSettings settings;
  int hasItems = 0;  // `HASITEMS` as stored: the scale box shows only when it is 0
};
[[nodiscard]] std::optional<ShownSaleSettings> readSaleSettings(data::Connection& conn, int coyCode,
                                                                uint32_t recno,
                                                                const QString& matCode,
                                                                const QDate& today);

// Whether "Weigh on checkout scale" is offered.
[[nodiscard]] bool scaleBoxShown(int hasItems, bool useScales);

// Writes every setting. `HASITEMS` stays 1 while the item has item-detail pieces, whatever the
// extras prompt box says: it guards them against the item's deletion.
[[nodiscard]] SaleSettingsRefusal saveSaleSettings(data::Connection& conn, int coyCode,
                                                   uint32_t recno, const QString& matCode,
                                                   const SaleSettings& settings);

// --- the extras prompt row: the item's key, its own code as `ITEMCODE` ---

// The prompt text of item `matCode`, or empty when it has no prompt row.
[[nodiscard]] std::optional<QString> readExtrasPrompt(data::Connection& conn, int coyCode,
                                                      const QString& matCode);
// Stores `text` as the prompt (adding the row or changing it); an empty text deletes the row,
// when there is one. False when the item is gone.
bool saveExtrasPrompt(data::Connection& conn, int coyCode, const QString& matCode,
                      const QString& text, const QString& barCode);

// --- price change ---

enum class PriceCoverage { kAllPrices, kNotBuyPrice, kRetailOnly, kRetailAndDistributor };

// new = old + old x percent / 100 for each non-zero price of the coverage, on every item of the
// company, active or not. All or nothing: a row held by another user throws data::Error and
// leaves every price as it was. Returns the number of items changed.
int updateStockPrices(data::Connection& conn, int coyCode, double percent, PriceCoverage coverage);

// --- replenishment rules ---

struct ReplenishRules {
  bool autoReplenish = false;  // `AUTOLOAD`
  double minimum = 0;          // `ITEMWARN`
  double maximum = 0;          // `TOTAL_ORD`
};

enum class ReplenishRefusal {
  kNone,
  kNoMaximum,  // automatic replenishment with no maximum order level above 0
  kNotFound,
};

[[nodiscard]] std::optional<ReplenishRules> readReplenishRules(data::Connection& conn, int coyCode,
                                                               uint32_t recno,
                                                               const QString& matCode);
[[nodiscard]] ReplenishRefusal saveReplenishRules(data::Connection& conn, int coyCode,
                                                  uint32_t recno, const QString& matCode,
                                                  const ReplenishRules& rules);

}  // namespace stock
