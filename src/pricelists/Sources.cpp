/*
 * Pairs each caption the price-list windows show with the source object it runs. The tables are
 * static vectors inside the two public functions, built on the first call and then handed out by
 * reference, so later calls cost nothing and the entries keep their addresses. An entry holds a
 * plain pointer to an object owned by its source's own function; nothing here deletes it. The load
 * and update tables are kept apart and differ in length and captions, while the publishers'
 * entries come from one helper.
 */
#include "pricelists/Sources.h"

#include "pricelists/BookLists.h"
#include "pricelists/ExportLists.h"
#include "pricelists/MerchantLists.h"
#include "pricelists/RetailerLists.h"
#include "pricelists/WholesaleLists.h"
#include "pricelists/ZarnMerge.h"

namespace pricelists {

namespace {

// Both windows offer the publishers in one order.
std::vector<SourceEntry> bookEntries() {
  // The list functions return references, so taking the address points at the source's own object
  // and not at a copy. Each window's table is built by its own call, yet both point at the same
  // five sources.
  return {{QStringLiteral("Scholara Distributors Ltd"), &scholaraList()},
          {QStringLiteral("Pellam"), &pellamList()},
          {QStringLiteral("Dunmore"), &dunmoreList()},
          {QStringLiteral("Quenby"), &quenbyList()},
          {QStringLiteral("Orrin Publishers"), &orrinList()}};
}

}  // namespace

const std::vector<SourceEntry>& loadEntries(bool books) {
  // An index has meaning only within its own table: entry 2 is the plain Haldens list here but
  // Korimart in updateEntries(), and Brisko is entry 9 here and entry 7 there.
  static const std::vector<SourceEntry> hardware = {
      {QStringLiteral("Praxton"), &praxtonList()},
      {QStringLiteral("Haldens - with groups and sub-groups"), &haldensList()},
      {QStringLiteral("Haldens - no groups or sub-groups"), &haldensPlainList()},
      {QStringLiteral("Korimart/Velders/Gardwell"), &korimartList()},
      {QStringLiteral("Pluvo"), &pluvoList()},
      {QStringLiteral("Ostrand"), &ostrandList()},
      {QStringLiteral("Lumex Electrical"), &lumexList()},
      {QStringLiteral("Voltaros - with price breaks"), &voltarosList()},
      {QStringLiteral("Zarn stock table"), &zarnTable()},
      {QStringLiteral("Brisko (Fenwood, Ashmere)"), &briskoList()},
      {QStringLiteral("Voltaros - NZ Zilcore prices"), &zilcoreList()},
      {QStringLiteral("Tarvex Inventory"), &ownExportList()},
      {QStringLiteral("MYOB retail basics - stock export file (CSV)"), &myobList()},
      {QStringLiteral("Balvo - stock file (CSV)"), &balvoList()},
      {QStringLiteral("QuickBooks IIF as CSV"), &quickBooksList()},
  };
  static const std::vector<SourceEntry> publishers = bookEntries();
  return books ? publishers : hardware;
}

const std::vector<SourceEntry>& updateEntries(bool books) {
  // The plain Haldens layout and the Zarn stock table are offered for loading only, which leaves
  // 13 entries here against 15 in loadEntries().
  static const std::vector<SourceEntry> hardware = {
      {QStringLiteral("Praxton"), &praxtonList()},
      {QStringLiteral("Haldens "), &haldensList()},
      {QStringLiteral("Korimart/Velders/Gardwell"), &korimartList()},
      {QStringLiteral("Pluvo"), &pluvoList()},
      {QStringLiteral("Ostrand"), &ostrandList()},
      {QStringLiteral("Lumex Electrical"), &lumexList()},
      {QStringLiteral("Voltaros/Circuva - with price breaks"), &voltarosList()},
      {QStringLiteral("Brisko (Fenwoods, Ashmeres)"), &briskoList()},
      {QStringLiteral("Voltaros - NZ Zilcore"), &zilcoreList()},
      {QStringLiteral("Tarvex Systems Inventory"), &ownExportList()},
      {QStringLiteral("MYOB - stock import (CSV)"), &myobList()},
      {QStringLiteral("Balvo - stock (CSV)"), &balvoList()},
      {QStringLiteral("QuickBooks - IIF file to CSV"), &quickBooksList()},
  };
  static const std::vector<SourceEntry> publishers = bookEntries();
  return books ? publishers : hardware;
}

}  // namespace pricelists
