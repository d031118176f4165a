/*
 * Lists jobs joined to their clients and searches them as the user types. Both search fields feed
 * search(), which either narrows the rows already loaded or has runQuery() build and run a new
 * join. shownSearch_ and shownText_ record what the list now holds, and the next keystroke is
 * judged against them. list_ stands between the query and the grid, so a chosen row is translated
 * with currentQueryRow() before a field is read.
 */
#include "clients/CliJobList.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "clients/NarrowedList.h"
#include "clients/TACJobs.h"
#include "common/link_key.h"
#include "data/tables/Clients.h"
#include "data/tables/cliJobs.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/navigator.h"

namespace clients {

namespace Clients = data::tables::Clients;
namespace cliJobs = data::tables::cliJobs;

// Tries `part` at each position where it still fits: "b1" in "AB12" is tried at 0 and found at 1.
// A part longer than the text gives false without a comparison.
bool containsCaseBlind(QStringView text, QStringView part) {
  for (qsizetype i = 0; i + part.size() <= text.size(); ++i)
    if (beginsCaseBlind(text.mid(i), part)) return true;
  return false;
}

TListJobsForm::TListJobsForm(QWidget* owner)
    : ui::ListWindow(owner,
                     {.geometrySection = QStringLiteral("ListJobsForm"),
                      .title = QStringLiteral("List Client Jobs"),
                      .size = {600, 460},
                      .grid = {8, 8, 584, 300},
                      .navigator = {8, 316},
                      .select = {"SelectButton", QStringLiteral("Select"), {312, 420, 88, 28}},
                      .close = {"ExitButton", QStringLiteral("Exit"), {504, 420, 88, 28}},
                      .closeIsDefault = true}) {
  list_ = new NarrowedList(ClientCodeQuery_, this);
  ui::makeLabel(this, QStringLiteral("Search Client Code"), {8, 352, 200, 20});
  CodeEdit_ = ui::makeEdit(this, "CodeEdit", {8, 372, 200, 24}, Clients::CLICODE.width);
  ui::makeLabel(this, QStringLiteral("Search Last Name"), {220, 352, 200, 20});
  NameEdit_ = ui::makeEdit(this, "LNameEdit", {220, 372, 200, 24}, Clients::LNAME.width);
  NewJobButton = ui::makeButton(this, "NewJobButton", QStringLiteral("New Job"), {408, 420, 88, 28});
  ui::onClicked(NewJobButton, this, [this] { newJob(); });
  ui::chainTabOrder({CodeEdit_, NameEdit_, grid(), SelectButton, NewJobButton, closeButton()});

  ui::on(CodeEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) {
      // Clearing the other field would emit its own textChanged with empty text, and so run the
      // full job list just before the search wanted here.
      const QSignalBlocker quiet(NameEdit_);
      NameEdit_->clear();
    }
    search(Search::kCode, text.trimmed());
  });
  ui::on(NameEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) {
      const QSignalBlocker quiet(CodeEdit_);
      CodeEdit_->clear();
    }
    search(Search::kName, text.trimmed());
  });
  CodeEdit_->installEventFilter(this);
  ui::on(list_, &NarrowedList::currentRowChanged, this, [this](int) { updateSelect(); });
  ui::installFocusHighlight(*this);
}

// list_ reads ClientCodeQuery_, a member that is destroyed before the base class deletes the child
// widgets, so the grid and navigator are detached first.
TListJobsForm::~TListJobsForm() {
  grid()->setSource(nullptr);
  navigator()->setSource(nullptr);
}

bool TListJobsForm::eventFilter(QObject* watched, QEvent* event) {
  // Signals are left on here: clearing the name runs search() with empty text, which brings back
  // the unsearched list as the user enters the code field.
  if (watched == CodeEdit_ && event->type() == QEvent::FocusIn && !NameEdit_->text().isEmpty())
    NameEdit_->clear();
  return ui::ListWindow::eventFilter(watched, event);
}

void TListJobsForm::openList() {
  setWindowTitle(sClientCoy.isEmpty() ? QStringLiteral("List of all projects.")
                                      : QStringLiteral("Projects list for a selected client."));
  // search() would return at once here, since an empty kJobs search is also the initial state, and
  // nothing would be loaded.
  runQuery(Search::kJobs, {});
}

