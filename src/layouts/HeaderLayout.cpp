/*
 * Loads and stores the header settings of a data folder and lays out the company block that heads
 * a printed document. Settings travel as the raw strings of the file; the small header parsers
 * turn each one into a usable value or into nothing, and nothing means the design value stays. A
 * block remembers its design when it is constructed, either from the values given or from the
 * items it adopts. Every applyHeaderFormat() first puts that design back and then lays the stored
 * settings over it, so no rendering inherits the look of the one before.
 */
#include "layouts/HeaderLayout.h"

#include <QImage>
#include <algorithm>

#include "cashbook/CoyLogo.h"
#include "common/folder_file.h"
#include "common/ini_file.h"
#include "data/company.h"
#include "ui/messages.h"

namespace layouts {

namespace {

constexpr char16_t kName[] = u"COYNAME";
constexpr char16_t kDesc[] = u"DESC";
constexpr char16_t kAddr[] = u"ADDR";
constexpr char16_t kLogo[] = u"LOGO";

QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The name is looked up whatever its case, as the file may be spelled differently on disk. Without
// a match the plain name in the folder is used, so readers and the writer still agree on one path.
std::filesystem::path formatFile(const std::filesystem::path& dataFolder) {
  const auto found = common::findFileCaseBlind(dataFolder, QString::fromLatin1(kHeaderFormatFile));
  return found ? *found : dataFolder / kHeaderFormatFile;
}

ElementFormat readElement(const common::IniFile& ini, QStringView section, bool withSize) {
  ElementFormat e;
  e.pos = ini.readString(section, u"POS");
  if (withSize) e.size = ini.readString(section, u"size");
  e.style = ini.readString(section, u"style");
  return e;
}

// Tall enough for one line of `points`, never below the design height.
double lineHeight(double points, double design) {
  // Points become millimetres at 72 to the inch, with 30 percent of leading and half a millimetre
  // to spare. For the name line of 8 mm, 14 points need 6.92 mm and the line stays at 8, while 20
  // points need 9.67 mm and the line grows to that.
  return std::max(design, points * 25.4 / 72.0 * 1.3 + 0.5);
}

// All three flags are replaced together, so the code "I" also takes the bold off a bold design.
// Size and the rest of the font stay as they are.
void setStyle(report::FontSpec& f, const FontStyle& s) {
  f.bold = s.bold;
  f.italic = s.italic;
  f.underline = s.underline;
}

// Tops and heights in millimetres within the band. The address lines follow each other from
// kAddrTop in steps of kAddrHeight, at 16, 21, 26 and 31.
constexpr double kNameTop = 1.0, kNameHeight = 8.0;
constexpr double kDescTop = 10.0, kDescHeight = 5.5;
constexpr double kAddrTop = 16.0, kAddrHeight = 5.0;
constexpr double kLogoTop = 10.0;

}  // namespace

HeaderFormat readHeaderFormat(const std::filesystem::path& dataFolder) {
  const common::IniFile ini(formatFile(dataFolder));
  HeaderFormat f;
  f.name = readElement(ini, kName, true);
  f.desc = readElement(ini, kDesc, true);
  f.addr = readElement(ini, kAddr, false);
  f.logoLoc = ini.readString(kLogo, u"LogoLoc");
  f.logoPos = ini.readString(kLogo, u"LogoPos");
  return f;
}

bool writeHeaderFormat(const std::filesystem::path& dataFolder, const HeaderFormat& f,
                       bool withLogo, QString* why) {
  common::IniFile ini(formatFile(dataFolder));
  // The chain stops at the first key that fails, so the error fetched below belongs to that key
  // and no later key is attempted.
  bool ok =
      ini.writeString(kName, u"POS", f.name.pos) && ini.writeString(kName, u"size", f.name.size) &&
      ini.writeString(kName, u"style", f.name.style) &&
      ini.writeString(kDesc, u"POS", f.desc.pos) && ini.writeString(kDesc, u"size", f.desc.size) &&
      ini.writeString(kDesc, u"style", f.desc.style) &&
      ini.writeString(kAddr, u"POS", f.addr.pos) && ini.writeString(kAddr, u"style", f.addr.style);
  if (ok && withLogo)
    ok = ini.writeString(kLogo, u"LogoLoc", f.logoLoc) &&
         ini.writeString(kLogo, u"LogoPos", f.logoPos);
  if (!ok && why) *why = ini.lastError();
  return ok;
}

std::optional<Qt::Alignment> headerAlignment(const QString& pos) {
  if (pos == u"Center") return Qt::AlignHCenter;
  if (pos == u"Left") return Qt::AlignLeft;
  if (pos == u"Right") return Qt::AlignRight;
  return std::nullopt;
}

std::optional<FontStyle> headerStyle(const QString& code) {
  // The whole code is matched before its letters are looked at, so "IB" or "b" is refused rather
  // than half understood. An empty code is refused as well, which is why a missing style leaves a
  // bold design bold.
  static const QString kCodes[] = {
      QStringLiteral("B"), QStringLiteral("BI"), QStringLiteral("BIU"), QStringLiteral("BU"),
      QStringLiteral("I"), QStringLiteral("IU"), QStringLiteral("U")};
  if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes))
    return std::nullopt;
  return FontStyle{code.contains(u'B'), code.contains(u'I'), code.contains(u'U')};
}

