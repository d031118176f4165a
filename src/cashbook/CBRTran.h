#pragma once
// TRecTransForm: the recurring run. It lists the company's recurring bank transactions due today
// and posts the selected one on "Run" (runRecurring, RecurRunRules.h), or first changes its amount
// for this and later runs ("Change amount", then "Update").
//
// Calling contract: create it with the caller as owner, set bTranRun false, sCoyName and
// sCoyCode, show it through ui::showModal, read bTranRun (True when the last run attempted
// posted), destroy it.

#include <QString>
#include <optional>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace cashbook {

class TRecTransForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TRecTransForm(QWidget* owner);
  ~TRecTransForm() override;

  QString sCoyCode;       // set by the caller: the company number as text
  QString sCoyName;       // set by the caller; not used
  bool bTranRun = false;  // read by the caller: the last run attempted posted

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void readDue();
  void runClicked();
  void changeClicked();
  void finishChange();
  // Posts the selected definition, with `newAmount` when its amount was changed; true when it
  // posted.
  bool runSelected(std::optional<double> newAmount);
  void enableButtons(bool on);

  data::Connection conn_;
  data::Query DueQu_{conn_};
  ui::QuerySource* dueSource_ = nullptr;  // a child of this window
  int coy_ = 0;
  bool changing_ = false;

  ui::BandedGrid* DueDBGrid_ = nullptr;
  ui::Navigator* DueNavigator_ = nullptr;
  QPushButton* RunBitBtn_ = nullptr;
  QPushButton* ExitBitBtn_ = nullptr;
  QPushButton* ChangeBitBtn_ = nullptr;
  QPushButton* CancelBitBtn_ = nullptr;
  QGroupBox* ChangeGroup_ = nullptr;
  QLineEdit* NewAmountEdit_ = nullptr;
};

}  // namespace cashbook
