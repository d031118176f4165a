#pragma once
// TJobSheetForm: the job sheet dialog. It chooses between a blank sheet and a sheet for a client
// of the active company and one of its jobs, and previews or prints TJobSheetRptForm.
//
// Calling contract: set iCoyCode and sCliCode (the client to preselect, with the type "Client";
// empty: none, the type "Blank"); ui::showModal it. Nothing is read back.

#include <QString>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class BandedGrid;
class Navigator;
class QuerySource;
}  // namespace ui

namespace clients {

class TJobSheetRptForm;

class TJobSheetForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TJobSheetForm(QWidget* owner);
  ~TJobSheetForm() override;

  int iCoyCode = 0;
  QString sCliCode;

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void codeChanged();
  void linkJobs();
  void typeChanged();
  void setUp(TJobSheetRptForm& sheet) const;
  void previewClicked();
  void printClicked();
  void clientListClicked();

  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  data::Query JobsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;  // children of this window
  ui::QuerySource* jobSource_ = nullptr;
  bool bHasProj_ = false;
  bool showing_ = false;  // the code edit is being set from the client list

  QRadioButton* BlankRadio_ = nullptr;
  QRadioButton* ClientRadio_ = nullptr;
  QGroupBox* ClientGroup_ = nullptr;
  QLineEdit* CodeEdit_ = nullptr;
  QLabel* NameLabel_ = nullptr;
  ui::Navigator* ClientNav_ = nullptr;
  ui::BandedGrid* JobsGrid_ = nullptr;
};

}  // namespace clients