// The letters are added in the order headerStyle() accepts: bold with underline gives "BU", which
// reads back as the same style. A plain style gives an empty code, which reads back as no setting.
QString headerStyleCode(const FontStyle& s) {
  QString code;
  if (s.bold) code += u'B';
  if (s.italic) code += u'I';
  if (s.underline) code += u'U';
  return code;
}

std::optional<int> headerPointSize(const QString& size) {
  bool ok = false;
  // Blanks around the number are tolerated, but "12.5" and "12pt" fail the conversion and "0"
  // fails the range test.
  const int n = size.trimmed().toInt(&ok);
  if (!ok || n <= 0) return std::nullopt;
  return n;
}

std::optional<int> headerLogoLeft(const QString& pos) {
  bool ok = false;
  // Unlike a point size, 0 is accepted here, since it puts the logo at the band's edge.
  const int n = pos.trimmed().toInt(&ok);
  if (!ok || n < 0) return std::nullopt;
  return n;
}

// The body reads design_ and not the parameter, because the parameter has already been moved from.
CompanyBlock::CompanyBlock(report::Band& band, double width, Design design)
    : design_(std::move(design)), nameHeight_(kNameHeight), descHeight_(kDescHeight) {
  name_ =
      &band.addText({0, kNameTop, width, kNameHeight}, QString(), design_.name, design_.nameAlign);
  desc_ =
      &band.addText({0, kDescTop, width, kDescHeight}, QString(), design_.desc, design_.descAlign);
  for (int i = 0; i < 4; ++i)
    addr_[i] = &band.addText({0, kAddrTop + i * kAddrHeight, width, kAddrHeight}, QString(),
                             design_.addr, design_.addrAlign);
  // The picture stays empty until logoStep() loads one into this box of 60 by 30 mm.
  logo_ = &band.addImage({design_.logoLeft, kLogoTop, 60, 30}, QImage());
}

// Adopted items bring their own design: whatever font, alignment and height they have now is what
// resetDesign() will restore. Adopt them only after the layout has finished styling them.
CompanyBlock::CompanyBlock(const Items& items)
    : nameHeight_(items.name ? items.name->rect.height() : kNameHeight),
      descHeight_(items.desc ? items.desc->rect.height() : kDescHeight),
      name_(items.name),
      desc_(items.desc),
      logo_(items.logo) {
  std::copy(std::begin(items.addr), std::end(items.addr), addr_);
  if (name_) {
    design_.name = name_->font;
    design_.nameAlign = name_->align;
  }
  if (desc_) {
    design_.desc = desc_->font;
    design_.descAlign = desc_->align;
  }
  // The first address line speaks for all four, so a reset gives the other lines its font and
  // alignment too.
  if (addr_[0]) {
    design_.addr = addr_[0]->font;
    design_.addrAlign = addr_[0]->align;
  }
  if (logo_) design_.logoLeft = logo_->rect.left();
}

QString CompanyBlock::phoneLine(const QString& phone, const QString& fax) {
  return phoneLine(phone, fax, Design());
}

QString CompanyBlock::phoneLine(const QString& phone, const QString& fax, const Design& d) {
  if (fax.isEmpty()) return d.phoneAlone + phone;
  return QStringLiteral("Phone : ") + phone + QStringLiteral(" ") + d.faxLabel +
         QStringLiteral(" ") + fax;
}

