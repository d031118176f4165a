#pragma once
// The eight label printer choosers. The caller creates one with itself as owner, sets iCoyCode
// and the key field (the stock-order choosers: the order's lines), shows it modally and frees it;
// nothing is read back.

#include "labels/LabelChooser.h"
#include "labels/OrderLabels.h"

namespace labels {

// Price labels without a bar code, from the stock item window.
class TMatChangePrinterForm : public LabelChooser {
 public:
  explicit TMatChangePrinterForm(QWidget* owner);
  QString sMatCode;  // the item's code or bar code

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Bar-code labels with prices, from the stock item window.
class TMatBarChangePrinterForm : public LabelChooser {
 public:
  explicit TMatBarChangePrinterForm(QWidget* owner);
  QString sMatCode;  // the item's code or bar code

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Bar-code labels without prices, from the stock item window.
class TMatBarNPChangePrinterForm : public LabelChooser {
 public:
  explicit TMatBarNPChangePrinterForm(QWidget* owner);
  QString sMatCode;  // the item's code or bar code

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Price labels of a stock-item detail row, from the stock item details window.
class TItemChangePrinterForm : public LabelChooser {
 public:
  explicit TItemChangePrinterForm(QWidget* owner);
  QString sMatCode;  // the detail row's bar code

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Job labels, from the job window.
class TJobChangePrinterForm : public LabelChooser {
 public:
  explicit TJobChangePrinterForm(QWidget* owner);
  QString sJobNo;

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Price labels for the lines of a stock order, from the stock order window.
class TSOChangePrinterForm : public OrderChooser {
 public:
  explicit TSOChangePrinterForm(QWidget* owner);

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Bar-code labels for the lines of a stock order, from the stock order window.
class TSOBarChangePrinterForm : public OrderChooser {
 public:
  explicit TSOBarChangePrinterForm(QWidget* owner);
  QString sMatCode;  // kept for callers; the order's lines say what prints

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

// Mailing labels of a client, from the client operations hub.
class TMailChangePrinterForm : public LabelChooser {
 public:
  explicit TMailChangePrinterForm(QWidget* owner);
  QString sCliCode;

 protected:
  std::unique_ptr<report::Layout> makeLayout(LabelSize size) override;
};

}  // namespace labels
