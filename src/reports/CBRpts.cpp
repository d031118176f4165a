/*
 * Shows the reports menu: a grid of buttons that each open one report dialog for the current
 * company, with the company's name in the middle. One table gives every button its name, caption,
 * hint and place, and a loop creates the buttons and picks each click handler by name. The
 * handlers pass iCoyCode on to the dialog they open; the form's own connection is used just to
 * look up the company name. The Back button is wired after the loop.
 */
#include "reports/CBRpts.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "cashbook/CBBkSDia.h"
#include "data/company.h"
#include "debtors/CBAgeDebt.h"
#include "debtors/CBWroffDia.h"
#include "debtors/ClPayRDia.h"
#include "debtors/CliDebRDia.h"
#include "debtors/SelClStRAO.h"
#include "gst/GSTRpt.h"
#include "reports/BalanceSheet.h"
#include "reports/CBActDia.h"
#include "reports/CBTranDia.h"
#include "reports/ProfitLoss.h"
#include "reports/TrialBalance.h"
#include "suppliers/CBACred.h"
#include "suppliers/CBSuRptD.h"
#include "ui/factories.h"
#include "ui/guard.h"

namespace reports {

namespace {
// The name becomes the widget's name and is also the key that selects the click handler. An empty
// hint means no tooltip.
struct HubButton {
  const char* name;
  const char* caption;
  const char* hint;
  QRect rect;
};
constexpr int kW = 130, kH = 34, kGap = 8;
// Turns a grid place into pixels, counting from 0. A button of several rows also covers the gaps
// between them: cell(4, 0, 2) starts at x = 12 + 4 * 138 = 564 and is 2 * 34 + 8 = 76 high.
QRect cell(int column, int row, int rows = 1) {
  return {12 + column * (kW + kGap), 12 + row * (kH + kGap), kW, rows * kH + (rows - 1) * kGap};
}
}  // namespace

TCBReportsForm::TCBReportsForm(QWidget* owner) : ui::Window(owner) { buildLayout(); }

TCBReportsForm::~TCBReportsForm() = default;

// Called from the constructor, before the caller can set iCoyCode, so nothing here may read the
// company directly; the click handlers read it when they run.
void TCBReportsForm::buildLayout() {
  setGeometryRecord(QStringLiteral("CBReportsForm"));
  setBorderIcons(0);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(grey);
  // The last column and row bring a gap of 8 with them, and the extra 4 makes the right and bottom
  // margins 12 like the left and top. The result is 706 by 268.
  resize(12 + 5 * (kW + kGap) + 4, 12 + 6 * (kH + kGap) + 4);

  // Five columns; the company panels sit in the middle below the second row.
  const HubButton buttons[] = {
      {"JournalBtn", "Journal ", "Basic reports of transactions ", cell(0, 0)},
      {"ActualsBtn", "Actuals to Date", "", cell(1, 0)},
      {"BankStatementBtn", "Bank statement", "List bank transactions", cell(0, 1)},
      {"ProfitLossBtn", "Profit and Loss", "Profit and loss statement", cell(0, 2)},
      {"TrialBalanceBtn", "Trial Balance", "", cell(0, 4)},
      {"BalanceSheetBtn", "Balance Sheet", "", cell(0, 3)},
      {"SuppChargesBtn", "Supplier Charges", "", cell(3, 0)},
      {"AgedCreditorsBtn", "Aged Creditors", "", cell(3, 1)},
      {"ClientBalancesBtn", "Client balances", "", cell(4, 2)},
      {"WriteOffsBtn", "Write offs", "Produce a report of debts written off", cell(4, 3)},
      {"SelStatementsBtn", "Sel. Statements", "", cell(4, 4)},
      {"AgedDebtorsBtn", "Aged Debtors", "", cell(4, 5)},
      {"ClientPaymentsBtn", "Client Payments", "", cell(2, 1)},
      {"GSTBtn", "G.S.T.", "", cell(1, 1)},
      {"TaxAdjBtn", "Tax adjustments", "Run reports to calculate tax adjustments", cell(2, 0)},
      {"BackBtn", "Back", "", cell(4, 0, 2)},
  };
  // Collects the buttons in table order, which becomes the tab order. Moving an entry in the table
  // changes the tab order, while its place on screen comes from its cell alone.
  std::vector<QWidget*> order;
  // Filled in by the BackBtn entry. The calls after the loop use it without a test, so that entry
  // has to stay in the table under that name.
  QPushButton* back = nullptr;
  for (const HubButton& b : buttons) {
    QPushButton* w = ui::makeButton(this, b.name, QString::fromLatin1(b.caption), b.rect);
    if (*b.hint) w->setToolTip(QString::fromLatin1(b.hint));
    const QString name = QString::fromLatin1(b.name);
    // The handler depends on an exact match of the name. A button renamed in the table alone drops
    // through to the last branch and comes up disabled.
    if (name == u"JournalBtn") {
      // Captures only the form, not the table entry, because the table is a local that is gone
      // before the first click. The dialog lives on the stack for one showing, so every click
      // starts with a fresh one. The other handlers follow the same pattern: create, set the
      // company, show.
      ui::onClicked(w, this, [this] {
        TAllJournalEntries dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"TaxAdjBtn") {
      ui::onClicked(w, this, [this] {
        TTaxAdjJournalEntries dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"GSTBtn") {
      ui::onClicked(w, this, [this] {
        gst::TGSTRptForm list(this);
        list.iCoyCode = iCoyCode;
        ui::showModal(list);
      });
    } else if (name == u"ActualsBtn") {
      ui::onClicked(w, this, [this] {
        TActualIncomeExpenseDiaForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"BankStatementBtn") {
      ui::onClicked(w, this, [this] {
        cashbook::TBankStatementDiaForm dialog(this);
        // This dialog keeps the company as text.
        dialog.iCoyCode = QString::number(iCoyCode);
        ui::showModal(dialog);
      });
    } else if (name == u"ProfitLossBtn") {
      ui::onClicked(w, this, [this] {
        TProfitandLostForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"TrialBalanceBtn") {
      ui::onClicked(w, this, [this] {
        TTrialBalanceForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"BalanceSheetBtn") {
      ui::onClicked(w, this, [this] {
        TBalanceDiaForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"AgedDebtorsBtn") {
      ui::onClicked(w, this, [this] {
        debtors::TClientAgedDebtorsForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"SuppChargesBtn") {
      ui::onClicked(w, this, [this] {
        suppliers::TSuppRptDiaForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"SelStatementsBtn") {
      ui::onClicked(w, this, [this] {
        debtors::TSelClientStatementDia dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"AgedCreditorsBtn") {
      ui::onClicked(w, this, [this] {
        suppliers::TAgedCreditorsForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"ClientBalancesBtn") {
      ui::onClicked(w, this, [this] {
        debtors::TDebtReportDiaForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"ClientPaymentsBtn") {
      ui::onClicked(w, this, [this] {
        debtors::TPaymentsReportDiaForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"WriteOffsBtn") {
      ui::onClicked(w, this, [this] {
        debtors::TWriteOffDiaForm dialog(this);
        dialog.iCoyCode = iCoyCode;
        ui::showModal(dialog);
      });
    } else if (name == u"BackBtn") {
      // Only remembered here; its click handler closes the form instead of opening a dialog.
      back = w;
    } else {
      w->setEnabled(false);  // its dialog comes with later work
    }
    order.push_back(w);
  }
  setExitButton(back);
  ui::onClicked(back, this, [this] { reject(); });
  // Links each button to the one before it, so the chain starts at JournalBtn and ends at BackBtn.
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  // Copied after the grey palette was set, so the panels keep the grey background and differ from
  // the form only in their white text.
  QPalette white = palette();
  white.setColor(QPalette::WindowText, Qt::white);
  // The panels cover columns 1 to 3 of rows 2 and 3: x = 150, y = 96 and a width of 3 * 130 + 2 *
  // 8 = 406. No button may be placed in those cells, or it would overlap them.
  const QRect middle = cell(1, 2);
  const int wide = 3 * kW + 2 * kGap;
  Panel1_ = ui::makeLabel(this, QString(), {middle.x(), middle.y(), wide, kH}, "Panel1");
  Panel2_ =
      ui::makeLabel(this, QString(), {middle.x(), middle.y() + kH + kGap, wide, kH}, "Panel2");
  for (QLabel* p : {Panel1_, Panel2_}) {
    p->setPalette(white);
    p->setAlignment(Qt::AlignCenter);
    // Starts from the label's own font, so only weight and size change and the typeface stays the
    // same.
    QFont f = p->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    p->setFont(f);
  }
}

// The company is read here and not in the constructor, because iCoyCode is set in between. An open
// connection is kept as it is, so a repeated call only refreshes the texts.
void TCBReportsForm::onActivate() {
  conn_.setHideDeleted(true);
  if (!conn_.isConnected()) conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  Panel1_->setText(QStringLiteral("Reports for"));
  // If the company has no record, the panel is left blank and the form still opens.
  Panel2_->setText(company ? company->busName.trimmed() : QString());
  setWindowTitle(QStringLiteral("Tarvex Fieldwise - reports."));
}

// Pairs with the connect in onActivate, which connects again if the form is shown once more.
void TCBReportsForm::onClose() { conn_.disconnect(); }

}  // namespace reports
