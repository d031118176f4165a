#pragma once
// The frame the transaction reports share: an A4 landscape page with the heading, the
// identifier, the company line and the period line, "Printed on :" and the page number, a row of
// column captions, then the rows a layout computes (account headings, lines, totals), each a
// line of cells under the captions. A layout fills its rows from reports::PeriodFigures when the
// report starts, so a render reads the company's lines once.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/connection.h"
#include "report/data_source.h"
#include "report/layout.h"
#include "reports/PeriodSums.h"

namespace reports {

class JournalLayout : public report::Layout {
 public:
  // Set by the dialog.
  int iCoyCode = 0;
  bool bFromDate = false;  // false: every line from 1 January 1900 up to dToDate
  QDate dFromDate;
  QDate dToDate;
  bool bExcludeTax = false;  // business amounts net of GST

  // The period as the layout applies it.
  [[nodiscard]] Period period() const;

 protected:
  struct Column {
    QString caption;
    double x = 0;
    double width = 0;
    bool number = false;   // right-aligned
    bool totalled = true;  // a number column the total rule spans (not a transaction number)
  };
  struct Frame {
    QString heading;
    QString identifier;
    QString companyPrefix;  // "For :  ": the company line is this + `BUSNAME`
    QString pageLabel;      // "Page No:"
    std::vector<Column> columns;
  };
  enum class RowKind { Heading, Line, Total };

  // `conn`: connected; it must outlive the layout.
  JournalLayout(data::Connection& conn, const Frame& frame);

  // Fills the rows: called when the report starts.
  virtual void buildRows() = 0;
  void addRow(RowKind kind, const QStringList& cells);
  [[nodiscard]] PeriodFigures readFigures(Selection selection, const QString& onlyAccount = {});
  [[nodiscard]] static QString money(double v);

  data::Connection& conn_;

 private:
  void start();

  Frame frame_;
  report::MemoryDataSource rows_;
  QString busName_;
};

}  // namespace reports
