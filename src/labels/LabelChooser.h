#pragma once
// The label printer chooser: a small modal window in which the user picks an installed printer,
// the label printer family and the label size, then prints or previews one label. Eight choosers
// share this design (Choosers.h); each gives its caption, buttons, keys, the Dymo sizes it offers
// and the layout of each size.
//
// The chosen printer goes to the layout alone (its printerName, empty for the system default):
// nothing global changes, so Exit has nothing to restore. Until 'Use printer' is pressed the
// label goes to the default printer the status line names. A print the printer system refuses
// is said with its reason, the chooser's one message.

#include <QString>
#include <memory>
#include <vector>

#include "report/layout.h"
#include "ui/window.h"

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace labels {

class StockLabel;

// The label stock a size choice stands for.
enum class LabelSize {
  QL2930,
  QL6230,
  PB2840,
  PB6136,
  Dy3257,
  Dy3689,
  Dy1950,
  Mail90x29,
  Mail89x36
};

struct ChooserDesign {
  QString caption;
  QString listHeading = QStringLiteral("Select printer");
  int dymoSizes = 2;  // 2, or 3 with # 11355
  bool keys = true;   // F2 'Use printer', F7 'Print', F8 'Preview' (F8 only with a preview)
  QString useCaption = QStringLiteral("Use printer");
  QString printCaption = QStringLiteral("Print");
  QString previewCaption = QStringLiteral("Preview");  // empty: no preview
  QString exitCaption = QStringLiteral("Exit");
  bool mailSizes = false;  // one group naming family and size in place of the family groups
};

class LabelChooser : public ui::Window {
  Q_OBJECT

 public:
  ~LabelChooser() override;

  int iCoyCode = 0;     // set by the caller: the company
  QString sNewPrinter;  // the printer last chosen with 'Use printer'; empty until then

  // The label stock of the family and size now chosen.
  [[nodiscard]] LabelSize chosenSize() const;
  // The layout of the chosen size with its fields set, or nullptr when this chooser has none.
  [[nodiscard]] std::unique_ptr<report::Layout> chosenLayout();
  // Position of the chosen printer in the list: -1 (the system default) until 'Use printer'.
  [[nodiscard]] int currentPrinterIndex() const { return iCurrPrntIndx_; }

  void usePrinter();
  // `fromButton`: the size last clicked is written back into the family's size group after.
  void printLabel(bool fromButton = false);
  void previewLabel();

 protected:
  LabelChooser(QWidget* owner, ChooserDesign design);

  // The layout of `size` with the chooser's key field set, or nullptr.
  virtual std::unique_ptr<report::Layout> makeLayout(LabelSize size) = 0;
  // Prints the chosen layout; the order choosers print one per order line.
  virtual void printChosen();
  // Renders `layout` and prints it when it has a page; false when the printer refused it, which
  // is said.
  bool printRendered(report::Layout& layout);
  // Sets a stock label's company, printer and item code.
  std::unique_ptr<report::Layout> stockLabel(std::unique_ptr<StockLabel> label,
                                             const QString& matCode) const;

  void onShow() override;
  void onActivate() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void buildLayout();
  void buildFamilies();
  void buildMailSizes();
  void chooseFamily(int family);
  void writeSizeBack(int family);
  [[nodiscard]] int selectedSize(int family) const;
  [[nodiscard]] int family() const;

  ChooserDesign design_;
  int iCurrPrntIndx_ = -1;
  int iSelPntr_ = 0;
  QComboBox* PrinterCombo_ = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QGroupBox* FamilyGroup_ = nullptr;
  std::vector<QRadioButton*> families_;
  std::vector<QGroupBox*> sizeGroups_;             // one per family
  std::vector<std::vector<QRadioButton*>> sizes_;  // per family; the mail group is family 0
  QPushButton* PreviewButton_ = nullptr;
};

}  // namespace labels
