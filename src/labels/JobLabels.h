#pragma once
// The six job labels: the job code, the job description and the job's bar-code number as an
// EAN-13 symbol, drawn as the job sheet draws it (13 digits as stored, a wrong check digit
// included; 12 digits with their check digit added; any other number draws no symbol). The job is
// found by its code alone, exactly; an empty code finds none. There is no Dymo # 11355 job label.

#include "labels/LabelElements.h"
#include "labels/StockLabel.h"

namespace labels {

class JobLabel : public LabelLayout {
 public:
  QString sJobNo;  // the job's code (`JOBNO`)

  // Finds the company's jobs whose JOBNO is sJobNo.
  void RunJobQu();

 protected:
  using LabelLayout::LabelLayout;
  void lookUp() override { RunJobQu(); }

  // The symbol of the job's `CLIJOBNO`; nothing on a job without one.
  report::Item& symbol(const QRectF& r, SymbolStyle style);
  // No margins: the band takes the whole page.
  void noMargins();
};

// Brother QL, 29 mm * 30.5 mm (DK-22210).
class TQL2930JobBarTicketForm : public JobLabel {
 public:
  TQL2930JobBarTicketForm();
};

// Brother QL, 62 mm * 30.5 mm (DK-22205).
class TJobQL6230BarTicketForm : public JobLabel {
 public:
  TJobQL6230BarTicketForm();
};

// Zebra LP, 40 mm * 28 mm (L11384).
class TJobPB2840BarTicketForm : public JobLabel {
 public:
  TJobPB2840BarTicketForm();
};

// Zebra LP, 61 mm * 36 mm (L10005).
class TJobPB6136TicketForm : public JobLabel {
 public:
  TJobPB6136TicketForm();
};

// Dymo # 11354 (32 * 57 mm), on a 59 * 36.8 mm page.
class TJobDY3257BarTicketForm : public JobLabel {
 public:
  TJobDY3257BarTicketForm();
};

// Dymo # 99012 (36 * 89 mm), on a 38.1 * 90.8 mm page; the symbol reads top to bottom.
class TJobDy3689BarTicketForm : public JobLabel {
 public:
  TJobDy3689BarTicketForm();
};

}  // namespace labels
