/*
 * Checks the rules for adding, editing and deleting suppliers against the CBSupp rows they leave
 * behind. Suppliers are either stored through the rules or written directly as existing rows, and
 * a refused call is followed by a look at the table as well as at its refusal. Company and code
 * together identify a supplier, which is why the same code turns up under several companies.
 */
#include "suppliers/SupplierRules.h"

#include <gtest/gtest.h>

#include "data/connection.h"
#include "support/data_folder.h"
#include "support/rows.h"

namespace suppliers {
namespace {

using testsupport::rows;

class SupplierRules : public ::testing::Test {
 protected:
  SupplierRules() { conn.connect(); }
  // Fills in only the code and the business name, the two fields whose absence is refused. GST
  // registration is left at its default, which the first test reads back as 1.
  static SupplierValues values(const char* code, const char* busName = "Hardware Co") {
    SupplierValues v;
    v.code = QString::fromLatin1(code);
    v.busName = QString::fromLatin1(busName);
    return v;
  }
  // The columns that identify a supplier, with its counter and name, one text per row. Comparing
  // the whole list also catches a row too many.
  static QStringList keys() {
    return rows("CBSupp", {"COYNO", "SUPPCODE", "SUPPCOY", "SUPTRNO", "BUSNAME"});
  }
  // Writes the row without going through the rules. The counter 7 and the name Old name differ
  // from what a newly stored supplier gets, so a reset counter or an unwanted overwrite can be
  // seen.
  void addSupplier(int coy, const char* code) {
    df.addRow("CBSupp", {{"COYNO", coy},
                         {"SUPPCODE", code},
                         {"SUPPCOY", supplierKey(coy, QString::fromLatin1(code))},
                         {"SUPTRNO", "7"},
                         {"BUSNAME", "Old name"}});
  }

