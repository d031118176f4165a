/*
 * Runs the client picker on one query and avoids repeating it while the user types. An edit's
 * change goes to search(), which either narrows the rows already fetched through list_ or has
 * runQuery build and open a new statement. shownSearch_ and shownText_ record what the visible
 * rows answer, and both paths must keep them up to date, since the next decision rests on them.
 * select() maps the grid's current row back to a query row to read the code.
 */
#include "clients/ClientList.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "clients/NarrowedList.h"
#include "common/link_key.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/navigator.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;

namespace {

struct SearchField {
  QString condition;  // the statement's line
  QString parameter;
  QString column;  // of the result
};

// Indexed by the value of TClientListForm::Search, so the entries must stay in the order of that
// enum. The first is empty because kAll has no condition.
const SearchField& searchField(int search) {
  static const SearchField kFields[] = {
      {},
      {QStringLiteral("WHERE UPPER(C.LNAME) LIKE UPPER(:sLName)"), QStringLiteral("sLName"),
       Clients::LNAME},
      {QStringLiteral("WHERE UPPER(W.POSTADDR1) LIKE UPPER(:sAddr)"), QStringLiteral("sAddr"),
       Cliwip::POSTADDR1},
      {QStringLiteral("WHERE UPPER(W.PHONENUM) LIKE UPPER(:sPhone)"), QStringLiteral("sPhone"),
       Cliwip::PHONENUM}};
  return kFields[search];
}

}  // namespace

TClientListForm::TClientListForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("ClientListForm"),
                      .title = QStringLiteral("View Client List"),
                      .size = {640, 470},
                      .grid = {8, 8, 624, 300},
                      .navigator = {8, 316},
                      .select = {"SelectButton", QStringLiteral("Select"), {448, 430, 88, 28}},
                      .close = {"CloseButton", QStringLiteral("Close"), {544, 430, 88, 28}},
                      .closeIsDefault = true}) {
  list_ = new NarrowedList(ClientsQu_, this);
  ui::makeLabel(this, QStringLiteral("Search by last, or company, name"), {8, 352, 230, 20});
  NameEdit_ = ui::makeEdit(this, "LNameEdit", {8, 372, 200, 24}, Clients::LNAME.width);
  ui::makeLabel(this, QStringLiteral("Search by postal address "), {220, 352, 200, 20});
  AddrEdit_ = ui::makeEdit(this, "AddrEdit", {220, 372, 200, 24}, Cliwip::POSTADDR1.width);
  ui::makeLabel(this, QStringLiteral("Search by phone number: "), {432, 352, 200, 20});
  PhoneEdit_ = ui::makeEdit(this, "PhoneEdit", {432, 372, 200, 24}, Cliwip::PHONENUM.width);
  ui::chainTabOrder({NameEdit_, AddrEdit_, PhoneEdit_, grid(), SelectButton, closeButton()});

  const std::pair<QLineEdit*, Search> searches[] = {
      {NameEdit_, Search::kName}, {AddrEdit_, Search::kAddress}, {PhoneEdit_, Search::kPhone}};
  for (auto [edit, s] : searches) {
    // Trimming means that a blank typed after a word gives the same text again, which search()
    // ignores.
    ui::on(edit, &QLineEdit::textChanged, this,
           [this, s](const QString& text) { search(s, text.trimmed()); });
  }
  NameEdit_->installEventFilter(this);
  AddrEdit_->installEventFilter(this);
  ui::installFocusHighlight(*this);
}

TClientListForm::~TClientListForm() {
  // ClientsQu_ is a member and is destroyed before the child widgets, list_ among them. Detaching
  // here keeps the grid and navigator from reading rows through a query that is gone.
  grid()->setSource(nullptr);
  navigator()->setSource(nullptr);
}

bool TClientListForm::eventFilter(QObject* watched, QEvent* event) {
  // Name and address search one after the other, never together: entering one empties the other
  // (which lists every client again until the user types).
  if (event->type() == QEvent::FocusIn) {
    // Clearing an edit that is already empty emits no change, so moving the focus alone does not
    // start a query.
    if (watched == NameEdit_) AddrEdit_->clear();
    if (watched == AddrEdit_) NameEdit_->clear();
  }
  return ui::ListWindow::eventFilter(watched, event);
}

