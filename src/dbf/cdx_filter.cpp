/*
 * Turns the text of a FOR condition into a tree of nodes once, then walks that tree for each
 * record image it is asked about. The Lexer hands tokens one at a time to the recursive-descent
 * Parser, which resolves field names and checks types and widths while it builds the nodes, so
 * evaluation needs no error path of its own. A refusal travels up as a null node, with the reason
 * kept beside it for the caller. The finished nodes point into the caller's field list, so that
 * list must outlive the filter and its elements must not move.
 */
#include "dbf/cdx_filter.h"

#include <charconv>
#include <cstring>

#include "dbf/cdx_index.h"
#include "dbf/dbf_format.h"

namespace dbf {

namespace {

enum class Tok { kWord, kDotWord, kNumber, kString, kOp, kEnd, kBad };

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;  // words upper-cased; a string's bytes; an operator
  double number = 0;
};

// Folds ASCII letters alone, whatever the locale, so other bytes of a name stay as they are.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  // At the end of the text this gives a kEnd token, and goes on doing so if called again.
  Token next() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    Token t;
    if (i_ >= s_.size()) return t;
    const char c = s_[i_];
    if (isLetter(c)) {
      const size_t from = i_;
      while (i_ < s_.size() && (isLetter(s_[i_]) || isDigit(s_[i_]))) ++i_;
      t.kind = Tok::kWord;
      t.text = upper(s_.substr(from, i_ - from));
      return t;
    }
    // Must come before the test for a dot word: ".5" is a number because a digit follows the dot,
    // while ".T." falls through to the next branch. No sign is read here; "-5" arrives as the
    // operator "-" and then 5.
    if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) {
      const char* end = s_.data() + s_.size();
      auto [p, ec] = std::from_chars(s_.data() + i_, end, t.number);
      if (ec != std::errc()) return bad();
      // from_chars says where the number stopped, so in "10)" the parenthesis is left for the next
      // token.
      i_ = static_cast<size_t>(p - s_.data());
      t.kind = Tok::kNumber;
      return t;
    }
    if (c == '.') {
      // .T. .F. .Y. .N. .AND. .OR. .NOT.
      const size_t close = s_.find('.', i_ + 1);
      if (close == std::string_view::npos) return bad();
      t.kind = Tok::kDotWord;
      t.text = upper(s_.substr(i_ + 1, close - i_ - 1));
      i_ = close + 1;
      return t;
    }
    // There is no escape inside a string: it ends at the first closing delimiter, so a quote of
    // one kind has to be enclosed in another kind or in brackets.
    if (c == '"' || c == '\'' || c == '[') {
      const char close = c == '[' ? ']' : c;
      const size_t end = s_.find(close, i_ + 1);
      if (end == std::string_view::npos) return bad();
      t.kind = Tok::kString;
      t.text = std::string(s_.substr(i_ + 1, end - i_ - 1));
      i_ = end + 1;
      return t;
    }
    // The two-character operators stand first because the first match wins; with "<" ahead of
    // "<=", the text "<=5" would be split into "<" and "=".
    static const char* kOps[] = {"==", "<>", "!=", "<=", ">=", "=", "#",
                                 "<",  ">",  "!",  "(",  ")",  "-", "+"};
    for (const char* op : kOps) {
      const size_t n = std::strlen(op);
      if (s_.compare(i_, n, op) == 0) {
        i_ += n;
        t.kind = Tok::kOp;
        t.text = op;
        return t;
      }
    }
    return bad();
  }

 private:
  // Keeps up to 12 characters of the offending text for the message and jumps to the end, so the
  // lexer cannot go on from the middle of something it did not understand.
  Token bad() {
    Token t;
    t.kind = Tok::kBad;
    t.text = std::string(s_.substr(i_, 12));
    i_ = s_.size();
    return t;
  }
  std::string_view s_;
  size_t i_ = 0;
};

enum class Kind { kAnd, kOr, kNot, kConst, kDeleted, kEmpty, kLogical, kNumber, kChar };
enum class Cmp { kEq, kNe, kLt, kLe, kGt, kGe };

