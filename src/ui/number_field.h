#pragma once
// Number fields as every window shows and reads them. Money is shown with two decimals, thousands
// grouped and a leading minus ("0.00", "100.00", "-3,450.00"); common::readNumber reads that back,
// so an editable field may show it too. A typed number that does not read is refused by naming
// the field and saying why, and the field is given back, its text selected to be typed over.

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace ui {

// `v` as money is shown: "#,##0.00".
[[nodiscard]] QString moneyText(double v);

// The refusal of `typed` in the field captioned `caption`: `Amount: "1l50.00" is not a number.`;
// with `whole`, "... is not a whole number."
[[nodiscard]] QString notANumberText(const QString& caption, const QString& typed,
                                     bool whole = false);

// The number `field` holds (common::readNumber); an empty field reads as `empty` when given. When
// it does not read: the refusal (beep and message) naming the field by `caption` (fieldCaption
// of the field when empty), the focus back on the field with its text selected, and none.
[[nodiscard]] std::optional<double> readNumberField(QWidget* window, QLineEdit& field,
                                                    const QString& caption = QString(),
                                                    std::optional<double> empty = std::nullopt);

}  // namespace ui
