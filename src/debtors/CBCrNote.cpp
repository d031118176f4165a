/*
 * Lays out a credit note once and fills it afresh at each render. The constructor builds the title
 * and detail bands out of callbacks that hold pointers to members, not values; open(), hooked to
 * beforeReport, then reads the company, client, first credit note and debtor row into those
 * members. The client query is the layout's data source and supplies the name and address fields,
 * while the note and invoice figures come from two separate queries. open() must therefore have
 * run before any band prints.
 */
#include "debtors/CBCrNote.h"

#include "clients/ClientAddress.h"
#include "common/format.h"
#include "common/link_key.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "data/company.h"
#include "data/tables/CBNotes.h"
#include "data/tables/Clients.h"
#include "data/tables/Cliwip.h"
#include "data/tables/Debtors.h"
#include "report/item.h"

namespace debtors {

namespace CBNotes = data::tables::CBNotes;
namespace Clients = data::tables::Clients;
namespace Cliwip = data::tables::Cliwip;
namespace Debtors = data::tables::Debtors;

using common::roundCents;

namespace {

constexpr double kWidth = 190.0;  // A4 less the margins

QString money(double v) { return common::formatFloat(u"0.00", v); }

}  // namespace

TCreditNoteForm::TCreditNoteForm() {
  reportTitle = QStringLiteral("Credit Note");
  page.size = report::PageSetup::kA4;
  page.left = page.top = page.right = page.bottom = 10.0;
  previewMaximised = true;
  setDataSource(&clients_);
  beforeReport = [this] { open(); };

  // Takes the address of a member and reads it at print time, because the constructor runs before
  // open() has put any text there. The pointers refer to this very object, so it must stay in
  // place as long as the layout is used.
  auto computed = [](const QString* text) {
    return [text](const report::PrintContext&) { return *text; };
  };
  report::Band& title = addTitle(52);
  report::FontSpec heading = report::boldFont(16);
  heading.underline = true;
  title.addText({0, 0, kWidth, 9}, QStringLiteral("Credit Note"), heading, Qt::AlignHCenter);
  title.addComputed({0, 11, kWidth, 7}, computed(&busName_), report::boldFont(12),
                    Qt::AlignHCenter);
  title.addComputed({0, 18, kWidth, 5}, computed(&coyDesc_), {}, Qt::AlignHCenter);
  for (int i = 0; i < 3; ++i)
    title.addComputed({0, 23.0 + 5 * i, kWidth, 5}, computed(&address_[i]), {}, Qt::AlignHCenter);
  title.addText({60, 40, 35, 5}, QStringLiteral("G.S.T. Number :"));
  title.addComputed({96, 40, 60, 5}, computed(&gstNumber_));
  title.addLine({0, 49}, {kWidth, 49}, 0.5);

  report::Band& detail = addDetail(96);
  // These fields are read by column name from the current row of ClientQu_, so the SELECT in
  // open() has to deliver each of them.
  detail.addField({0, 2, 110, 5}, Clients::FULLNAME, {}, report::boldFont());
  detail.addField({0, 7, 110, 5}, Cliwip::POSTADDR1);
  detail.addField({0, 12, 110, 5}, Cliwip::POSTADDR2);
  detail.addField({0, 17, 80, 5}, Cliwip::POSTADDR3);
  detail.addField({82, 17, 28, 5}, Cliwip::POSTZONE);
  // The date is invalid when open() found no credit note, and the line then stays blank.
  detail.addComputed({120, 2, 70, 5}, [this](const report::PrintContext&) {
    return noteDate_.isValid()
               ? QStringLiteral("Credit note of : ") + common::formatDate(u"d mmmm yyyy", noteDate_)
               : QString();
  });
  detail.addText({120, 8, 28, 5}, QStringLiteral("For invoice : "));
  detail.addComputed({148, 8, 42, 5}, computed(&invoiceNo_));
  detail.addPrintDate({120, 14, 70, 5}, QStringLiteral("Date printed :  "));
  detail.addText({0, 24, kWidth, 5}, QString(120, u'_'));
  struct Line {
    const char* label;
    const double* value;
  };
  // The addresses of the members are stored, as the amounts are all still zero at this point.
  const Line lines[] = {{"Invoice value  (including G.S.T.);", &invoiceValue_},
                        {"Credit note value (including G.S.T.)", &creditValue_},
                        {"Revised taxable value :", &revised_},
                        {"Total G.S.T.", &gst_}};
  // The four amounts stand at 34, 43, 52 and 61 mm, which leaves y at 70. The reason then prints
  // at 74 and the closing rule at 84, inside the band's 96 mm; a fifth amount would move both down
  // by 9.
  double y = 34;
  for (const Line& l : lines) {
    detail.addText({0, y, 120, 6}, QString::fromLatin1(l.label));
    // The callback outlives the local array, so it captures a copy of the pointer and not a
    // reference to l.
    const double* value = l.value;
    detail.addComputed(
        {140, y, 50, 6}, [value](const report::PrintContext&) { return money(*value); }, {},
        Qt::AlignRight);
    y += 9;
  }
  detail.addComputed({0, y + 4, kWidth, 6}, [this](const report::PrintContext&) {
    return QStringLiteral("Reason : ") + reason_;
  });
  detail.addLine({0, y + 14}, {kWidth, y + 14}, 0.5);
}

TCreditNoteForm::~TCreditNoteForm() = default;

// Sets every printed member on each run, to blank or zero where nothing is found, so that a second
// preview for another invoice shows nothing left over from the first.
void TCreditNoteForm::open() {
  // The connection is set up on the first render and kept for later ones; deleted rows are hidden
  // before it connects.
  if (!conn_.isConnected()) {
    conn_.setHideDeleted(true);
    conn_.connect();
  }
  const QString coy = common::coyText(iCoyCode);
  const QString cliCode = sCliCode.trimmed();
  const QString invoiceNo = sInvNum.trimmed();
  const auto company = data::readCompany(conn_, iCoyCode);
  busName_ = company ? company->busName : QString();
  coyDesc_ = company ? company->coyDesc : QString();
  address_[0] = company ? company->address1 : QString();
  address_[1] = company ? company->address2 : QString();
  address_[2] = company ? company->address3 : QString();
  gstNumber_ = company ? company->gstNumber : QString();

  ClientQu_.close();
  // The alias W handed to documentAddressSql has to be the one CLIWIP is given in the join.
  ClientQu_.setSql(
      {QStringLiteral("SELECT C.FULLNAME, ") + clients::documentAddressSql(QStringLiteral("W")) +
           QStringLiteral(", W.POSTZONE"),
       // A client without an address row still gets its credit note.
       QStringLiteral("FROM CLIENTS C LEFT JOIN CLIWIP W ON W.CLIENTCOY = C.CLIENTCOY"),
       QStringLiteral("WHERE C.COYCODE =:sCoyCode AND C.CLICODE =:sCliCode")});
  ClientQu_.setString(QStringLiteral("sCoyCode"), coy);
  ClientQu_.setString(QStringLiteral("sCliCode"), cliCode);
  ClientQu_.open();

  // The invoice's first credit note; a supplier's note of the same number is no client's.
  data::Query note(conn_);
  note.setSql({QStringLiteral("SELECT * FROM CBNOTES WHERE COYCODE =:sCoyCode"),
               QStringLiteral("AND INVCODLINE =:sInvoiceNo AND CRDR =:sCr"),
               QStringLiteral("AND CLICODE =:sCliCode ORDER BY RECNO LIMIT 1")});
  note.setString(QStringLiteral("sCoyCode"), coy);
  note.setString(QStringLiteral("sInvoiceNo"), invoiceNo);
  note.setString(QStringLiteral("sCr"), QStringLiteral("CR"));
  note.setString(QStringLiteral("sCliCode"), cliCode);
  note.open();

  data::Query debtor(conn_);
  // CBNOTES is searched with the invoice number as text, DEBTORS with it as an integer. Text that
  // is no whole number skips the debtor query, leaving the invoice number blank and its amounts at
  // zero, though a note may still be found.
  const auto number = common::readWholeNumber(invoiceNo);
  invoiceNo_.clear();
  invoiceValue_ = creditValue_ = gst_ = 0;
  double invoiceGst = 0;
  double creditGst = 0;
  if (number) {
    debtor.setSql({QStringLiteral("SELECT * FROM DEBTORS WHERE COYCODE =:sCoyCode"),
                   QStringLiteral("AND CLICODE =:sCliCode AND INVOICENO =:iInvoiceNo"),
                   QStringLiteral("ORDER BY RECNO LIMIT 1")});
    debtor.setString(QStringLiteral("sCoyCode"), coy);
    debtor.setString(QStringLiteral("sCliCode"), cliCode);
    debtor.setInteger(QStringLiteral("iInvoiceNo"), *number);
    debtor.open();
    if (!debtor.isEmpty()) {
      // Printed from the row found, not from sInvNum, so a number without a debtor row prints
      // blank.
      invoiceNo_ = QString::number(debtor.asInteger(Debtors::INVOICENO));
      invoiceValue_ = roundCents(debtor.asFloat(Debtors::AMOUNT));
      invoiceGst = roundCents(debtor.asFloat(Debtors::GSTAMOUNT));
    }
  }
  // Without a note creditValue_ and creditGst stay at zero, so the revised value equals the
  // invoice value.
  if (!note.isEmpty()) {
    creditValue_ = roundCents(note.asFloat(CBNotes::CRDRAMOUNT));
    creditGst = roundCents(note.asFloat(CBNotes::GSTAMT));
    reason_ = note.asString(CBNotes::DESC).trimmed();
    noteDate_ = note.asDate(CBNotes::CRDR_DATE);
  } else {
    reason_.clear();
    noteDate_ = QDate();
  }
  // An invoice of 110.00 with 10.00 GST and a note of 22.00 with 2.00 GST give 88.00 here and 8.00
  // for the GST left. The differences are rounded again because subtracting doubles can leave a
  // fraction of a cent.
  revised_ = roundCents(invoiceValue_ - creditValue_);
  gst_ = roundCents(invoiceGst - creditGst);
}

}  // namespace debtors
