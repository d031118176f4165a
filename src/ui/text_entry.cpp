#include "ui/text_entry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/cp1252.h"
#include "ui/date_picker.h"
#include "ui/guard.h"
#include "ui/masked_edit.h"
#include "ui/messages.h"

namespace ui {
namespace {

constexpr char kCaption[] = "fwFieldCaption";
constexpr char kAnyText[] = "fwTakesAnyText";
constexpr char kEntered[] = "fwTextEntry";
constexpr char kClicked[] = "fwEnteredByClick";

// The characters of `text` the tables cannot hold, each once, in the order met; a surrogate pair
// counts as one.
QStringList unstorable(QStringView text) {
  QStringList out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype n = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
    const QString c = text.mid(i, n).toString();
    if (!common::fitsCp1252(c) && !out.contains(c)) out << c;
    i += n - 1;
  }
  return out;
}

// The letter without marks that stands for `c` (its compatibility decomposition less the marks),
// empty when there is none that fits the code page.
QString plainLetter(const QString& c) {
  QString plain;
  for (QChar p : c.normalized(QString::NormalizationForm_KD))
    if (!p.isMark()) plain += p;
  return common::fitsCp1252(plain) ? plain : QString();
}

// "ō", "ō and ā", "ō, ā and ē".
QString listed(const QStringList& items) {
  if (items.size() < 2) return items.value(0);
  return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) +
         QStringLiteral(" and ") + items.back();
}

QString cleanCaption(QString text) {
  text.remove(u'&');
  text = text.trimmed();
  while (text.endsWith(u':') || text.endsWith(u'*')) text = text.chopped(1).trimmed();
  return text;
}

// The label nearest `field` among its siblings: on its line and to its left, else just above it.
const QLabel* nearestLabel(const QWidget& field) {
  const QWidget* parent = field.parentWidget();
  if (!parent) return nullptr;
  const QRect f = field.geometry();
  const QLabel* left = nullptr;
  const QLabel* above = nullptr;
  for (const QLabel* l : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (cleanCaption(l->text()).isEmpty()) continue;
    const QRect r = l->geometry();
    const int middle = r.center().y();
    if (middle >= f.top() && middle <= f.bottom() && r.left() < f.left() &&
        r.right() <= f.left() + 4) {
      if (!left || r.right() > left->geometry().right()) left = l;
    } else if (r.bottom() <= f.top() + 2 && f.top() - r.bottom() < 24 && r.left() < f.right() &&
               r.right() > f.left()) {
      if (!above || r.bottom() > above->geometry().bottom()) above = l;
    }
  }
  return left ? left : above;
}

// The text field just above `field`, starting where it starts: the line before it in a block.
const QWidget* fieldAbove(const QWidget& field) {
  const QWidget* parent = field.parentWidget();
  if (!parent) return nullptr;
  const QRect f = field.geometry();
  for (const QLineEdit* e :
       parent->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QRect r = e->geometry();
    if (e != &field && std::abs(r.left() - f.left()) <= 4 && r.bottom() < f.top() &&
        f.top() - r.bottom() <= 12)
      return e;
  }
  return nullptr;
}

// (1): a click that gives a field the focus selects its text while the window's text is there.
class ClickSelects : public QObject {
 public:
  explicit ClickSelects(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (!line) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        line->setProperty(kClicked,
                          static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
                              !line->isModified());
        return false;
      case QEvent::MouseButtonPress:
        // The press that brought the focus would put the cursor where it landed, after the zero.
        if (!line->property(kClicked).toBool()) return false;
        line->setProperty(kClicked, false);
        line->selectAll();
        return true;
      case QEvent::FocusOut:
        line->setProperty(kClicked, false);
        return false;
      default:
        return false;
    }
  }
};

// (2) on a line edit: typing that brings in a character the tables cannot hold is asked about.
void guardLine(QLineEdit& line) {
  auto kept = std::make_shared<QString>(line.text());  // the last text that fits
  QObject::connect(&line, &QLineEdit::textChanged, &line, [kept](const QString& t) {
    if (common::fitsCp1252(t)) *kept = t;
  });
  on(&line, &QLineEdit::textEdited, &line, [&line, kept](const QString& typed) {
    if (line.property(kAnyText).toBool() || common::fitsCp1252(typed)) return;
    const int cursor = line.cursorPosition();
    const QString now = storableText(line.window(), typed, fieldCaption(line)).value_or(*kept);
    line.setText(now);
    line.setModified(true);
    line.setCursorPosition(std::clamp(cursor + int(now.size() - typed.size()), 0, int(now.size())));
  });
}

