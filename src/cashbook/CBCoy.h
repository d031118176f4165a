#pragma once
// TCBCompanyForm: the company maintenance window. It edits the control record of the active
// company (the first `CBCntrl` row in `COYCODE` order): name, address, contact details, the last
// invoice number, client-code numbering, GST registration and settings, the backup at shut-down
// and the tax treatment of stock prices; "Logo" opens TCoyLogoForm. It never adds or deletes a
// company. Nothing is passed in or read back; the caller reads `CBCntrl` again afterwards.
//
// Mode (ui::EditState): browsing --Edit--> editing --Save (written) / Cancel--> browsing. While
// editing, Exit and Logo are disabled and closing is refused. The row is written only by a Save
// that passes its checks; a refused or failed Save says why and stays in editing.

#include <QString>
#include <optional>

#include "data/company.h"
#include "data/connection.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class MaskedEdit;
class SpinEdit;
class StatusBar;
}  // namespace ui

namespace cashbook {

struct CompanyValues;

class TCBCompanyForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TCBCompanyForm(QWidget* owner);
  ~TCBCompanyForm() override;

  bool bUpDated = false;  // the last Save wrote the row

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void loadLogo();
  void logoClicked();
  void autoCodesClicked();
  void basisClicked(QRadioButton* ticked);
  // A registered company's change of GST basis names the adjustment its first return on the new
  // basis must make, and asks; false: the user kept the old basis.
  bool basisChangeAgreed(const CompanyValues& v);

  // ui::RecordEditor
  void showRecord() override;
  bool mayEdit() override { return company_.has_value(); }
  bool saveRecord(bool adding) override;
  QWidget* firstField(ui::EditMode mode) override;
  void controlsChanged(ui::EditMode mode) override;

  data::Connection conn_;
  std::optional<data::Company> company_;  // the active company as last read
  bool bTablesOpen_ = false;
  ui::RecordButtons* buttons_ = nullptr;

  QLineEdit* NameEdit_ = nullptr;
  QLineEdit* CoyDescEdit_ = nullptr;
  QLineEdit* Address1Edit_ = nullptr;
  QLineEdit* Address2Edit_ = nullptr;
  QLineEdit* Address3Edit_ = nullptr;
  QLineEdit* SignaturyEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
  QLineEdit* FaxEdit_ = nullptr;
  QLineEdit* LastInvNoEdit_ = nullptr;
  QCheckBox* CheckBox4_ = nullptr;  // auto generate client codes
  QLabel* lastCodeLabel_ = nullptr;
  QLineEdit* edLastCode_ = nullptr;
  QCheckBox* CheckBox2_ = nullptr;  // save on shutdown
  QGroupBox* GSTGroup_ = nullptr;
  QCheckBox* CheckBox1_ = nullptr;  // registered
  ui::MaskedEdit* GSTNumberMaskEdit_ = nullptr;
  QLineEdit* PercentEdit_ = nullptr;
  ui::SpinEdit* SpinEdit1_ = nullptr;
  QRadioButton* RadioButton1_ = nullptr;
  QRadioButton* RadioButton2_ = nullptr;
  QRadioButton* RadioButton3_ = nullptr;
  QCheckBox* GSTCheckBox_ = nullptr;
  QCheckBox* CheckBox3_ = nullptr;  // stock prices exclude tax
  QLabel* Image1_ = nullptr;
  QPushButton* logoButton_ = nullptr;
  ui::StatusBar* statusBar_ = nullptr;
};

}  // namespace cashbook
