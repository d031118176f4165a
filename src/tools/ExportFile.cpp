#include "tools/ExportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <memory>
#include <system_error>

#include "common/cp1252.h"
#include "common/whole_file.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr qsizetype kChunk = 1 << 16;
// Write-back is started every so many bytes, so that the sync at the end, during which the
// progress cannot move, has little left to wait for.
constexpr qint64 kWriteBackStep = 1 << 20;

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

QString fault(const fs::path& p, const QString& why) {
  return QStringLiteral("%1: %2").arg(qpath(p), why);
}

}  // namespace

QString removeStaleFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return ec ? fault(path, QString::fromStdString(ec.message())) : QString();
}

QString writeLinesFile(const fs::path& path, int count, const std::function<QString(int)>& line,
                       const ExportProgress& progress) {
  common::WholeFile file(path);
  QString why;
  if (file.open()) {
    if (progress) progress(0, count);
    QString text;
    bool ok = true;
    qint64 written = 0, writtenBack = 0, waited = 0;
    for (int i = 0; i < count && ok; ++i) {
      text += line(i);
      text += kLineEnd;
      // Written in pieces, so a large period is not held twice.
      if (text.size() > kChunk || i + 1 == count) {
        const QByteArray bytes = common::toCp1252(text);
        ok = file.write(bytes) == bytes.size();
        written += bytes.size();
        text.clear();
        if (ok && written - writtenBack >= kWriteBackStep && file.flush()) {
          // The range started last time is waited for while this one is started: the disk
          // works as the lines are made, and the progress goes on between the waits.
          if (waited < writtenBack)
            ::sync_file_range(
                file.handle(), waited, writtenBack - waited,
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
          ::sync_file_range(file.handle(), writtenBack, written - writtenBack,
                            SYNC_FILE_RANGE_WRITE);
          waited = writtenBack;
          writtenBack = written;
        }
      }
      if (progress) progress(i + 1, count);
    }
    if (ok && file.commit()) return {};
  }
  why = file.error();
  file.cancel();
  if (const QString stale = removeStaleFile(path); !stale.isEmpty())
    why += QStringLiteral("\n") + stale;
  return why;
}

QString copyFilesTogether(const std::vector<fs::path>& files, const fs::path& folder) {
  std::vector<std::unique_ptr<common::WholeFile>> copies;
  for (const fs::path& source : files) {
    QFile in(qpath(source));
    if (!in.open(QIODevice::ReadOnly)) return fault(source, in.errorString());
    auto out = std::make_unique<common::WholeFile>(folder / source.filename());
    if (!out->open()) return out->error();
    while (!in.atEnd()) {
      const QByteArray bytes = in.read(1 << 20);
      if (in.error() != QFileDevice::NoError) return fault(source, in.errorString());
      if (out->write(bytes) != bytes.size()) return out->error();
    }
    if (!out->finish()) return out->error();
    copies.push_back(std::move(out));
  }
  // Put in place from the last to the first; a failure takes back what was put in place already.
  std::vector<fs::path> renamed;
  for (size_t i = copies.size(); i-- > 0;) {
    if (!copies[i]->replace()) {
      const QString why = copies[i]->error();
      std::error_code ec;
      for (const fs::path& p : renamed) fs::remove(p, ec);
      return why;
    }
    renamed.push_back(copies[i]->target());
  }
  return {};
}

}  // namespace tools
