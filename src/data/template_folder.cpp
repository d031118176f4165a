/*
 * Turns the schemas into Visual FoxPro files on disk, either one table or a whole starting folder.
 * Both ways meet in makeTable, which refuses a taken name, creates the file, attaches its index
 * and hands the table back open, so a caller can still add rows before closing it. A failure to
 * create, write or close is thrown as Error and ends the work there; nothing here removes files
 * already made.
 */
#include "data/template_folder.h"

#include <QFile>
#include <memory>
#include <system_error>

#include "common/cp1252.h"
#include "common/whole_file.h"
#include "data/error.h"
#include "data/tables/CBCntrl.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace data {

namespace {

namespace CBCntrl = tables::CBCntrl;

QString pathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Looks at the folder's own entries, not inside subfolders, and compares extensions in lower case,
// so STOCK.DBF counts as well as stock.dbf.
bool holdsTables(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    // The cast matters: std::tolower is undefined for negative values, which a char above 0x7F may
    // be.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dbf") return true;
  }
  // When the folder cannot be opened the loop runs zero times; without this test such a folder
  // would pass for one without tables.
  if (ec) throw Error(pathText(folder), QString::fromStdString("cannot list: " + ec.message()));
  return false;
}

std::unique_ptr<dbf::Table> makeTable(const std::filesystem::path& folder,
                                      const schema::TableSchema& s) {
  const QString name = QString::fromLatin1(s.name);
  const std::filesystem::path path = folder / (std::string(s.name) + ".dbf");
  // The search ignores case because a case-sensitive file system could otherwise hold stock.dbf
  // beside STOCK.dbf as two tables.
  if (auto existing = dbf::findFileCaseBlind(folder, path.filename().string()); existing.ok())
    throw Error(name, QStringLiteral("a table of that name exists in %1").arg(pathText(folder)));
  auto made = dbf::Table::create(path, dbfFields(s), {.exclusive = true});
  throwIfError(made.status(), name, QStringLiteral("cannot create the table"));
  std::vector<std::string> tags(s.tags.begin(), s.tags.end());
  if (!tags.empty()) {
    auto index = dbf::attachCdx(**made, tags);
    throwIfError(index.status(), name, QStringLiteral("cannot create the index"));
  }
  return std::move(*made);
}

void addTemplateCompany(dbf::Table& table) {
  dbf::RecordBuilder row(table);
  throwIfError(row.set(CBCntrl::COYCODE.view(), dbf::Value(int64_t{1})), CBCntrl::kTable);
  throwIfError(row.set(CBCntrl::BUSNAME.view(), dbf::Value(std::string(kTemplateBusinessName))),
               CBCntrl::kTable);
  throwIfError(table.append(row).status(), CBCntrl::kTable,
               QStringLiteral("cannot add the template company"));
}

void writeLicence(const std::filesystem::path& folder) {
  QString text = licenceText();
  // licenceText() ends its lines with a bare LF, so each gets exactly one CR; a CR already in the
  // text would be doubled.
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // An empty string means success; anything else is the reason for the failure.
  const QString why = common::writeWholeFile(folder / "License.txt", common::toCp1252(text));
  if (!why.isEmpty()) throw Error(pathText(folder / "License.txt"), why);
}

}  // namespace

// Gives one entry per schema field, in schema order. An N field of width 10 with 2 decimals gets
// length 10 and decimals 2; types of fixed width keep the default length.
std::vector<dbf::FieldSpec> dbfFields(const schema::TableSchema& table) {
  std::vector<dbf::FieldSpec> out;
  out.reserve(table.fields.size());
  for (const schema::FieldSpec& f : table.fields) {
    dbf::FieldSpec fieldSpec;
    fieldSpec.name = f.name;
    fieldSpec.type = f.type;
    switch (f.type) {
      case 'C':
        fieldSpec.length = uint32_t(f.width);
        break;
      case 'N':
        fieldSpec.length = uint32_t(f.width);
        fieldSpec.decimals = uint32_t(f.decimals);
        break;
      case 'B':  // width fixed at 8; the decimals only say how it is shown
        fieldSpec.decimals = uint32_t(f.decimals);
        break;
      default:  // I, D, L, M, T: fixed widths the engine fills in
        break;
    }
    out.push_back(std::move(fieldSpec));
  }
  return out;
}

void createTable(const std::filesystem::path& folder, const QString& schemaName) {
  const schema::TableSchema* s = schema::findTable(schemaName.toStdString());
  if (!s) throw Error(schemaName, QStringLiteral("no such table in the schemas"));
  auto table = makeTable(folder, *s);
  // Closed explicitly so that a failing close reaches the caller as an Error.
  throwIfError(table->close(), schemaName);
}

bool createTableIfMissing(const std::filesystem::path& folder, const QString& schemaName) {
  const std::string file = schemaName.toStdString() + ".dbf";
  if (dbf::findFileCaseBlind(folder, file).ok()) return false;
  try {
    createTable(folder, schemaName);
  } catch (const Error&) {
    // Another workstation made it a moment ago.
    if (dbf::findFileCaseBlind(folder, file).ok()) return false;
    // Still no such file, so a race does not explain the failure and the first error goes on to
    // the caller.
    throw;
  }
  return true;
}

void createTemplateFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // exists() comes first because holdsTables throws for a folder it cannot list, and a missing
  // folder is a normal case here.
  if (std::filesystem::exists(folder, ec) && holdsTables(folder))
    throw Error(pathText(folder),
                QStringLiteral("already holds a data folder; it is not overwritten"));
  std::filesystem::create_directories(folder, ec);
  if (ec) throw Error(pathText(folder), QString::fromStdString("cannot create: " + ec.message()));
  for (const schema::TableSchema* s : schema::allTables()) {
    if (s->optional) continue;
    auto table = makeTable(folder, *s);
    if (std::string_view(s->name) == CBCntrl::kTable.view()) addTemplateCompany(*table);
    throwIfError(table->close(), QString::fromLatin1(s->name));
  }
  // Written last, so a run that failed on a table leaves no new License.txt.
  writeLicence(folder);
}

QString licenceText() {
  return QStringLiteral(
      "Fieldwise - terms of use\n"
      "\n"
      "1. You may install and use this program to keep the accounts of your own business.\n"
      "\n"
      "2. The program is provided \"as is\", without warranty of any kind, express or implied,\n"
      "   including fitness for a particular purpose. You use it at your own risk.\n"
      "\n"
      "3. You are responsible for the figures you enter, for the returns you file from them, and\n"
      "   for checking them against your records.\n"
      "\n"
      "4. Keep regular backups of your data folder on separate media. Neither the authors nor\n"
      "   the suppliers of this program are liable for lost data or for any loss that follows\n"
      "   from using it.\n");
}

}  // namespace data
