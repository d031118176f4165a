#pragma once
// TPrintQuickQuoteForm: a client quote or estimate, A4 portrait, on the invoice family's layout
// (layouts::InvoiceLayout): the company block with the header layout and logo, the client and the
// quote's particulars, one row per quote line in line-number order with its unit rate (`LINEAMT`
// over `LINEUNITS`, or `LINEAMT` for no units) and amount, the totals, the comment and, asked for,
// the company's standard notes. TPrintQuickQuoteTextForm (PrntQTxtQuo.h) prints each line's text
// under it as well.
//
// Totals: the lines' `LINEAMT` and `LINEGST` summed as they print. A registered company whose
// prices include GST prints "Including G.S.T." and the total is the sum of amounts; otherwise
// (prices exclusive, or not registered) "Excluding G.S.T." and the total adds the GST.
//
// Life: the caller creates it (owner: the quote window, over which a logo or settings file that
// does not load is told), sets the inputs, previews or exports it, destroys it. Each rendering
// reads the company, client, quote and files afresh on the layout's own connection; nothing is
// written. A quote that is not the client's gives no page.

#include <QString>
#include <memory>

#include "data/query.h"
#include "layouts/InvoiceLayout.h"
#include "report/data_sources.h"

class QWidget;

namespace common {
class IniFile;
}

namespace orders {

class TPrintQuickQuoteForm : public layouts::InvoiceLayout {
 public:
  explicit TPrintQuickQuoteForm(QWidget* owner);
  ~TPrintQuickQuoteForm() override;

  // Inputs, with iCoyCode, sComment, bIncNotes and bLetterhead of InvoiceLayout.
  QString sQuoteNo;        // the quote number ("QUO-" + number)
  QString sClientCoy;      // the quote's client key `CLIENTCOY`
  bool bEstimate = false;  // "Print as estimate": every wording says estimate

 protected:
  TPrintQuickQuoteForm(QWidget* owner, bool lineTexts);
  void prepare() override;

 private:
  void buildParticulars();
  void buildTotals();
  void openQuote();
  [[nodiscard]] QString lineText(const Ctx& c) const;

  QWidget* owner_;  // borrowed; may be null
  bool lineTexts_;
  data::Query quoteQu_{connection()};
  report::QueryDataSource quoteRows_{quoteQu_};
  std::unique_ptr<common::IniFile> texts_;
  bool inclusive_ = false;
  QString fullName_, postAddr_[3], postZone_;
  double dTotal_ = 0;
  double dTotalGST_ = 0;
};

}  // namespace orders
