#pragma once
// The desktop services windows call, each through the seam (seam.h) so tests script the answer
// and launch nothing: the open-file dialog, a folder chooser, opening a document (the help file)
// with the desktop's viewer, the drives of this machine and the installed printers.

#include <QString>
#include <QStringView>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "ui/seam.h"

class QObject;
class QWidget;

namespace ui {

// `filter` in the platform's own form, "Text files (*.txt)|*.TXT|Comma delimited (*.csv)|*.CSV"
// (description|patterns pairs, patterns joined by ';'), or already in Qt's form.
[[nodiscard]] std::optional<QString> openFileName(QWidget* parent, const QString& title,
                                                  const QString& filter,
                                                  const QString& folder = QString());
// The save-file dialog, filter as for openFileName; *chosenFilter receives the one picked. A name
// typed without an extension gets the picked filter's (withFilterExtension).
[[nodiscard]] std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                                  const QString& filter,
                                                  const QString& folder = QString(),
                                                  QString* chosenFilter = nullptr);
// `path` with the extension of the first pattern of the Qt filter `filter` ("PDF document
// (*.pdf)": ".pdf") when its file name has none; as it is otherwise, and for "*" or "*.*".
[[nodiscard]] QString withFilterExtension(const QString& path, QStringView filter);
// Shows `w` beside its owner, not modal (a report preview); `w` must delete itself on close.
void showModeless(QWidget& w);
[[nodiscard]] std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                                  const QString& folder = QString());
// Opens `path` (the help file, a PDF) with the desktop's default viewer; false when none could.
bool openDocument(const QString& path);
// Runs `work` later from the event loop unless `context` is gone by then (see Seam::post).
void post(QObject* context, std::function<void()> work);
[[nodiscard]] std::vector<Drive> drives();
[[nodiscard]] PrinterList printers();

// The platform's filter form in Qt's: each pair becomes "description (patterns)", every pattern
// in lower and upper case, since file names here are case-sensitive and the files come from
// machines where they are not. A text without '|' is returned as it is.
[[nodiscard]] QString qtFileFilter(QStringView filter);

// What the desktop seam answers for drives(): the root and every volume mounted under /media,
// /run/media or /mnt, with free space and the removable flag.
[[nodiscard]] std::vector<Drive> mountedDrives();
// True for the mount points offered as drives.
[[nodiscard]] bool isDriveMount(QStringView mountPoint);
// The removable flag of the disk behind `device` ("/dev/sdb1") from
// <sysRoot>/class/block/<name>, following a partition to its disk; false when unknown.
[[nodiscard]] bool isRemovableDevice(const QString& device,
                                     const std::filesystem::path& sysRoot = "/sys");

}  // namespace ui