  testsupport::DataFolder df;
  data::Connection conn;
};

TEST_F(SupplierRules, AddingStoresTheTrimmedCodeItsKeysAndANewCounter) {
  // The blanks around the code must be gone from both SUPPCODE and the key built from it, giving
  // 2-HARDCO.
  SupplierValues v = values(" HARDCO ");
  v.firstName = QStringLiteral("Mere");
  v.initial = QStringLiteral("T");
  v.lastName = QStringLiteral("Rata");
  v.notes = QStringLiteral("Trade account\r\nPays on the 20th");
  v.phyAddr = {QStringLiteral("1 Main Road"), QStringLiteral("Kelburn"),
               QStringLiteral("Wellington")};
  v.postAddr = {QStringLiteral("PO Box 5"), QString(), QStringLiteral("Wellington")};
  v.postCode = QStringLiteral("6011");
  v.phone = QStringLiteral("04 555 1234");
  v.mobile = QStringLiteral("021 555 123");
  v.fax = QStringLiteral("04 555 1235");
  v.email = QStringLiteral("sales@hardco.co.nz");
  EXPECT_EQ(storeSupplier(conn, 2, v, true), SupplierRefusal::kNone);
  // A second supplier under a two-digit company shows that the key takes the company number as it
  // is, 12-PLUMB, and that the cleared GST flag is stored as 0.
  SupplierValues unregistered = values("PLUMB", "Plumbing Supplies");
  unregistered.gstRegistered = false;
  EXPECT_EQ(storeSupplier(conn, 12, unregistered, true), SupplierRefusal::kNone);

  EXPECT_EQ(keys(), (QStringList{"2|HARDCO|2-HARDCO|0|Hardware Co",
                                 "12|PLUMB|12-PLUMB|0|Plumbing Supplies"}));
  EXPECT_EQ(rows("CBSupp", {"GSTREG", "CONFNAME", "CONINITIAL", "CONLNAME", "FULLNAME", "DESCR",
                            "PHY_ADDR1", "PHY_ADDR2", "PHY_ADDR3", "POST_ADDR1", "POST_ADDR2",
                            "POST_ADDR3", "POSTCODE", "PHONENO", "MOBNO", "FAXNO", "EMAIL"}),
            (QStringList{"1|Mere|T|Rata|Mere T Rata|Trade account\r\nPays on the 20th|1 Main Road|"
                         "Kelburn|Wellington|PO Box 5||Wellington|6011|04 555 1234|021 555 123|"
                         "04 555 1235|sales@hardco.co.nz",
                         "0||||||||||||||||"}));
}

// The full name is the three parts joined by single blanks, with a blank kept even for an empty
// part, so Mere and Rata without an initial have two between them. The field takes 75 characters:
// 25 + 1 + 10 + 1 leaves 38 of the 40 in the last name.
TEST_F(SupplierRules, FullNameKeepsEveryBlankAndFitsItsField) {
  struct Case {
    QString first, initial, last, full;
  } cases[] = {
      {"Mere", "T", "Rata", "Mere T Rata"},
      {"Mere", "", "Rata", "Mere  Rata"},
      {"", "", "", "  "},
      // 25 + 10 + 40 characters and two blanks are 77: a post of all three used to be refused.
      {QString(25, u'F'), QString(10, u'I'), QString(40, u'L'),
       QString(25, u'F') + u' ' + QString(10, u'I') + u' ' + QString(38, u'L')},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full.toStdString());
    // The running number gives each case a code of its own, so none is refused as a duplicate, and
    // it finds the row again below.
    SupplierValues v = values(QByteArray::number(++n).constData());
    v.firstName = c.first;
    v.initial = c.initial;
    v.lastName = c.last;
    ASSERT_EQ(storeSupplier(conn, 1, v, true), SupplierRefusal::kNone);
    const auto row = testsupport::findRow("CBSupp", "SUPPCODE", QString::number(n));
    ASSERT_TRUE(row);
    // Both sides are trimmed, so blanks at the ends are not compared, and the name made only of
    // blanks matches an empty one. The blanks between the parts still count.
    EXPECT_EQ(row->at("FULLNAME").toString().trimmed(), c.full.trimmed());
  }
}

// An edit finds the row by company and code and replaces the other values: the name changes while
// the counter stays 7, where adding would have stored 0.
TEST_F(SupplierRules, EditingKeepsTheCodeKeyCompanyAndCounter) {
  addSupplier(2, "HARDCO");
  SupplierValues v = values("HARDCO", "Hardware Company");
  v.gstRegistered = false;
  v.firstName = QStringLiteral("Mere");
  v.lastName = QStringLiteral("Rata");
  EXPECT_EQ(storeSupplier(conn, 2, v, false), SupplierRefusal::kNone);
  EXPECT_EQ(keys(), QStringList{"2|HARDCO|2-HARDCO|7|Hardware Company"});
  EXPECT_EQ(rows("CBSupp", {"GSTREG", "FULLNAME"}), QStringList{"0|Mere  Rata"});
}

TEST_F(SupplierRules, RefusalsWriteNothing) {
  addSupplier(2, "HARDCO");
  struct Case {
    const char* what;
    int coy;
    SupplierValues v;
    bool adding;
    SupplierRefusal refusal;
  } cases[] = {
      {"the same code", 2, values("HARDCO"), true, SupplierRefusal::kDuplicate},
      // The code typed was tested, the trimmed one stored: both got in.
      {"a trailing blank", 2, values("HARDCO "), true, SupplierRefusal::kDuplicate},
      {"a leading blank", 2, values(" HARDCO"), true, SupplierRefusal::kDuplicate},
      // An empty code used to be stored.
      {"no code", 2, values(""), true, SupplierRefusal::kNoCode},
      {"a code of blanks", 2, values("   "), true, SupplierRefusal::kNoCode},
      {"a name of blanks", 2, values("PLUMB", "   "), true, SupplierRefusal::kNoName},
      {"a name of blanks when editing", 2, values("HARDCO", ""), false, SupplierRefusal::kNoName},
      {"editing a code the company lacks", 3, values("HARDCO"), false, SupplierRefusal::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(storeSupplier(conn, c.coy, c.v, c.adding), c.refusal);
    // Runs after each case, so a refused call that still wrote something is reported under that
    // case. The values passed in carry other names than Old name, which makes an overwrite visible
    // too.
    EXPECT_EQ(keys(), QStringList{"2|HARDCO|2-HARDCO|7|Old name"});
  }
  // Case counts, and codes belong to their company.
  EXPECT_EQ(storeSupplier(conn, 2, values("hardco"), true), SupplierRefusal::kNone);
  // The same code is free in another company, because the duplicate test covers company and code
  // together.
  EXPECT_EQ(storeSupplier(conn, 3, values("HARDCO"), true), SupplierRefusal::kNone);
  // The lookup trims the code as storing does, so a code typed with blanks around it finds its
  // supplier.
  EXPECT_TRUE(supplierExists(conn, 2, QStringLiteral(" HARDCO ")));
  EXPECT_FALSE(supplierExists(conn, 4, QStringLiteral("HARDCO")));
  EXPECT_EQ(testsupport::rowCount("CBSupp"), 3);
}

// Any invoice row for the company and code blocks the delete, whatever has been paid on it. PAID
// is held by an invoice with 100 of 100 paid, and OTHERKEY by its company and code although the
// stored key reads 02-OTHERKEY.
TEST_F(SupplierRules, ASupplierWithInvoicesIsNeverDeleted) {
  addSupplier(2, "PAID");
  addSupplier(2, "OTHERKEY");
  addSupplier(2, "REFUNDS");
  addSupplier(3, "REFUNDS");
  // Fully paid still holds the supplier.
  df.addRow("Creditors", {{"COYCODE", "2"},
                          {"SUPPCODE", "PAID"},
                          {"SUPPCOY", "2-PAID"},
                          {"INVOICENO", "A1"},
                          {"AMOUNT", 100.0},
                          {"AMTPAID", 100.0}});
  // A key spelt otherwise by another program; company and code still name the supplier.
  df.addRow("Creditors", {{"COYCODE", "2"}, {"SUPPCODE", "OTHERKEY"}, {"SUPPCOY", "02-OTHERKEY"}});
  // Journal and note rows that carry the supplier's key do not hold it; only rows in Creditors do,
  // so REFUNDS can still be deleted.
  df.addRow("Tranjou", {{"COYCODE", "2"}, {"PAYEE", "S"}, {"SUPPCOY", "2-REFUNDS"}});
  df.addRow("CBNotes", {{"COYCODE", "2"}, {"SUPPCODE", "REFUNDS"}, {"SUPPCOY", "2-REFUNDS"}});
  // Another company's invoice for the same code does not hold this one.
  df.addRow("Creditors", {{"COYCODE", "3"}, {"SUPPCODE", "REFUNDS"}, {"SUPPCOY", "3-REFUNDS"}});

  EXPECT_EQ(deleteSupplier(conn, 2, QStringLiteral("PAID")), SupplierRefusal::kHasInvoices);
  EXPECT_EQ(deleteSupplier(conn, 2, QStringLiteral("OTHERKEY")), SupplierRefusal::kHasInvoices);
  EXPECT_EQ(deleteSupplier(conn, 2, QStringLiteral("NOPE")), SupplierRefusal::kNotFound);
  EXPECT_EQ(keys().size(), 4);
  EXPECT_EQ(deleteSupplier(conn, 2, QStringLiteral("REFUNDS")), SupplierRefusal::kNone);
  // Company 3 keeps its own REFUNDS, so the delete must match the company as well as the code.
  EXPECT_EQ(rows("CBSupp", {"SUPPCOY"}), (QStringList{"2-PAID", "2-OTHERKEY", "3-REFUNDS"}));
}

}  // namespace
}  // namespace suppliers
