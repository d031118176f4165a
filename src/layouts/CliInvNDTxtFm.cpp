/*
 * Supplies InvoiceLayout with a five-column table and the settings for a text row under each line.
 */
#include "layouts/CliInvNDTxtFm.h"

namespace layouts {

namespace {

LineDesign design() {
  LineDesign d;
  d.columns = {{LineContent::kQuantity, QStringLiteral("Quantity"), 0, 13.8, Qt::AlignHCenter},
               {LineContent::kDescription, QStringLiteral("Description"), 19.3, 114.8},
               {LineContent::kUnit, QStringLiteral("Units"), 116.0, 138.6, Qt::AlignRight},
               {LineContent::kUnitRate, {}, 139.5, 163.8, Qt::AlignRight},
               {LineContent::kTotal, {}, 165.0, 187.1, Qt::AlignRight}};
  // The taller band makes room for the line's text below the columns.
  d.bandHeight = 10.1;
  // Matches the description's right edge, so change both together.
  d.lineTextRight = 114.8;
  d.logoTest = CompanyBlock::LogoTest::kFileOnly;
  d.hideFailedLogo = true;
  return d;
}

}  // namespace

TClientInvoiceNDText::TClientInvoiceNDText(QWidget* owner) : InvoiceLayout(owner, design()) {}

}  // namespace layouts
