#pragma once
// PriceListForm: what the load window (PLLoad.h) and the update window (MatUpdate.h) share: their
// connection and company, the company's invoice lines and suppliers, "Get List", and the run of a
// list in steps.
//
// A run goes a few hundred lines at a time, each step posted through the window seam (ui::post)
// so that the event loop paints the progress bar and hears "Cancel" between steps; the run's one
// save stays open across them. While it runs, closing is refused. When it ends, runEnded() says
// how; the window is idle again by then.

#include <QString>
#include <memory>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "pricelists/ListRun.h"
#include "ui/widgets.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace ui {
class BandedGrid;
class QuerySource;
}  // namespace ui

namespace pricelists {

class PriceListForm : public ui::Window {
  Q_OBJECT

 public:
  // Lines read between two chances to paint and to hear "Cancel".
  static constexpr int kLinesPerStep = 500;

  int iCoyCode = 0;       // set by the caller: the company
  bool bFrmCash = false;  // set by the caller: the stock window's bfrmCash (invoice line 4)

 protected:
  explicit PriceListForm(QWidget* owner);
  ~PriceListForm() override;

  // Connects, reads the company (the caption is `caption` + its name, and its GST settings) and
  // opens the company's invoice lines on their last row.
  void openCommon(const QString& caption);
  void closeCommon();
  bool canClose() override;

  // The business name of the company's supplier `code` (exactly as typed); none when it has none.
  [[nodiscard]] std::optional<QString> supplierName(const QString& code);
  // The first supplier of the company in `SUPPCODE` order; empty when it has none.
  [[nodiscard]] QString firstSupplier();

  // The invoice-line grid over the company's invoice lines, its rows "Line No." and
  // "Description"; a move in it sets iInvLine and calls invoiceLineMoved().
  ui::BandedGrid* makeInvoiceLineGrid(const QRect& r);
  [[nodiscard]] bool hasInvoiceLines() const;
  virtual void invoiceLineMoved() {}

  // The progress bar and its "Cancel" button, hidden until a run starts.
  void makeRunControls(const QRect& bar, const QRect& cancel);

  // "Get List": the file picker; the chosen path, or none.
  [[nodiscard]] std::optional<QString> chooseList();

  // Starts a run of `source` over sFileName. REQUIRES: no run is going.
  void startRun(const ListSource& source, RunKind kind, const RunOptions& options);
  [[nodiscard]] bool running() const { return run_ != nullptr; }
  // The run has ended (completed, failed or cancelled); the window shows what it says.
  virtual void runEnded(const ListRun& run) = 0;
  // A step of the run has been read (the last one too); the window may show how far it is.
  virtual void runStepped(const ListRun& /*run*/) {}
  // Lines passed over and lines left unread after an early empty line, as a note; empty when
  // there are none.
  [[nodiscard]] static QString runNotes(const RunResult& r);

  data::Connection conn_;
  data::Query InvLinesQu_;  // the company's invoice lines
  QString sFileName;        // the chosen list file; empty until "Get List" returned one
  int iInvLine = 0;         // the invoice line of new items
  bool bIsBooks = false;    // book mode: the publishers' list is offered
  bool bGSTEnabled = false;
  double dGSTPercent = 0;
  bool bLoading = false;  // a run is going

  ui::ProgressBar* ProgressBar1_ = nullptr;
  QPushButton* CancelButton_ = nullptr;

 private:
  void stepRun();
  void endRun();

  ui::QuerySource* invLinesSource_ = nullptr;  // a child of this window
  std::unique_ptr<ListRun> run_;
  std::optional<ui::HourglassCursor> hourglass_;
};

}  // namespace pricelists
