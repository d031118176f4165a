// The client photo window: each client's copy of a chosen picture under a name of its own in the
// images folder, recorded in Imageloc.ini, shown again at the next opening, and forgotten by
// "Clear".

#include "clients/CustomerImage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <filesystem>
#include <optional>

#include "clients/GetImage.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"
#include "ui/ui_script.h"

namespace clients {
namespace {

namespace fs = std::filesystem;
using ui::Driver;
using ui::testing::GTestScript;

QString text(const fs::path& p) { return QString::fromStdString(p.string()); }

QByteArray bytesOf(const fs::path& p) {
  QFile f(text(p));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PhotoWindow : public ::testing::Test {
 protected:
  PhotoWindow() { script.setDrives({{text(dir.path()), "data", 0, false}}); }

  // A picture of one colour at `path`, its folder made.
  static void picture(const fs::path& path, Qt::GlobalColor colour) {
    fs::create_directories(path.parent_path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(text(path)));
  }
  // Opens the photo window of `clientCoy`; `act` runs in it, after the message it shows as it
  // opens, when one is given.
  template <class F>
  void show(const QString& clientCoy, F act, std::optional<ui::ExpectedMessage> opening = {}) {
    script.expectWindow<TCustomerImageForm>(QDialog::Accepted, act);
    if (opening) script.expectMessage(*opening);
    TCustomerImageForm form(nullptr);
    form.sDataPath = text(images());
    form.sCliCodeCoy = clientCoy;
    ui::showModal(form);
  }
  // Opens the photo window of `clientCoy` and loads `file` through the finder; `refusal`: the
  // message that answers.
  void load(const QString& clientCoy, const fs::path& file,
            std::optional<ui::ExpectedMessage> refusal = {}) {
    show(clientCoy, [&](TCustomerImageForm&, Driver& d) {
      script.expectWindow<TGetImageFile>([&](TGetImageFile&, Driver& f) {
        f.setText("Edit1", text(file));
        f.click("ConfirmBtn");
      });
      if (refusal) script.expectMessage(*refusal);
      d.click("LoadBtn");
    });
  }
  fs::path images() const { return dir.path() / "data" / "images"; }
  QString recorded(const QString& clientCoy) const {
    return common::IniFile(images() / "Imageloc.ini").readString(clientCoy, kImageLocKey);
  }

  testsupport::TempDir dir;
  GTestScript script;
};

TEST_F(PhotoWindow, EachClientKeepsItsOwnCopyAndTheLogoStays) {
  picture(dir.path() / "camera" / "photo.jpg", Qt::red);
  picture(dir.path() / "phone" / "photo.jpg", Qt::blue);
  picture(dir.path() / "scans" / "logo.bmp", Qt::green);
  show("HOANI-1", [this](TCustomerImageForm&, Driver&) {
    EXPECT_TRUE(fs::is_directory(images())) << "made with its missing parent";
  });
  picture(images() / "logo.bmp", Qt::black);
  const QByteArray logo = bytesOf(images() / "logo.bmp");

  load("HOANI-1", dir.path() / "camera" / "photo.jpg");
  load("TAYLOR-1", dir.path() / "phone" / "photo.jpg");
  load("ANNA-1", dir.path() / "scans" / "logo.bmp");
  EXPECT_EQ(bytesOf(images() / "HOANI-1-photo.jpg"), bytesOf(dir.path() / "camera" / "photo.jpg"));
  EXPECT_EQ(bytesOf(images() / "TAYLOR-1-photo.jpg"), bytesOf(dir.path() / "phone" / "photo.jpg"));
  EXPECT_EQ(bytesOf(images() / "logo.bmp"), logo) << "the company logo is untouched";
  EXPECT_EQ(recorded("HOANI-1"), text(images() / "HOANI-1-photo.jpg"));
  EXPECT_EQ(recorded("TAYLOR-1"), text(images() / "TAYLOR-1-photo.jpg"));
  EXPECT_EQ(recorded("ANNA-1"), text(images() / "ANNA-1-logo.bmp"));

  // The client's own copy, chosen again, stays whole.
  load("HOANI-1", images() / "HOANI-1-photo.jpg");
  EXPECT_EQ(bytesOf(images() / "HOANI-1-photo.jpg"), bytesOf(dir.path() / "camera" / "photo.jpg"));
  show("HOANI-1", [](TCustomerImageForm&, Driver& d) {
    EXPECT_FALSE(d.find<QLabel>("Image1")->isHidden()) << "shown again at opening";
  });
}

TEST_F(PhotoWindow, AMissingCopySaysToReloadAndClearKeepsTheFile) {
  picture(dir.path() / "camera" / "photo.jpg", Qt::red);
  load("HOANI-1", dir.path() / "camera" / "photo.jpg");
  const fs::path copy = images() / "HOANI-1-photo.jpg";
  fs::rename(copy, dir.path() / "moved.jpg");
  show(
      "HOANI-1",
      [](TCustomerImageForm&, Driver& d) { EXPECT_TRUE(d.find<QLabel>("Image1")->isHidden()); },
      ui::ExpectedMessage{.text = "Could not find picture  " + text(copy) + ". You need to reload!",
                          .beep = true});

  fs::rename(dir.path() / "moved.jpg", copy);
  show("HOANI-1", [](TCustomerImageForm&, Driver& d) { d.click("ClearBtn"); });
  EXPECT_EQ(recorded("HOANI-1"), "");
  EXPECT_FALSE(common::IniFile(images() / "Imageloc.ini").hasKey(u"HOANI-1", kImageLocKey));
  EXPECT_TRUE(fs::exists(copy)) << "the copy stays";
}

// A folder confirmed in the finder was copied as if it were a picture, and its path recorded.
TEST_F(PhotoWindow, APathThatIsNoPictureChangesNothing) {
  picture(dir.path() / "camera" / "photo.jpg", Qt::red);
  load("HOANI-1", dir.path() / "camera" / "photo.jpg");
  fs::create_directories(dir.path() / "notes");
  QFile fake(text(dir.path() / "notes" / "fake.png"));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("not a picture");
  fake.close();
  for (const fs::path& p : {dir.path() / "camera", dir.path() / "notes" / "fake.png"}) {
    SCOPED_TRACE(p.string());
    load("HOANI-1", p,
         ui::ExpectedMessage{.text = text(p) + "\nis not a picture file.  The photo is unchanged.",
                             .beep = true});
    EXPECT_EQ(recorded("HOANI-1"), text(images() / "HOANI-1-photo.jpg"));
  }
  EXPECT_FALSE(fs::exists(images() / "HOANI-1-camera"));
  EXPECT_FALSE(fs::exists(images() / "HOANI-1-fake.png"));
}

}  // namespace
}  // namespace clients
