#pragma once
// The filed GST return printed on one A4 portrait page in the layout of the GST101 return, with
// its payment slip. Each `CBGst` row of the company whose start date lies in the period given
// prints one page (a period filed twice prints two); no such row prints a blank page. The page
// shows the stored boxes, never figures computed again. Two editions differ only in their dates:
// TGST101Form, opened by the GST return window for the period it shows, and TGSTReprintForm,
// opened by the reprint list for a filed row, due 30 days after its end. Each render connects
// and reads the rows again; the layouts are never shown as windows.

#include <QDate>
#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "report/data_sources.h"
#include "report/layout.h"

namespace gst {

// The page both editions print; an edition gives the company and the dates.
class GstReturnPage : public report::Layout {
 public:
  ~GstReturnPage() override;

 protected:
  struct Dates {
    QDate from, to;    // the selection: returns starting within these days
    QString heading;   // the month heading
    QString fromText;  // box 2
    QString toText;    // box 2
    QString due;       // "This return and any payment are due"
    QString slipDue;   // the payment slip's due date
  };
  GstReturnPage();
  [[nodiscard]] virtual int company() const = 0;
  [[nodiscard]] virtual Dates dates() const = 0;

 private:
  void open();

  data::Connection conn_;
  data::Query GstQu_{conn_};
  report::QueryDataSource rows_{GstQu_};
  Dates dates_;
  QString busName_, address1_, address2_, address3_, phoneNo_, gstNumber_;
  QString basis_, period_, box8_, box12_;
};

class TGST101Form final : public GstReturnPage {
 public:
  TGST101Form() = default;

  // Set by the GST return window before the preview: the company and the period and due date it
  // shows.
  int iCoyNo = 0;
  QDate StartDate;
  QDate EndDate;
  QDate DueDate;

 private:
  [[nodiscard]] int company() const override { return iCoyNo; }
  [[nodiscard]] Dates dates() const override;
};

class TGSTReprintForm final : public GstReturnPage {
 public:
  TGSTReprintForm() = default;

  // Set by the reprint list: the company and the dates of the filed return chosen.
  int iCoyCode = 0;
  QDate BegDate;
  QDate EndDate;

 private:
  [[nodiscard]] int company() const override { return iCoyCode; }
  [[nodiscard]] Dates dates() const override;
};

// The period label of a return of `months` months: "ONE MONTH", "TWO MONTHLY", "SIX MONTHLY",
// otherwise the months counted ("3 MONTHS"); below 1 counts as 1, as the return's period does.
[[nodiscard]] QString periodLabel(int months);

// The box 8 (`box` 7) or box 12 (`box` 11) line at `percent`: the three-twenty-thirds wording at
// exactly 15 %, else the divisor 100 / percent + 1; none at 0 %.
[[nodiscard]] QString rateLine(int box, double percent);

}  // namespace gst
