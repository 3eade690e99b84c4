#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/errors.h"

namespace cw {

// A value of the wrong JSON type where a reader expected another (or a
// required key that is missing).
class JsonTypeError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("TypeError"); }
};

// A decoded JSON value that keeps what QJsonValue loses: the order of object
// keys and whether a number was written as an integer literal ("15") or as a
// real ("15.0", "1e3"). Readers that take whole numbers only accept the first.
class JsonNode {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Array, Object };
  using Member = std::pair<QString, JsonNode>;

  JsonNode() = default;
  static JsonNode null() { return {}; }
  static JsonNode boolean(bool v);
  static JsonNode integer(qint64 v);
  static JsonNode real(double v);
  static JsonNode string(const QString& v);
  static JsonNode array(std::vector<JsonNode> elements = {});
  static JsonNode object(std::vector<Member> members = {});

  // Decodes one JSON text (surrounding white space allowed). Throws
  // FormatError with the position of the first syntax fault.
  static JsonNode parse(const QString& text);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isInteger() const { return type_ == Type::Integer; }
  // An integer or a real literal.
  bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isObject() const { return type_ == Type::Object; }

  bool toBool() const { return bool_; }
  qint64 toInteger() const { return integer_; }
  double toDouble() const { return type_ == Type::Integer ? static_cast<double>(integer_) : real_; }
  const QString& toString() const { return string_; }
  // Elements of an array; members of an object in the order written.
  const std::vector<JsonNode>& elements() const;
  const std::vector<Member>& members() const;

  // Object access: a missing key reads as null (absent and null mean the same
  // to every reader here).
  bool contains(const QString& key) const;
  const JsonNode& value(const QString& key) const;
  // Appends a member; an existing key keeps its place and takes the new value.
  JsonNode& set(const QString& key, JsonNode value);
  JsonNode& append(JsonNode element);

  // Compact JSON text. Reals keep a fraction ("100.0"), integers do not.
  QString text() const;
  // "a string", "a real number", ... for error messages.
  QString typeName() const;

  bool operator==(const JsonNode& other) const;

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  qint64 integer_ = 0;
  double real_ = 0;
  QString string_;
  // Shared so copies of big trees stay cheap; never changed once shared
  // except through set()/append(), which detach first.
  std::shared_ptr<std::vector<JsonNode>> elements_;
  std::shared_ptr<std::vector<Member>> members_;
};

// Members gathered in the order written; a repeated key keeps its first
// place and takes the later value (as JsonNode::set does). Linear in the
// number of members.
class JsonMembers {
 public:
  void add(QString key, JsonNode value);
  std::vector<JsonNode::Member> take();

 private:
  static constexpr size_t kScanLimit = 16;
  std::vector<JsonNode::Member> members_;
  QHash<QString, size_t> index_;
};

// Typed readers of one key of an object, in the rules every model reply and
// stored map here follows: absent or null gives none (or the default); a
// present value of another type throws JsonTypeError.
namespace json_read {
std::optional<QString> optText(const JsonNode& object, const QString& key);
QString text(const JsonNode& object, const QString& key);  // required
QString textOr(const JsonNode& object, const QString& key, const QString& fallback);
std::optional<double> optNumber(const JsonNode& object, const QString& key);
double number(const JsonNode& object, const QString& key);  // required
double numberOr(const JsonNode& object, const QString& key, double fallback);
// Integer literals only, within the int range.
std::optional<int> optWhole(const JsonNode& object, const QString& key);
int wholeOr(const JsonNode& object, const QString& key, int fallback);
// A day of the month: an integer literal from 1 to 31; any other value fails
// the read as a wrongly typed one does.
std::optional<int> optDayOfMonth(const JsonNode& object, const QString& key);
bool boolOr(const JsonNode& object, const QString& key, bool fallback);
}  // namespace json_read

// The shortest text that reads back as the same double, always with a
// fraction or an exponent ("100.0", "0.1", "1e+21").
QString realJsonText(double value);

}  // namespace cw
