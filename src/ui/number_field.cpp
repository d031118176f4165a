#include "ui/number_field.h"

#include <QLineEdit>

#include "common/format.h"
#include "common/number_text.h"
#include "ui/messages.h"
#include "ui/text_entry.h"

namespace ui {

QString moneyText(double v) { return common::formatFloat(u"#,##0.00", v); }

QString notANumberText(const QString& caption, const QString& typed, bool whole) {
  if (typed.trimmed().isEmpty()) return QStringLiteral("%1: a number is needed.").arg(caption);
  return QStringLiteral("%1: \"%2\" is not a %3.")
      .arg(caption, typed.trimmed(),
           whole ? QStringLiteral("whole number") : QStringLiteral("number"));
}

std::optional<double> readNumberField(QWidget* window, QLineEdit& field, const QString& caption,
                                      std::optional<double> empty) {
  const QString typed = field.text();
  if (empty && typed.trimmed().isEmpty()) return empty;
  if (const auto v = common::readNumber(typed)) return v;
  refuse(window, notANumberText(caption.isEmpty() ? fieldCaption(field) : caption, typed));
  field.setFocus(Qt::OtherFocusReason);
  field.selectAll();
  return std::nullopt;
}

}  // namespace ui
