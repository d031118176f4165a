#include "pricelists/Sources.h"

#include "pricelists/MerchantLists.h"

namespace pricelists {

const std::vector<SourceEntry>& loadEntries(bool books) {
  static const std::vector<SourceEntry> hardware = {
      {QStringLiteral("Praxton"), &praxtonList()},
      {QStringLiteral("Haldens - with groups and sub-groups"), &haldensList()},
      {QStringLiteral("Haldens - no groups or sub-groups"), &haldensPlainList()},
      {QStringLiteral("Korimart/Velders/Gardwell"), &korimartList()},
  };
  static const std::vector<SourceEntry> publishers;
  return books ? publishers : hardware;
}

const std::vector<SourceEntry>& updateEntries(bool books) {
  static const std::vector<SourceEntry> hardware = {
      {QStringLiteral("Praxton"), &praxtonList()},
      {QStringLiteral("Haldens "), &haldensList()},
      {QStringLiteral("Korimart/Velders/Gardwell"), &korimartList()},
  };
  static const std::vector<SourceEntry> publishers;
  return books ? publishers : hardware;
}

}  // namespace pricelists
