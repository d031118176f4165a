#pragma once
// The rules that write the asset register of a company: the depreciation control row
// (`CBDepCntr`), the assets (`DepItem`), their schedule (`DepDetails`) and the yearly totals
// (`DepYrs`). Each call checks first and writes in one data::Transaction: a refusal writes
// nothing, a table fault throws data::Error after the whole change was rolled back, so a run or a
// load is never left half done.
//
// Keys and invariants, for company c:
//  (1) An asset's key `SRCHCODE` is unique in the company; its schedule rows carry it.
//  (2) Every period's depreciation is rounded to cents before it is stored and subtracted, so an
//      asset's schedule rows add up to what it lost: `PUR_PRICE` - `CUR_VALUE`.
//  (3) The year labelled "S/S+1" runs from the first day and month in S to the last day and month
//      in S + 1 (in S when the year begins in January).

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Connection;
}

namespace gst {

// --- the asset year ---

struct AssetYear {
  int startYear = 0;  // S of the label "S/S+1"
  QDate first;
  QDate last;
  [[nodiscard]] QString label() const;
};

struct YearDays {
  int firstDay = 1;
  int firstMonth = 4;
  int lastDay = 31;
  int lastMonth = 3;
};

// `days` with 0 read as 1, 4, 31 and 3.
[[nodiscard]] YearDays yearDaysOf(int firstDay, int firstMonth, int lastDay, int lastMonth);

// The year beginning in `startYear`, or none when the days make no date (3).
[[nodiscard]] std::optional<AssetYear> assetYear(int startYear, const YearDays& days);

// The year named by `currentYear` ("2026/2027"), or none when it is not two years joined by "/"
// or the days make no date.
[[nodiscard]] std::optional<AssetYear> assetYearOf(const QString& currentYear,
                                                   const YearDays& days);

// The company's current year from its control row, or none (no row, or a year that makes none).
[[nodiscard]] std::optional<AssetYear> currentAssetYear(data::Connection& conn, int coyCode);

// The 'Current year' choices: "2000/2001" to the pair beginning in `thisYear` + 1.
[[nodiscard]] QStringList assetYearChoices(int thisYear);

// Last month and last day for a year beginning in `firstMonth`.
struct MonthDay {
  int month = 0;
  int day = 0;
};
[[nodiscard]] MonthDay yearEndFor(int firstMonth);

// --- depreciation control ---

struct DepControlValues {
  QString description;
  QString purchaseAccount;  // `CAPCODE1`, trimmed when stored
  QString saleAccount;      // `CAPCODE2`
  YearDays days;
  QString currentYear;
};

enum class DepControlRefusal {
  kNone,
  kNoPurchaseAccount,  // not a ledger account of the company
  kNoSaleAccount,      // given and not a ledger account of the company
};

// Creates the company's control row when it has none, else changes it; `DEPCODE` is the purchase
// account's `FULLCODE`, `DEPLINK` that + "-" + company code.
[[nodiscard]] DepControlRefusal storeDepControl(data::Connection& conn, int coyCode,
                                                const DepControlValues& control);

// --- load and run ---

enum class AssetRunRefusal {
  kNone,
  kNoControl,
  kBadYear,        // the current year makes no year
  kNothingLoaded,  // load: no capital purchase of the year left to load
  kNoRates,        // run: an asset bought in the year has no rate
  kNothingToRun,   // run: no asset to depreciate
};

struct AssetRunOutcome {
  AssetRunRefusal refusal = AssetRunRefusal::kNone;
  int count = 0;     // assets loaded or depreciated
  QString nextYear;  // run: the current year now
};

// Loads the year's capital purchases from the cash journal (rows of either `FULLCODE` of the
// purchase account) that are not in the register yet, their price without GST.
[[nodiscard]] AssetRunOutcome loadAssets(data::Connection& conn, int coyCode);

// Depreciates every held, unpooled asset with a value and a rate for the current year, creates
// the year's `DepYrs` row when missing and moves the current year on.
[[nodiscard]] AssetRunOutcome runDepreciation(data::Connection& conn, int coyCode);

// One period's depreciation in cents, never more than `curValue`. A part year counts `months`.
[[nodiscard]] double periodDepreciation(bool diminishing, double purPrice, double curValue,
                                        double rate, double domesticPercent, int months);

// --- assets typed in ---

struct NewAssetValues {
  QString description;
  QString chequeNo;  // trimmed for the key
  QDate purchaseDate;
  double price = 0;
  bool diminishing = false;
  double rate = 0;
  QString matCode;  // empty: not linked to inventory
};

enum class NewAssetRefusal {
  kNone,
  kNoControl,
  kBadYear,
  kNoCheque,
  kKeyInUse,
  kChequeInLedger,  // a payment header of the company has the number
  kNotBeforeYear,   // bought on or after the current year's first day
  kNoPrice,
  kNoRate,
};

// `SRCHCODE` of an asset typed in: company code, `CAPCODE1`, cheque number and "1" joined by "-".
[[nodiscard]] QString typedAssetKey(int coyCode, const QString& capCode1, const QString& chequeNo);

// Whether a payment header of the company has cheque number `chequeNo` (trimmed, not empty).
[[nodiscard]] bool chequeInLedger(data::Connection& conn, int coyCode, const QString& chequeNo);

struct NewAssetOutcome {
  NewAssetRefusal refusal = NewAssetRefusal::kNone;
  QString key;
  int periods = 0;
};

// Adds the asset and back-fills its depreciation to the end of the last completed year: the first
// period ends on the first year end on or after the purchase, then whole years; each year's
// `DepYrs` row is created when missing and its `TOTDEP` raised.
[[nodiscard]] NewAssetOutcome addAsset(data::Connection& conn, int coyCode,
                                       const NewAssetValues& asset);

// --- maintenance ---

struct AssetSale {
  double price = 0;  // without GST, in cents
  QDate date;
};

// The company's cash-journal row `srchCode` as a sale, or none.
[[nodiscard]] std::optional<AssetSale> assetSale(data::Connection& conn, int coyCode,
                                                 const QString& srchCode);

// Gain (positive) or loss on selling at `salePrice` what is worth `bookValue`, business share only.
[[nodiscard]] double disposalGain(double salePrice, double bookValue, double domesticPercent);

struct AssetValues {
  QString description;
  bool diminishing = false;
  double rate = 0;
  std::optional<QString> matCode;  // none: left as stored
  double curValue = 0;
  double domesticPercent = 0;
  bool disposed = false;
  std::optional<AssetSale> newSale;  // a sale chosen in this edit; none keeps a stored disposal
};

enum class AssetRefusal { kNone, kNotFound };

// Saves asset `srchCode`; a new sale sets the disposal with its gain against the value (or the
// price while the asset has no schedule), not disposed clears it.
[[nodiscard]] AssetRefusal saveAsset(data::Connection& conn, int coyCode, const QString& srchCode,
                                     const AssetValues& asset);

// Deletes asset `srchCode` with its schedule rows.
[[nodiscard]] AssetRefusal deleteAsset(data::Connection& conn, int coyCode,
                                       const QString& srchCode);

}  // namespace gst
