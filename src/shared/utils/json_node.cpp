/*
 * Decodes JSON text into a tree of JsonNode values, writes such a tree back as text and reads
 * typed fields out of objects. The parser is a recursive descent over one string: its methods
 * share a single position, and a syntax fault leaves through an exception, so no partial tree is
 * returned. Arrays and objects hold their contents through shared pointers, which set() and
 * append() detach before a change. The json_read functions sit on top of value() and turn a
 * missing key, a null or a wrong type into a fallback or an error.
 */
#include "shared/utils/json_node.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

#include "core/utils/ordered_json.h"

namespace cw {

namespace {

// A static list, so that elements() can return a reference even for a node that has none.
const std::vector<JsonNode>& noElements() {
  static const std::vector<JsonNode> none;
  return none;
}

const std::vector<JsonNode::Member>& noMembers() {
  static const std::vector<JsonNode::Member> none;
  return none;
}

// Deeper documents are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

// Holds a reference to the text, so the string must outlive the parser. Each method starts at the
// first character of its construct and leaves the position just after the last one.
class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) {}

  JsonNode document() {
    skipSpace();
    JsonNode v = value(0);
    skipSpace();
    // Anything but white space after the one top-level value is a fault, as in "1 2".
    if (pos_ < s_.size()) fail(QStringLiteral("Unexpected character"));
    return v;
  }

 private:
  [[noreturn]] void fail(const QString& what) const {
    // At the end of the text this message replaces the caller's, which is why callers that have
    // already found the end pass an empty string.
    if (pos_ >= s_.size()) throw FormatError(QStringLiteral("Unexpected end of input (at offset %1)").arg(pos_));
    throw FormatError(QStringLiteral("%1 (at offset %2)").arg(what).arg(pos_));
  }

  void skipSpace() {
    while (pos_ < s_.size()) {
      const QChar c = s_[pos_];
      if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') break;
      ++pos_;
    }
  }

  bool at(char16_t c) const { return pos_ < s_.size() && s_[pos_] == c; }

  void expect(char16_t c) {
    if (!at(c)) fail(QStringLiteral("Expected '%1'").arg(QChar(c)));
    ++pos_;
  }

  void literal(const char* word) {
    for (const char* p = word; *p; ++p) {
      if (!at(char16_t(*p))) fail(QStringLiteral("Unexpected character"));
      ++pos_;
    }
  }

  // Picks the kind of value from its first character alone. The caller has to skip white space
  // first, since a space matches no case here.
  JsonNode value(int depth) {
    // The root has depth 0, so a value inside 256 nested containers still passes and one inside
    // 257 is refused.
    if (depth > kMaxDepth) fail(QStringLiteral("Nesting too deep"));
    if (pos_ >= s_.size()) fail(QString());
    const QChar c = s_[pos_];
    if (c == u'{') return object(depth);
    if (c == u'[') return array(depth);
    if (c == u'"') return JsonNode::string(string());
    if (c == u't') {
      literal("true");
      return JsonNode::boolean(true);
    }
    if (c == u'f') {
      literal("false");
      return JsonNode::boolean(false);
    }
    if (c == u'n') {
      literal("null");
      return JsonNode::null();
    }
    if (c == u'-' || (c >= u'0' && c <= u'9')) return number();
    fail(QStringLiteral("Unexpected character"));
  }

  JsonNode object(int depth) {
    ++pos_;
    skipSpace();
    if (at(u'}')) {
      ++pos_;
      return JsonNode::object();
    }
    JsonMembers members;
    for (;;) {
      skipSpace();
      // This check also refuses a trailing comma: after the comma in {"a":1,} the next character
      // is a brace, not a quote.
      if (!at(u'"')) fail(QStringLiteral("Expected a string key"));
      QString key = string();
      skipSpace();
      expect(u':');
      skipSpace();
      // Collected through JsonMembers rather than JsonNode::set(), which scans all members for
      // each key and would take quadratic time on a big object.
      members.add(std::move(key), value(depth + 1));
      skipSpace();
      if (at(u',')) {
        ++pos_;
        continue;
      }
      expect(u'}');
      return JsonNode::object(members.take());
    }
  }

  JsonNode array(int depth) {
    ++pos_;
    JsonNode out = JsonNode::array();
    skipSpace();
    if (at(u']')) {
      ++pos_;
      return out;
    }
    for (;;) {
      skipSpace();
      // A trailing comma fails in value(), because a closing bracket starts no value.
      out.append(value(depth + 1));
      skipSpace();
      if (at(u',')) {
        ++pos_;
        continue;
      }
      expect(u']');
      return out;
    }
  }

