#pragma once
// Stands in for the printer system while it lives: keeps each print job the choosers send, and
// fails the job numbered `failAt` (1-based) with a refusal.

#include <QStringList>
#include <vector>

#include "labels/LabelPrinting.h"
#include "support/report_readback.h"

namespace labels::testing {

struct PrintJob {
  QString printer;
  int copies = 0;
  QString title;
  QStringList texts;  // of every page, in order
};

class PrintRecorder {
 public:
  explicit PrintRecorder(int failAt = 0) {
    replaced_ = replacePrinting([this, failAt](const report::Document& doc, const QString& p) {
      jobs.push_back({p, doc.copies, doc.title, testsupport::pageTexts(doc)});
      if (static_cast<int>(jobs.size()) == failAt)
        return report::WriteResult{false, QStringLiteral("Label QL is out of labels")};
      return report::WriteResult{};
    });
  }
  ~PrintRecorder() { replacePrinting(replaced_); }
  PrintRecorder(const PrintRecorder&) = delete;
  PrintRecorder& operator=(const PrintRecorder&) = delete;

  std::vector<PrintJob> jobs;

 private:
  PrintFn replaced_;
};

}  // namespace labels::testing
