#pragma once
// TAddEditSuppForm: supplier maintenance. Browses, searches, adds, changes and deletes the
// suppliers of one company; they are stored by the rules of SupplierRules.h. The caller sets
// iCoyCode and sSuppCoy, shows the window modally, then reads bUpDated (to read its own supplier
// list again) and sSuppCode.

#include <QString>
#include <array>

#include "data/connection.h"
#include "data/query.h"
#include "ui/record_buttons.h"
#include "ui/window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class Navigator;
class QuerySource;
}  // namespace ui

namespace suppliers {

class TAddEditSuppForm : public ui::Window, private ui::RecordEditor {
  Q_OBJECT

 public:
  explicit TAddEditSuppForm(QWidget* owner);
  ~TAddEditSuppForm() override;

  int iCoyCode = 0;       // set by the caller: the company
  QString sSuppCoy;       // set by the caller: the supplier key to show first; empty: the first
  bool bUpDated = false;  // read by the caller: a save succeeded while the window was open
  QString sSuppCode;      // read by the caller: the code of the supplier shown last

 protected:
  void onActivate() override;
  bool canClose() override;
  void onClose() override;

 private:
  void buildLayout();
  void openSuppliers();
  void codeChanged();
  void searchClicked();
  // Moves to the company's supplier whose `field` is `value` exactly; false when there is none.
  bool findSupplier(const QString& field, const QString& value);

  // ui::RecordEditor
  void showRecord() override;
  void clearRecord() override;
  bool mayEdit() override;
  bool saveRecord(bool adding) override;
  bool deleteRecord() override;
  [[nodiscard]] bool entryValid() const override;
  QWidget* firstField(ui::EditMode mode) override;

  data::Connection conn_;
  data::Query SuppliersQu_{conn_};     // the company's suppliers, in the order they were added
  ui::QuerySource* source_ = nullptr;  // a child of this window
  ui::RecordButtons* buttons_ = nullptr;
  bool codeTyped_ = false;  // adding: the code was changed since Add
  bool duplicate_ = false;  // adding: the code typed is the company's already

  QLineEdit* SuppCodeEdit_ = nullptr;
  QLabel* DupCodeLabel_ = nullptr;
  QLineEdit* BusNameEdit_ = nullptr;
  QLineEdit* ConFNameEdit_ = nullptr;
  QLineEdit* ConInitialEdit_ = nullptr;
  QLineEdit* ConLNameEdit_ = nullptr;
  std::array<QLineEdit*, 3> PhyAddrEdit_{};
  std::array<QLineEdit*, 3> PostAddrEdit_{};
  QLineEdit* PostCodeEdit_ = nullptr;
  QLineEdit* PhoneEdit_ = nullptr;
  QLineEdit* MobileEdit_ = nullptr;
  QLineEdit* FaxEdit_ = nullptr;
  QLineEdit* EmailEdit_ = nullptr;
  QCheckBox* GSTRegCheckBox_ = nullptr;
  QPlainTextEdit* DescrMemo_ = nullptr;
  ui::Navigator* nav_ = nullptr;
  QLineEdit* SearchEdit_ = nullptr;
  QPushButton* SearchBitBtn_ = nullptr;
  QLabel* ResultLabel_ = nullptr;
};

}  // namespace suppliers
