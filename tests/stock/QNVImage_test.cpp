// The item picture window: the path of a chosen picture file recorded under the item's section of
// Imageloc.ini (the file is not copied), shown again at the next opening, and forgotten by "Clear".

#include "stock/QNVImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <filesystem>
#include <optional>

#include "clients/GetImage.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace stock {
namespace {

namespace fs = std::filesystem;
using ui::Driver;
using ui::testing::GTestScript;

QString pathOf(const fs::path& p) { return QString::fromStdString(p.string()); }

class ItemPicture : public ::testing::Test {
 protected:
  ItemPicture() { script.setDrives({{pathOf(dir.path()), "data", 0, false}}); }

  // Saves a real image, whose format QImage::save takes from the file's suffix. The helper returns
  // void because ASSERT_TRUE needs that, and a failed save leaves this helper without stopping the
  // test that called it.
  static void picture(const fs::path& path) {
    fs::create_directories(path.parent_path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(pathOf(path)));
  }
  // Queues the window, and the message expected at opening, before showModal blocks. The form is
  // built anew at each call, so a picture seen on a second call has been found through the ini
  // file.
  template <class F>
  void show(const QString& section, F act, std::optional<ui::ExpectedMessage> opening = {}) {
    script.expectWindow<TItemImageForm>(QDialog::Accepted, act);
    if (opening) script.expectMessage(*opening);
    TItemImageForm form(nullptr);
    form.sDataPath = pathOf(images());
    form.sMatCodeCoy = section;
    ui::showModal(form);
    script.verify();
  }
  // Loads `file` through the finder in the open window.
  void load(Driver& d, const fs::path& file, std::optional<ui::ExpectedMessage> refusal = {}) {
    // LoadBtn opens the finder inside its click, so the finder's steps must be queued first, and
    // the refusal too, which comes while that same click is still running.
    script.expectWindow<clients::TGetImageFile>([&](clients::TGetImageFile&, Driver& f) {
      f.setText("Edit1", pathOf(file));
      f.click("ConfirmBtn");
    });
    if (refusal) script.expectMessage(*refusal);
    d.click("LoadBtn");
  }
  fs::path images() const { return dir.path() / "data" / "images"; }
  // Opens the ini file afresh, so it reads what has reached the disk. The tests count on an absent
  // section or key reading as an empty text.
  QString recorded(const QString& section) const {
    return common::IniFile(images() / "Imageloc.ini").readString(section, u"ImageLoc");
  }
  // Asks for the label's own hidden flag rather than isVisible, which would also depend on the
  // window around it.
  static bool shown(Driver& d) { return !d.find<QLabel>("Image1")->isHidden(); }

  testsupport::TempDir dir;
  GTestScript script;
};

TEST_F(ItemPicture, ThePathIsRecordedPerCompanyAndTheFileStaysWhereItIs) {
  const fs::path file = dir.path() / "pics" / "wx45.png";
  picture(file);
  show(QStringLiteral("WX45-2"), [&](TItemImageForm&, Driver& d) {
    EXPECT_TRUE(fs::is_directory(images())) << "made at opening";
    load(d, file);
    EXPECT_TRUE(shown(d));
    d.click("ExitBtn");
  });
  EXPECT_EQ(recorded("WX45-2"), pathOf(file));
  EXPECT_EQ(recorded("WX45-3"), "") << "company 3's WX45 keeps its own";
  EXPECT_EQ(std::distance(fs::directory_iterator(images()), fs::directory_iterator()), 1)
      << "only Imageloc.ini: the picture is not copied";
  show(QStringLiteral("WX45-2"), [&](TItemImageForm&, Driver& d) {
    EXPECT_TRUE(shown(d));
    d.click("ClearBtn");
    EXPECT_FALSE(shown(d));
    d.click("ExitBtn");
  });
  EXPECT_EQ(recorded("WX45-2"), "");
}

TEST_F(ItemPicture, AFileThatIsNoPictureIsNeverRecorded) {
  const fs::path gone = dir.path() / "pics" / "gone.png";
  // The file has to exist for the first load to record its path. It is removed afterwards, so the
  // second opening meets a record without a file.
  picture(gone);
  show(QStringLiteral("WX45-2"), [&](TItemImageForm&, Driver& d) {
    load(d, gone);
    d.click("ExitBtn");
  });
  fs::remove(gone);
  const QString missing = "Could not find picture  " + pathOf(gone) + ". You need to reload!";
  show(
      QStringLiteral("WX45-2"),
      [&](TItemImageForm&, Driver& d) {
        EXPECT_FALSE(shown(d)) << "open and empty, for Load or Clear";
        // A folder handed back by the finder is no picture.
        load(d, dir.path() / "pics",
             ui::ExpectedMessage{.text = "Could not find picture  " +
                                         pathOf(dir.path() / "pics") + ". You need to reload!",
                                 .beep = true});
        d.click("ExitBtn");
      },
      ui::ExpectedMessage{.text = missing, .beep = true});
  // Neither the failed opening nor the refused folder touches the record.
  EXPECT_EQ(recorded("WX45-2"), pathOf(gone)) << "unchanged";
}

}  // namespace
}  // namespace stock
