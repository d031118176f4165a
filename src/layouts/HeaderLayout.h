#pragma once
// The header layout: where the company block of every client document layout (invoices, credit
// notes, delivery dockets, statements, quotes) sits and how it prints. One set of settings per
// data folder, in `InvoiceFormat.ini`, edited by TInvoiceFormatForm (CBInvFormat.h) and read afresh
// by each layout at each rendering.
//
// The file (every key optional; values compared exactly, case included):
//   [COYNAME] POS   "Center" | "Left" | "Right"; empty switches the whole header layout off
//             size  point size, a whole number; the window writes 0 when no size was chosen
//             style "B" "BI" "BIU" "BU" "I" "IU" "U" (that letter order) or empty
//   [DESC]    POS, size, style as [COYNAME]
//   [ADDR]    POS, style (the four address lines together)
//   [LOGO]    LogoLoc "LEFT" | "CENTER" | "RIGHT" or empty: only the window reads it back
//             LogoPos left edge of the logo in report pixels (96 to the inch) from the band's edge
//
// A layout keeps its design setting for anything the file leaves out or holds in a form it cannot
// use: a position or style that is not one of the codes, a size that is not a whole number above
// 0, a logo position that is not a whole number of 0 or more.

#include <QString>
#include <filesystem>
#include <optional>

#include "report/band.h"

class QWidget;

namespace data {
struct Company;
}

namespace layouts {

inline constexpr const char* kHeaderFormatFile = "InvoiceFormat.ini";

struct ElementFormat {
  QString pos;
  QString size;  // as stored; a missing key is empty
  QString style;
};

struct HeaderFormat {
  ElementFormat name;
  ElementFormat desc;
  ElementFormat addr;  // no size
  QString logoLoc;
  QString logoPos;
};

// The settings of the data folder's file (found case-blind); all empty without the file.
[[nodiscard]] HeaderFormat readHeaderFormat(const std::filesystem::path& dataFolder);

// Writes every key of `f` but the logo's, and the logo's too when `withLogo`, keeping the rest of
// the file. False, with the reason in *why, when the file could not be written.
bool writeHeaderFormat(const std::filesystem::path& dataFolder, const HeaderFormat& f,
                       bool withLogo, QString* why);

struct FontStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

// The alignment a POS value names; none for any other value.
[[nodiscard]] std::optional<Qt::Alignment> headerAlignment(const QString& pos);
// The style a style code names; none for an empty or unknown code.
[[nodiscard]] std::optional<FontStyle> headerStyle(const QString& code);
// The code of a style: "B", then "I", then "U"; empty for none.
[[nodiscard]] QString headerStyleCode(const FontStyle& s);
// A stored size that can be printed: a whole number above 0.
[[nodiscard]] std::optional<int> headerPointSize(const QString& size);
// A stored logo position that can be used: a whole number of 0 or more.
[[nodiscard]] std::optional<int> headerLogoLeft(const QString& pos);

// Report pixels (96 to the inch) in millimetres.
[[nodiscard]] inline double reportPixelsToMm(int px) { return px * 25.4 / 96.0; }

// The company block in a layout's header band: name, description, four address lines and logo.
// Its items are made once at the design setting and set again at every rendering by the three
// steps below, in this order: fill(), logoStep(), applyHeaderFormat().
class CompanyBlock {
 public:
  using FontSpec = report::FontSpec;

  // How a layout decides to load the logo when `logo.bmp` is there: only when the company's
  // `Imageloc.ini` entry is not empty, or whenever the file exists.
  enum class LogoTest { kImageLocEntry, kFileOnly };

  struct Design {
    FontSpec name = report::boldFont(14);
    FontSpec desc = report::boldFont(10);
    FontSpec addr = report::plainFont(10);
    Qt::Alignment nameAlign = Qt::AlignHCenter;
    Qt::Alignment descAlign = Qt::AlignHCenter;
    Qt::Alignment addrAlign = Qt::AlignRight;
    double logoLeft = 2.1;  // mm from the band's left edge
    // The phone line: "Phone : " + phone + " " + faxLabel + " " + fax with a fax number, else
    // phoneAlone + phone.
    QString phoneAlone = QStringLiteral("Phone:  ");
    QString faxLabel = QStringLiteral("Fax :");
  };

  // Items a layout placed itself, in bands of its own (a statement prints the name in its page
  // header and the rest in its title band); each may be null, and the address lines are the
  // first of the four slots. The items' rects, fonts and alignments are their design setting; the
  // layout fills their texts itself rather than through fill(). The bands must outlive this.
  struct Items {
    report::Item* name = nullptr;
    report::Item* desc = nullptr;
    report::Item* addr[4] = {};
    report::Item* logo = nullptr;
  };

  // Adds the items to `band`, which is `width` mm wide. The band must outlive this object.
  CompanyBlock(report::Band& band, double width, Design design);
  explicit CompanyBlock(report::Band& band, double width = 190.0)
      : CompanyBlock(band, width, Design()) {}
  explicit CompanyBlock(const Items& items);

  // The texts from the company row (none: empty); in letterhead mode every text is empty.
  // REQUIRES: the block made its own items.
  void fill(const data::Company* company, bool letterhead);
  // The logo step. A picture that does not load: the beep and the message, over `owner` (not
  // with `tellFailure` false), and no picture (`hideOnFailure`: the logo hidden too). True when a
  // picture was loaded. REQUIRES: the block has a logo item.
  bool logoStep(QWidget* owner, const std::filesystem::path& dataFolder, int coyCode,
                bool letterhead, LogoTest test, bool hideOnFailure = false,
                bool tellFailure = true);
  // SetheaderFormat: the design setting, then the data folder's header layout over it.
  void applyHeaderFormat(const std::filesystem::path& dataFolder, bool letterhead);
  // The same with settings the layout read (and may have narrowed to the sections it applies).
  void applyHeaderFormat(const HeaderFormat& f, bool letterhead);

  // The phone line of the block in the wording of `d` (by default "Phone : " + phone +
  // " Fax : " + fax with a fax number, else "Phone:  " + phone).
  [[nodiscard]] static QString phoneLine(const QString& phone, const QString& fax, const Design& d);
  [[nodiscard]] static QString phoneLine(const QString& phone, const QString& fax);

  // REQUIRES: the block has the item.
  [[nodiscard]] report::Item& name() const { return *name_; }
  [[nodiscard]] report::Item& desc() const { return *desc_; }
  [[nodiscard]] report::Item& address(int i) const { return *addr_[i]; }
  [[nodiscard]] report::Item& logo() const { return *logo_; }

 private:
  void resetDesign();

  Design design_;
  double nameHeight_, descHeight_;  // design heights, kept when a size makes a line taller
  report::Item* name_ = nullptr;    // items of the band; any may be null for adopted items
  report::Item* desc_ = nullptr;
  report::Item* addr_[4] = {};
  report::Item* logo_ = nullptr;
};

}  // namespace layouts
