#pragma once
// The frame the transaction reports share: an A4 landscape page with the heading, the
// identifier, the company line and the period line, "Printed on :" and the page number, a row of
// column captions, then the rows a layout computes (account headings, lines, totals), each a
// line of cells under the captions. A layout starts its rows when the report starts and adds more
// as the pages use them up (a listing an account at a time through reports::PeriodLines, so its
// first page prints before the rest is read), reading the company's lines once.

#include <QDate>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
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

  // A layout's frame, given to the constructor.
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

 protected:
  enum class RowKind { Heading, Line, Total };

  // `conn`: connected; it must outlive the layout.
  JournalLayout(data::Connection& conn, const Frame& frame);
  // With a connection of its own, made when the report starts: the layout may outlive the window
  // that made it (a preview rendering on).
  explicit JournalLayout(const Frame& frame);

  // Starts the rows: called when the report starts.
  virtual void startRows() = 0;
  // Adds the next rows; false when there are none left. Called whenever the rows added so far
  // are used up.
  virtual bool moreRows() { return false; }
  void addRow(RowKind kind, const QStringList& cells);
  [[nodiscard]] PeriodFigures readFigures(Selection selection, const QString& onlyAccount = {});
  [[nodiscard]] static QString money(double v);

 private:
  // The rows as they are made, read by the renderer and dropped once read.
  class RowFeed final : public report::DataSource {
   public:
    RowFeed(QStringList fields, std::function<bool()> more)
        : fields_(std::move(fields)), more_(std::move(more)) {}
    void reset();
    void append(QVariantList row) { rows_.push_back(std::move(row)); }
    void first() override { fill(); }
    void next() override;
    [[nodiscard]] bool eof() const override { return rows_.empty(); }
    [[nodiscard]] QVariant value(const QString& field) const override;
    [[nodiscard]] QStringList fieldNames() const override { return fields_; }

   private:
    void fill();
    QStringList fields_;
    std::function<bool()> more_;
    std::deque<QVariantList> rows_;
    bool done_ = false;
  };

  void init();
  void start();

  std::unique_ptr<data::Connection> own_;

 protected:
  data::Connection& conn_;

 private:
  Frame frame_;
  RowFeed rows_;
  QString busName_;
};

}  // namespace reports
