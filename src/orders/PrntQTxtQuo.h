#pragma once
// TPrintQuickQuoteTextForm: the quote or estimate of PrntQQuo.h with each line's text (the quote
// line text file, `QuoteTxt` + company) printed under its description; its headings read
// "Unit Rate" and "Amount" and its first total "Including G.S.T. :" or "Excluding G.S.T. :".

#include "orders/PrntQQuo.h"

namespace orders {

class TPrintQuickQuoteTextForm : public TPrintQuickQuoteForm {
 public:
  explicit TPrintQuickQuoteTextForm(QWidget* owner) : TPrintQuickQuoteForm(owner, true) {}
};

}  // namespace orders
