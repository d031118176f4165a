#pragma once
// TZarnImportForm: the small progress window of the stock-data supplier's table import. When it
// is first shown it merges the table (ZarnMerge.h) into the company's stock items a few hundred
// rows at a time, the progress bar advancing; then its label says how it went and "Exit" shows.
// Closing is refused while the merge runs.
//
// Calling contract: the load window creates it, sets iCoyCode and sFileName (a file named
// "STOCK.DBF"), shows it through ui::showModal, reads result() and destroys it.

#include <QString>
#include <memory>
#include <optional>

#include "data/connection.h"
#include "pricelists/ZarnMerge.h"
#include "ui/widgets.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace pricelists {

class TZarnImportForm : public ui::Window {
  Q_OBJECT

 public:
  // Rows merged between two chances to paint.
  static constexpr int kRowsPerStep = 500;

  explicit TZarnImportForm(QWidget* owner);
  ~TZarnImportForm() override;

  int iCoyCode = 0;
  QString sFileName;

  // How the import ended; state kMerging until it has.
  [[nodiscard]] const ZarnResult& result() const { return result_; }

 protected:
  void onActivate() override;
  void onClose() override;
  bool canClose() override;

 private:
  void stepMerge();

  data::Connection conn_;
  std::unique_ptr<ZarnMerge> merge_;
  std::optional<ui::HourglassCursor> hourglass_;
  ZarnResult result_;
  bool started_ = false;

  // Children of this window.
  QLabel* Label1_ = nullptr;
  ui::ProgressBar* ProgressBar1_ = nullptr;
  QPushButton* ExitButton_ = nullptr;
};

}  // namespace pricelists
