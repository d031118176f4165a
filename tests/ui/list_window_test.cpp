#include "ui/list_window.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "data/query.h"
#include "support/data_folder.h"
#include "ui/messages.h"
#include "ui/ui_script.h"

namespace ui {
namespace {

using ui::testing::GTestScript;

// A picker of banks by code, built on the list base as every picker is.
class TCodesForm : public ListWindow {
 public:
  explicit TCodesForm(QWidget* owner)
      : ListWindow(owner, {.geometrySection = QStringLiteral("CodesForm"),
                           .title = QStringLiteral("Codes"),
                           .size = {400, 300},
                           .grid = {8, 8, 384, 200},
                           .navigator = {8, 216},
                           .select = {"SelectBtn", QStringLiteral("Select"), {200, 260, 88, 28}},
                           .close = {"CloseBtn", QStringLiteral("Close"), {296, 260, 88, 28}}}) {}
  int opened = 0;

 protected:
  void openList() override {
    ++opened;
    codes_.close();
    codes_.setSql({QStringLiteral("SELECT * FROM CBBKHDR ORDER BY BANKCODE")});
    codes_.open();
    showRows(codes_, {{QStringLiteral("BANKCODE"), QStringLiteral("Code"), {}, 80, {}},
                      {QStringLiteral("NAME"), QStringLiteral("Bank"), {}, 200, {}}});
  }
  bool select() override {
    if (codes_.isEmpty()) {
      beep();
      return false;
    }
    CodeHolder = codes_.asString(QStringLiteral("BANKCODE"));
    return true;
  }

 private:
  data::Query codes_{connection()};
};

TEST(ListWindow, SelectHandsBackTheRowAndCloseHandsBackNothing) {
  testsupport::DataFolder df;
  df.addRow("CBBkHdr", {{"BANKCODE", "020304"}, {"NAME", "Second"}});
  df.addRow("CBBkHdr", {{"BANKCODE", "010203"}, {"NAME", "First"}});
  GTestScript script;
  script.expectWindow<TCodesForm>([](TCodesForm& w, Driver& d) {
    EXPECT_EQ(w.windowTitle(), "Codes");
    EXPECT_EQ(d.find<BandedGrid>("DBGrid1")->cellText(0, 1), "First");
    d.click("DBNavigator1Next");
    d.click("SelectBtn");
  });
  script.expectWindow<TCodesForm>([](TCodesForm& w, Driver& d) {
    EXPECT_FALSE(w.bSelected) << "cleared at each showing";
    d.click("CloseBtn");
  });
  TCodesForm list(nullptr);
  EXPECT_EQ(showModal(list), QDialog::Accepted);
  EXPECT_TRUE(list.bSelected);
  EXPECT_EQ(list.CodeHolder, "020304");
  EXPECT_EQ(list.findChild<BandedGrid*>()->source(), nullptr) << "the grid let go of its rows";
  EXPECT_EQ(showModal(list), QDialog::Rejected);
  EXPECT_FALSE(list.bSelected);
  EXPECT_EQ(list.CodeHolder, "020304") << "Close leaves the result fields alone";
  EXPECT_EQ(list.opened, 2);
}

TEST(ListWindow, SelectOnAnEmptyListStaysOpen) {
  testsupport::DataFolder df;
  GTestScript script;
  script.expectWindow<TCodesForm>([](TCodesForm& w, Driver& d) {
    d.click("SelectBtn");
    EXPECT_TRUE(w.isShowing());
    d.click("CloseBtn");
  });
  TCodesForm list(nullptr);
  EXPECT_EQ(showModal(list), QDialog::Rejected);
  EXPECT_FALSE(list.bSelected);
}

}  // namespace
}  // namespace ui
