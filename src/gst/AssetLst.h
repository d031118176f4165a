#pragma once
// The pickers of the asset register.
//
// TAssetListForm: the company's assets, all of them or the unpooled ones. Set iCoyCode and
// iPooled (non-zero: all assets; 0: unpooled only), ui::showModal it, and when the result is
// QDialog::Accepted read sPoolCode, the chosen asset's `SRCHCODE`.
//
// TGetTransForm: the company's cash-journal rows of one ledger account, by date, to pick the sale
// of a disposed asset. Set iCoyCode and sAcctCode, ui::showModal it, and when the result is
// QDialog::Accepted read sSrchCode, the chosen row's `SRCHCODE`.

#include <QString>

#include "data/query.h"
#include "ui/list_window.h"

namespace gst {

class TAssetListForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TAssetListForm(QWidget* owner);

  int iCoyCode = 0;
  int iPooled = 0;
  QString sPoolCode;  // read by the caller

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query AssetQu_{connection()};
};

class TGetTransForm : public ui::ListWindow {
  Q_OBJECT

 public:
  explicit TGetTransForm(QWidget* owner);

  int iCoyCode = 0;
  QString sAcctCode;
  QString sSrchCode;  // read by the caller

 protected:
  void openList() override;
  bool select() override;

 private:
  data::Query TransQu_{connection()};
};

}  // namespace gst