void CompanyBlock::fill(const data::Company* c, bool letterhead) {
  // A null company counts as blank, so the conditional expressions below never read through the
  // pointer in that case.
  const bool blank = letterhead || !c;
  name_->text = blank ? QString() : c->busName;
  desc_->text = blank ? QString() : c->coyDesc;
  addr_[0]->text = blank ? QString() : c->address1 + QStringLiteral(" ") + c->address2;
  addr_[1]->text = blank ? QString() : c->address3;
  addr_[2]->text = blank ? QString() : phoneLine(c->phoneNo, c->faxNo, design_);
  addr_[3]->text = blank ? QString() : c->sigName;
  // The last line is hidden when it has no text. It is set both ways each time, so it returns when
  // a later rendering has a text for it.
  addr_[3]->visible = !addr_[3]->text.isEmpty();
}

bool CompanyBlock::logoStep(QWidget* owner, const std::filesystem::path& dataFolder, int coyCode,
                            bool letterhead, LogoTest test, bool hideOnFailure, bool tellFailure) {
  // The last rendering's picture is dropped before any of the early returns, which would otherwise
  // leave it on the page.
  logo_->image = QImage();
  logo_->visible = false;
  if (letterhead) return false;
  const std::filesystem::path images = cashbook::imagesFolder(dataFolder);
  const auto file = common::findFileCaseBlind(images, QStringLiteral("logo.bmp"));
  if (!file) return false;
  // The item becomes visible as soon as the file is found. An empty entry for the company below
  // therefore returns with the item visible but without a picture.
  logo_->visible = true;
  if (test == LogoTest::kImageLocEntry) {
    const common::IniFile ini(images / cashbook::kImageLocIni);
    if (ini.readString(QString::number(coyCode), cashbook::kLogoKey).isEmpty()) return false;
  }
  QImage picture;
  if (!picture.load(pathText(*file))) {
    if (tellFailure) {
      ui::beep();
      ui::showMessage(owner, QStringLiteral("Could not find logo  ") + pathText(*file) +
                                 QStringLiteral(".") + QStringLiteral(" ") +
                                 QStringLiteral("You need to reload!"));
    }
    if (hideOnFailure) logo_->visible = false;
    return false;
  }
  logo_->image = picture;
  return true;
}

// Undoes what an earlier rendering's settings did to the items. Without this a size or style since
// removed from the file would linger. Only the logo's left edge moves; its width is kept.
void CompanyBlock::resetDesign() {
  if (name_) {
    name_->font = design_.name;
    name_->align = design_.nameAlign;
    name_->rect.setHeight(nameHeight_);
  }
  if (desc_) {
    desc_->font = design_.desc;
    desc_->align = design_.descAlign;
    desc_->rect.setHeight(descHeight_);
  }
  for (report::Item* a : addr_) {
    if (!a) continue;
    a->font = design_.addr;
    a->align = design_.addrAlign;
  }
  if (logo_) logo_->rect.moveLeft(design_.logoLeft);
}

void CompanyBlock::applyHeaderFormat(const std::filesystem::path& dataFolder, bool letterhead) {
  applyHeaderFormat(readHeaderFormat(dataFolder), letterhead);
}

void CompanyBlock::applyHeaderFormat(const HeaderFormat& f, bool letterhead) {
  resetDesign();
  // This test comes after the reset, so switching the layout off returns the block to its design
  // instead of leaving the last settings in place.
  if (f.name.pos.isEmpty()) return;
  auto apply = [](report::Item* item, const ElementFormat& e, double designHeight) {
    if (!item) return;
    if (const auto a = headerAlignment(e.pos)) item->align = *a;
    // A size of 0 or one that is not a number would print nothing legible: the design size stays.
    if (const auto pt = headerPointSize(e.size)) {
      item->font.pointSize = *pt;
      // The height is worked out from the design height and not from the current one, so a line
      // made tall for a large size can shrink again.
      item->rect.setHeight(lineHeight(*pt, designHeight));
    }
    if (const auto s = headerStyle(e.style)) setStyle(item->font, *s);
  };
  apply(name_, f.name, nameHeight_);
  apply(desc_, f.desc, descHeight_);
  for (report::Item* a : addr_) {
    if (!a) continue;
    if (const auto al = headerAlignment(f.addr.pos)) a->align = *al;
    if (const auto s = headerStyle(f.addr.style)) setStyle(a->font, *s);
  }
  if (!logo_) return;
  if (letterhead) {
    logo_->visible = false;
  } else if (const auto left = headerLogoLeft(f.logoPos)) {
    // A stored "96" puts the left edge at 25.4 mm. An empty or unusable value gives nothing, and
    // the logo stays where the reset put it.
    logo_->rect.moveLeft(reportPixelsToMm(*left));
  }
}

}  // namespace layouts
