/*
 * Shows a text file as numbered rows in a grid that cannot be edited. Each activation reads the
 * file named by sFileName afresh, cuts it into lines and rebuilds the rows, so the name has to be
 * set before the window is shown.
 */
#include "tools/CBErrLog.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "common/cp1252.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace tools {

namespace {

// The lines of the file, each without its end; none when it cannot be read.
QStringList fileLines(const QString& path) {
  QFile f(path);
  // An unreadable file gives the same empty list as an empty one, and the grid then has no rows.
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString all = common::fromCp1252(f.readAll());
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = all.size();
  while (start < n) {
    qsizetype end = start;
    while (end < n && all[end] != u'\r' && all[end] != u'\n') ++end;
    lines << all.mid(start, end - start);
    // Steps over one line end: two characters for CR LF, otherwise one. In "a\r\nb" the first line
    // ends at 1 and the next starts at 3. Two line ends in a row give a blank line, while one at
    // the very end of the file adds no extra row.
    start = end + (end + 1 < n && all[end] == u'\r' && all[end + 1] == u'\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace

TErrorLogForm::TErrorLogForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

void TErrorLogForm::buildLayout() {
  setBorderIcons(Minimize | Maximize);
  resize(620, 420);
  grid_ = new QTableWidget(0, 2, this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setGeometry(8, 8, 604, 358);
  grid_->setHorizontalHeaderLabels({QString(), QStringLiteral("Error message.")});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 50);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setWordWrap(false);
  QPushButton* exit = ui::makeButton(this, "BitBtn1", QStringLiteral("Exit"), {512, 378, 100, 30});
  setExitButton(exit);
  setCancelButton(exit);
  ui::onClicked(exit, this, [this] { reject(); });
}

void TErrorLogForm::onActivate() {
  setWindowTitle(QStringLiteral("Tarvex Systems Korvin - system import error log."));
  const QStringList lines = fileLines(sFileName);
  // Rows left from an earlier activation are emptied first; the grid owns its items and deletes
  // them here.
  grid_->clearContents();
  grid_->setRowCount(int(lines.size()));
  for (int i = 0; i < int(lines.size()); ++i) {
    grid_->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
    grid_->setItem(i, 1, new QTableWidgetItem(lines[i]));
  }
}

}  // namespace tools