// (2) on a text box.
void guardText(QPlainTextEdit& box) {
  auto kept = std::make_shared<QString>(box.toPlainText());
  auto busy = std::make_shared<bool>(false);
  on(&box, &QPlainTextEdit::textChanged, &box, [&box, kept, busy] {
    if (*busy || box.property(kAnyText).toBool()) return;
    const QString typed = box.toPlainText();
    if (common::fitsCp1252(typed)) {
      *kept = typed;
      return;
    }
    *busy = true;
    const int cursor = box.textCursor().position();
    const QString now = storableText(box.window(), typed, fieldCaption(box)).value_or(*kept);
    box.setPlainText(now);
    QTextCursor c = box.textCursor();
    c.setPosition(std::clamp(cursor + int(now.size() - typed.size()), 0, int(now.size())));
    box.setTextCursor(c);
    *kept = now;
    *busy = false;
  });
}

}  // namespace

std::optional<QString> plainLetters(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype n = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
    const QString c = text.mid(i, n).toString();
    i += n - 1;
    if (common::fitsCp1252(c)) {
      out += c;
      continue;
    }
    const QString plain = plainLetter(c);
    if (plain.isEmpty()) return std::nullopt;
    out += plain;
  }
  return out;
}

std::optional<QString> storableText(QWidget* parent, const QString& text, const QString& caption) {
  const QStringList bad = unstorable(text);
  if (bad.isEmpty()) return text;
  // "The letter ō", "The letters ō and ā", "The character ☺".
  auto named = [](const QStringList& chars) {
    const bool letters = std::all_of(chars.begin(), chars.end(),
                                     [](const QString& c) { return c.front().isLetter(); });
    return QStringLiteral("The %1%2 %3")
        .arg(letters ? QStringLiteral("letter") : QStringLiteral("character"),
             chars.size() > 1 ? QStringLiteral("s") : QString(), listed(chars));
  };
  QStringList plain;
  QStringList none;
  for (const QString& c : bad) {
    const QString p = plainLetter(c);
    if (p.isEmpty()) none << c;
    plain << p;
  }
  if (!none.isEmpty()) {
    refuse(parent, QStringLiteral("%1 cannot be stored in %2.").arg(named(none), caption));
    return std::nullopt;
  }
  if (!askYesNo(parent, QStringLiteral("%1 cannot be stored in %2.  Use %3?")
                            .arg(named(bad), caption, listed(plain))))
    return std::nullopt;
  return plainLetters(text);
}

QString fieldCaption(const QWidget& field) {
  if (const QVariant set = field.property(kCaption); set.isValid()) return set.toString();
  const QWidget* w = &field;
  // The text field inside an editable combo box is captioned by the combo box.
  if (qobject_cast<const QComboBox*>(field.parentWidget())) w = field.parentWidget();
  if (const QWidget* parent = w->parentWidget())
    for (const QLabel* l : parent->findChildren<QLabel*>())
      if (l->buddy() == w) return cleanCaption(l->text());
  if (const QLabel* l = nearestLabel(*w)) return cleanCaption(l->text());
  // The second and third lines of an address are captioned by the first.
  if (const QWidget* above = fieldAbove(*w)) return fieldCaption(*above);
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (const auto* g = qobject_cast<const QGroupBox*>(p); g && !cleanCaption(g->title()).isEmpty())
      return cleanCaption(g->title());
  return QStringLiteral("this field");
}

void setFieldCaption(QWidget& field, const QString& caption) {
  field.setProperty(kCaption, cleanCaption(caption));
}

void installTextEntry(QWidget& window) {
  // Found by name: the filter has no meta-object of its own for findChild to tell it by.
  const QString name = QStringLiteral("fwClickSelects");
  QObject* clicks = window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
  if (!clicks) {
    clicks = new ClickSelects(&window);
    clicks->setObjectName(name);
  }
  for (QLineEdit* line : window.findChildren<QLineEdit*>()) {
    if (line->property(kEntered).toBool() || qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
      continue;
    line->setProperty(kEntered, true);
    line->installEventFilter(clicks);
    if (!qobject_cast<DatePicker*>(line) && !qobject_cast<MaskedEdit*>(line)) guardLine(*line);
  }
  for (QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) {
    if (box->property(kEntered).toBool()) continue;
    box->setProperty(kEntered, true);
    guardText(*box);
  }
}

void takesAnyText(QWidget& field) { field.setProperty(kAnyText, true); }

}  // namespace ui
