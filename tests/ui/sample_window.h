#pragma once
// A small window of the kind the subsystems build, used to show the window layer working:
// public fields in and out, a banded grid with a navigator, an edit state with its own refusal,
// a confirmation, a child window, a slot that throws.

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <stdexcept>

#include "data/error.h"
#include "ui/banded_grid.h"
#include "ui/focus_highlight.h"
#include "ui/grid_source.h"
#include "ui/guard.h"
#include "ui/masked_edit.h"
#include "ui/messages.h"
#include "ui/navigator.h"
#include "ui/widgets.h"
#include "ui/window.h"

namespace sample {

class TSampleChildForm : public ui::Window {
 public:
  explicit TSampleChildForm(QWidget* owner) : ui::Window(owner) {
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  }
  QString sNote;  // set by the caller, read at activation
  int activations = 0;

 protected:
  void onActivate() override { ++activations; }
};

class TSampleForm : public ui::Window {
 public:
  explicit TSampleForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

  int iCoyCode = 0;          // set by the caller
  bool bSelected = false;    // read by the caller: a row was chosen
  QString CodeHolder;        // read by the caller: the chosen code
  int activations = 0;       // how often onActivate ran
  int childActivations = 0;  // of the last child window

  ui::MemorySource stock{{"MATCODE", "MATDESC", "MATRETAIL", "LASTSOLD", "ACTIVE"},
                         {{"BOLT", "Hex bolt M8", 0.5, QDate(2024, 4, 1), 1},
                          {"NUT", "Nut M8", 0.125, QDate(2024, 3, 15), 0},
                          {"WASHER", "Flat washer", 2.0, QDate(), 1},
                          {"SCREW", "Wood screw", 12.345, QDate(2023, 12, 25), 1}}};

 protected:
  void onActivate() override {
    ++activations;
    bSelected = false;
    CodeHolder.clear();
    setWindowTitle(QStringLiteral("Stock list for:  company %1").arg(iCoyCode));
  }

 private:
  void buildLayout();
  void save();

  ui::BandedGrid* grid_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  ui::StatusBar* status_ = nullptr;
};

inline void TSampleForm::buildLayout() {
  setGeometryRecord(QStringLiteral("SampleForm"), true);
  setBorderIcons(0);
  setCloseRefusal(QStringLiteral("Save or cancel the item first."));
  resize(520, 300);

  grid_ = new ui::BandedGrid(this);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setGeometry(8, 8, 504, 130);
  grid_->setSource(&stock, {{"MATCODE", "Code", {}, 70, {}},
                            {"MATDESC", "Description", {}, 130, {}},
                            {"MATRETAIL", "Retail", "0.00", 60, {}},
                            {"LASTSOLD", "Last sold", "d mmmm yyyy", 120, {}},
                            {{}, "Active", {}, 60, [](const ui::GridSource& s, int row) {
                               return s.value(row, "ACTIVE").toInt() ? QStringLiteral("Yes")
                                                                     : QStringLiteral("No");
                             }}});
  grid_->setInactiveRows(
      [](const ui::GridSource& s, int row) { return s.value(row, "ACTIVE").toInt() == 0; });

  auto* nav = new ui::Navigator(this);
  nav->setObjectName(QStringLiteral("DBNavigator1"));
  nav->setGeometry(8, 142, 120, 24);
  nav->setSource(&stock);
  nav->setEditState(&editState());

  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(QStringLiteral("NameEdit"));
  nameEdit_->setGeometry(8, 172, 200, 24);
  nameEdit_->setMaxLength(20);
  auto* gst = new ui::MaskedEdit(this, QStringLiteral("ccc-ccc-ccc"));
  gst->setObjectName(QStringLiteral("GSTEdit"));
  gst->setGeometry(216, 172, 120, 24);

  const char* names[] = {"NewBtn", "SaveBtn", "CancelBtn", "SelectBtn", "ChildBtn", "ExitBtn"};
  const char* captions[] = {"New", "Save", "Cancel", "Select", "Child", "E&xit"};
  QPushButton* b[6];
  for (int i = 0; i < 6; ++i) {
    b[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    b[i]->setObjectName(QString::fromUtf8(names[i]));
    b[i]->setGeometry(8 + i * 84, 204, 80, 26);
  }
  status_ = new ui::StatusBar(this, {120, 0});
  status_->setObjectName(QStringLiteral("StatusBar1"));
  status_->setGeometry(0, 272, 520, 24);
  status_->setPanelText(0, QStringLiteral("Browsing"));

  ui::onClicked(b[0], this, [this] {
    if (editState().startAdd()) nameEdit_->clear();
  });
  ui::onClicked(b[1], this, [this] { save(); });
  ui::onClicked(b[2], this, [this] { editState().cancel(); });
  ui::onClicked(b[3], this, [this] {
    CodeHolder = stock.value(stock.currentRow(), "MATCODE").toString();
    bSelected = !CodeHolder.isEmpty();
    if (bSelected && ui::askYesNo(this, QStringLiteral("Select ") + CodeHolder + u'?')) accept();
  });
  ui::onClicked(b[4], this, [this] {
    auto child = std::make_unique<TSampleChildForm>(this);
    child->sNote = nameEdit_->text();
    ui::showModal(*child);
    childActivations = child->activations;
  });
  ui::onClicked(b[5], this, [this] { reject(); });
  connect(&editState(), &ui::EditState::modeChanged, this, [this, b](ui::EditMode m) {
    const bool browsing = m == ui::EditMode::Browsing;
    b[0]->setEnabled(browsing);
    b[1]->setEnabled(!browsing);
    b[2]->setEnabled(!browsing);
    status_->setPanelText(0, browsing ? QStringLiteral("Browsing") : QStringLiteral("Adding"));
  });
  b[1]->setEnabled(false);
  b[2]->setEnabled(false);
  ui::installFocusHighlight(*this);
}

inline void TSampleForm::save() {
  editState().save([this] {
    if (nameEdit_->text().trimmed().isEmpty()) {
      ui::beep();
      ui::showMessage(this, QStringLiteral("Enter the item's name."));
      return false;
    }
    if (nameEdit_->text() == u"THROW") throw std::runtime_error("Disk full on Materials.dbf");
    if (nameEdit_->text() == u"HELD")
      throw data::Error::inUse(QStringLiteral("Materials"),
                               dbf::Status::Locked("Materials.cdx: bytes are locked"));
    return true;
  });
}

}  // namespace sample
