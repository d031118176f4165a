#pragma once
// The window geometry record: a window's position and size, kept between runs in its own section
// of `TQXCash.ini` in the program folder, named after the window ("CBCoyOpsForm"). A window reads
// it when shown and writes it when it closes. Plain data: applying it to a widget is the window
// layer's work. A window may keep more keys in the same section (`State`, `BegDate`) through
// programIni(kGeometryIni).

#include <QString>
#include <QStringView>
#include <optional>

namespace common {

inline constexpr const char* kGeometryIni = "TQXCash.ini";

// Keys `Left`, `Top`, `Width`, `Height`, in pixels.
struct WindowGeometry {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  bool operator==(const WindowGeometry&) const = default;
};

// The record of `window`, absent when its section holds none of the four keys (the window then
// keeps its designed size). A key missing or unreadable beside others takes its value from
// `current`, the window's geometry as it stands.
[[nodiscard]] std::optional<WindowGeometry> readGeometry(QStringView window,
                                                         const WindowGeometry& current);

// Writes the four keys of `window`; false when the file could not be written, with the reason
// for the user (IniFile::lastError) in `*error` when given.
bool writeGeometry(QStringView window, const WindowGeometry& g, QString* error = nullptr);

}  // namespace common
