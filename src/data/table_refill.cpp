/*
 * Replaces all rows of a table by writing a complete new file beside it and renaming that over the
 * old one. The constructor takes the exclusive hold and refuses tables with an index or memo file;
 * field() turns names into the indexes that Row::set takes. replaceRows copies the old header,
 * appends the rows the caller fills, syncs and swaps. It gives up the hold, so afterwards field()
 * finds nothing and a second replaceRows throws.
 */
#include "data/table_refill.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDate>
#include <cerrno>
#include <cstring>

#include "common/folder_file.h"
#include "data/error.h"
#include "data/field_value.h"
#include "dbf/dbf_format.h"
#include "dbf/file.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace data {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunkBytes = 1u << 20;
constexpr uint8_t kCdxFlag = 0x01, kMemoFlag = 0x02;

QString nameOf(const fs::path& p) { return QString::fromStdString(p.filename().string()); }

// Stores the low byte first whatever the host's byte order: 1000 (0x3E8) becomes E8 03 00 00.
void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Makes a rename inside the folder durable, since syncing a file does not cover its directory
// entry. The error is saved before close, which may change errno.
dbf::Status syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dbf::Status::FromErrno("cannot open " + folder.string(), errno);
  // Some file systems cannot sync a folder and say so with EINVAL.
  const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  if (err != 0) return dbf::Status::FromErrno("cannot sync " + folder.string(), err);
  return dbf::Status::OK();
}

// The copy beside the table while it is written: removed unless renamed into place.
class Beside {
 public:
  explicit Beside(fs::path path) : path_(std::move(path)) {}
  ~Beside() {
    file_.reset();
    if (!renamed_) {
      std::error_code ec;
      fs::remove(path_, ec);  // the failure being thrown says more
    }
  }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;

  dbf::Status create() {
    std::error_code ec;
    fs::remove(path_, ec);  // a dead run's: the table is held, so no live run owns it
    auto made = dbf::File::create(path_);
    if (!made.ok()) return made.status();
    file_ = std::move(*made);
    return dbf::Status::OK();
  }
  // Valid only between a successful create() and renameOver(); outside that span file_ is null.
  dbf::File& file() { return *file_; }
  dbf::Status renameOver(const fs::path& target) {
    file_.reset();
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec)
      return dbf::Status::IOError("cannot rename " + path_.string() + " over " + target.string() +
                                  ": " + ec.message());
    // Set only on success: path_ no longer names the copy, so the destructor must not remove it.
    renamed_ = true;
    return dbf::Status::OK();
  }

 private:
  fs::path path_;
  std::unique_ptr<dbf::File> file_;
  bool renamed_ = false;
};

}  // namespace

TableRefill::TableRefill(const fs::path& path) : path_(path) {
  const QString name = nameOf(path);
  auto opened = dbf::Table::open(path, {.readOnly = false, .exclusive = true});
  throwIfError(opened.status(), name, QStringLiteral("cannot be held alone"));
  table_ = std::move(*opened);
  path_ = table_->path();
  const fs::path folder = path_.parent_path();
  const QString stem = QString::fromStdString(path_.stem().string());
  // A constructor that throws never runs its own destructor, so the table is closed here first.
  const auto refuse = [&](const QString& why) {
    (void)table_->close();
    table_.reset();
    throw Error(name, why);
  };
  for (const char* ext : {".cdx", ".fpt", ".dbt"})
    if (const auto beside = common::findFileCaseBlind(folder, stem + QLatin1String(ext)))
      refuse(QStringLiteral("it has the file %1 beside it, which a new copy of the table would "
                            "leave out of date")
                 .arg(nameOf(*beside)));
  const dbf::TableSchema& s = table_->schema();
  if (s.tableFlags & kCdxFlag)
    refuse(QStringLiteral("its header names an index file, %1.cdx, which a new copy of the table "
                          "would leave out of date")
               .arg(stem));
  // Either sign is enough by itself, even when the loop above found no memo file.
  if ((s.tableFlags & kMemoFlag) || s.hasMemoFields())
    refuse(
        QStringLiteral("it has memo fields, whose file a new copy of the table would leave out "
                       "of date"));
}

TableRefill::~TableRefill() {
  // Only the open byte's lock and the descriptors go: nothing of the table was written.
  if (table_) (void)table_->close();
}

