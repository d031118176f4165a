#include "common/geometry.h"

#include <algorithm>
#include <cstdint>

#include "common/ini_file.h"

namespace common {
namespace {

// Edges in 64 bits, right and bottom exclusive, so no stored value can overflow them.
struct Box {
  std::int64_t left, top, right, bottom;

  explicit Box(const QRect& r)
      : left(r.x()), top(r.y()), right(left + r.width()), bottom(top + r.height()) {}
  explicit Box(const WindowGeometry& g)
      : left(g.Left),
        top(g.Top),
        right(left + std::max(g.Width, 1)),
        bottom(top + std::max(g.Height, 1)) {}

  [[nodiscard]] bool contains(const Box& o) const {
    return left <= o.left && top <= o.top && o.right <= right && o.bottom <= bottom;
  }
  [[nodiscard]] bool containsPoint(std::int64_t x, std::int64_t y) const {
    return left <= x && x < right && top <= y && y < bottom;
  }
  [[nodiscard]] std::int64_t overlap(const Box& o) const {
    const std::int64_t w = std::min(right, o.right) - std::max(left, o.left);
    const std::int64_t h = std::min(bottom, o.bottom) - std::max(top, o.top);
    return w > 0 && h > 0 ? w * h : 0;
  }
};

}  // namespace

std::optional<WindowGeometry> readGeometry(QStringView window, const WindowGeometry& current) {
  const IniFile ini = programIni(kGeometryIni);
  if (!ini.hasKey(window, u"Left") && !ini.hasKey(window, u"Top") &&
      !ini.hasKey(window, u"Width") && !ini.hasKey(window, u"Height"))
    return std::nullopt;
  const int width = ini.readInteger(window, u"Width", current.Width);
  const int height = ini.readInteger(window, u"Height", current.Height);
  return WindowGeometry{ini.readInteger(window, u"Left", current.Left),
                        ini.readInteger(window, u"Top", current.Top),
                        width > 0 ? width : current.Width, height > 0 ? height : current.Height};
}

bool writeGeometry(QStringView window, const WindowGeometry& g, QString* error) {
  IniFile ini = programIni(kGeometryIni);
  const bool ok =
      ini.writeInteger(window, u"Left", g.Left) && ini.writeInteger(window, u"Top", g.Top) &&
      ini.writeInteger(window, u"Width", g.Width) && ini.writeInteger(window, u"Height", g.Height);
  if (!ok && error) *error = ini.lastError();
  return ok;
}

WindowGeometry placeOnScreen(const WindowGeometry& g, std::span<const QRect> screens) {
  const Box window(g);
  if (screens.empty()) return g;
  for (const QRect& s : screens)
    if (Box(s).contains(window)) return g;

  const std::int64_t centreX = window.left + (window.right - window.left) / 2;
  const std::int64_t centreY = window.top + (window.bottom - window.top) / 2;
  const QRect* home = nullptr;
  for (const QRect& s : screens) {
    if (Box(s).containsPoint(centreX, centreY)) {
      home = &s;
      break;
    }
  }
  if (!home) {
    std::int64_t best = 0;
    for (const QRect& s : screens) {
      if (const std::int64_t o = Box(s).overlap(window); o > best) {
        best = o;
        home = &s;
      }
    }
  }
  if (!home) home = &screens.front();

  const int width = std::clamp(g.Width, 1, std::max(home->width(), 1));
  const int height = std::clamp(g.Height, 1, std::max(home->height(), 1));
  const auto fit = [](std::int64_t at, int from, int room, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(at, from, from + std::max(room - size, 0)));
  };
  return {fit(g.Left, home->x(), home->width(), width),
          fit(g.Top, home->y(), home->height(), height), width, height};
}

}  // namespace common
