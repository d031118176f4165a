/*
 * Answers what the code group shows for an export format, and reads, checks and stores the account
 * codes of the two formats that have them. The look comes from codeGroupLook alone, and
 * codeFieldsShown derives from it, so the two agree. Reading and checking each build their own
 * IniFile through codesIni, so nothing is held between calls. The check tests first and stores
 * last, which is how a refusal leaves the ini file untouched.
 */
#include "tools/ExportCodes.h"

#include "common/folder_file.h"
#include "common/ini_file.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr QStringView kMyobCheque = u"MYOB Cheque Code";
constexpr QStringView kMyobBank = u"MYOB Bank Code";
constexpr QStringView kCodeKey = u"Code";
constexpr QStringView kTrevant = u"Trevant";
constexpr QStringView kReceipts = u"GST receipts";
constexpr QStringView kPayments = u"GST payments";

// The ini file as the data folder spells it, or under its own name when it is not there yet.
common::IniFile codesIni(const fs::path& dataFolder) {
  const QString name = kCodesIniName.toString();
  if (auto found = common::findFileCaseBlind(dataFolder, name)) return common::IniFile(*found);
  return common::IniFile(dataFolder / name.toStdString());
}

}  // namespace

// The format's value is the index, so kExportFormats must keep the enum's order: kMyob is 3 and
// finds the fourth entry. Reordering one without the other would return another format's entry.
const ExportFormatInfo& formatInfo(ExportFormat format) { return kExportFormats[size_t(format)]; }

CodeGroupLook codeGroupLook(ExportFormat format) {
  CodeGroupLook look;
  if (format == ExportFormat::kMyob) {
    look.shown = true;
    look.caption = QStringLiteral(" MYOB Account Codes ");
    look.firstLabel = QStringLiteral("Cheque account code.");
    look.secondLabel = QStringLiteral("Bank account code.");
  } else if (format == ExportFormat::kTrevant) {
    look.shown = true;
    look.caption = QStringLiteral(" Trevant Cash Manager ");
    look.firstLabel = QStringLiteral("General Ledger a/c for GST receipts.");
    look.secondLabel = QStringLiteral("General Ledger a/c for GST payments.");
    look.checkBox = true;
  }
  return look;
}

bool codeFieldsShown(ExportFormat format, bool balanceTicked) {
  const CodeGroupLook look = codeGroupLook(format);
  // MYOB has no check box, so its fields show whatever the tick says; for Trevant the tick
  // decides.
  return look.shown && (!look.checkBox || balanceTicked);
}

ExportCodeValues readExportCodes(const fs::path& dataFolder, ExportFormat format) {
  const common::IniFile ini = codesIni(dataFolder);
  if (format == ExportFormat::kMyob)
    return {ini.readString(kMyobCheque, kCodeKey), ini.readString(kMyobBank, kCodeKey)};
  if (format == ExportFormat::kTrevant)
    return {ini.readString(kTrevant, kReceipts), ini.readString(kTrevant, kPayments)};
  return {};
}

CodeCheck checkExportCodes(const fs::path& dataFolder, ExportFormat format, bool balanceTicked,
                           const ExportCodeValues& codes) {
  CodeCheck check;
  common::IniFile ini = codesIni(dataFolder);
  // Both values go through one writeAtOnce, and the && skips the second after a failed first. A
  // failure lands in writeError, not in refusal, so it does not stop the run.
  auto remember = [&](QStringView s1, QStringView k1, QStringView s2, QStringView k2) {
    if (!ini.writeAtOnce([&] {
          return ini.writeString(s1, k1, codes.first) && ini.writeString(s2, k2, codes.second);
        }))
      check.writeError = ini.lastError();
  };
  if (format == ExportFormat::kMyob) {
    if (codes.first.isEmpty()) {
      check.refusal = QStringLiteral("You must enter Cheque and Bank account codes.");
      return check;
    }
    remember(kMyobCheque, kCodeKey, kMyobBank, kCodeKey);
  } else if (format == ExportFormat::kTrevant) {
    // Looked for before the tick is tested, so a missing table refuses the run even when no codes
    // are needed.
    if (!common::findFileCaseBlind(dataFolder, QStringLiteral("CASHMAN.DBF"))) {
      check.refusal = QStringLiteral(
          "The required data file for Trevant 'CASHMAN.DBF' does not exist.  Please contact "
          "Tarvex Systems.");
      return check;
    }
    // Unticked, the codes are neither tested nor stored, so those remembered earlier stay.
    if (!balanceTicked) return check;
    if (codes.first.isEmpty()) {
      check.refusal = QStringLiteral("You must enter Receipts and Payments account codes.");
      return check;
    }
    remember(kTrevant, kReceipts, kTrevant, kPayments);
  }
  return check;
}

}  // namespace tools
