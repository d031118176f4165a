/*
 * Makes the data folder the window benchmarks read and returns its path, making it again only when
 * no finished copy with the same sizes is found. A new folder starts as the template folder under
 * a working name; the load functions then replace its tables one by one through Loader, and the
 * folder is renamed and marked complete last. Random values come from generators with fixed seeds,
 * so two folders made on the same day with the same sizes get the same rows. The bank link,
 * account number and ledger code helpers are shared by the loaders, which keeps the keys of
 * different tables in step. A failed step ends the program through die().
 */
#include "bench_folder.h"

#include <QDate>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "data/error.h"
#include "data/schema/schema.h"
#include "data/template_folder.h"
#include "dbf/cdx_index.h"
#include "dbf/find_file.h"
#include "dbf/record.h"
#include "dbf/table.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench folder: %s\n", what.c_str());
  std::abort();
}

void check(const dbf::Status& st, const char* what) {
  if (!st.ok()) die(std::string(what) + ": " + st.toString());
}

// One table rewritten from nothing: created exclusive, filled in one batch, tags built by sorting
// at the end. Fields are named once and set by number afterwards.
class Loader {
 public:
  // The name is kept as a bare pointer, so it must outlive the loader; the callers pass string
  // literals. The batch is opened here and stays open until finish().
  Loader(const fs::path& folder, const char* name) : name_(name) {
    schema_ = data::schema::findTable(name);
    if (!schema_) die(std::string("no schema ") + name);
    // The template folder may already hold this table, perhaps in another letter case, so both
    // files are looked up case-blind and removed before the exclusive create. A file that isn't
    // found is skipped.
    for (const char* ext : {".dbf", ".cdx"})
      if (auto p = dbf::findFileCaseBlind(folder, std::string(name) + ext); p.ok()) fs::remove(*p);
    auto made = dbf::Table::create(folder / (std::string(name) + ".dbf"), data::dbfFields(*schema_),
                                   {.exclusive = true});
    check(made.status(), name);
    table_ = std::move(*made);
    check(table_->beginBatch(), name);
    row_.emplace(*table_);
  }

  // Dies on an unknown name, so a misspelt field stops the run instead of leaving a column empty.
  // Loops over many rows call this once per field and keep the number.
  size_t field(const char* f) const {
    const int i = table_->schema().fieldIndex(f);
    if (i < 0) die(std::string(name_) + " has no field " + f);
    return size_t(i);
  }
  void set(size_t f, dbf::Value v) { check(row_->set(f, v), name_); }
  // Looks the name up again on each call, which is fine for the small tables; the journal and bank
  // loops use the numbered form.
  void set(const char* f, dbf::Value v) { set(field(f), std::move(v)); }
  // One builder serves all rows of the table, so it is cleared after each append to start the next
  // row afresh.
  void append() {
    check(table_->append(*row_).status(), name_);
    row_->clear();
  }

  // Must be called once after the last append, since nothing else ends the batch, builds the tags
  // or closes the table. The tags come last so that they are built over all rows at once; a schema
  // without tags gets no index.
  void finish() {
    check(table_->endBatch(), name_);
    std::vector<std::string> tags(schema_->tags.begin(), schema_->tags.end());
    if (!tags.empty()) check(dbf::attachCdx(*table_, tags).status(), name_);
    check(table_->close(), name_);
  }

 private:
  const char* name_;
  const data::schema::TableSchema* schema_ = nullptr;
  std::unique_ptr<dbf::Table> table_;
  // Optional because the builder needs the open table, which exists only partway through the
  // constructor.
  std::optional<dbf::RecordBuilder> row_;
};

dbf::Value text(std::string s) { return dbf::Value(std::move(s)); }
dbf::Value num(int64_t n) { return dbf::Value(n); }
// Amounts are counted in whole cents and turned into a decimal figure only here: 1234567 becomes
// 12345.67.
dbf::Value money(int64_t cents) { return dbf::Value(double(cents) / 100.0); }
// Takes a Julian day number, the same count that benchFolder() gets from QDate.
dbf::Value day(int32_t jd) { return dbf::Value(dbf::Date{jd}); }

