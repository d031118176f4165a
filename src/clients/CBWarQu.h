#pragma once
// TWarrQuForm: the contacts management hub. It lists the company's client arrangements of one
// kind (product registrations, "WAR"), all, open or closed, searched by serial number or
// description (contains, case-blind) and ordered by start or finish date, and opens the windows
// around them: the client's registrations and invoices, the client, an e-mail to the client, the
// three printed contact lists and the contact reminders to action.
//
// Calling contract: set iCoyCode and sConCode; ui::showModal it; destroy it. Nothing is read back.
//
// Activation (showing, and again when one of its list previews closes) lists every arrangement of
// the kind by start date under "All ".
//
// Order: the order button switches between finish date (`CONDATE`, the button then offers "Order
// by Open Date") and start date (`OPENDATE`, "Order by finish date"); choosing a status switches
// too. The hub opens ordered by start date, so the first press orders by finish date. A search
// lists by finish date.
//
// The arrangements of the kind and status are read once; a search keystroke narrows those rows in
// memory instead of reading the table again.

#include <QString>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "ui/window.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace report {
class Layout;
}

namespace ui {
class BandedGrid;
class Navigator;
}  // namespace ui

namespace clients {

class NarrowedList;

class TWarrQuForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TWarrQuForm(QWidget* owner);
  ~TWarrQuForm() override;

  QString sConCode;  // set by the caller: the arrangement kind listed ("WAR")
  int iCoyCode = 0;  // set by the caller: the company

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  enum class Status { kAll, kOpen, kClosed };
  void buildLayout();
  [[nodiscard]] Status status() const;
  // The arrangements of the status chosen in `orderField` order, read again only when the status
  // or order differs from what is held; every row shown.
  void list(const QString& orderField);
  void toggleOrder();
  void search(const QString& field, const QString& typed);
  // The `CLICODE` of the row under the cursor; empty when none.
  [[nodiscard]] QString currentValue(const QString& field) const;
  void registrationsClicked();
  void invoicesClicked();
  void clientsClicked();
  void emailClicked();
  // Previews `layout`; the hub is activated again when the preview closes.
  void preview(report::Layout& layout);
  void addressesClicked();
  void remindersClicked();
  void phoneListClicked();
  void actionsClicked();

  data::Connection conn_;
  data::Query WarrQu_{conn_};
  bool bOnEnd = true;
  bool connected_ = false;
  Status loadedStatus_ = Status::kAll;
  QString loadedOrder_;  // empty: nothing read
  // The searched field of every row read, as UPPER() gives it; read at the first search of it.
  QString searchField_;
  std::vector<QString> searchTexts_;
  QString shownSearch_;  // the search text the rows shown answer; empty: every row

  NarrowedList* list_ = nullptr;
  QLineEdit* SerialEdit_ = nullptr;
  QLineEdit* DescEdit_ = nullptr;
  QRadioButton* AllRadio_ = nullptr;
  QRadioButton* OpenRadio_ = nullptr;
  QRadioButton* ClosedRadio_ = nullptr;
  QPushButton* OrderBtn_ = nullptr;
  ui::BandedGrid* WarrGrid_ = nullptr;
  ui::Navigator* WarrNavigator_ = nullptr;
};

}  // namespace clients
