#pragma once
// Printing a report layout from its dialog: rendered and sent to the layout's printer, or to the
// system's default one. A print that cannot happen is said in an error box, never passed over.

class QWidget;

namespace report {

class Layout;

// True when the report went to the printer.
bool printLayout(QWidget* parent, Layout& layout);

}  // namespace report
