#pragma once
// TGSTCalcForm: the GST return window. It proposes the company's next unfiled period with its due
// date, shows boxes 5 to 15 on the company's basis (GstReturn.h), takes box 9 and the manual
// adjustment typed, lets any box be overtyped, and files the return as shown (GstFiling.h). The
// main window opens it with iCoyCode set; nothing is read back.
//
// Filing needs a calculation that succeeded: while a table cannot be read, 'Finalise' stays
// disabled, and filing refuses when the dates or the rows moved since the last 'Recalc'.

#include <QDate>
#include <optional>

#include "data/connection.h"
#include "gst/GstReturn.h"
#include "ui/window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

namespace gst {

class TGSTCalcForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TGSTCalcForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company

  // The period and due date shown, and the window's connection: what the printouts and audit
  // lists opened from here read.
  [[nodiscard]] QDate startDate() const;
  [[nodiscard]] QDate endDate() const;
  [[nodiscard]] QDate dueDate() const;
  [[nodiscard]] data::Connection& connection() { return conn_; }

 public slots:
  // 'Recalc': the boxes for the dates shown. A box 9 or manual adjustment that is not a number,
  // or an end before the start, is refused and the boxes keep their values.
  void recalculate();

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  struct Calculation {
    GstPeriod period;
    Sources sources;
  };

  void buildLayout();
  void setInstructions(double gstPercent);
  void startChanged();
  void finalise();
  // 'Trans Audit': the audit report of the company's basis; the boxes are recalculated when its
  // preview closes.
  void transAudit();
  // 'Print Return': the filed returns of the period shown, as stored.
  void printReturn();
  void showBoxes(const Boxes& boxes);
  // The number typed in `edit`; empty counts as 0. Refuses naming `what` when it is none.
  std::optional<double> typedNumber(QLineEdit* edit, const QString& what);
  void tableFailed(const QString& object, const QString& reason);

  data::Connection conn_;
  int months_ = 1;
  std::optional<Calculation> calc_;  // the last calculation that succeeded

  QLabel* BusNameLabel_ = nullptr;
  QLabel* GSTNumberLabel_ = nullptr;
  ui::DatePicker* DateTimePicker1_ = nullptr;
  ui::DatePicker* DateTimePicker2_ = nullptr;
  ui::DatePicker* DateTimePicker3_ = nullptr;
  QLineEdit* boxEdit_[16] = {};  // by box number, 5 to 15
  QLabel* Box8Label_ = nullptr;
  QLabel* Box12Label_ = nullptr;
  QLineEdit* ManAdjEdit_ = nullptr;
  QPushButton* RecalcBtn_ = nullptr;
  QPushButton* TransAuditBtn_ = nullptr;
  QPushButton* FinaliseBtn_ = nullptr;
  QPushButton* PrintReturnBtn_ = nullptr;
  QPushButton* ExitBtn_ = nullptr;
};

}  // namespace gst
