#pragma once
// The frame the client balance and client payments dialogs share: a to-date, an optional
// from-date, an optional client (typed, walked with the navigator or picked from the client list)
// and Print, Preview and Exit. It sets itself up once per showing, so a return from the client
// picker or a preview keeps the period, the boxes and the client. Print and Preview make the
// layout the dialog chooses, with the choices on screen, and print or preview it; the dialog
// stays open.
//
// Calling contract: create it with the caller as owner, set iCoyCode, show it through
// ui::showModal, destroy it.

#include <QString>
#include <memory>

#include "data/connection.h"
#include "data/query.h"
#include "debtors/ClientReports.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace report {
class Layout;
}
namespace ui {
class DatePicker;
class Navigator;
class QuerySource;
}  // namespace ui

namespace debtors {

class ClientReportDialog : public ui::Window {
  Q_OBJECT

 public:
  ~ClientReportDialog() override;

  int iCoyCode = 0;           // set by the caller: the company
  bool bValidClient = false;  // the client field names a client of the company

 protected:
  struct Texts {
    QString captionPrefix;  // followed by BUSNAME
    QString fromLabel;
    QString toLabel;  // at the start; " and :" while the from-date shows
    bool clearValidOnUntick = false;
    bool showClosed = false;  // " is closed." after the name of a closed client
  };
  ClientReportDialog(QWidget* owner, const Texts& texts);

  // The layout Print and Preview run with `choice`, or nullptr after telling the user why none.
  [[nodiscard]] virtual std::unique_ptr<report::Layout> makeLayout(
      const ClientReportChoice& choice) = 0;

  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void fromToggled(bool on);
  void clientToggled(bool on);
  void checkClient();
  void run(bool preview);
  [[nodiscard]] ClientReportChoice choice() const;

  Texts texts_;
  bool started_ = false;  // this showing
  data::Connection conn_;
  data::Query ClientsQu_{conn_};
  ui::QuerySource* clientSource_ = nullptr;  // a child of this window
  QCheckBox* FromChkBox_ = nullptr;
  QLabel* FromLabel_ = nullptr;
  ui::DatePicker* FromDatePicker_ = nullptr;
  QLabel* ToLabel_ = nullptr;
  ui::DatePicker* ToDatePicker_ = nullptr;
  QCheckBox* ClientChkBox_ = nullptr;
  QWidget* ClientPanel_ = nullptr;
  QLineEdit* ClientCodeEdit_ = nullptr;
  QLabel* ClientNameLabel_ = nullptr;
  ui::Navigator* DBNavigator1_ = nullptr;
};

}  // namespace debtors
