#pragma once
// JobCostingPicker: what the three pickers over the job-costing module's tables share. They list
// the active company's rows of one table (none when the module's file is not in the data folder)
// and hand back the chosen code.
//
// Calling contract (ui::ListWindow): set iCoyCode; enable or disable SelectButton as the caller's
// state allows; ui::showModal it; on QDialog::Accepted read CodeHolder (bSelected tells the
// same). "Select" is usable only while a row is listed, so a choice always names one. "Exit"
// leaves bSelected false and CodeHolder empty.

#include <QString>
#include <QStringList>
#include <vector>

#include "data/query.h"
#include "ui/list_window.h"

namespace clients {

class JobCostingPicker : public ui::ListWindow {
  Q_OBJECT

 public:
  int iCoyCode = 0;  // set by the caller: the company whose rows are listed
  QPushButton* const SelectButton = selectButton();

 protected:
  struct Source {
    QString file;       // the module's file, looked for case-blind
    QStringList sql;    // with the integer parameter :iCoyCode
    QString codeField;  // what CodeHolder gets
    std::vector<ui::GridColumn> columns;
    QString titleStart = {};  // followed by the company's name; empty: the layout's title stays
  };
  JobCostingPicker(QWidget* owner, const ui::ListLayout& layout, Source source);

  void openList() override;
  bool select() override;

 private:
  Source source_;
  data::Query rows_{connection()};
  bool selectOffered_ = true;
};

}  // namespace clients