// Company 1's account 0 gets the fixed link the benchmarks search for; the others are built in the
// same layout and width. Company 2, account 1 gives 2-BNZ-020203-7600021-01, which is 23
// characters and fits the buffer.
std::string bankLink(int coy, int account) {
  if (coy == 1 && account == 0) return kChequeLink;
  char b[32];
  std::snprintf(b, sizeof b, "%d-BNZ-0%d0203-76%05d-0%d", coy, coy, coy * 10 + account, account);
  return b;
}

// The account number within the link (after the company and the bank code).
std::string accountNo(int coy, int account) {
  // Skips the company digits and the five characters of "-BNZ-", so the cheque link gives
  // 010203-1234567-00. A bank code of another length would need another offset.
  return bankLink(coy, account).substr(std::to_string(coy).size() + 5);
}

// The company-level key of a ledger account ("0-" and its code).
std::string fullCode(const std::string& code) {
  std::string s = "0-";
  s += code;
  return s;
}

// Accounts 0 to 19 become INC01 to INC20 and 20 to 39 become EXP01 to EXP20. The loaders rely on
// the same split at 20 when they choose a type or a description.
std::string accountCode(int a) {
  char b[16];
  std::snprintf(b, sizeof b, "%s%02d", a < 20 ? "INC" : "EXP", a % 20 + 1);
  return b;
}

constexpr int kCompanies = 3;
constexpr int kAccounts = 40;     // ledger accounts per company
constexpr int kBankAccounts = 3;  // per company
constexpr int kSpanDays = 3 * 365;

// Must keep 20 entries, as the loaders index it with numbers from 0 to 19. The picker benchmarks
// search REASON for "f" and "fuel 1", so changing Fuel or Freight changes how many rows they find.
const char* const kWords[] = {"Fuel",     "Stationery", "Rent",      "Wages",   "Materials",
                              "Power",    "Telephone",  "Insurance", "Repairs", "Freight",
                              "Sales",    "Consulting", "Interest",  "Travel",  "Advertising",
                              "Software", "Cleaning",   "Rates",     "Water",   "Catering"};

void loadCompanies(const fs::path& dir) {
  Loader c(dir, "CBCntrl");
  // Indexed by company number less one, so it needs a name for each of kCompanies.
  const char* names[] = {"Bench Traders Ltd", "Second Company Ltd", "Third Company Ltd"};
  for (int coy = 1; coy <= kCompanies; ++coy) {
    c.set("COYCODE", num(coy));
    c.set("BUSNAME", text(names[coy - 1]));
    c.set("COYDESC", text("Benchmark company"));
    c.set("GSTENABLED", num(coy == 1 ? 1 : 0));
    c.set("GSTPERCENT", dbf::Value(15.0));
    c.set("GSTNUMBER", text("12-345-678"));
    c.set("GSTPERIOD", num(2));
    c.set("GSTTYPE", text("P"));
    c.append();
  }
  c.finish();
  Loader b(dir, "CBCoy");
  for (int coy = 1; coy <= kCompanies; ++coy) {
    b.set("BUSCODE", text("HEAD"));
    b.set("COYCODE", num(coy));
    b.set("BUSNAME", text(names[coy - 1]));
    b.append();
  }
  b.finish();
}

