#include "tools/ExportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <memory>
#include <system_error>

#include "common/cp1252.h"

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
  QSaveFile file(qpath(path));
  QString why;
  if (file.open(QIODevice::WriteOnly)) {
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
    why = fault(path, file.errorString());
    file.cancelWriting();
  } else {
    why = fault(path, file.errorString());
  }
  if (const QString stale = removeStaleFile(path); !stale.isEmpty())
    why += QStringLiteral("\n") + stale;
  return why;
}

QString copyFilesTogether(const std::vector<fs::path>& files, const fs::path& folder) {
  std::vector<std::unique_ptr<QTemporaryFile>> copies;
  for (const fs::path& source : files) {
    const fs::path target = folder / source.filename();
    QFile in(qpath(source));
    if (!in.open(QIODevice::ReadOnly)) return fault(source, in.errorString());
    auto out = std::make_unique<QTemporaryFile>(qpath(target) + QStringLiteral(".XXXXXX"));
    if (!out->open()) return fault(target, out->errorString());
    while (!in.atEnd()) {
      const QByteArray bytes = in.read(1 << 20);
      if (in.error() != QFileDevice::NoError) return fault(source, in.errorString());
      if (out->write(bytes) != bytes.size()) return fault(target, out->errorString());
    }
    if (!out->flush() || ::fsync(out->handle()) != 0) return fault(target, out->errorString());
    copies.push_back(std::move(out));
  }
  // Renamed from the last to the first; a failure takes back what was renamed already.
  std::vector<fs::path> renamed;
  for (size_t i = copies.size(); i-- > 0;) {
    const fs::path target = folder / files[i].filename();
    std::error_code ec;
    fs::rename(copies[i]->fileName().toStdString(), target, ec);
    if (ec) {
      const QString why = fault(target, QString::fromStdString(ec.message()));
      for (const fs::path& p : renamed) fs::remove(p, ec);
      return why;
    }
    copies[i]->setAutoRemove(false);
    renamed.push_back(target);
  }
  return {};
}

}  // namespace tools
