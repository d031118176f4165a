#pragma once
// TGSTRptForm: the company's filed GST returns, to print one again. A read-only list of the
// `CBGst` rows of the company, in filing order, with a navigator; "Reprint" previews the chosen
// return (TGSTReprintForm) and the list stays open. With no return filed there is nothing to
// reprint and the button is disabled.
//
// Calling contract (ui::ListWindow): set iCoyCode, ui::showModal it. It hands nothing back.

#include "data/query.h"
#include "ui/list_window.h"

namespace gst {

class TGSTRptForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TGSTRptForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query GstQu_{connection()};
};

}  // namespace gst
