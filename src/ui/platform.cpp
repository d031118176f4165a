#include "ui/platform.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <fstream>

namespace ui {

std::optional<QString> openFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder) {
  return seam().openFileName(parent, FileRequest{title, qtFileFilter(filter), folder});
}

std::optional<QString> saveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& folder, QString* chosenFilter) {
  const QString qtFilter = qtFileFilter(filter);
  QString chosen;
  auto path = seam().saveFileName(parent, FileRequest{title, qtFilter, folder}, &chosen);
  if (chosenFilter) *chosenFilter = chosen;
  if (!path) return path;
  // The dialog hands back the name as typed: "June" under "PDF document (*.pdf)" would be written
  // as a file no viewer opens by its name.
  if (chosen.isEmpty()) chosen = qtFilter.section(QStringLiteral(";;"), 0, 0);
  return withFilterExtension(*path, chosen);
}

QString withFilterExtension(const QString& path, QStringView filter) {
  const QFileInfo file(path);
  if (file.fileName().isEmpty() || file.fileName().contains(u'.')) return path;
  const qsizetype open = filter.lastIndexOf(u'(');
  const QStringView patterns = open < 0 ? filter : filter.mid(open + 1);
  const QStringView first = patterns.left(patterns.indexOf(u')')).trimmed().split(u' ').front();
  if (!first.startsWith(u"*.")) return path;
  const QStringView ext = first.mid(2);
  for (QChar c : ext)
    if (!c.isLetterOrNumber()) return path;  // "*.*" and the like name no one extension
  return ext.isEmpty() ? path : path + u'.' + ext.toString().toLower();
}

void showModeless(QWidget& w) { seam().showModeless(w); }
void post(QObject* context, std::function<void()> work) { seam().post(context, std::move(work)); }

std::optional<QString> chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
  return seam().chooseFolder(parent, title, folder);
}

bool openDocument(const QString& path) { return seam().openDocument(path); }

std::vector<Drive> drives() { return seam().drives(); }

PrinterList printers() { return seam().printers(); }

QString qtFileFilter(QStringView filter) {
  if (!filter.contains(u'|')) return filter.toString();
  const QList<QStringView> parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed().toString();
    // Qt reads the patterns from the last parenthesised group, so the one shown goes.
    if (desc.endsWith(u')')) {
      const qsizetype open = desc.lastIndexOf(u'(');
      if (open >= 0) desc = desc.left(open).trimmed();
    }
    QStringList patterns;
    for (QStringView p : parts[i + 1].split(u';')) {
      p = p.trimmed();
      if (p.isEmpty()) continue;
      for (const QString& v : {p.toString().toLower(), p.toString().toUpper()})
        if (!patterns.contains(v)) patterns << v;
    }
    out << desc + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return out.join(QStringLiteral(";;"));
}

bool isDriveMount(QStringView mountPoint) {
  if (mountPoint == u"/") return true;
  for (QStringView base : {u"/media/", u"/run/media/", u"/mnt/"})
    if (mountPoint.startsWith(base) && mountPoint.size() > base.size()) return true;
  return false;
}

bool isRemovableDevice(const QString& device, const std::filesystem::path& sysRoot) {
  namespace fs = std::filesystem;
  QString dev = device;
  const QString real = QFileInfo(device).canonicalFilePath();  // /dev/disk/by-label/... links
  if (!real.isEmpty()) dev = real;
  if (!dev.startsWith(u"/dev/")) return false;
  std::error_code ec;
  fs::path node = fs::canonical(sysRoot / "class" / "block" / dev.mid(5).toStdString(), ec);
  if (ec) return false;
  if (fs::exists(node / "partition", ec)) node = node.parent_path();
  std::ifstream in(node / "removable");
  char flag = '0';
  return in >> flag && flag == '1';
}

std::vector<Drive> mountedDrives() {
  std::vector<Drive> out;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || !isDriveMount(v.rootPath())) continue;
    out.push_back(Drive{v.rootPath(), v.displayName(), v.bytesAvailable(),
                        isRemovableDevice(QString::fromUtf8(v.device()))});
  }
  return out;
}

}  // namespace ui
