#include "pricelists/Sources.h"

#include "pricelists/MerchantLists.h"
#include "pricelists/RetailerLists.h"
#include "pricelists/WholesaleLists.h"

namespace pricelists {

const std::vector<SourceEntry>& loadEntries(bool books) {
  static const std::vector<SourceEntry> hardware = {
      {QStringLiteral("Praxton"), &praxtonList()},
      {QStringLiteral("Haldens - with groups and sub-groups"), &haldensList()},
      {QStringLiteral("Haldens - no groups or sub-groups"), &haldensPlainList()},
      {QStringLiteral("Korimart/Velders/Gardwell"), &korimartList()},
      {QStringLiteral("Pluvo"), &pluvoList()},
      {QStringLiteral("Ostrand"), &ostrandList()},
      {QStringLiteral("Lumex Electrical"), &lumexList()},
      {QStringLiteral("Voltaros - with price breaks"), &voltarosList()},
      {QStringLiteral("Brisko (Fenwood, Ashmere)"), &briskoList()},
      {QStringLiteral("Voltaros - NZ Zilcore prices"), &zilcoreList()},
  };
  static const std::vector<SourceEntry> publishers;
  return books ? publishers : hardware;
}

const std::vector<SourceEntry>& updateEntries(bool books) {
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
  };
  static const std::vector<SourceEntry> publishers;
  return books ? publishers : hardware;
}

}  // namespace pricelists
