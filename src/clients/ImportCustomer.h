#pragma once
// TImportCustomerForm: imports a client file (ClientImport.h) as new clients of the active
// company: "Find file" chooses it, "Import" adds every client of it or, at the first bad line,
// none.
//
// Calling contract: set iCoyCode; ui::showModal it; destroy it. Nothing is read back.
//
// When the company has clients already the window asks once, at opening, whether to go on; No
// leaves "Import" disabled for the rest of the showing.

#include <QString>

#include "data/connection.h"
#include "ui/window.h"

class QLabel;
class QPushButton;

namespace clients {

struct ImportResult;

class TImportCustomerForm : public ui::Window {
  Q_OBJECT

 public:
  explicit TImportCustomerForm(QWidget* owner);

  int iCoyCode = 0;  // set by the caller: the company the clients are added to

 protected:
  void onActivate() override;
  void onClose() override;

 private:
  void buildLayout();
  void findFileClicked();
  void importClicked();
  void tellRefusal(const ImportResult& r);

  data::Connection conn_;
  bool declined_ = false;  // the user chose not to import beside the company's clients
  QString sFileLoc_;       // the file to import; empty until one is chosen

  QLabel* StatusLabel_ = nullptr;
  QPushButton* ImportBtn_ = nullptr;
};

}  // namespace clients
