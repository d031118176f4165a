#include "common/geometry.h"

#include "common/ini_file.h"

namespace common {

std::optional<WindowGeometry> readGeometry(QStringView window, const WindowGeometry& current) {
  const IniFile ini = programIni(kGeometryIni);
  if (!ini.hasKey(window, u"Left") && !ini.hasKey(window, u"Top") &&
      !ini.hasKey(window, u"Width") && !ini.hasKey(window, u"Height"))
    return std::nullopt;
  return WindowGeometry{ini.readInteger(window, u"Left", current.Left),
                        ini.readInteger(window, u"Top", current.Top),
                        ini.readInteger(window, u"Width", current.Width),
                        ini.readInteger(window, u"Height", current.Height)};
}

bool writeGeometry(QStringView window, const WindowGeometry& g, QString* error) {
  IniFile ini = programIni(kGeometryIni);
  const bool ok =
      ini.writeInteger(window, u"Left", g.Left) && ini.writeInteger(window, u"Top", g.Top) &&
      ini.writeInteger(window, u"Width", g.Width) && ini.writeInteger(window, u"Height", g.Height);
  if (!ok && error) *error = ini.lastError();
  return ok;
}

}  // namespace common
