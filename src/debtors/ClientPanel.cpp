/*
 * Creates the client box as children of one panel and returns plain pointers to them, with no
 * signals connected; separately, shows the client list and puts the chosen code in an edit.
 */
#include "debtors/ClientPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "clients/ClientList.h"
#include "ui/factories.h"
#include "ui/navigator.h"
#include "ui/window.h"

namespace debtors {

ClientPanel addClientPanel(QWidget* parent, int top) {
  ClientPanel p;
  p.panel = ui::makeGroup(parent, "ClientPanel", QString(), {12, top, 446, 64});
  ui::makeLabel(p.panel, QStringLiteral("Client Code :"), {8, 8, 86, 22});
  p.codeEdit = ui::makeEdit(p.panel, "ClientCodeEdit", {96, 8, 110, 22}, 11);
  p.listButton = ui::makeLookupButton(p.panel, "ClientListBtn", {210, 8, 26, 22});
  p.nameLabel = ui::makeLabel(p.panel, QString(), {242, 8, 196, 22}, "ClientNameLabel");
  p.navigator = new ui::Navigator(p.panel);
  p.navigator->setObjectName(QStringLiteral("DBNavigator1"));
  p.navigator->setGeometry(96, 34, 120, 26);
  return p;
}

void pickClientInto(QWidget* owner, int coyCode, QLineEdit* codeEdit) {
  clients::TClientListForm picker(owner);
  picker.iCoyCode = coyCode;
  // Cancelling leaves the typed code alone. setText emits textChanged but not textEdited, so a
  // dialog reacting to a pick must listen to the former.
  if (ui::showModal(picker) == QDialog::Accepted && picker.bSelected)
    codeEdit->setText(picker.CodeHolder);
}

}  // namespace debtors
