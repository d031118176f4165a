/*
 * Builds a payment receipt's bands once, in the constructor, and fills them at render time. The
 * bands hold field bindings and lambdas that read members, and open() refreshes those members and
 * both queries just before a render. The client query drives the detail band, and the journal
 * query drives the payment lines under it. The four public keys must therefore be set before
 * rendering starts, not before construction.
 */
#include "debtors/PayRecpt.h"

#include "clients/ClientAddress.h"
#include "common/format.h"
#include "data/company.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Tranjou.h"
#include "report/item.h"

namespace debtors {

namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Tranjou = data::tables::Tranjou;

namespace {
// Letter is 215.9 mm wide, and 10.0 off each side leaves 195.9. A change to the left or right
// margin set in the constructor needs the same change here.
constexpr double kWidth = 195.9;  // Letter less the margins
}

TPaymentReceipt::TPaymentReceipt() {
  reportTitle = QStringLiteral("Payment Receipt");
  page.size = report::PageSetup::kLetter;
  page.left = page.top = page.right = page.bottom = 10.0;
  previewMaximised = true;
  setDataSource(&clients_);
  // The data is read here rather than in the constructor because the caller sets the keys on the
  // finished object.
  beforeReport = [this] { open(); };

  report::Band& header = addPageHeader(14);
  header.addPrintDate({0, 0, 60, 5}, QStringLiteral("Printed on : "));
  header.addComputed({30, 3, kWidth - 60, 10}, [this](const report::PrintContext&) { return busName_; },
                     report::boldFont(16), Qt::AlignHCenter);

  report::Band& title = addTitle(30);
  report::FontSpec heading = report::boldFont(14);
  heading.underline = true;
  title.addText({0, 0, kWidth, 8}, QStringLiteral("Payment Receipt"), heading, Qt::AlignHCenter);
  // The lines land at 10, 15 and 20 from the top of the band. The index is captured by value,
  // since the lambdas run long after the loop variable is gone.
  for (int i = 0; i < 3; ++i)
    title.addComputed({0, 10.0 + 5 * i, 110, 5},
                      [this, i](const report::PrintContext&) { return address_[i]; });
  report::Item& tax = title.addText({130, 10, kWidth - 130, 5}, QStringLiteral("Tax Invoice  "),
                                    report::boldFont(), Qt::AlignRight);
  report::Item& gst =
      title.addComputed({110, 15, kWidth - 110, 5},
                        [this](const report::PrintContext&) {
                          return QStringLiteral("G.S.T. Number : ") + gstNumber_;
                        },
                        {}, Qt::AlignRight);
  // Visibility is settled when the band prints, because taxInvoice_ keeps its default of false
  // until open() has read the company.
  title.beforePrint = [this, &tax, &gst](report::PrintContext&) {
    tax.visible = taxInvoice_;
    gst.visible = taxInvoice_;
    return true;
  };

  report::Band& client = addDetail(30);
  client.addText({0, 0, 22, 5}, QStringLiteral("Paid by :"), report::boldFont());
  client.addField({24, 0, 100, 5}, Clients::FULLNAME);
  client.addField({24, 5, 100, 5}, Cliwip::POSTADDR1);
  client.addField({24, 10, 100, 5}, Cliwip::POSTADDR2);
  client.addField({24, 15, 70, 5}, Cliwip::POSTADDR3);
  // The zone shares a row with the third address line, which ends at 24 + 70 = 94, so it starts at
  // 96.
  client.addField({96, 15, 30, 5}, Cliwip::POSTZONE);
  client.addText({130, 0, kWidth - 130, 5}, QStringLiteral("Payment was made on :"), {},
                 Qt::AlignRight);
  client.addComputed({130, 5, kWidth - 130, 5},
                     [this](const report::PrintContext&) {
                       return common::formatDate(u"d mmmm yyyy", paid_);
                     },
                     {}, Qt::AlignRight);

  // The same source is returned whatever the context, since open() has already limited the
  // payments to the one client.
  report::SubDetail& lines = addSubDetail(
      [this](const report::PrintContext&) -> report::DataSource* { return &payments_; }, 6);
  report::Band& heads = lines.addHeader(8);
  report::FontSpec boldUnder = report::boldFont();
  boldUnder.underline = true;
  report::FontSpec under;
  under.underline = true;
  heads.addText({0, 1, 100, 5}, QStringLiteral("Payment for "), boldUnder);
  heads.addText({120, 1, 35, 5}, QStringLiteral("Amount Paid"), under, Qt::AlignRight);
  heads.addText({160, 1, 35, 5}, QStringLiteral("G.S.T."), under, Qt::AlignRight);
  lines.band.addField({0, 0, 25, 5}, Tranjou::INVOICENO);
  lines.band.addField({27, 0, 90, 5}, Tranjou::NARRATIVE);
  // The column spans 120 to 155, under its heading, and the GST column spans 160 to 195, just
  // inside kWidth.
  lines.band.addField({120, 0, 35, 5}, Tranjou::AMOUNT, QStringLiteral("0.00"), {},
                      Qt::AlignRight);
  lines.band.addField({160, 0, 35, 5}, Tranjou::GSTAMT, QStringLiteral("0.00"), {},
                      Qt::AlignRight);

  report::Band& summary = addSummary(16);
  summary.addLine({0, 3}, {kWidth, 3});
  summary.addText({0, 6, kWidth, 9}, QStringLiteral("Thank you"), report::boldFont(14),
                  Qt::AlignHCenter);
}

TPaymentReceipt::~TPaymentReceipt() = default;

void TPaymentReceipt::open() {
  // The connection is made on the first render and kept for later ones.
  if (!conn_.isConnected()) {
    conn_.setHideDeleted(true);
    conn_.connect();
  }
  const QString coy = iCoyCode.trimmed();
  // Company text that is not a number converts to 0. When no company is found the heading stays
  // blank and the tax items stay hidden, but the receipt still renders.
  const auto company = data::readCompany(conn_, coy.toInt());
  busName_ = company ? company->busName : QString();
  address_[0] = company ? company->address1 : QString();
  address_[1] = company ? company->address2 : QString();
  address_[2] = company ? company->address3 : QString();
  taxInvoice_ = company && company->gstEnabled;
  gstNumber_ = company ? company->gstNumber : QString();

  // A second render finds the query open from the first, so it is closed before its text and
  // parameters are replaced.
  ClientQu_.close();
  // The detail band reads POSTADDR1 to POSTADDR3 and POSTZONE from this row, so the select list
  // has to yield those names.
  ClientQu_.setSql({QStringLiteral("SELECT C.FULLNAME, ") +
                        clients::documentAddressSql(QStringLiteral("W")) +
                        QStringLiteral(", W.POSTZONE"),
                    // A client without an address row still gets its receipt.
                    QStringLiteral("FROM CLIENTS C LEFT JOIN CLIWIP W ON W.CLIENTCOY = C.CLIENTCOY"),
                    QStringLiteral("WHERE C.COYCODE =:iCoyCode AND C.CLICODE =:sCliCode")});
  ClientQu_.setString(QStringLiteral("iCoyCode"), coy);
  ClientQu_.setString(QStringLiteral("sCliCode"), sCliCode.trimmed());
  ClientQu_.open();

  PaymentQu_.close();
  PaymentQu_.setSql({QStringLiteral("SELECT * FROM TRANJOU P WHERE P.COYCODE =:iCoyCode"),
                     QStringLiteral("AND P.CLICODE =:sCliCode AND P.INVOICENO =:sInvNum"),
                     QStringLiteral("AND P.REF =:sRef")});
  PaymentQu_.setString(QStringLiteral("iCoyCode"), coy);
  PaymentQu_.setString(QStringLiteral("sCliCode"), sCliCode.trimmed());
  PaymentQu_.setString(QStringLiteral("sInvNum"), sInvNum.trimmed());
  PaymentQu_.setString(QStringLiteral("sRef"), sRef.trimmed());
  PaymentQu_.open();
  // The date is taken from the first journal row. Without rows no field is read and the date stays
  // null.
  paid_ = PaymentQu_.isEmpty() ? QDate() : PaymentQu_.asDate(Tranjou::PAY_DATE);
}

}  // namespace debtors