// Once the hold has ended, every name gives index -1, just like an unknown field.
TableRefill::FieldInfo TableRefill::field(QStringView name) const {
  FieldInfo out;
  if (!table_) return out;
  const dbf::TableSchema& s = table_->schema();
  out.index = s.fieldIndex(name.toString().toStdString());
  if (out.index < 0) return out;
  const dbf::FieldDef& f = s.fields[size_t(out.index)];
  out.type = f.type;
  out.width = int(f.length);
  out.decimals = int(f.decimals);
  return out;
}

TableRefill::Row::Row(const dbf::Table& table)
    : table_(table), builder_(std::make_unique<dbf::RecordBuilder>(table)) {}

TableRefill::Row::~Row() = default;

// An index of -1 from field() is refused here, before the cast to size_t could make it huge. The
// conversion and the builder can each refuse the value after that.
void TableRefill::Row::set(int field, const QVariant& value) {
  const dbf::TableSchema& s = table_.schema();
  if (field < 0 || size_t(field) >= s.fields.size())
    throw Error(QString::fromStdString(table_.name()), QStringLiteral("no such field"));
  const dbf::FieldDef& f = s.fields[size_t(field)];
  const QString object =
      QString::fromStdString(table_.name()) + QStringLiteral(", field ") + f.name.c_str();
  QString why;
  const std::optional<dbf::Value> v = detail::fromVariant(value, f, &why);
  if (!v) throw Error(object, why);
  throwIfError(builder_->set(size_t(field), *v), object);
}

void TableRefill::replaceRows(int count, const std::function<void(int, Row&)>& fill,
                              const std::function<void(int)>& progress) {
  if (!table_) throw Error(nameOf(path_), QStringLiteral("the table is no longer held"));
  std::unique_ptr<dbf::Table> table = std::move(table_);
  const QString name = nameOf(path_);
  const dbf::TableSchema& s = table->schema();
  // Returns only when the status is good. Otherwise it closes the table and throws, and unwinding
  // removes the copy.
  const auto fail = [&](const dbf::Status& st) {
    if (!st.ok()) {
      (void)table->close();
      throwIfError(st, name, QStringLiteral("cannot be refilled"));
    }
  };

  std::vector<uint8_t> header(s.headerLength);
  fail(table->file().readExact(0, header.data(), header.size()));
  // In 2025 the year byte below becomes 25 for a Visual FoxPro table and 125 for the others.
  const QDate today = QDate::currentDate();
  // The stamp in the table's own style, as the engine writes it: Visual FoxPro keeps the year
  // within the century, dBase III and its kin count from 1900.
  header[1] = uint8_t(s.isVfp() ? today.year() % 100 : today.year() - 1900);
  header[2] = uint8_t(today.month());
  header[3] = uint8_t(today.day());
  // The count goes in before any row exists, so the loop must write exactly that many: fill can
  // throw but cannot skip a row.
  putLe32(header.data() + 4, uint32_t(count));

  Beside beside(fs::path(path_.string() + ".new"));
  fail(beside.create());
  fail(beside.file().write(0, header.data(), header.size()));
  uint64_t at = header.size();
  std::vector<uint8_t> chunk;
  // A flush comes as soon as the chunk reaches kChunkBytes, so it overshoots by less than one
  // record. With 300-byte records that is after 3496 rows, at 1048800 bytes.
  chunk.reserve(kChunkBytes + s.recordLength);
  const auto flush = [&] {
    fail(beside.file().write(at, chunk.data(), chunk.size()));
    at += chunk.size();
    chunk.clear();
  };
  Row row(*table);
  for (int i = 0; i < count; ++i) {
    // One builder serves all rows; without this, a field that fill leaves unset would keep the
    // previous row's value.
    row.builder_->clear();
    try {
      fill(i, row);
    } catch (...) {
      (void)table->close();
      throw;
    }
    chunk.insert(chunk.end(), row.builder_->data(), row.builder_->data() + s.recordLength);
    if (chunk.size() >= kChunkBytes) flush();
    // Receives 1 up to count; the row reported may still be waiting in the chunk.
    if (progress) progress(i + 1);
  }
  // The marker follows the last row; with a count of 0 the file is just the header and this byte.
  chunk.push_back(dbf::kEofMarker);
  flush();
  // The data must reach the disk before the rename, or a crash could leave the table's name on an
  // incomplete file.
  fail(beside.file().sync());
  fail(beside.renameOver(path_));
  // The rename stands once the folder is synced; the table's old file goes with our hold.
  const dbf::Status synced = syncFolder(path_.parent_path());
  (void)table->close();
  // Unlike the failures before the rename, this one is thrown with the new rows already in place.
  throwIfError(synced, name, QStringLiteral("was refilled, but the folder could not be synced"));
}

}  // namespace data
