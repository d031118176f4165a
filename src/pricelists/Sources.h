#pragma once
// The sources each price-list window offers, in the order of its list: the hardware list, or in
// book mode the publishers' list. A window entry is a caption and the source it runs; the load
// window offers both Haldens layouts, the update window the one with lines and groups.

#include <QString>
#include <vector>

namespace pricelists {

class ListSource;

struct SourceEntry {
  QString caption;
  const ListSource* source;  // a static of its source's file
};

[[nodiscard]] const std::vector<SourceEntry>& loadEntries(bool books);
[[nodiscard]] const std::vector<SourceEntry>& updateEntries(bool books);

}  // namespace pricelists