// Any other byte, a blank included, counts as false, so a blank logical field satisfies a
// comparison with .F.
bool isTrue(uint8_t b) { return b == 'T' || b == 't' || b == 'Y' || b == 'y'; }

// Binary values are copied out with memcpy because a field may start at any offset in the record,
// aligned or not. A 'Y' field is an integer scaled by 10000, so a stored 12345 gives 1.2345. The
// default branch reads digits as text and is meant for N and F; fieldNode() and the callers keep
// other types away from it.
double numberOf(const KeyField& f, const uint8_t* p) {
  switch (f.type) {
    case 'I': {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case 'B': {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    case 'Y': {
      int64_t v;
      std::memcpy(&v, p, 8);
      return static_cast<double>(v) / 10000.0;
    }
    default:
      return cdxkey::parseNumeric(std::string_view(reinterpret_cast<const char*>(p), f.length));
  }
}

// Built from < and == alone, so a NaN fails each ordering and equality test and passes only kNe.
template <typename T>
bool compare(const T& a, const T& b, Cmp op) {
  switch (op) {
    case Cmp::kEq:
      return a == b;
    case Cmp::kNe:
      return !(a == b);
    case Cmp::kLt:
      return a < b;
    case Cmp::kLe:
      return a < b || a == b;
    case Cmp::kGt:
      return b < a;
    case Cmp::kGe:
      return b < a || a == b;
  }
  return false;
}

}  // namespace

// One step of the condition. Which members count depends on kind: a and b for the joins (a alone
// for kNot), field for the tests on a field, and number, bytes or value for the constant it is
// compared with.
struct CdxFilter::Node {
  Kind kind;
  std::unique_ptr<Node> a, b;
  const KeyField* field = nullptr;
  Cmp op = Cmp::kEq;
  double number = 0;
  std::string bytes;
  bool value = false;  // kConst; kLogical compared with .T. or .F.

  bool eval(const uint8_t* rec) const {
    const uint8_t* p = field ? rec + field->offset : nullptr;
    switch (kind) {
      case Kind::kAnd:
        return a->eval(rec) && b->eval(rec);
      case Kind::kOr:
        return a->eval(rec) || b->eval(rec);
      case Kind::kNot:
        return !a->eval(rec);
      case Kind::kConst:
        return value;
      case Kind::kDeleted:
        return rec[0] == kDeletedFlag;
      case Kind::kLogical:
        // The inner test asks whether the field agrees with the constant, the outer one flips the
        // answer for kNe. With "<> .F." on a record holding 'F', the inner test is true and op is
        // not kEq, so the result is false.
        return (isTrue(*p) == value) == (op == Cmp::kEq);
      case Kind::kNumber:
        return compare(numberOf(*field, p), number, op);
      case Kind::kChar:
        // Reads field->length bytes of the constant, which is within bounds because comparison()
        // accepts only a string of exactly that size.
        return (std::memcmp(p, bytes.data(), field->length) == 0) == (op == Cmp::kEq);
      case Kind::kEmpty:
        switch (field->type) {
          case 'C':
            // As EMPTY() counts them: blanks, tabs, carriage returns and line feeds.
            for (uint32_t i = 0; i < field->length; ++i)
              if (p[i] != ' ' && p[i] != '\t' && p[i] != '\r' && p[i] != '\n') return false;
            return true;
          case 'L':
            return !isTrue(*p);
          default:
            return numberOf(*field, p) == 0;
        }
    }
    return false;
  }
};

namespace {

using Node = CdxFilter::Node;

// Recursive descent with one token of lookahead in tok_. Each level calls the one that binds
// tighter: OR, then AND, then NOT, then a primary. Each returns with tok_ on the first token it
// did not use, or null after fail().
class Parser {
 public:
  Parser(std::string_view expr, const std::vector<IndexedField>& fields)
      : lex_(expr), fields_(fields) {
    tok_ = lex_.next();
  }

  std::unique_ptr<Node> parse(std::string* why) {
    auto n = orExpr();
    // A complete condition followed by more text is refused as a whole, since evaluating only its
    // first part could give a different answer.
    if (n && tok_.kind != Tok::kEnd) n = fail("what follows " + lastText_);
    if (!n) *why = why_;
    return n;
  }

 private:
  void advance() {
    lastText_ = tok_.text;
    tok_ = lex_.next();
  }
  bool isOp(const char* op) const { return tok_.kind == Tok::kOp && tok_.text == op; }
  bool isWord(Tok kind, const char* w) const { return tok_.kind == kind && tok_.text == w; }
  // Only the first reason is kept, as it is the nearest to the cause. The null result lets callers
  // report and return in one statement.
  std::unique_ptr<Node> fail(std::string what) {
    if (why_.empty()) why_ = std::move(what);
    return nullptr;
  }
  static std::unique_ptr<Node> make(Kind k) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    return n;
  }
  static std::unique_ptr<Node> join(Kind k, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
    auto n = make(k);
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }

  // Joins to the left: "a OR b OR c" becomes (a OR b) OR c. Since each operand is a whole AND
  // chain, "a OR b AND c" is a OR (b AND c).
  std::unique_ptr<Node> orExpr() {
    auto l = andExpr();
    while (l && (isWord(Tok::kWord, "OR") || isWord(Tok::kDotWord, "OR"))) {
      advance();
      auto r = andExpr();
      if (!r) return nullptr;
      l = join(Kind::kOr, std::move(l), std::move(r));
    }
    return l;
  }
  std::unique_ptr<Node> andExpr() {
    auto l = notExpr();
    while (l && (isWord(Tok::kWord, "AND") || isWord(Tok::kDotWord, "AND"))) {
      advance();
      auto r = notExpr();
      if (!r) return nullptr;
      l = join(Kind::kAnd, std::move(l), std::move(r));
    }
    return l;
  }
  // Calls itself, so NOT may be repeated. Its operand is a whole comparison, so "NOT x = 3" means
  // NOT (x = 3).
  std::unique_ptr<Node> notExpr() {
    if (isWord(Tok::kWord, "NOT") || isWord(Tok::kDotWord, "NOT") || isOp("!")) {
      advance();
      auto inner = notExpr();
      if (!inner) return nullptr;
      auto n = make(Kind::kNot);
      n->a = std::move(inner);
      return n;
    }
    return primary();
  }

  const IndexedField* fieldNamed(const std::string& name) const {
    // A table of a database container keeps long names there; its header has the first 10.
    for (const IndexedField& f : fields_) {
      const std::string n = upper(f.name);
      // A name longer than 10 characters matches a 10-character field name that equals its start:
      // CUSTOMERNUMBER finds CUSTOMERNU. Shorter names have to match in full, and the first field
      // that fits is taken.
      if (n == name || (name.size() > 10 && n.size() == 10 && name.compare(0, 10, n) == 0))
        return &f;
    }
    return nullptr;
  }

  std::unique_ptr<Node> primary() {
    if (isOp("(")) {
      advance();
      auto n = orExpr();
      if (!n) return nullptr;
      if (!isOp(")")) return fail("an unclosed parenthesis");
      advance();
      return n;
    }
    if (tok_.kind == Tok::kDotWord) {
      const std::string w = tok_.text;
      if (w != "T" && w != "F" && w != "Y" && w != "N") return fail("." + w + ".");
      advance();
      auto n = make(Kind::kConst);
      n->value = w == "T" || w == "Y";
      return n;
    }
    if (tok_.kind != Tok::kWord) return fail(tok_.kind == Tok::kEnd ? "its end" : tok_.text);
    // Copied because advance() overwrites tok_, and only the token after the word tells a function
    // call from a field.
    const std::string word = tok_.text;
    advance();
    if (isOp("(")) {
      advance();
      if (word == "DELETED") {
        if (!isOp(")")) return fail("DELETED() with an argument");
        advance();
        return make(Kind::kDeleted);
      }
      if (word != "EMPTY") return fail("the function " + word + "()");
      if (tok_.kind != Tok::kWord) return fail("EMPTY() of an expression");
      auto n = fieldNode(Kind::kEmpty, tok_.text);
      if (!n) return nullptr;
      advance();
      if (!isOp(")")) return fail("EMPTY() of an expression");
      advance();
      return n;
    }
    return comparison(word);
  }

  // A field alone or compared with a constant, per the forms in cdx_filter.h.
  std::unique_ptr<Node> fieldNode(Kind kind, const std::string& name) {
    const IndexedField* f = fieldNamed(name);
    if (!f) return fail(name + ", which is not a field of the table");
    // A node has only true and false to give, so a field that may hold NULL is turned away here,
    // before a node for it exists.
    if (f->key.nullable()) return fail("the nullable field " + name);
    const char t = f->key.type;
    if (t != 'C' && t != 'L' && t != 'N' && t != 'F' && t != 'B' && t != 'Y' && t != 'I')
      return fail("the field " + name + " of type " + std::string(1, t));
    auto n = make(kind);
    // Points at the key inside the caller's vector; nothing is copied.
    n->field = &f->key;
    return n;
  }

  std::unique_ptr<Node> comparison(const std::string& name) {
    static const struct {
      const char* text;
      Cmp op;
    } kCmps[] = {{"=", Cmp::kEq},  {"==", Cmp::kEq}, {"<>", Cmp::kNe},
                 {"!=", Cmp::kNe}, {"#", Cmp::kNe},  {"<", Cmp::kLt},
                 {"<=", Cmp::kLe}, {">", Cmp::kGt},  {">=", Cmp::kGe}};
    const Cmp* op = nullptr;
    for (const auto& c : kCmps)
      if (isOp(c.text)) op = &c.op;
    // Starts as a logical test against true with kEq, which is already the right node for a
    // logical field standing alone. The branches below change the kind once the field's type is
    // known.
    auto n = fieldNode(Kind::kLogical, name);
    if (!n) return nullptr;
    const KeyField& f = *n->field;
    n->value = true;
    if (!op) {
      if (f.type != 'L') return fail("the field " + name + " alone, which is not logical");
      return n;
    }
    n->op = *op;
    const bool equality = *op == Cmp::kEq || *op == Cmp::kNe;
    advance();
    if (f.type == 'L') {
      if (!equality || tok_.kind != Tok::kDotWord) return fail("a comparison of " + name);
      const std::string w = tok_.text;
      if (w != "T" && w != "F" && w != "Y" && w != "N") return fail("." + w + ".");
      n->value = w == "T" || w == "Y";
      advance();
      return n;
    }
    if (f.type == 'C') {
      // A field 3 wide accepts = "ABC" but not = "AB", nor "<" with either. Kind::kChar relies on
      // the equal size when it compares bytes.
      if (!equality || tok_.kind != Tok::kString || tok_.text.size() != f.length)
        return fail("a comparison of the character field " + name +
                    " other than equality with a constant of its width");
      n->kind = Kind::kChar;
      n->bytes = tok_.text;
      advance();
      return n;
    }
    // One sign at most is taken: "-5" gives -1 * 5, while in "--5" the second "-" is not a number
    // and the comparison is refused.
    double sign = 1;
    if (isOp("-") || isOp("+")) {
      sign = isOp("-") ? -1 : 1;
      advance();
    }
    if (tok_.kind != Tok::kNumber) return fail("a comparison of " + name + " with no number");
    n->kind = Kind::kNumber;
    n->number = sign * tok_.number;
    advance();
    return n;
  }

  Lexer lex_;
  const std::vector<IndexedField>& fields_;
  Token tok_;
  std::string lastText_;
  std::string why_;
};

}  // namespace

CdxFilter::CdxFilter(std::unique_ptr<Node> root) : root_(std::move(root)) {}
// Defined here because destroying root_ needs the complete Node, which the header only declares.
CdxFilter::~CdxFilter() = default;

// Sets *why only on failure. A filter is made only from a non-null root, which admits() depends on
// when it dereferences root_.
std::unique_ptr<CdxFilter> CdxFilter::compile(std::string_view expr,
                                              const std::vector<IndexedField>& fields,
                                              std::string* why) {
  Parser p(expr, fields);
  std::string what;
  auto root = p.parse(&what);
  if (!root) {
    *why = "it holds " + what;
    return nullptr;
  }
  // Uses new directly because the constructor is private and std::make_unique could not call it.
  return std::unique_ptr<CdxFilter>(new CdxFilter(std::move(root)));
}

bool CdxFilter::admits(const uint8_t* record) const { return root_->eval(record); }

}  // namespace dbf
