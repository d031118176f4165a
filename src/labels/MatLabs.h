#pragma once
// TMaterialsLabelForm: the A4 bar-code sheet. It prints the company's label queue (`BarCodes`,
// LabelQueueRules.h), ordered by code, three labels across each 27 mm band: each label the item
// code, description, EAN-13 symbol and price of its own queue row's item. A code that finds no
// item leaves its label blank; an item without a bar code prints without its symbol. An empty
// queue prints nothing.
//
// The caller sets iCoyCode and previews it; printing happens from the preview. Once the sheet
// was printed or saved as PDF, the caller takes printedRows() out of the queue; rows queued
// after the sheet was read stay for the next one.

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/connection.h"
#include "data/query.h"
#include "labels/PriceTexts.h"
#include "report/layout.h"

namespace labels {

class TMaterialsLabelForm : public report::Layout {
 public:
  TMaterialsLabelForm();
  ~TMaterialsLabelForm() override;

  enum class SheetKind { LC30 };  // 30 labels a sheet, three across

  int iCoyCode = 0;                       // set by the caller: the company whose queue prints
  SheetKind LabelSize = SheetKind::LC30;  // set at every start
  int SkipRow = 0;                        // kept for callers; nothing reads it

  // The record numbers of the queue rows placed on the sheet by its last render, kept for as
  // long as the caller holds them (the preview may free the sheet once every page is rendered).
  [[nodiscard]] std::shared_ptr<const std::vector<uint32_t>> printedRows() const {
    return printedRows_;
  }

  static constexpr int kAcross = 3;

 private:
  struct Found {
    QString code, description, barCode;
    double price = 0;
  };
  struct Position;  // the four elements of one label of the band

  // The item a queued code stands for; each code is looked up once a render.
  const std::optional<Found>& lookUp(const QString& code);
  void fill(Position& p, const std::optional<Found>& item);
  bool beforeBand();

  data::Connection conn_;
  ShelfPrice shelf_;
  data::Query BarCodeQu_{conn_};
  data::Query MaterialsQu_{conn_};
  std::unique_ptr<report::DataSource> rows_;
  std::vector<Position> positions_;
  QHash<QString, std::optional<Found>> found_;
  std::shared_ptr<std::vector<uint32_t>> printedRows_ = std::make_shared<std::vector<uint32_t>>();
};

}  // namespace labels