// Gives each company the same 40 account codes, so a code identifies an account only together with
// its company.
void loadLedger(const fs::path& dir) {
  Loader l(dir, "CBAccDet");
  for (int coy = 1; coy <= kCompanies; ++coy)
    for (int a = 0; a < kAccounts; ++a) {
      const std::string code = accountCode(a);
      // The company is text in this table, while CBCntrl and CBBnkTr take it as a number.
      l.set("COYCODE", text(std::to_string(coy)));
      l.set("TYPECODE", text(a < 20 ? "INC" : "EXP"));
      l.set("ACCTCODE", text(code));
      l.set("LINKCODE", text("0"));
      l.set("FULLCODE", text(fullCode(code)));
      l.set("DESCR", text(std::string(kWords[a % 20]) + (a < 20 ? " income" : " expenses")));
      l.set("COYACCT", num(1));
      l.set("INCLPL", num(1));
      l.set("ACTACTIVE", num(1));
      l.set("GSTAPPLIES", num(1));
      l.set("ACTRANNO", num(1));
      l.append();
    }
  l.finish();
  Loader b(dir, "CBBnkAct");
  for (int coy = 1; coy <= kCompanies; ++coy)
    for (int a = 0; a < kBankAccounts; ++a) {
      b.set("COYCODE", text(std::to_string(coy)));
      b.set("BANKCODE", text("BNZ"));
      // The link is the company, the bank code and the account number, as the windows make it.
      b.set("ACCTNO", text(accountNo(coy, a)));
      b.set("BANKLINK", text(bankLink(coy, a)));
      b.set("DESC", text(a == 0 ? "Cheque account" : "Savings account"));
      b.set("ALLOWOD", num(a == 0 ? 1 : 0));
      b.set("ODAMOUNT", money(500000));
      // A set figure, 10.00 higher for each further account, and not a sum of the CBBnkTr rows.
      b.set("CURRBAL", money(1234567 + a * 1000));
      b.set("LINKCODE", text("0"));
      b.append();
    }
  b.finish();
}

void loadJournal(const fs::path& dir, uint32_t lines, int32_t today) {
  Loader j(dir, "CBActTr");
  // Looked up once before the loop, because the name lookup would otherwise be repeated for some
  // twenty fields on up to a million lines.
  const size_t acct = j.field("ACCTCODE"), full = j.field("FULLCODE"), srch = j.field("SRCHCODE"),
               ref = j.field("REF"), gstType = j.field("GSTTYPE"), lineNo = j.field("LINENO"),
               link = j.field("LINKCODE"), bank = j.field("BANKACCT"),
               bnkTrn = j.field("BNKTRNLNK"), coyCode = j.field("COYCODE"),
               period = j.field("PERIODNO"), desc = j.field("DESC"), amount = j.field("AMOUNT"),
               gst = j.field("GSTAMT"), gstCalc = j.field("GSTCALC"), tranNum = j.field("TRANNUM"),
               date = j.field("TRANDATE"), hasBank = j.field("HASBNKACCT"),
               type = j.field("TRANTYPE"), reason = j.field("REASON"), hasGst = j.field("HASGST");
  // The draws must keep their order: one more or one fewer inside the loop changes the values of
  // all that follow.
  std::mt19937 rng(21);
  const int32_t first = today - kSpanDays;
  for (uint32_t i = 0; i < lines; ++i) {
    const int coy = 1 + int(i % kCompanies);
    const int a = int(rng() % kAccounts);
    const std::string code = accountCode(a);
    const int64_t cents = 100 + int64_t(rng() % 500000);
    const bool withGst = rng() % 5 != 0;
    // Two lines in a row share a number: i = 4 and i = 5 both get 3, with LINENO 1 and 2.
    const uint32_t tran = i / 2 + 1;
    j.set(acct, text(code));
    j.set(full, text(fullCode(code)));
    j.set(srch, text(std::to_string(coy) + "-" + std::to_string(tran)));
    j.set(ref, text(std::to_string(tran).insert(0, 1, 'R')));
    j.set(gstType, text(a < 20 ? "I" : "E"));
    j.set(lineNo, num(int64_t(i % 2 + 1)));
    j.set(link, text("0"));
    j.set(bank, text(accountNo(coy, int(rng() % kBankAccounts))));
    j.set(bnkTrn, text(std::to_string(coy) + "-B" + std::to_string(tran)));
    j.set(coyCode, text(std::to_string(coy)));
    j.set(period, num(int64_t(i % 12 + 1)));
    j.set(desc, text(std::string(kWords[a % 20]) + " for job " + std::to_string(rng() % 9000)));
    j.set(amount, money(cents));
    // The amount includes 15 % GST, so the tax in it is 15/115, or 3/23: 11500 cents hold 1500.
    // Integer division drops any part of a cent.
    j.set(gst, money(withGst ? cents * 3 / 23 : 0));
    j.set(gstCalc, num(withGst ? 1 : 0));
    j.set(tranNum, num(tran));
    // Spreads the lines evenly in record order: of 100,000 lines, number 50,000 falls 547 days
    // after the first, and the last falls on the day before today. The product is taken in 64 bits
    // because it would pass 32 bits beyond about 3.9 million lines.
    j.set(date, day(first + int32_t(uint64_t(i) * kSpanDays / lines)));
    j.set(hasBank, num(1));
    j.set(type, text(a < 20 ? "I" : "E"));
    j.set(reason, text(a < 20 ? "DEP" : "CHQ"));
    j.set(hasGst, num(withGst ? 1 : 0));
    j.append();
  }
  j.finish();
}

