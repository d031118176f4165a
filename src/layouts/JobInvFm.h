#pragma once
// TJobInvoice: the project invoice of a job card: descriptions and amounts only (`LINEAMT` as
// stored, whatever the company's registration), the tax band with its own captions and the stamp,
// and "Total Payable : " always. No logo, notes or phone line: bIncNotes and bIncPhNo are ignored.
// The client's address is that of a client with a job card: a client without one prints empty
// address lines (unless a temporary or the contact's address is used). With bUseContact the
// contact's name takes the client's place. The billing window's "Project" prints it. The
// preparation, company block and element rules are InvoiceLayout's (InvoiceLayout.h).

#include "layouts/InvoiceLayout.h"

namespace layouts {

class TJobInvoice : public InvoiceLayout {
 public:
  // `owner`: the calling window; may be null.
  explicit TJobInvoice(QWidget* owner);

 private:
  void buildParticulars();
  void buildFoot();
};

}  // namespace layouts
