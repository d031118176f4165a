/*
 * Lays out the bands of the stock list once, in the constructor, and reads the data anew for each
 * render. The constructor places fields by position and column name and hangs openData on
 * beforeReport, so nothing is read while the layout is being built. openData then fetches the
 * company name, the line and group descriptions for the grouped forms, and the items in the order
 * the group bands depend on. Computed fields look up those values through the layout object during
 * rendering, so it must outlive the render.
 */
#include "stock/StkListRpt.h"

#include "data/company.h"
#include "data/tables/Materials.h"
#include "data/tables/StckGrp.h"
#include "data/tables/StkLine.h"

namespace stock {

namespace Materials = data::tables::Materials;
namespace StckGrp = data::tables::StckGrp;
namespace StkLine = data::tables::StkLine;

namespace {

// The right-hand columns of each form must end here: 248 + 29 and 253 + 24 both make 277.
constexpr double kWidth = 277;  // A4 landscape inside 10 mm margins

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// One entry gives both the heading and the detail field below it, so the two cannot drift apart.
// Positions and widths are in the millimetres of kWidth.
struct Column {
  const char* heading;
  QString field;
  double x, w;
  QString format;  // numbers: "0.00", or "" for the general form; texts: unused
  bool number;
};

}  // namespace

StockListLayout::StockListLayout(Form form) : form_(form) {
  reportTitle = QStringLiteral("Stock report");
  page.landscape = true;
  setDataSource(&source_);
  beforeReport = [this] { openData(); };

  const bool grouped = form == Form::kGrouped || form == Form::kClothingGrouped;
  const bool clothing = form == Form::kClothingGrouped || form == Form::kClothingPlain;
  // The text form gets a detail band and nothing else; the early return skips the page header,
  // title, headings and groups.
  if (form == Form::kText) {
    report::Band& d = addDetail(5);
    d.addField({0, 0, 40, 5}, Materials::STKLINE);
    d.addField({42, 0, 40, 5}, Materials::MATCODE);
    d.addField({84, 0, 110, 5}, Materials::MATDESC);
    d.addField({196, 0, 24, 5}, Materials::NOITEMS, {}, {}, kRight);
    d.addField({222, 0, 26, 5}, Materials::MATCOST, QStringLiteral("0.00"), {}, kRight);
    d.addField({250, 0, 27, 5}, Materials::MATPRICE, QStringLiteral("0.00"), {}, kRight);
    return;
  }

  report::Band& header = addPageHeader(7);
  header.addPrintDate({0, 0, 100, 5}, QStringLiteral("Printed on : "));
  header.addPageNumber({kWidth - 40, 0, 40, 5}, QStringLiteral("Page : "), {}, kRight);
  report::Band& title = addTitle(10);
  // Computed rather than fixed text, because busName_ is still empty while the constructor runs
  // and is filled in openData.
  title.addComputed(
      {0, 0, kWidth, 7},
      [this](const report::PrintContext&) {
        return QStringLiteral("Stock report for : ") + busName_;
      },
      report::boldFont(13), Qt::AlignHCenter | Qt::AlignVCenter);

  std::vector<Column> columns;
  // The grouped forms show line and group in bands above the items, which leaves more width for
  // code and description; the others need two extra columns for them.
  if (grouped)
    columns = {{"Code ", Materials::MATCODE, 0, 40, {}, false},
               {"Description ", Materials::MATDESC, 42, 104, {}, false},
               {"Items in Stock", Materials::NOITEMS, 148, 34, {}, true},
               {"Buy Price", Materials::MATBUY, 184, 30, QStringLiteral("0.00"), true},
               {"Trade Price", Materials::MATCOST, 216, 30, QStringLiteral("0.00"), true},
               {"Retail Price", Materials::MATPRICE, 248, 29, QStringLiteral("0.00"), true}};
  else
    columns = {{"Code ", Materials::MATCODE, 0, 30, {}, false},
               {"Description ", Materials::MATDESC, 32, 78, {}, false},
               {"Line", Materials::STKLINE, 112, 24, {}, false},
               {"Group", Materials::STKGROUP, 138, 24, {}, false},
               {"Items in Stock", Materials::NOITEMS, 164, 34, {}, true},
               {"Buy Price", Materials::MATBUY, 200, 24, QStringLiteral("0.00"), true},
               {"Trade Price", Materials::MATCOST, 226, 25, QStringLiteral("0.00"), true},
               {"Retail Price", Materials::MATPRICE, 253, 24, QStringLiteral("0.00"), true}};
  report::Band& heads = addColumnHeader(7);
  // Clothing items take two rows of 5, the second holding size, brand and colour.
  report::Band& detail = addDetail(clothing ? 10 : 5);
  for (const Column& c : columns) {
    const Qt::Alignment align = c.number ? kRight : Qt::AlignLeft | Qt::AlignVCenter;
    heads.addText({c.x, 0, c.w, 5}, QString::fromLatin1(c.heading), report::boldFont(), align);
    detail.addField({c.x, 0, c.w, 5}, c.field, c.format, {}, align);
  }
  heads.addLine({0, 6}, {kWidth, 6});
  if (clothing) {
    // Size, brand and colour live in the book fields in clothing mode.
    struct Pair {
      const char* label;
      QString field;
    };
    const Pair second[3] = {
        grouped ? Pair{"Brand :", Materials::PUBLISHER} : Pair{"Size :", Materials::AUTHOR},
        grouped ? Pair{"Size :", Materials::AUTHOR} : Pair{"Brand : ", Materials::PUBLISHER},
        {"Colour :", Materials::EDITION}};
    // Each pair takes 16 for the label and 64 for the value, with a gap of 6, so they start at 10,
    // 96 and 182 and the last ends at 262.
    double x = 10;
    for (const Pair& p : second) {
      detail.addText({x, 5, 16, 5}, QString::fromLatin1(p.label));
      detail.addField({x + 16, 5, 64, 5}, p.field);
      x += 86;
    }
  }
  if (!grouped) return;

  // The outer group follows the stock line and the inner one the group within it, so they must be
  // added in this order, the same as the sort order in openData.
  report::Group& line = addGroup(Materials::STKLINE);
  report::Band& lineBand = line.addHeader(8);
  lineBand.addText(
      {0, 2, 26, 5},
      form == Form::kClothingGrouped ? QStringLiteral("Line :") : QStringLiteral("Stock Line :"),
      report::boldFont());
  lineBand.addField({28, 2, 50, 5}, Materials::STKLINE, {}, report::boldFont());
  lineBand.addComputed(
      {80, 2, 197, 5},
      [this](const report::PrintContext& c) { return lineDesc(c.text(Materials::STKLINE)); },
      report::boldFont());
  // The key joins line and group, so it changes with the line even when the group code repeats:
  // group A of line L1 and group A of line L2 are different keys.
  report::Group& group = addGroup([](const report::PrintContext& c) {
    return QVariant(c.text(Materials::STKLINE) + u'\n' + c.text(Materials::STKGROUP));
  });
  report::Band& groupBand = group.addHeader(7);
  groupBand.addText({8, 1, 26, 5}, form == Form::kClothingGrouped
                                       ? QStringLiteral("Group :")
                                       : QStringLiteral("Stock Group :"));
  groupBand.addField({36, 1, 50, 5}, Materials::STKGROUP);
  groupBand.addComputed({88, 1, 189, 5}, [this](const report::PrintContext& c) {
    return groupDesc(c.text(Materials::STKLINE), c.text(Materials::STKGROUP));
  });
}

StockListLayout::~StockListLayout() = default;

// Runs before each render. The constructor's bands read what is left here in busName_, the two
// hashes and ItemsQu_.
void StockListLayout::openData() {
  conn_.setHideDeleted(true);
  conn_.connect();
  const auto company = data::readCompany(conn_, iCoyCode);
  // An unknown company leaves the name empty and the report still runs.
  busName_ = company ? company->busName : QString();
  const bool grouped = form_ == Form::kGrouped || form_ == Form::kClothingGrouped;
  // Cleared first, or a second render would keep descriptions of lines and groups that have since
  // been removed.
  lineDescs_.clear();
  groupDescs_.clear();
  // Only the grouped forms have bands that show descriptions, so the others skip both queries.
  if (grouped) {
    data::Query q(conn_);
    q.setSql({QStringLiteral("SELECT CNTRLCODE, STKDESC FROM StkLine WHERE COYCODE = :iCoyCode")});
    q.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
    q.open();
    for (q.first(); !q.eof(); q.next())
      lineDescs_.insert(q.asString(StkLine::CNTRLCODE), q.asString(StkLine::STKDESC));
    q.close();
    // The same query object is used again; iCoyCode was bound for the first statement and is not
    // bound again for this one.
    q.setSql({QStringLiteral("SELECT CNTRLCODE, STKGRP, GRPDESC FROM StckGrp"),
              QStringLiteral("WHERE COYCODE = :iCoyCode")});
    q.open();
    for (q.first(); !q.eof(); q.next())
      groupDescs_.insert(q.asString(StckGrp::CNTRLCODE) + u'\n' + q.asString(StckGrp::STKGRP),
                         q.asString(StckGrp::GRPDESC));
  }
  ItemsQu_.close();
  // The grouped order must match the group keys: a band starts when its key changes, so a line
  // whose items were scattered would get its band several times.
  ItemsQu_.setSql(
      {QStringLiteral("SELECT MATCODE, MATDESC, STKLINE, STKGROUP, NOITEMS, MATBUY, MATCOST,"),
       QStringLiteral("MATPRICE, AUTHOR, PUBLISHER, EDITION FROM MATERIALS"),
       QStringLiteral("WHERE COYCODE = :iCoyCode"),
       grouped                ? QStringLiteral("ORDER BY STKLINE, STKGROUP, MATCODE")
       : form_ == Form::kText ? QStringLiteral("ORDER BY STKLINE, MATCODE")
                              : QStringLiteral("ORDER BY MATCODE")});
  ItemsQu_.setInteger(QStringLiteral("iCoyCode"), iCoyCode);
  ItemsQu_.open();
}

// QHash::value gives an empty string for an unknown code and adds nothing to the hash.
QString StockListLayout::lineDesc(const QString& line) const { return lineDescs_.value(line); }

// Must build the key just as openData does. The line break keeps the parts distinct: line A with
// group 10 and line A1 with group 0 would otherwise both be A10.
QString StockListLayout::groupDesc(const QString& line, const QString& group) const {
  return groupDescs_.value(line + u'\n' + group);
}

}  // namespace stock
