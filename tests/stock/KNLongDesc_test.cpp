/*
 * Opens the long description window from the stock window's button and checks the text through
 * readLongDesc, which reads it back from the data folder. One window session covers the whole
 * cycle of empty, written, reread and cleared text, so its steps depend on their order.
 */
#include "stock/KNLongDesc.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "stock/ItemDetailRules.h"
#include "stock/QNVMat.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

using ui::Driver;
using ui::testing::GTestScript;

class LongDescWindow : public ::testing::Test {
 protected:
  LongDescWindow() {
    df.addRow("CBCntrl", {{"COYCODE", 2}, {"BUSNAME", "Bolt Co"}});
    df.addRow("Materials", {{"COYCODE", 2},
                            {"MATCODE", "KT77"},
                            {"MATCODECOY", "KT77-2"},
                            {"MATDESC", "Kids tee"},
                            {"MATACTIVE", 1}});
  }
  template <class F>
  void stock(F act) {
    GTestScript script;
    // The handler closes the stock window itself, so act must leave that window open and any
    // window it opened closed.
    script.expectWindow<TMaterialsForm>([&](TMaterialsForm&, Driver& d) {
      act(script, d);
      d.click("ExitButton");
    });
    TMaterialsForm form(nullptr);
    form.iCoyCode = 2;
    ui::showModal(form);
    script.verify();
  }
  static QString memo(Driver& d) { return d.find<QPlainTextEdit>("Memo1")->toPlainText(); }

  testsupport::DataFolder df;
};

TEST_F(LongDescWindow, AcceptWritesTheTextClearRemovesIt) {
  // The first two lines look like an ini section and key, so they show that such text comes back
  // as text and does not break the file's structure.
  const QString text = QStringLiteral("[X]\nCoy=9\nThird line");
  stock([&](GTestScript& script, Driver& d) {
    script.expectWindow<TLongDescForm>([&](TLongDescForm& w, Driver& l) {
      EXPECT_EQ(w.windowTitle(), "Long description for : Kids tee");
      EXPECT_EQ(memo(l), "");
      l.click("AcceptButton");  // an empty memo writes nothing
    });
    d.click("LongDescButton");
    EXPECT_FALSE(std::filesystem::exists(df.path() / "LongDesc.ini"));
    script.expectWindow<TLongDescForm>([&](TLongDescForm&, Driver& l) {
      l.setText("Memo1", text);
      l.click("AcceptButton");
    });
    d.click("LongDescButton");
    EXPECT_EQ(readLongDesc(df.path(), "KT77", 2), text);
    script.expectWindow<TLongDescForm>([&](TLongDescForm&, Driver& l) {
      EXPECT_EQ(memo(l), text);
      l.click("ClearButton");
      EXPECT_EQ(memo(l), "");
      // Leaving by Cancel does not bring the text back: the read below finds it gone.
      l.click("CancelButton");
    });
    d.click("LongDescButton");
    EXPECT_EQ(readLongDesc(df.path(), "KT77", 2), "");
  });
}

TEST_F(LongDescWindow, ADiscontinuedItemHasNone) {
  testsupport::updateRows("Materials", "MATCODE", "KT77", {{"MATACTIVE", 0}});
  stock([](GTestScript& script, Driver& d) {
    // Only a message is queued, so the description window is not expected to open.
    script.expectMessage({.text = "Item has been discontinued.", .beep = true});
    d.click("LongDescButton");
  });
}

}  // namespace
}  // namespace stock
