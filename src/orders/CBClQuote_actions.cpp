// The quote window's way out to other windows: the quote picker, a line's text, the printed and
// e-mailed quote or estimate, and cloning the quote into an invoice.

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>
#include <memory>

#include "cashbook/Emailer.h"
#include "common/folders.h"
#include "data/error.h"
#include "data/query.h"
#include "data/tables/CBQuotes.h"
#include "data/tables/Cliwip.h"
#include "data/tables/QuoteDet.h"
#include "orders/CBCIQuoteLst.h"
#include "orders/CBClQuote.h"
#include "orders/CBCloneQuote.h"
#include "orders/CBQuoteTxt.h"
#include "orders/PrntQQuo.h"
#include "orders/PrntQTxtQuo.h"
#include "orders/QuoteClone.h"
#include "orders/QuoteRules.h"
#include "report/preview.h"
#include "report/renderer.h"
#include "ui/messages.h"

namespace orders {

namespace CBQuotes = data::tables::CBQuotes;
namespace Cliwip = data::tables::Cliwip;
namespace QuoteDet = data::tables::QuoteDet;

// The text belongs to a line by its stored line number, not its row in the grid, because rows
// shift when lines are deleted. Hence at least one line must exist.
void TQuickQuoteForm::textClicked() {
  if (!hasQuote_ || LinesQu_.isEmpty()) {
    ui::refuse(this,
               QStringLiteral("Please create at least one detail line to associate text with."));
    return;
  }
  TQuoteTextForm text(this);
  text.sCoyCode = QString::number(iCoyCode);
  text.iLineNo = int(LinesQu_.asInteger(QuoteDet::QUOLINENUM));
  text.sQuote = QuotesQu_.asString(CBQuotes::QUOTENO).trimmed();
  text.setWindowTitle(QStringLiteral("Text for quote item."));
  ui::showModal(text);
}

// The picker lists every client's quotes: the window moves to the chosen quote's client first.
void TQuickQuoteForm::quoteListClicked() {
  // The order of the two searches matters: findClient() reopens the quote query for the chosen
  // client, and findQuote() looks only in that query. An empty client code, as from an empty list,
  // or a client no longer found leaves the window as it was. If just the quote is missing, the
  // client's quote shown by findClient() remains.
  TClientQuoteSrchForm list(this);
  list.iCoyCode = iCoyCode;
  if (ui::showModal(list) != QDialog::Accepted || !list.bSelected) return;
  if (list.sCliCode.trimmed().isEmpty() || !findClient(list.sCliCode)) return;
  FindLabel_->clear();
  findQuote(list.sQuoteNo);
}

// The layout lives on the heap because the preview takes it over and goes on using it; it must not
// be touched after the move. The comment is taken from the field as it stands, whether or not it
// has been retained.
void TQuickQuoteForm::printClicked() {
  std::unique_ptr<TPrintQuickQuoteForm> layout =
      TextBox_->isChecked() ? std::make_unique<TPrintQuickQuoteTextForm>(this)
                            : std::make_unique<TPrintQuickQuoteForm>(this);
  layout->sComment = CommentEdit_->text();
  layout->bIncNotes = NotesBox_->isChecked();
  layout->bLetterhead = LetterheadBox_->isChecked();
  layout->bEstimate = EstimateBox_->isChecked();
  layout->iCoyCode = iCoyCode;
  layout->sQuoteNo = QuoteNoEdit_->text().trimmed();
  layout->sClientCoy = clientCoy_;
  report::showPreview(std::move(layout), this);
}

// The file is replaced only once the whole PDF is written, so a failed export leaves the last
// e-mail's file and opens no e-mail window. The plain layout goes, whatever "Include text " says.
void TQuickQuoteForm::emailClicked() {
  if (!hasQuote_) {
    ui::refuse(this, QStringLiteral("There is no quote to e-mail."));
    return;
  }
  // The names are fixed, so a new quote replaces the last quote file and a new estimate the last
  // estimate file, whichever client they were for.
  const char* name = EstimateBox_->isChecked() ? "estimate.pdf" : "quote.pdf";
  const QString file = QString::fromStdString((common::installFolder() / name).string());
  TPrintQuickQuoteForm layout(this);
  layout.sComment = CommentEdit_->text();
  layout.bIncNotes = NotesBox_->isChecked();
  layout.bLetterhead = LetterheadBox_->isChecked();
  layout.bEstimate = EstimateBox_->isChecked();
  layout.iCoyCode = iCoyCode;
  layout.sQuoteNo = QuoteNoEdit_->text().trimmed();
  layout.sClientCoy = clientCoy_;
  report::WriteResult written;
  {
    // The inner block ends the renderer, which works on the local layout, before the result is
    // tested and the e-mail window opens.
    report::PageRenderer pages(layout);
    written = report::writePdf(pages, file);
  }
  if (!written) {
    ui::refuse(this, QStringLiteral("The file ") + file + QStringLiteral(" could not be written."),
               ui::MessageKind::Error);
    return;
  }
  // The first stored address record of the client supplies the recipient. Without one the window
  // still opens, with an empty address for the user to fill in.
  data::Query address(conn_);
  address.setSql({QStringLiteral("SELECT EMAILID FROM CLIWIP WHERE CLIENTCOY = :sClientCoy"),
                  QStringLiteral("ORDER BY RECNO LIMIT 1")});
  address.setString(QStringLiteral("sClientCoy"), clientCoy_);
  address.open();
  cashbook::TEmailOrderForm form(this);
  form.iCoyCode = iCoyCode;
  form.sEmailAddress = address.isEmpty() ? QString() : address.asString(Cliwip::EMAILID).trimmed();
  form.sFileLoc = file;
  form.edSubject()->setText(QStringLiteral("Order confirmation"));
  form.bUseStandText = true;
  form.sType = QStringLiteral("QUOTE");
  form.CheckBox2()->setVisible(true);
  ui::showModal(form);
  // An empty value means that there is no new address to keep, so the client's record is left
  // alone.
  const QString newAddress = form.sNewAddr.trimmed();
  if (newAddress.isEmpty()) return;
  // Cut short, the address would no longer reach the client.
  if (!storeQuoteClientEmail(conn_, clientCoy_, newAddress))
    ui::refuse(this, QStringLiteral("The address ") + newAddress +
                         QStringLiteral(" was not kept on client ") + cliCode_ +
                         QStringLiteral(": it is longer than a client record holds, or the "
                                        "client has no address record."));
}

// The invoice number is derived from the quote number, so an invoice already under that number
// shows that the quote was cloned before. The check comes before the dialog and uses the same
// number that the dialog receives, which keeps a quote from being offered for cloning twice.
void TQuickQuoteForm::invoiceClicked() {
  const QString quoteNo = QuoteNoEdit_->text().trimmed();
  if (!hasQuote_ || quoteNo.isEmpty()) {
    ui::showMessage(this, QStringLiteral("Please create a quote to clone."));
    return;
  }
  const QString invoiceNo = clonedInvoiceNumber(quoteNo);
  if (invoiceExists(conn_, iCoyCode, invoiceNo)) {
    ui::showMessage(this, QStringLiteral("This quote has already been cloned to an invoice."));
    return;
  }
  TCloneQuoteForm clone(this);
  clone.sInvNum = invoiceNo;
  clone.sCoyCode = QString::number(iCoyCode);
  clone.sQuoNum = quoteNo;
  clone.sCliCode = cliCode_;
  // The window's own date is passed on, so that a date set on this window also holds for the
  // clone.
  clone.today = today;
  clone.setWindowTitle(QStringLiteral("Cloning quote ") + quoteNo + u' ' +
                       QStringLiteral("to invoice number") + u' ' + invoiceNo);
  clone.setDescription(DescEdit_->text());
  ui::showModal(clone);
}

}  // namespace orders
