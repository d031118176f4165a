#pragma once
// TStockRptsForm: chooses the layout of the full stock list (StkListRpt.h) and previews or prints
// it: by lines and groups or ungrouped, in the plain or the clothing form by the company's mode,
// or the bare text layout when "Export as text" is ticked.
//
// Calling contract: set iCoyCode, bHasBooks and bHasclothing; ui::showModal it; destroy it.
// Nothing is read back.

#include <memory>

#include "stock/StkListRpt.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace stock {

class TStockRptsForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TStockRptsForm(QWidget* owner);

  int iCoyCode = 0;           // set by the caller: the company
  bool bHasBooks = false;     // set by the caller: book mode; not used here
  bool bHasclothing = false;  // set by the caller: clothing mode

  // The layout the current choices name, for iCoyCode.
  [[nodiscard]] std::unique_ptr<StockListLayout> chosenLayout() const;

 private:
  void buildLayout();
  void previewClicked();
  void printClicked();

  QGroupBox* FormatGroup_ = nullptr;
  QRadioButton* GroupedRadio_ = nullptr;
  QRadioButton* NoGroupRadio_ = nullptr;
  QCheckBox* TextCheckBox_ = nullptr;
};

}  // namespace stock
