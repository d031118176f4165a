#pragma once
// The two mailing labels of one client: the name and three lines of its postal address, bold
// Arial turned to run down the label's 90 mm length, the name nearest the right-hand edge and the
// last line (town and post code) underlined. The client is found by its code in the company
// (compared as the company's number in text, as Clients keeps it) together with its Cliwip row;
// a client without that row, or an empty code, prints nothing.

#include <array>

#include "labels/StockLabel.h"

namespace labels {

class MailLabel : public LabelLayout {
 public:
  QString sCliCode;  // the client's code

  // The four lines of the client found: "        " + name, then each postal line after seven
  // blanks, the post code after the third.
  void RunClientQu();

 protected:
  // `lines`: the four lines' unturned boxes, name first.
  MailLabel(QSizeF page, const std::array<QRectF, 4>& lines, double pointSize);
  void lookUp() override { RunClientQu(); }
};

// Brother QL continuous label, 90 mm * 29 mm.
class TClientsLabelForm : public MailLabel {
 public:
  TClientsLabelForm();
};

// Dymo 400 series, 89 mm * 36 mm.
class TDymoClientsLabelForm : public MailLabel {
 public:
  TDymoClientsLabelForm();
};

}  // namespace labels
