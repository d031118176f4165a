/*
 * Loads one stored text into an edit field and writes it back or erases it. Both steps reach the
 * text through textsOf(), which needs the connection's folder, so the connection is opened on
 * activation and held until the window closes.
 */
#include "orders/CBQuoteTxt.h"

#include <QLineEdit>
#include <QPushButton>

#include "invoicing/InvoiceTexts.h"
#include "ui/factories.h"
#include "ui/focus_highlight.h"
#include "ui/guard.h"
#include "ui/messages.h"

namespace orders {

namespace {

// Makes a new InvoiceTexts at each call, so the save does not work on the one made at opening. A
// company code that is not a number becomes 0.
invoicing::InvoiceTexts textsOf(data::Connection& conn, const QString& coyCode) {
  return invoicing::InvoiceTexts(conn.folder(), coyCode.toInt(), invoicing::LineTexts::kQuote);
}

}  // namespace

TQuoteTextForm::TQuoteTextForm(QWidget* owner) : ui::Window(owner) {
  setGeometryRecord(QStringLiteral("QuoteTextForm"));
  resize(560, 110);
  TextEdit_ = ui::makeEdit(this, "TextEdit", {12, 16, 536, 22});
  SaveBtn_ = ui::makeButton(this, "SaveBtn", QStringLiteral("Save"), {360, 64, 90, 28});
  CancelBtn_ = ui::makeButton(this, "CancelBtn", QStringLiteral("Cancel"), {458, 64, 90, 28});
  setExitButton(CancelBtn_);
  ui::chainTabOrder({TextEdit_, SaveBtn_, CancelBtn_});
  ui::installFocusHighlight(*this);
  ui::onClicked(SaveBtn_, this, [this] { saveClicked(); });
  ui::onClicked(CancelBtn_, this, [this] { done(QDialog::Rejected); });
}

TQuoteTextForm::~TQuoteTextForm() = default;

void TQuoteTextForm::onActivate() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const invoicing::InvoiceTexts texts = textsOf(conn_, sCoyCode);
  if (const QString why = texts.lineTextsError(); !why.isEmpty()) ui::error(this, why);
  TextEdit_->setText(texts.lineText(sQuote, iLineNo));
  TextEdit_->setFocus();
}

void TQuoteTextForm::onClose() { conn_.disconnect(); }

void TQuoteTextForm::saveClicked() {
  invoicing::InvoiceTexts texts = textsOf(conn_, sCoyCode);
  const QString text = TextEdit_->text();
  // Text of blanks only counts as empty and erases the entry; other text is passed on untrimmed.
  const bool ok = text.trimmed().isEmpty() ? texts.eraseLineText(sQuote, iLineNo)
                                           : texts.writeLineText(sQuote, iLineNo, text);
  if (!ok) {
    ui::error(this, texts.error());
    return;
  }
  // Reached only when the write or erase succeeded, so Accepted means the change is stored.
  done(QDialog::Accepted);
}

}  // namespace orders
