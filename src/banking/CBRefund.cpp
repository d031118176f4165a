/*
 * Lays out a client refund note and fills it from four reads: the company, the client's name and
 * postal address, the refund payment and the invoice's debtor row. The constructor only places
 * bands and registers lambdas; it reads no data. When a render starts, openData() refills the
 * Figures those lambdas read, and the detail band's beforePrint then works out what is left of the
 * invoice. The caller's public fields must therefore be set before the render, which
 * showRefundNote() does once the invoice number has passed its check.
 */
#include "banking/CBRefund.h"

#include "clients/ClientAddress.h"
#include "common/format.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/query.h"
#include "data/tables/CBChhdr.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Debtors.h"
#include "report/preview.h"
#include "ui/messages.h"

namespace banking {

namespace CBChhdr = data::tables::CBChhdr;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Debtors = data::tables::Debtors;

struct TRefundNoteForm::Figures {
  data::Company company;
  QString fullName, post1, post2, post3, postZone;
  QString invoiceNo;
  double invoiceAmount = 0, invoiceGst = 0;
  double refundAmount = 0, refundGst = 0;
};

namespace {
const QString kMoney = QStringLiteral("0.00");
}  // namespace

// Uses the same reader as openData(), so a number accepted here is the number later bound to the
// debtor query.
bool refundInvoiceNumberValid(const QString& invNum) {
  return common::readWholeNumber(invNum).has_value();
}

// The lambdas capture `this` and look through f_ only when they run. openData() replaces what f_
// points to, never the pointer, so one set of lambdas serves every render.
TRefundNoteForm::TRefundNoteForm() : f_(std::make_unique<Figures>()) {
  reportTitle = QStringLiteral("Client Refund");
  beforeReport = [this] { openData(); };

  using Fn = report::ComputeFn;
  report::Band& title = addTitle(49.5);
  title.addText({83.3, 2.1, 60, 8}, QStringLiteral("Client Refund"), report::boldFont(14));
  // The helper refers to the local `title` and is used only while the constructor runs. The band
  // keeps just the moved `fn`, which captures the form and no local.
  auto text = [&title](double left, double top, double width, Fn fn,
                       const report::FontSpec& font = {}) {
    title.addComputed({left, top, width, 6}, std::move(fn), font);
  };
  text(
      86.3, 12.7, 100, [this](const auto&) { return f_->company.busName; }, report::boldFont(12));
  text(86.3, 19.1, 100, [this](const auto&) { return f_->company.coyDesc; });
  text(85.5, 25.4, 100, [this](const auto&) { return f_->company.address1; });
  text(85.5, 31.8, 100, [this](const auto&) { return f_->company.address2; });
  text(85.5, 38.1, 100, [this](const auto&) { return f_->company.address3; });
  title.addText({131.2, 42.3, 29, 6}, QStringLiteral("G.S.T. Number :"));
  text(160.9, 42.3, 30, [this](const auto&) { return f_->company.gstNumber; });

  report::Band& note = addDetail(108.0);
  auto item = [&note](double left, double top, double width, Fn fn,
                      Qt::Alignment align = Qt::AlignLeft) {
    note.addComputed({left, top, width, 6}, std::move(fn), {}, align);
  };
  item(29.6, 4.2, 100, [this](const auto&) { return f_->fullName; });
  item(29.6, 10.6, 100, [this](const auto&) { return f_->post1; });
  item(29.6, 16.9, 100, [this](const auto&) { return f_->post2; });
  item(29.6, 23.3, 55, [this](const auto&) { return f_->post3; });
  item(86.8, 23.3, 30, [this](const auto&) { return f_->postZone; });
  note.addPrintDate({131.2, 4.2, 50, 6}, {}, QStringLiteral("d mmmm yyyy"));
  note.addText({131.2, 12.7, 23, 6}, QStringLiteral("For invoice : "));
  item(154.5, 12.7, 35, [this](const auto&) { return f_->invoiceNo; });
  // The rules run across the page, on the line where a row of underscores would stand.
  note.addLine({0, 31.8 + 4.5}, {190, 31.8 + 4.5});
  note.addText({8.5, 40.2, 120, 6}, QStringLiteral("Invoice value  (including G.S.T.);"));
  note.addText({8.5, 50.8, 120, 6}, QStringLiteral("Refund total (including G.S.T.)"));
  note.addText({8.5, 63.5, 120, 6}, QStringLiteral("Revised taxable value :"));
  note.addText({8.5, 76.2, 120, 6}, QStringLiteral("Total G.S.T."));
  note.addLine({0, 97.4 + 4.5}, {190, 97.4 + 4.5});
  // What is left of the invoice once the refund is taken off; GST left is never below 0.
  note.beforePrint = [this](report::PrintContext&) {
    // Both amounts are taken as stored. An invoice of 110.00 with 10.00 GST and a refund of 55.00
    // with 5.00 GST leave 55.00 and 5.00.
    dAmount = common::roundCents(f_->invoiceAmount - f_->refundAmount);
    const double gst = common::roundCents(f_->invoiceGst - f_->refundGst);
    // The floor applies to GST alone: 10.00 charged less 12.00 refunded gives -2.00, which becomes
    // 0.00, while dAmount keeps its sign.
    dGSTAmt = gst > 0 ? gst : 0.0;
    return true;
  };
  item(148.2, 40.2, 30,
       [this](const auto&) { return common::formatFloat(kMoney, f_->invoiceAmount); });
  item(148.2, 50.8, 30,
       [this](const auto&) { return common::formatFloat(kMoney, f_->refundAmount); });
  // These two items read the form's own fields, so they depend on beforePrint having set them for
  // this render.
  item(146.1, 63.5, 30, [this](const auto&) { return common::formatFloat(kMoney, dAmount); });
  item(146.1, 76.2, 30, [this](const auto&) { return common::formatFloat(kMoney, dGSTAmt); });
}

// Defined here because unique_ptr needs the complete Figures type to delete it, and the header
// only declares that type.
TRefundNoteForm::~TRefundNoteForm() = default;

// Clears the results of an earlier render first, so a row missing this time cannot leave old
// figures on the note. The reads do not depend on each other's results.
void TRefundNoteForm::openData() {
  dAmount = 0;
  dGSTAmt = 0;
  *f_ = Figures{};
  conn_.setHideDeleted(true);
  // The connection stays open between renders, so a later one skips this step.
  if (!conn_.isConnected()) conn_.connect();
  const QString coy = QString::number(iCoyCode);
  const QString client = sCliCode.trimmed();
  if (auto company = data::readCompany(conn_, iCoyCode)) f_->company = *company;

  data::Query cli(conn_);
  // The two tables are not joined to each other; each is pinned by its own key. `CLIWIP` is found
  // by client and company together, so client ABC in company 3 is ABC-3. Both rows must exist:
  // without the `CLIWIP` row the name stays blank too.
  cli.setSql(
      {QStringLiteral("SELECT C.FULLNAME, ") + clients::documentAddressSql(QStringLiteral("L")) +
           QStringLiteral(", L.POSTZONE"),
       QStringLiteral("FROM CLIENTS C, CLIWIP L"), QStringLiteral("WHERE C.COYCODE =:sCoyCode"),
       QStringLiteral("AND C.CLICODE =:sCliCode"), QStringLiteral("AND L.CLIENTCOY =:sClientCoy")});
  cli.setString(QStringLiteral("sCoyCode"), coy);
  cli.setString(QStringLiteral("sCliCode"), client);
  cli.setString(QStringLiteral("sClientCoy"), client + QLatin1Char('-') + coy);
  cli.open();
  if (!cli.isEmpty()) {
    f_->fullName = cli.asString(Clients::FULLNAME).trimmed();
    f_->post1 = cli.asString(Cliwip::POSTADDR1).trimmed();
    f_->post2 = cli.asString(Cliwip::POSTADDR2).trimmed();
    f_->post3 = cli.asString(Cliwip::POSTADDR3).trimmed();
    f_->postZone = cli.asString(Cliwip::POSTZONE).trimmed();
  }

  data::Query refund(conn_);
  refund.setSql(
      {QStringLiteral("SELECT * FROM CBCHHDR"), QStringLiteral("WHERE COYCODE =:sCoyCode"),
       QStringLiteral("AND CLICODE =:sCliCode"), QStringLiteral("AND TRANNUM =:dNumber")});
  refund.setString(QStringLiteral("sCoyCode"), coy);
  refund.setString(QStringLiteral("sCliCode"), client);
  // Only the invoice number is checked beforehand; a payment number that does not read as whole is
  // bound as -1. When no payment matches, the refund stays 0 and the note shows the invoice's full
  // amounts as what is left.
  refund.setFloat(QStringLiteral("dNumber"),
                  static_cast<double>(common::readWholeNumber(sChequeNo).value_or(-1)));
  refund.open();
  if (!refund.isEmpty()) {
    f_->refundAmount = refund.asFloat(CBChhdr::AMOUNT);
    f_->refundGst = refund.asFloat(CBChhdr::GSTAMT);
  }

  data::Query debtor(conn_);
  debtor.setSql(
      {QStringLiteral("SELECT * FROM DEBTORS "), QStringLiteral("WHERE COYCODE =:sCoyCode"),
       QStringLiteral("AND CLICODE =:sCliCode"), QStringLiteral("AND INVOICENO =:iInvoiceNo")});
  debtor.setString(QStringLiteral("sCoyCode"), coy);
  debtor.setString(QStringLiteral("sCliCode"), client);
  debtor.setInteger(QStringLiteral("iInvoiceNo"), common::readWholeNumber(sInvNum).value_or(-1));
  debtor.open();
  if (!debtor.isEmpty()) {
    // Printed from the row found, not from sInvNum, so the number stays blank when the client has
    // no such invoice.
    f_->invoiceNo = common::formatFloat(u"", debtor.asFloat(Debtors::INVOICENO));
    f_->invoiceAmount = debtor.asFloat(Debtors::AMOUNT);
    f_->invoiceGst = debtor.asFloat(Debtors::GSTAMOUNT);
  }
}

bool showRefundNote(QWidget* parent, int coyCode, const QString& invNum, const QString& chequeNo,
                    const QString& cliCode) {
  // Checked before the form is made, so a refusal opens no connection and reads nothing.
  if (!refundInvoiceNumberValid(invNum)) {
    ui::refuse(
        parent,
        QStringLiteral("Invoice number : '%1' is not a whole number.").arg(invNum.trimmed()));
    return false;
  }
  auto note = std::make_unique<TRefundNoteForm>();
  note->iCoyCode = coyCode;
  note->sInvNum = invNum;
  note->sChequeNo = chequeNo;
  note->sCliCode = cliCode;
  // Ownership passes to the preview here, so every field has to be set above; `note` is empty
  // afterwards. The true that follows does not mean that the invoice or the payment was found.
  report::showPreview(std::move(note), parent);
  return true;
}

}  // namespace banking