void loadBank(const fs::path& dir, uint32_t rows, int32_t today) {
  Loader b(dir, "CBBnkTr");
  const size_t coyCode = b.field("COYCODE"), bankCode = b.field("BANKCODE"),
               bankAcct = b.field("BANKACCT"), link = b.field("LINKCODE"),
               fullLink = b.field("FULLLINK"), fullCodeF = b.field("FULLCODE"),
               bankLinkF = b.field("BANKLINK"), source = b.field("SOURCE"),
               reason = b.field("REASON"), purpose = b.field("PURPOSE"), amount = b.field("AMOUNT"),
               confirmed = b.field("CONFIRMED"), date = b.field("TRANDATE"),
               tranNum = b.field("TRANNUM"), type = b.field("TRANTYPE"), ref = b.field("TRANREF"),
               bnkTrn = b.field("BNKTRNLNK");
  std::mt19937 rng(22);
  const int32_t first = today - kSpanDays;
  // The next transaction number of each account, three slots per company, all starting at 1.
  std::vector<int64_t> next(kCompanies * kBankAccounts, 1);
  for (uint32_t i = 0; i < rows; ++i) {
    // Three in five on company 1's cheque account; the rest spread over every other account.
    int coy = 1, account = 0;
    if (i % 5 >= 3) {
      // Draws 1 to 8, leaving out 0, which would be the busy account itself. For example, 5 gives
      // company 2, account 2.
      const int k = 1 + int(rng() % (kCompanies * kBankAccounts - 1));
      coy = 1 + k / kBankAccounts;
      account = k % kBankAccounts;
    }
    // Numbers run without gaps within an account, so the link followed by this number is different
    // for every row.
    const int64_t n = next[size_t((coy - 1) * kBankAccounts + account)]++;
    const std::string l = bankLink(coy, account);
    const int w = int(rng() % 20);
    const bool deposit = w >= 10;
    b.set(coyCode, num(coy));
    b.set(bankCode, text("BNZ"));
    b.set(bankAcct, text(accountNo(coy, account)));
    b.set(link, text("0"));
    b.set(fullLink, text(l + "-" + std::to_string(n)));
    // The first ten words are cheques on EXP01 to EXP10 and the last ten deposits on INC01 to
    // INC10: w = 4 gives EXP05, w = 12 gives INC03.
    b.set(fullCodeF, text(fullCode(accountCode(deposit ? w - 10 : 20 + w))));
    b.set(bankLinkF, text(l));
    b.set(source, text(deposit ? "Deposit" : "Cheque"));
    b.set(reason, text(std::string(kWords[w]) + " " + std::to_string(rng() % 100000)));
    b.set(purpose, text(deposit ? "Income" : "Expense"));
    b.set(amount, money(100 + int64_t(rng() % 900000)));
    b.set(confirmed, num(1));
    b.set(date, day(first + int32_t(uint64_t(i) * kSpanDays / rows)));
    b.set(tranNum, num(n));
    b.set(type, text(deposit ? "DEP" : "CHQ"));
    b.set(ref, text(std::to_string(coy) + "/" + std::to_string(n)));
    b.set(bnkTrn, text(std::to_string(coy) + "-B" + std::to_string(n)));
    b.append();
  }
  b.finish();
}