  int hexDigit() {
    if (pos_ >= s_.size()) fail(QString());
    const char16_t c = s_[pos_].unicode();
    ++pos_;
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    // Steps back so that the reported offset is that of the bad character, not of the one after
    // it.
    --pos_;
    fail(QStringLiteral("Invalid unicode escape"));
  }

  // Entered on the opening quote, for keys as well as for values; returns the decoded content
  // without the quotes.
  QString string() {
    ++pos_;
    QString out;
    for (;;) {
      if (pos_ >= s_.size()) fail(QString());
      const QChar c = s_[pos_];
      if (c == u'"') {
        ++pos_;
        return out;
      }
      // Raw control characters are refused, so a line break inside a string has to be written as
      // an escape.
      if (c.unicode() < 0x20) fail(QStringLiteral("Control character in string"));
      if (c != u'\\') {
        // A run of plain characters goes in at once.
        const qsizetype start = pos_;
        while (pos_ < s_.size() && s_[pos_] != u'"' && s_[pos_] != u'\\' && s_[pos_].unicode() >= 0x20) ++pos_;
        out += QStringView(s_).mid(start, pos_ - start);
        continue;
      }
      ++pos_;
      if (pos_ >= s_.size()) fail(QString());
      const QChar e = s_[pos_];
      ++pos_;
      switch (e.unicode()) {
        case u'"':
          out += u'"';
          break;
        case u'\\':
          out += u'\\';
          break;
        case u'/':
          out += u'/';
          break;
        case u'b':
          out += u'\b';
          break;
        case u'f':
          out += u'\f';
          break;
        case u'n':
          out += u'\n';
          break;
        case u'r':
          out += u'\r';
          break;
        case u't':
          out += u'\t';
          break;
        case u'u': {
          int code = 0;
          for (int i = 0; i < 4; ++i) code = code * 16 + hexDigit();
          // Each escape adds one UTF-16 unit. A character beyond U+FFFF written as two surrogate
          // escapes therefore comes together again in the QString without special handling.
          out += QChar(char16_t(code));
          break;
        }
        default:
          --pos_;
          fail(QStringLiteral("Invalid escape"));
      }
    }
  }

  // Checks the form of the number by hand before converting it, because the Qt conversions accept
  // forms that JSON forbids, such as a leading plus sign. A fraction or an exponent makes the
  // value a real, even when it is whole: "1e3" is not an integer.
  JsonNode number() {
    const qsizetype start = pos_;
    bool real = false;
    auto digits = [&] {
      const qsizetype from = pos_;
      while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9') ++pos_;
      // At least one digit is needed at each place this is called, so "-", "1." and "1e+" all
      // fail.
      if (pos_ == from) fail(QStringLiteral("Invalid number"));
    };
    if (at(u'-')) ++pos_;
    // No leading zeros: "0" alone or a digit run starting at 1-9.
    if (at(u'0')) {
      // In "01" only the zero is consumed; the 1 is left over and fails in whichever method reads
      // on.
      ++pos_;
    } else {
      digits();
    }
    if (at(u'.')) {
      real = true;
      ++pos_;
      digits();
    }
    if (at(u'e') || at(u'E')) {
      real = true;
      ++pos_;
      if (at(u'+') || at(u'-')) ++pos_;
      digits();
    }
    const QString literalText = s_.mid(start, pos_ - start);
    if (!real) {
      bool ok = false;
      // 9223372036854775807 is the largest value that fits; one more clears ok and falls through
      // to the real below.
      const qint64 v = literalText.toLongLong(&ok);
      if (ok) return JsonNode::integer(v);
      // Beyond 64 bits: kept as a (whole-valued) real.
    }
    return JsonNode::real(literalText.toDouble());
  }

  const QString& s_;
  qsizetype pos_ = 0;
};

}  // namespace

JsonNode JsonNode::boolean(bool v) {
  JsonNode n;
  n.type_ = Type::Bool;
  n.bool_ = v;
  return n;
}

JsonNode JsonNode::integer(qint64 v) {
  JsonNode n;
  n.type_ = Type::Integer;
  n.integer_ = v;
  return n;
}

JsonNode JsonNode::real(double v) {
  JsonNode n;
  n.type_ = Type::Real;
  n.real_ = v;
  return n;
}

JsonNode JsonNode::string(const QString& v) {
  JsonNode n;
  n.type_ = Type::String;
  n.string_ = v;
  return n;
}

JsonNode JsonNode::array(std::vector<JsonNode> elements) {
  JsonNode n;
  n.type_ = Type::Array;
  n.elements_ = std::make_shared<std::vector<JsonNode>>(std::move(elements));
  return n;
}

