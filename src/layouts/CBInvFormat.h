#pragma once
// TInvoiceFormatForm: the header layout editor. It shows the company block of the printed
// documents in a preview panel and lets the user place the company name, description, address
// lines and logo; "Accept" writes the data folder's `InvoiceFormat.ini` (HeaderLayout.h), which
// every layout reads at its next rendering. The window stays open after "Accept"; "Exit" closes
// it without writing.
//
// Calling contract: the settings hub creates it, sets the caption ("Modify invoice and statement
// headers.") and iCoyCode, shows it through ui::showModal and destroys it; nothing is read back.

#include <QString>
#include <filesystem>
#include <vector>

#include "data/connection.h"
#include "ui/window.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace layouts {

struct ElementFormat;

class TInvoiceFormatForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TInvoiceFormatForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company shown in the preview

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  // One group of settings: position, size (not for the address) and style.
  struct Element {
    QGroupBox* group = nullptr;
    QRadioButton* pos[3] = {};  // "Center", "Left", "Right"
    QComboBox* size = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* italic = nullptr;
    QCheckBox* underline = nullptr;
    std::vector<QLabel*> labels;  // the preview labels it formats
  };

  void buildLayout();
  void buildElement(Element& e, const char* prefix, const QString& title,
                    const QString& positionTitle, bool withSize, const QRect& r);
  void openConfigFile();
  void showLogo();
  void setElement(Element& e, const ElementFormat& f);
  void previewPosition(Element& e);
  void previewSize(Element& e);
  void previewStyle(Element& e);
  void moveLogo(int left);
  [[nodiscard]] ElementFormat elementFormat(const Element& e) const;
  void saveConfigFile();

  data::Connection conn_;
  bool opened_ = false;
  std::filesystem::path dataFolder_;

  QFrame* Panel1_ = nullptr;
  QLabel* Image1_ = nullptr;
  Element name_;
  Element desc_;
  Element addr_;
  QGroupBox* LogoPosGroup_ = nullptr;
  QRadioButton* logoPos_[3] = {};  // "Left", "Center", "Right"
};

}  // namespace layouts
