#include "data/foreign_table.h"

#include "data/error.h"
#include "data/field_value.h"
#include "dbf/table.h"

namespace data {

ForeignTable::ForeignTable(const std::filesystem::path& file, const std::vector<QString>& fields)
    : name_(QString::fromStdString(file.filename().string())) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw Error(name_, QStringLiteral("there is no such file"));
  auto opened = dbf::Table::open(file, {.readOnly = true, .withoutMemo = true});
  throwIfError(opened.status(), name_, QStringLiteral("it is not a table that can be read"));
  table_ = std::move(*opened);
  for (const QString& f : fields) {
    const int i = table_->schema().fieldIndex(f.toStdString());
    if (i < 0) throw Error(name_, QStringLiteral("it has no field %1").arg(f));
    fields_.push_back(size_t(i));
  }
}

ForeignTable::~ForeignTable() {
  if (table_) (void)table_->close();
}

uint32_t ForeignTable::count() const { return table_->recordCount(); }

bool ForeignTable::read(uint32_t recno, std::vector<QVariant>& values) {
  auto rec = table_->read(recno);
  throwIfError(rec.status(), name_, QStringLiteral("record %1 cannot be read").arg(recno));
  if (rec->deleted()) return false;
  values.resize(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    auto v = rec->value(fields_[i]);
    throwIfError(v.status(), name_, QStringLiteral("record %1 cannot be read").arg(recno));
    values[i] = detail::toVariant(*v, table_->schema().fields[fields_[i]]);
  }
  return true;
}

}  // namespace data
