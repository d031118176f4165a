/*
 * Checks how label counts become rows in the BarCodes table, one row for each label wanted. The
 * first tests call labelCount(), queueLabels() and removeQueued() directly; the fixture tests go
 * through the window that asks for the count and then read the table back. A fault injector makes
 * a write fail part way, to show that a save leaves either its whole count or nothing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>

#include "data/connection.h"
#include "data/error.h"
#include "dbf/file.h"
#include "labels/CBBCodes.h"
#include "labels/LabelQueueRules.h"
#include "support/data_folder.h"
#include "support/rows.h"
#include "ui/ui_script.h"
#include "ui/widgets.h"

namespace labels {
namespace {

using testsupport::rows;

QStringList queue() { return rows("BarCodes", {"COYCODE", "BARCODE"}); }

// Fails one write to BarCodes.dbf once it holds `rowsBefore` records: the next row's.
class FailQueueRow : public dbf::FaultInjector {
 public:
  // The injector is installed for the whole program and cleared on destruction, so its scope sets
  // how long writes can fail; two at once would overwrite each other.
  explicit FailQueueRow(int rowsBefore) : rowsBefore_(rowsBefore) { dbf::setFaultInjector(this); }
  ~FailQueueRow() override { dbf::setFaultInjector(nullptr); }
  dbf::Status beforeChange(const dbf::File& file) override {
    // Changes to other files pass, and so do later ones once the fault has fired, which lets a
    // second save go through.
    if (fired_ ||
        !QString::fromStdString(file.name()).endsWith("barcodes.dbf", Qt::CaseInsensitive))
      return dbf::Status::OK();
    // The file size tells how many records are in. With rowsBefore 4 the limit is 392 + 4 * 34 =
    // 528 bytes, so four rows go in and the write for the fifth fails.
    auto size = file.size();
    // Header 32 + 3 fields of 32 + terminator + 263 bytes of back link; 34 bytes a record.
    if (!size.ok() || *size < 392u + 34u * static_cast<unsigned>(rowsBefore_))
      return dbf::Status::OK();
    fired_ = true;
    return dbf::Status::IOError(file.name() + ": injected write error");
  }

 private:
  int rowsBefore_;
  bool fired_ = false;
};

TEST(LabelQueueTest, CountTextMustBeAWholeNumberOfAtLeastOne) {
  struct Case {
    const char* text;
    std::optional<int> count;
  };
  const Case cases[] = {{"3", 3},   {" 7 ", 7},         {"30", 30},          {"0", std::nullopt},
                        {"-3", {}}, {"", std::nullopt}, {"x", std::nullopt}, {"2.5", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(labelCount(QString::fromLatin1(c.text)), c.count) << c.text;
}

TEST(LabelQueueTest, QueuesAndRemovesOnlyTheRowsNamedOfTheCompany) {
  testsupport::DataFolder df;
  data::Connection conn;
  conn.connect();
  // Records are numbered from 1 in the order queued, so these calls make 1 and 2 for 2|B1, 3 for
  // 1|B1 and 4 for 2|A1. Removing 4 and 1 leaves 2 and 3.
  queueLabels(conn, 2, "B1", 2);
  queueLabels(conn, 1, "B1", 1);
  queueLabels(conn, 2, "A1", 1);
  EXPECT_EQ(queue(), (QStringList{"2|B1", "2|B1", "1|B1", "2|A1"}));
  // Record 3 is company 1's: named by mistake, it stays; 9 never was.
  EXPECT_EQ(removeQueued(conn, 2, {4, 1, 3, 9}), 2);
  EXPECT_EQ(queue(), (QStringList{"2|B1", "1|B1"}));
  EXPECT_EQ(removeQueued(conn, 2, {}), 0);
}

TEST(LabelQueueTest, AFolderWithoutTheQueueGetsItAtTheFirstQueueing) {
  testsupport::DataFolder df;
  // Matching on the start of the name takes any companion files along with the table.
  for (const auto& e : std::filesystem::directory_iterator(df.path()))
    if (QString::fromStdString(e.path().filename().string())
            .startsWith("barcodes", Qt::CaseInsensitive))
      std::filesystem::remove(e.path());
  data::Connection conn;
  conn.connect();
  queueLabels(conn, 2, "9400000000017", 3);
  EXPECT_EQ(rows("BarCodes", {"BARCODE"}, "COYCODE"),
            (QStringList{"9400000000017", "9400000000017", "9400000000017"}));
}

class CountWindow : public ::testing::Test {
 protected:
  // Shows the window for "KT77" of company 2 and runs `act` on it; the window's result.
  template <class F>
  int show(F act) {
    // Queued before showModal(), which blocks until the window closes; act runs while it is open.
    script.expectWindow<TBarCodesForm>(std::move(act));
    TBarCodesForm w(nullptr);
    w.iCoyCode = 2;
    w.sBarCode = "KT77";
    w.setWindowTitle("Setting labels to print for : KT77");
    const int r = ui::showModal(w);
    script.verify();
    return r;
  }
  static void typeCount(TBarCodesForm& w, const QString& text) {
    // As pasted: the box's own check would take "x" out as it is typed.
    w.findChild<ui::SpinEdit*>("CountSpinEdit")->findChild<QLineEdit*>()->setText(text);
  }

  testsupport::DataFolder df;
  ui::testing::GTestScript script;
};

TEST_F(CountWindow, StartsAtThreeStepsByThreeAndQueuesTheCount) {
  EXPECT_EQ(show([](TBarCodesForm& w, ui::Driver& d) {
              auto* spin = d.find<ui::SpinEdit>("CountSpinEdit");
              EXPECT_EQ(spin->value(), 3);
              // One step adds 3. The step does not bind what is typed: 7 is accepted below and
              // queues seven rows.
              spin->stepUp();
              EXPECT_EQ(spin->value(), 6);
              EXPECT_FALSE(w.hasCloseBox());
              d.setText("CountSpinEdit", "7");
              d.click("SaveButton");
              EXPECT_FALSE(d.isEnabled("SaveButton"));
            }),
            QDialog::Accepted);
  EXPECT_EQ(queue(), QStringList(7, "2|KT77"));
}

TEST_F(CountWindow, ACountThatIsNotAWholeNumberAboveZeroQueuesNothing) {
  show([&](TBarCodesForm& w, ui::Driver& d) {
    for (const char* text : {"-3", "", "x", "0"}) {
      SCOPED_TRACE(text);
      typeCount(w, QString::fromLatin1(text));
      script.expectMessage(
          {.text = "Please enter the number of labels to print (multiples of 3).", .beep = false});
      d.click("SaveButton");
      EXPECT_TRUE(w.isShowing());
      EXPECT_TRUE(d.isEnabled("SaveButton"));
    }
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.isShowing()) << "Escape leaves as Exit does";
  });
  EXPECT_EQ(rows("BarCodes", {"BARCODE"}), QStringList());
}

// A failed row left the rows before it queued, so a second Save queued them twice.
TEST_F(CountWindow, AFailedSaveQueuesNoneAndMaySaveAgain) {
  show([&](TBarCodesForm& w, ui::Driver& d) {
    d.setText("CountSpinEdit", "7");
    {
      // The braces end the injector's life before the second save.
      FailQueueRow failFifth(4);
      script.expectMessage({.text = "The labels could not be queued: BarCodes: cannot add the row: "
                                    "IO error: BarCodes.dbf: injected write error",
                            .kind = ui::MessageKind::Error});
      d.click("SaveButton");
    }
    // Four rows had been written when the fifth failed; they are gone again, so the second save
    // ends with 7 rows and not 11.
    EXPECT_EQ(rows("BarCodes", {"BARCODE"}), QStringList());
    EXPECT_TRUE(d.isEnabled("SaveButton"));
    EXPECT_TRUE(w.isShowing());
    d.click("SaveButton");
  });
  EXPECT_EQ(queue(), QStringList(7, "2|KT77"));
}

}  // namespace
}  // namespace labels