// Passes the members through JsonMembers, so a list with repeated keys obeys the same rule as
// parsed text. The vector is allocated even when empty, which lets set() use the pointer without a
// check.
JsonNode JsonNode::object(std::vector<Member> members) {
  JsonMembers unique;
  for (Member& m : members) unique.add(std::move(m.first), std::move(m.second));
  JsonNode n;
  n.type_ = Type::Object;
  n.members_ = std::make_shared<std::vector<Member>>(unique.take());
  return n;
}

// For the keys a, b, a the result holds a, then b, with the last value in a's place.
void JsonMembers::add(QString key, JsonNode value) {
  // Small objects (nearly all) scan; big ones keep an index, so a reply
  // with tens of thousands of keys parses in linear time.
  if (index_.isEmpty() && members_.size() < kScanLimit) {
    for (JsonNode::Member& m : members_) {
      if (m.first == key) {
        m.second = std::move(value);
        return;
      }
    }
  } else {
    if (index_.isEmpty()) {
      // Runs once, when a member arrives and 16 are already held. From then on the index is not
      // empty and takes over from the scan. The stored positions stay right because members are
      // only ever appended or overwritten in place.
      for (size_t i = 0; i < members_.size(); ++i) index_.insert(members_[i].first, i);
    }
    const auto found = index_.constFind(key);
    if (found != index_.constEnd()) {
      members_[*found].second = std::move(value);
      return;
    }
    index_.insert(key, members_.size());
  }
  members_.emplace_back(std::move(key), std::move(value));
}

std::vector<JsonNode::Member> JsonMembers::take() {
  // The positions refer to the list being handed out, so the index has to be emptied with it
  // before new members are added.
  index_.clear();
  return std::move(members_);
}

JsonNode JsonNode::parse(const QString& text) { return Parser(text).document(); }

const std::vector<JsonNode>& JsonNode::elements() const {
  // The pointer is tested as well as the type, because a moved-from node still says Array but has
  // lost its storage.
  return type_ == Type::Array && elements_ ? *elements_ : noElements();
}

const std::vector<JsonNode::Member>& JsonNode::members() const {
  return type_ == Type::Object && members_ ? *members_ : noMembers();
}

bool JsonNode::contains(const QString& key) const {
  for (const Member& m : members()) {
    if (m.first == key) return true;
  }
  return false;
}

// Returns a reference into the node's own storage, or to one shared null when the key is absent or
// the node is no object. A reference to a member must not be used after that storage is changed or
// released.
const JsonNode& JsonNode::value(const QString& key) const {
  static const JsonNode absent;
  for (const Member& m : members()) {
    if (m.first == key) return m.second;
  }
  return absent;
}

JsonNode& JsonNode::set(const QString& key, JsonNode value) {
  // A node of another type loses its value and becomes an empty object, so building can start from
  // a default-made null node.
  if (type_ != Type::Object) *this = object();
  // Other copies of this node may point at the same vector. Cloning it first keeps the change out
  // of them; nested nodes go on sharing until they are changed themselves.
  if (members_.use_count() > 1) members_ = std::make_shared<std::vector<Member>>(*members_);
  for (Member& m : *members_) {
    if (m.first == key) {
      m.second = std::move(value);
      return *this;
    }
  }
  members_->emplace_back(key, std::move(value));
  return *this;
}

JsonNode& JsonNode::append(JsonNode element) {
  if (type_ != Type::Array) *this = array();
  // The element was taken by value, so when an array is appended to itself the count is at least 2
  // here. The array detaches and stores its earlier contents instead of a cycle.
  if (elements_.use_count() > 1) elements_ = std::make_shared<std::vector<JsonNode>>(*elements_);
  elements_->push_back(std::move(element));
  return *this;
}

QString realJsonText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("null");  // JSON has no form for these
  const double magnitude = std::fabs(value);
  // Zero is named separately because it lies below the lower limit and would otherwise get the
  // exponent form.
  const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
  QString out = QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
  // 100.0 comes out of the conversion as "100". Without the suffix it would be parsed back as an
  // integer and no longer equal the original node.
  if (!out.contains(u'.') && !out.contains(u'e')) out += QStringLiteral(".0");
  return out;
}

QString JsonNode::text() const {
  switch (type_) {
    case Type::Null:
      return QStringLiteral("null");
    case Type::Bool:
      return bool_ ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer:
      return QString::number(integer_);
    case Type::Real:
      return realJsonText(real_);
    case Type::String:
      return jsonValueText(QJsonValue(string_));
    case Type::Array: {
      QStringList parts;
      for (const JsonNode& e : elements()) parts << e.text();
      return jsonArrayText(parts);
    }
    case Type::Object: {
      OrderedJsonObject o;
      // The member's text goes in ready-made, since a detour through QJsonValue would lose the
      // difference between 15 and 15.0 and the order of nested keys.
      for (const Member& m : members()) o.addRaw(m.first, m.second.text());
      return o.text();
    }
  }
  return {};
}

