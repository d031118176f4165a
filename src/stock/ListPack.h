#pragma once
// TPackagesListForm: the company's stock packages (`SUBGROUP` "PACKAGE") by code, from which the
// user can jump to one in the stock window.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it, then read sCode: the
// `MATCODE` of the package chosen with "Select", empty when the list was closed or empty.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace stock {

class TPackagesListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TPackagesListForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company
  QString sCode;     // read by the caller: the chosen package's code, or empty

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query PackagesQu_{connection()};
};

}  // namespace stock