void TClientListForm::openList() {
  // A window closed without a choice must not hand back the code of an earlier one.
  CodeHolder.clear();
  runQuery(Search::kAll, {});
  NameEdit_->setFocus();  // the list is searched as the user types
}

// With "sm" shown for the name, "smi" narrows; "s", "sn" or a phone number runs the query. When
// the shown text is empty, the first letters in any of the edits can narrow. A shown text with a
// wildcard is not narrowed further, since the longer text contains the wildcard too.
void TClientListForm::search(Search s, const QString& typed) {
  if (s == shownSearch_ && typed == shownText_) return;
  // One more letter of the search shown can only leave rows out: those shown are narrowed rather
  // than the join over every client run again (a LIKE wildcard typed is left to the query).
  const bool narrows = (shownSearch_ == s || shownText_.isEmpty()) &&
                       typed.size() > shownText_.size() && beginsCaseBlind(typed, shownText_) &&
                       !typed.contains(u'%') && !typed.contains(u'_');
  if (!narrows) {
    runQuery(s, typed);
    return;
  }
  const QString column = searchField(int(s)).column;
  list_->narrow(
      [&](int row) { return beginsCaseBlind(ClientsQu_.valueAt(row, column).toString(), typed); });
  shownSearch_ = s;
  shownText_ = typed;
  SelectButton->setEnabled(list_->rowCount() > 0);
}

void TClientListForm::runQuery(Search s, const QString& typed) {
  // Only the columns the grid shows, the searches narrow and Select reads: the whole of both rows
  // is many times the reading for a company of many clients.
  ClientsQu_.close();
  ClientsQu_.clearParameters();
  ClientsQu_.setSql({QStringLiteral("SELECT C.CLICODE, C.FULLNAME, C.LNAME, W.POSTADDR1, "
                                    "W.PHONENUM"),
                     QStringLiteral("FROM CLIENTS C, CLIWIP W")});
  if (s == Search::kAll) {
    ClientsQu_.sql().add(QStringLiteral("WHERE C.COYCODE =:iCoyCode"));
  } else {
    const SearchField& f = searchField(int(s));
    ClientsQu_.sql().add(f.condition).add(QStringLiteral("AND C.COYCODE =:iCoyCode"));
    // The added % makes it a match at the beginning: "smi" finds Smith but not Blacksmith.
    ClientsQu_.setString(f.parameter, typed + u'%');
  }
  // Both branches above begin with WHERE, so the shared conditions can follow with AND.
  ClientsQu_.sql()
      .add(QStringLiteral("AND W.CLIENTCOY = C.CLIENTCOY"))
      .add(QStringLiteral("ORDER BY C.LNAME"));
  ClientsQu_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  ClientsQu_.open();
  shownSearch_ = s;
  shownText_ = typed;
  showList();
}

void TClientListForm::showList() {
  // The columns are set up once per opening; later queries keep the grid's source and only refresh
  // the rows.
  if (grid()->source() != list_) {
    grid()->setSource(list_, {{Clients::CLICODE, QStringLiteral("Code"), {}, 90, {}},
                              {Clients::FULLNAME, QStringLiteral("Full Name"), {}, 200, {}},
                              {Clients::LNAME, QStringLiteral("Last or Company name"), {}, 160, {}},
                              {Cliwip::POSTADDR1, QStringLiteral("Postal Address"), {}, 160, {}}});
    navigator()->setSource(list_);
  }
  list_->showAll();
  SelectButton->setEnabled(list_->rowCount() > 0);
}

bool TClientListForm::select() {
  // The grid may show a narrowed list, so its row number is not the query's; a negative row means
  // that nothing is current.
  const int row = list_->currentQueryRow();
  if (row < 0) return false;
  CodeHolder = ClientsQu_.valueAt(row, Clients::CLICODE).toString();
  return true;
}

void TClientListForm::onClose() {
  // With the source removed, the next showList() finds it different from list_ and attaches it
  // again.
  grid()->setSource(nullptr);
  navigator()->setSource(nullptr);
  ui::ListWindow::onClose();
}

}  // namespace clients