QString JsonNode::typeName() const {
  switch (type_) {
    case Type::Null:
      return QStringLiteral("null");
    case Type::Bool:
      return QStringLiteral("a boolean");
    case Type::Integer:
      return QStringLiteral("an integer");
    case Type::Real:
      return QStringLiteral("a real number");
    case Type::String:
      return QStringLiteral("a string");
    case Type::Array:
      return QStringLiteral("a list");
    case Type::Object:
      return QStringLiteral("an object");
  }
  return {};
}

// Strict about form: the integer 1 differs from the real 1.0, and objects with the same members in
// another order are not equal.
bool JsonNode::operator==(const JsonNode& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
      return bool_ == other.bool_;
    case Type::Integer:
      return integer_ == other.integer_;
    case Type::Real:
      return real_ == other.real_;
    case Type::String:
      return string_ == other.string_;
    case Type::Array:
      return elements() == other.elements();
    case Type::Object:
      return members() == other.members();
  }
  return false;
}

namespace json_read {

namespace {

[[noreturn]] void wrongType(const QString& key, const JsonNode& v, const char* wanted) {
  // All three values go into one arg() call, so a key that itself contains "%2" is not filled in
  // again.
  throw JsonTypeError(QStringLiteral("\"%1\" must be %2, not %3").arg(key, QLatin1String(wanted), v.typeName()));
}

[[noreturn]] void missing(const QString& key) { throw JsonTypeError(QStringLiteral("\"%1\" is required").arg(key)); }

}  // namespace

std::optional<QString> optText(const JsonNode& object, const QString& key) {
  const JsonNode& v = object.value(key);
  if (v.isNull()) return std::nullopt;
  if (!v.isString()) wrongType(key, v, "a string");
  return v.toString();
}

QString text(const JsonNode& object, const QString& key) {
  std::optional<QString> v = optText(object, key);
  // Fails for a key that is present but null too, while an empty string counts as a value.
  if (!v) missing(key);
  return *v;
}

QString textOr(const JsonNode& object, const QString& key, const QString& fallback) {
  // The fallback stands in for an absent or null value only; a wrong type still throws from
  // optText().
  return optText(object, key).value_or(fallback);
}

std::optional<double> optNumber(const JsonNode& object, const QString& key) {
  const JsonNode& v = object.value(key);
  if (v.isNull()) return std::nullopt;
  // Integers are accepted as well and widened to double.
  if (!v.isNumber()) wrongType(key, v, "a number");
  return v.toDouble();
}

double number(const JsonNode& object, const QString& key) {
  std::optional<double> v = optNumber(object, key);
  if (!v) missing(key);
  return *v;
}

double numberOr(const JsonNode& object, const QString& key, double fallback) {
  return optNumber(object, key).value_or(fallback);
}

std::optional<int> optWhole(const JsonNode& object, const QString& key) {
  const JsonNode& v = object.value(key);
  if (v.isNull()) return std::nullopt;
  // 15.0 is refused although it is whole, and so is an integer literal beyond 64 bits, which the
  // parser has turned into a real.
  if (!v.isInteger()) wrongType(key, v, "an integer");
  // Checked on the 64-bit value before the cast, which would otherwise silently change a number
  // such as 3000000000.
  if (v.toInteger() < std::numeric_limits<int>::min() || v.toInteger() > std::numeric_limits<int>::max()) {
    throw JsonTypeError(QStringLiteral("\"%1\" is out of range").arg(key));
  }
  return static_cast<int>(v.toInteger());
}

std::optional<int> optDayOfMonth(const JsonNode& object, const QString& key) {
  const std::optional<int> day = optWhole(object, key);
  // The month is not known here, so 31 passes for any of them.
  if (day && (*day < 1 || *day > 31)) throw JsonTypeError(QStringLiteral("\"%1\" is not a day of the month").arg(key));
  return day;
}

int wholeOr(const JsonNode& object, const QString& key, int fallback) {
  return optWhole(object, key).value_or(fallback);
}

bool boolOr(const JsonNode& object, const QString& key, bool fallback) {
  const JsonNode& v = object.value(key);
  if (v.isNull()) return fallback;
  // No conversion takes place: 0, 1 and "true" all throw.
  if (!v.isBool()) wrongType(key, v, "a boolean");
  return v.toBool();
}

}  // namespace json_read

}  // namespace cw
