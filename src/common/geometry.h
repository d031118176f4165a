#pragma once
// The window geometry record: a window's position and size, kept between runs in its own section
// of `TQXCash.ini` in the program folder, named after the window ("CBCoyOpsForm"). A window reads
// it when shown and writes it when it closes. Plain data: applying it to a widget is the window
// layer's work, with placeOnScreen() deciding where a stored record may go. A window may keep
// more keys in the same section (`State`, `BegDate`) through programIni(kGeometryIni).

#include <QRect>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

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
// keeps its designed size). A key missing or unreadable beside others, or a width or height
// below 1, takes its value from `current`, the window's geometry as it stands.
[[nodiscard]] std::optional<WindowGeometry> readGeometry(QStringView window,
                                                         const WindowGeometry& current);

// Writes the four keys of `window`; false when the file could not be written, with the reason
// for the user (IniFile::lastError) in `*error` when given.
bool writeGeometry(QStringView window, const WindowGeometry& g, QString* error = nullptr);

// Where a window recorded as `g` is shown, given the available areas of the screens
// (QScreen::availableGeometry, the primary first). A record that lies wholly on one screen, or
// any record when there is no screen, is kept as it is. Any other (a screen that has gone, a
// window half off the edge, garbage) goes onto the screen holding its centre, else the one it
// overlaps most, else the primary: its size is kept where it fits that screen and cut to the
// screen where it does not, and it moves by the least that brings it wholly onto the screen.
// Safe for any int values.
[[nodiscard]] WindowGeometry placeOnScreen(const WindowGeometry& g, std::span<const QRect> screens);

}  // namespace common
