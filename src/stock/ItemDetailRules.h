#pragma once
// The rows that hang under one stock item in `StkItems`: the pieces of a clothing item (`EDITION`
// "CLSH"), the components of a package (`ITEMCOY` "PACKAGE") and, for the stock window's
// write-back, the extras prompt row. Each save is checked and written in one data::Transaction;
// refusals come back as enums with nothing written, table faults throw data::Error. No messages.
//
// A row already stored is named by its record number and the stock item it hangs under, so a row
// another user deleted, or one of another item, is found missing rather than taken for another.
//
// Long descriptions live in `LongDesc.ini` of the data folder, one section per stock code and
// company; their line breaks are encoded in the one-line `Desc` value.

#include <QDate>
#include <QString>
#include <cstdint>
#include <filesystem>

namespace data {
class Connection;
}

namespace stock {

// --- pieces of a clothing item ---

enum class PieceRefusal {
  kNone,
  kNotFound,  // the piece (or, adding, the stock item) is no longer on file as shown
};

// What the entry dialog gives; every save writes all of these.
struct PieceValues {
  QString description;    // `ITEMDESC`
  double retail = 0;      // `ITEMPRICE`
  double buy = 0;         // `ITEMBUY`
  QString itemCode;       // `BARCODE`, the code the user sees
  QDate purchased;        // `ITEMIN`
  double stockLevel = 0;  // `ITEMSTKD`
};

struct AddedPiece {
  PieceRefusal refusal = PieceRefusal::kNone;
  uint32_t recno = 0;
};

// Adds a piece of item `matCode`, numbered one above the highest number among its pieces
// (`ITEMCODE` = code "-" n), unsold.
[[nodiscard]] AddedPiece addPiece(data::Connection& conn, int coyCode, const QString& matCode,
                                  const PieceValues& values);
// Rewrites the piece at `recno`; its `ITEMCODE` and `SOLD` stay.
[[nodiscard]] PieceRefusal changePiece(data::Connection& conn, int coyCode, uint32_t recno,
                                       const QString& matCode, const PieceValues& values);
[[nodiscard]] PieceRefusal deletePiece(data::Connection& conn, int coyCode, uint32_t recno,
                                       const QString& matCode);
// 'Sold': `ITEMOUT` today, `SOLD` 1; 'Return': `ITEMIN` today, `SOLD` 0. The level stays.
[[nodiscard]] PieceRefusal markPiece(data::Connection& conn, int coyCode, uint32_t recno,
                                     const QString& matCode, bool sold, const QDate& today);

// The sum of `ITEMSTKD` over the item's pieces (0 with none).
[[nodiscard]] double piecesTotal(data::Connection& conn, int coyCode, const QString& matCode);
[[nodiscard]] bool hasPieces(data::Connection& conn, int coyCode, const QString& matCode);

// What the stock window writes on its item when the item details window closes: with pieces,
// `NOITEMS` = `total` and `HASITEMS` 1; with none left of those it had (`hadPieces`), `NOITEMS` 0
// and `HASITEMS` 1 only while the item has an extras prompt row. An item that never had pieces
// is left unchanged. False when the item is no longer on file.
bool storePieceTotal(data::Connection& conn, int coyCode, const QString& matCode, double total,
                     bool hadPieces);

// --- the item prompt of the line windows ---

enum class PromptAction { kSale, kOrder, kInvoice, kReturn, kOther };

[[nodiscard]] PromptAction promptAction(const QString& sAction);
// True for the actions that take a piece out of stock (sale, order, invoice).
[[nodiscard]] bool takesOut(PromptAction action);

struct PromptTaken {
  PieceRefusal refusal = PieceRefusal::kNone;
  double salesValue = 0;  // `ITEMPRICE` x quantity
  QString itemDesc;
};

// Takes `quantity` of the piece at `recno` out of stock (sold, `ITEMOUT` today) or back in
// (unsold), as `action` says.
[[nodiscard]] PromptTaken takePiece(data::Connection& conn, int coyCode, uint32_t recno,
                                    const QString& matCode, PromptAction action, double quantity,
                                    const QDate& today);

// --- package components ---

enum class PackageRefusal {
  kNone,
  kNoUnits,           // units 0
  kNoPrice,           // retail 0
  kPriceNotPositive,  // retail below 0
  kOwnCode,           // the component is the package itself
  kNotFound,          // the package, or the component row, is no longer on file as shown
};

// A component line as the window edits it: the units and the line's prices for all its units.
struct ComponentValues {
  QString code;  // `ITEMCODE` as typed: a stock code or a bar code
  QString description;
  double units = 0;
  double retail = 0;
  double trade = 0;
};

// The stock item a component code names: by `MATCODECOY` (the code as typed), else by `BARCODE`
// among the company's items.
struct ComponentItem {
  bool found = false;
  QString matCode;
  QString description;
  double unitRetail = 0;  // `MATPRICE`
  double unitTrade = 0;   // `MATCOST`
};
[[nodiscard]] ComponentItem findComponentItem(data::Connection& conn, int coyCode,
                                              const QString& code);

// The unit prices of a stored component line whose item is no longer found.
struct UnitPrices {
  double retail = 0;
  double trade = 0;
};
[[nodiscard]] UnitPrices lineUnitPrices(double lineRetail, double lineTrade, double units);

struct AddedComponent {
  PackageRefusal refusal = PackageRefusal::kNone;
  uint32_t recno = 0;
  bool pricesSet = false;  // the first component: the package's prices became its line's
};

// Each writes the component row and moves the package's `MATPRICE` and `MATCOST` by the line's
// change, together. `packageCode` is the package's `MATCODE`. The first component of a package
// without any sets the package's prices to its line's, whatever they were: a package's prices are
// the sums of its components'. A package that has components, from any program, keeps its prices
// and each further line adds to them.
[[nodiscard]] AddedComponent addComponent(data::Connection& conn, int coyCode,
                                          const QString& packageCode,
                                          const ComponentValues& values);
[[nodiscard]] PackageRefusal changeComponent(data::Connection& conn, int coyCode, uint32_t recno,
                                             const QString& packageCode,
                                             const ComponentValues& values);
// Deletes the component and takes its line prices off the package; with the last one gone the
// package's `SUBGROUP` is emptied.
[[nodiscard]] PackageRefusal deleteComponent(data::Connection& conn, int coyCode, uint32_t recno,
                                             const QString& packageCode);
[[nodiscard]] bool hasComponents(data::Connection& conn, int coyCode, const QString& packageCode);
// Takes the package mark (`SUBGROUP`) off an item left without components; false when it has
// some (it stays a package) or is gone.
bool unmarkPackage(data::Connection& conn, int coyCode, const QString& packageCode);

// --- long descriptions ---

[[nodiscard]] QString encodeLongDesc(const QString& text);
[[nodiscard]] QString decodeLongDesc(const QString& stored);

// `LongDesc.ini` of `dataFolder`: the text of `stockCode` for company `coyCode` ("" when none).
[[nodiscard]] QString readLongDesc(const std::filesystem::path& dataFolder,
                                   const QString& stockCode, int coyCode);
// Writes `Coy`, `StockCode` and `Desc`; when the file cannot be written, returns why (the file as
// it was), else "". An empty text writes nothing.
QString writeLongDesc(const std::filesystem::path& dataFolder, const QString& stockCode,
                      int coyCode, const QString& text);
// Removes `Desc` of the company's section; why it could not, or "".
QString clearLongDesc(const std::filesystem::path& dataFolder, const QString& stockCode,
                      int coyCode);

}  // namespace stock
