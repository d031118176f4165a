/*
 * Sends a layout's pages, rendered as they are needed, to its own printer or else the default one.
 * It returns false after an error box both when no printer is found and when printing fails.
 */
#include "report/print_layout.h"

#include "report/layout.h"
#include "report/painter.h"
#include "report/renderer.h"
#include "ui/messages.h"
#include "ui/platform.h"

namespace report {

bool printLayout(QWidget* parent, Layout& layout) {
  QString printer = layout.printerName;
  if (printer.isEmpty()) printer = ui::printers().defaultName;
  if (printer.isEmpty()) {
    ui::refuse(parent, QStringLiteral("There is no printer to print on."), ui::MessageKind::Error);
    return false;
  }
  PageRenderer pages(layout);  // pages go to the printer as they are rendered
  const WriteResult printed = print(pages, printer);
  if (!printed) ui::refuse(parent, printed.error, ui::MessageKind::Error);
  return printed.ok;
}

}  // namespace report
