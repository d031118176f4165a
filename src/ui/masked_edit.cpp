#include "ui/masked_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {
namespace {

// Splits at ';' that are not escaped by '\'.
QList<QString> fields(QStringView mask) {
  QList<QString> out{QString()};
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'\\' && i + 1 < mask.size()) {
      out.back() += mask[i];
      out.back() += mask[++i];
    } else if (mask[i] == u';') {
      out.push_back(QString());
    } else {
      out.back() += mask[i];
    }
  }
  return out;
}

void addLiteral(EditMask& m, QChar c) {
  static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
  if (meta.contains(c)) m.inputMask += u'\\';
  m.inputMask += c;
  m.literal.push_back(true);
}

QChar charAt(const QString& s, qsizetype i) { return i >= 0 && i < s.size() ? s[i] : QChar(); }

void addInput(EditMask& m, QChar qt) {
  m.inputMask += qt;
  m.literal.push_back(false);
}

}  // namespace

EditMask translateEditMask(QStringView mask) {
  EditMask m;
  const QList<QString> parts = fields(mask);
  if (parts.size() > 1 && !parts[1].isEmpty()) m.saveLiterals = parts[1] != u"0";
  if (parts.size() > 2 && !parts[2].isEmpty()) m.blank = parts[2][0];
  const QString& p = parts[0];
  for (qsizetype i = 0; i < p.size(); ++i) {
    const QChar c = p[i];
    switch (c.unicode()) {
      case 'L':
        addInput(m, u'A');
        break;
      case 'l':
        addInput(m, u'a');
        break;
      case 'A':
        addInput(m, u'N');
        break;
      case 'a':
        addInput(m, u'n');
        break;
      case 'C':
        addInput(m, u'X');
        break;
      case 'c':
        addInput(m, u'x');
        break;
      case '0':
        addInput(m, u'9');
        break;
      case '9':
        addInput(m, u'0');
        break;
      case '#':
        addInput(m, u'#');
        break;
      case '!':
        break;
      case '_':
        addLiteral(m, u' ');
        break;
      case '>':
        m.inputMask += u'>';
        break;
      case '<':
        if (i + 1 < p.size() && p[i + 1] == u'>') {
          m.inputMask += u'!';
          ++i;
        } else {
          m.inputMask += u'<';
        }
        break;
      case '\\':
        if (i + 1 < p.size()) addLiteral(m, p[++i]);
        break;
      default:
        addLiteral(m, c);
        break;
    }
  }
  if (!m.literal.empty()) m.inputMask += u';' + QString(m.blank);
  return m;
}

MaskedEdit::MaskedEdit(QWidget* parent, const QString& editMask) : QLineEdit(parent) {
  setEditMask(editMask);
}

void MaskedEdit::setEditMask(const QString& editMask) {
  mask_ = translateEditMask(editMask);
  setInputMask(mask_.inputMask);
}

QString MaskedEdit::value() const {
  const QString shown = displayText();
  if (mask_.literal.empty()) return text();
  QString out;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const bool lit =
        i < static_cast<qsizetype>(mask_.literal.size()) && mask_.literal[static_cast<size_t>(i)];
    if (lit && !mask_.saveLiterals) continue;
    out += !lit && shown[i] == mask_.blank ? QChar(u' ') : shown[i];
  }
  while (out.endsWith(u' ')) out.chop(1);
  return out;
}

void MaskedEdit::setValue(const QString& value) {
  if (mask_.literal.empty()) {
    setText(value);
    return;
  }
  // The blocks of input positions between literals, and the literal after each.
  struct Block {
    qsizetype start = 0;
    qsizetype size = 0;
  };
  std::vector<Block> blocks(1);
  QString literals;
  for (size_t i = 0; i < mask_.literal.size(); ++i) {
    if (mask_.literal[i]) {
      literals += charAt(displayText(), qsizetype(i));
      blocks.push_back({qsizetype(i) + 1, 0});
    } else {
      ++blocks.back().size;
    }
  }
  // Split the value at the mask's literals, in order; a value without them fills the mask as typed.
  QStringList parts;
  qsizetype from = 0;
  for (QChar lit : literals) {
    const qsizetype at = value.indexOf(lit, from);
    if (at < 0) break;
    parts << value.mid(from, at - from);
    from = at + 1;
  }
  parts << value.mid(from);
  if (parts.size() != qsizetype(blocks.size())) {
    setText(value);
    return;
  }
  QString shown(qsizetype(mask_.literal.size()), mask_.blank);
  for (size_t i = 0; i < mask_.literal.size(); ++i)
    if (mask_.literal[i]) shown[qsizetype(i)] = charAt(displayText(), qsizetype(i));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const QString part = parts[qsizetype(b)].left(blocks[b].size);
    for (qsizetype k = 0; k < part.size(); ++k) shown[blocks[b].start + k] = part[k];
  }
  setText(shown);
}

void MaskedEdit::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  if (!mask_.literal.empty() && typed.size() == 1 && !hasSelectedText()) {
    const QString shown = displayText();
    const qsizetype at = cursorPosition();
    // The literal the cursor has just passed (a full block moves past it on its own).
    if (at > 0 && mask_.literal[size_t(at - 1)] && charAt(shown, at - 1) == typed[0]) {
      e->accept();
      return;
    }
    // The next literal after the cursor, with only blank input positions before it.
    for (qsizetype i = at; i < qsizetype(mask_.literal.size()); ++i) {
      if (mask_.literal[size_t(i)]) {
        if (charAt(shown, i) == typed[0]) {
          setCursorPosition(i + 1);
          e->accept();
          return;
        }
        break;
      }
      if (charAt(shown, i) != mask_.blank) break;
    }
  }
  QLineEdit::keyPressEvent(e);
}

int MaskedEdit::typedEnd() const {
  const QString shown = displayText();
  const auto size = qsizetype(mask_.literal.size());
  qsizetype end = 0;
  for (qsizetype i = size - 1; i >= 0; --i)
    if (!mask_.literal[size_t(i)] && charAt(shown, i) != mask_.blank) {
      end = i + 1;
      break;
    }
  // Past a literal: a cursor put on one goes back to the position before it.
  while (end < size && mask_.literal[size_t(end)]) ++end;
  return int(end);
}

void MaskedEdit::mousePressEvent(QMouseEvent* e) {
  QLineEdit::mousePressEvent(e);
  if (mask_.literal.empty() || e->button() != Qt::LeftButton || hasSelectedText()) return;
  const int end = typedEnd();
  if (cursorPosition() > end) setCursorPosition(end);
}

}  // namespace ui