// Receipts, debtors, creditors and write-offs: a few hundred per company, dated over the span.
void loadClientsAndSuppliers(const fs::path& dir, int32_t today) {
  // One generator feeds all four tables, so a changed draw in one of them also moves the values of
  // the others.
  std::mt19937 rng(23);
  constexpr int kRows = 300;
  // Steps of 3 or 4 days: row 100 of 300 falls 365 days into the span. Each company gets the same
  // dates.
  auto when = [&](int i) { return day(today - kSpanDays + i * kSpanDays / kRows); };
  Loader r(dir, "Tranjou"), d(dir, "Debtors"), c(dir, "Creditors"), w(dir, "Writeoff");
  for (int coy = 1; coy <= kCompanies; ++coy)
    for (int i = 0; i < kRows; ++i) {
      const std::string co = std::to_string(coy);
      r.set("COYCODE", text(co));
      r.set("PAYEE", text("C"));
      r.set("PAY_DATE", when(i));
      r.set("AMOUNT", money(100 + int64_t(rng() % 100000)));
      r.append();
      d.set("COYCODE", text(co));
      d.set("INVOICENO", num(i + 1));
      d.set("ENTRYDATE", when(i));
      d.set("AMOUNT", money(100 + int64_t(rng() % 100000)));
      // At most 0.99 is paid while the amount is at least 1.00, so every debtor row keeps
      // something owing. The creditor rows work the same way.
      d.set("AMTPAID", money(int64_t(rng() % 100)));
      d.append();
      c.set("COYCODE", text(co));
      c.set("INVOICENO", text(std::to_string(i + 1)));
      c.set("ENTRYDATE", when(i));
      c.set("AMOUNT", money(100 + int64_t(rng() % 100000)));
      c.set("AMTPAID", money(int64_t(rng() % 100)));
      c.append();
      // Every tenth row gives a write-off, 30 for each company.
      if (i % 10 == 0) {
        w.set("COYCODE", text(co));
        w.set("ENT_DATE", when(i));
        w.set("AMOUNT", money(100 + int64_t(rng() % 1000)));
        w.append();
      }
    }
  for (Loader* l : {&r, &d, &c, &w}) l->finish();
}

}  // namespace

fs::path benchFolder(uint32_t journalLines, uint32_t bankRows) {
  const char* cache = std::getenv("FW_BENCH_CACHE");
  const fs::path root = cache && *cache ? fs::path(cache) : fs::temp_directory_path();
  // A cached folder is recognised by this name alone. After a change to the loaders, the old data
  // is used until the name changes or the folder is deleted.
  const fs::path dir = root / ("fieldwise_bench_" + std::to_string(journalLines) + "_" +
                               std::to_string(bankRows) + "_v2");
  std::error_code ec;
  // A lookup error counts as not found and leads to a new folder. A reused one keeps the dates of
  // the day it was made.
  if (fs::exists(dir / ".bench-complete", ec)) return dir;
  // Anything an interrupted run left under either name is removed first. The final rename also
  // needs the target gone, because it can't replace a folder with files in it.
  const fs::path work = dir.string() + ".making";
  fs::remove_all(work, ec);
  fs::remove_all(dir, ec);
  std::fprintf(stderr, "bench folder: making %s ...\n", dir.c_str());
  try {
    data::createTemplateFolder(work);
  } catch (const data::Error& e) {
    die(e.what());
  }
  // Read once, so that all tables cover the same span even if midnight passes while they are
  // written.
  const int32_t today = int32_t(QDate::currentDate().toJulianDay());
  loadCompanies(work);
  loadLedger(work);
  loadJournal(work, journalLines, today);
  loadBank(work, bankRows, today);
  loadClientsAndSuppliers(work, today);
  fs::rename(work, dir, ec);
  if (ec) die("cannot rename " + work.string() + ": " + ec.message());
  // Only the existence of this empty file counts. It is written after the rename, so a run stopped
  // before this point leaves a folder that the next call makes again.
  std::FILE* f = std::fopen((dir / ".bench-complete").c_str(), "w");
  if (!f) die("cannot mark " + dir.string() + " complete");
  std::fclose(f);
  return dir;
}

}  // namespace bench
