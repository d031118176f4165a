#pragma once
// TJobSheetRptForm: the job sheet, a one-page form a worker takes to a job, previewed or printed,
// never shown: the company's name, the job's bar code, the client's code, name, site address,
// phone and e-mail, the project code, and ruled space for notes and the job description. Without
// a client it is a blank form with only the company's name and the date filled in.
//
// The job sheet dialog creates it on its own connection, sets the fields below and renders it.

#include <QString>

#include "data/connection.h"
#include "report/layout.h"

namespace clients {

class TJobSheetRptForm : public report::Layout {
 public:
  // `conn`: the dialog's connection, connected; it must outlive the layout.
  explicit TJobSheetRptForm(data::Connection& conn);
  ~TJobSheetRptForm() override;

  int iCoyCode = 0;
  QString sCliCode;  // empty: a blank sheet
  QString sJobNo;    // the job's `JOBNO`; empty: no job

 private:
  void openData();

  data::Connection& conn_;
  report::Item* barCode_ = nullptr;  // in the title band
  report::Item* projectLabel_ = nullptr;
  struct Values {
    QString busName, code, name, phone, email, jobNo;
    QString address[3];
  } v_;
};

}  // namespace clients