void TListJobsForm::search(Search s, const QString& typed) {
  if (typed.isEmpty()) s = Search::kJobs;
  if (s == shownSearch_ && typed == shownText_) return;
  // One more letter of the search shown can only leave rows out: those shown are narrowed rather
  // than the join over every job run again (a LIKE wildcard typed is left to the query).
  const bool wild = typed.contains(u'%') || typed.contains(u'_');
  // For names, "smi" to "smit" narrows, but "smi" to "asmi" runs the query, as other names begin
  // that way. For codes, "12" to "a12" narrows, because a code holding "a12" also holds "12".
  // Deleting a letter can bring rows back, so it always runs the query.
  const bool narrows =
      s != Search::kJobs && s == shownSearch_ && !wild && typed.size() > shownText_.size() &&
      (s == Search::kCode ? containsCaseBlind(typed, shownText_)
                          : beginsCaseBlind(typed, shownText_));
  if (!narrows) {
    runQuery(s, typed);
    return;
  }
  if (s == Search::kCode) {
    list_->narrow([&](int row) {
      return containsCaseBlind(ClientCodeQuery_.valueAt(row, Clients::CLICODE).toString(), typed);
    });
  } else {
    list_->narrow([&](int row) {
      return beginsCaseBlind(ClientCodeQuery_.valueAt(row, Clients::LNAME).toString(), typed);
    });
  }
  shownText_ = typed;
  updateSelect();
}

void TListJobsForm::runQuery(Search s, const QString& typed) {
  ClientCodeQuery_.close();
  ClientCodeQuery_.clearParameters();
  ClientCodeQuery_.setSql({QStringLiteral("SELECT J.JOBNO, J.CLIJOBNO, J.DESC, J.CLIENTCOY, "
                                          "C.CLICODE, C.LNAME"),
                           QStringLiteral("FROM CLIENTS C, CLIJOBS J"),
                           QStringLiteral("WHERE C.COYCODE =:iCoyCode")});
  // The client key limits only the unsearched list; a code or name search covers every client of
  // the company.
  if (s == Search::kJobs && !sClientCoy.isEmpty()) {
    ClientCodeQuery_.sql().add(QStringLiteral("AND C.CLIENTCOY =:sClientCoy"));
    ClientCodeQuery_.setString(QStringLiteral("sClientCoy"), sClientCoy);
  } else if (s == Search::kCode) {
    ClientCodeQuery_.sql().add(QStringLiteral("AND UPPER(C.CLICODE) LIKE UPPER(:clicode)"));
    ClientCodeQuery_.setString(QStringLiteral("clicode"), u'%' + typed + u'%');
  } else if (s == Search::kName) {
    ClientCodeQuery_.sql().add(QStringLiteral("AND UPPER(C.LNAME) LIKE UPPER(:lname)"));
    ClientCodeQuery_.setString(QStringLiteral("lname"), typed + u'%');
  }
  ClientCodeQuery_.sql().add(QStringLiteral("AND J.CLIENTCOY = C.CLIENTCOY"));
  ClientCodeQuery_.setString(QStringLiteral("iCoyCode"), common::coyText(iCoyCode));
  ClientCodeQuery_.open();
  shownSearch_ = s;
  shownText_ = typed;
  showList();
}

void TListJobsForm::showList() {
  // The columns are set up on the first showing and again after onClose() has detached the grid;
  // later queries only refresh the rows.
  if (grid()->source() != list_) {
    grid()->setSource(list_, {{cliJobs::JOBNO, QStringLiteral(" Code"), {}, 130, {}},
                              {cliJobs::CLIJOBNO, QStringLiteral("Bar code"), {}, 120, {}},
                              {cliJobs::DESC, QStringLiteral("Decription"), {}, 300, {}}});
    navigator()->setSource(list_);
  }
  list_->showAll();
  updateSelect();
}

void TListJobsForm::updateSelect() {
  const int row = list_->currentQueryRow();
  // A search can list other clients' jobs, so the row's key is compared with sClientCoy, ignoring
  // surrounding spaces. A negative row means nothing is current.
  SelectButton->setEnabled(
      row >= 0 &&
      (sClientCoy.isEmpty() ||
       ClientCodeQuery_.valueAt(row, cliJobs::CLIENTCOY).toString().trimmed() ==
           sClientCoy.trimmed()));
}

bool TListJobsForm::select() {
  const int row = list_->currentQueryRow();
  if (row < 0) return false;
  sCliJobNo = ClientCodeQuery_.valueAt(row, cliJobs::JOBNO).toString();
  return true;
}

void TListJobsForm::newJob() {
  TTACJobsForm jobs(this);
  jobs.iCoyCode = iCoyCode;
  jobs.bFromClient = false;
  jobs.sCliCode.clear();
  jobs.SearchJobsButton->setEnabled(false);
  ui::showModal(jobs);
  const QSignalBlocker quietCode(CodeEdit_);
  const QSignalBlocker quietName(NameEdit_);
  CodeEdit_->clear();
  NameEdit_->clear();
  // The fields are cleared with signals blocked so that one query runs, not several. Going through
  // search() could find the same list already shown and return, leaving a new job out.
  runQuery(Search::kJobs, {});
}

void TListJobsForm::onClose() {
  grid()->setSource(nullptr);
  navigator()->setSource(nullptr);
  ui::ListWindow::onClose();
}

}  // namespace clients
