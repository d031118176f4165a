/*
 * Fills a pick list from one query described by a Source and hands back one field of the current
 * row. openList() runs the query and sets SelectButton; select() then reads from the rows it left
 * open.
 */
#include "clients/JobCostingPicker.h"

#include <QPushButton>

#include "common/folder_file.h"
#include "data/company.h"
#include "ui/focus_highlight.h"

namespace clients {

JobCostingPicker::JobCostingPicker(QWidget* owner, const ui::ListLayout& layout, Source source)
    : ui::ListWindow(owner, layout), source_(std::move(source)) {
  ui::installFocusHighlight(*this);
}

void JobCostingPicker::openList() {
  selectOffered_ = SelectButton->isEnabled();
  CodeHolder.clear();
  if (!source_.titleStart.isEmpty()) {
    const auto company = data::readCompany(connection(), iCoyCode);
    setWindowTitle(source_.titleStart + (company ? company->busName : QString()));
  }
  rows_.close();
  // A data folder without the job-costing module has none of its files: an empty list.
  if (common::findFileCaseBlind(connection().folder(), source_.file)) {
    rows_.setSql(source_.sql);
    rows_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    rows_.open();
    showRows(rows_, source_.columns);
  }
  // The caller's setting, read before the query ran, still counts: a button it had disabled stays
  // disabled even when rows are listed.
  SelectButton->setEnabled(selectOffered_ && rows_.isOpen() && !rows_.isEmpty());
}

bool JobCostingPicker::select() {
  if (!rows_.isOpen() || rows_.isEmpty()) return false;
  CodeHolder = rows_.asString(source_.codeField);
  return true;
}

}  // namespace clients
