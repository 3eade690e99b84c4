/*
 * Turns paycheck templates into JSON text and back, and edits the list of them. Loading takes the
 * text from the config and parses it into templates; the list functions then return a changed copy
 * without touching the config, so a change lasts only once the caller passes the result to
 * storePaycheckTemplates. Reading is strict about types but lenient about absence: small readers
 * throw on a wrong type, and the two public entry points turn that into an empty result or a
 * skipped template. A template is identified by its exact name throughout.
 */
#include "shared/finance/paycheck_template.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

// Thrown inside the reader when a member has the wrong type.
struct WrongType {
  // The member that could not be read, kept for the log message.
  QString key;
};

// QJsonObject::value gives undefined for a missing key, whereas a written null is a value of its
// own; both count as not given.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

QString readText(const QJsonObject& o, const QString& key, const QString& fallback) {
  const QJsonValue v = o.value(key);
  if (absent(v)) return fallback;
  if (!v.isString()) throw WrongType{key};
  return v.toString();
}

// Unlike readText, this keeps "not given" apart from an empty string, which comes back as a set
// value.
std::optional<QString> readOptionalText(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (absent(v)) return std::nullopt;
  if (!v.isString()) throw WrongType{key};
  return v.toString();
}

double readNumber(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  if (absent(v)) return 0;
  if (!v.isDouble()) throw WrongType{key};
  return v.toDouble();
}

// Reads an array of objects, handing each one to `read`. An element that is not an object throws
// with the list's key, while a bad member inside an element throws with its own key. Either way
// the exception leaves the whole list, so no partly read one is returned.
template <class T, class Read>
std::vector<T> readList(const QJsonObject& o, const QString& key, Read read) {
  const QJsonValue v = o.value(key);
  std::vector<T> list;
  if (absent(v)) return list;
  if (!v.isArray()) throw WrongType{key};
  for (const QJsonValue& element : v.toArray()) {
    if (!element.isObject()) throw WrongType{key};
    list.push_back(read(element.toObject()));
  }
  return list;
}

template <class T, class Write>
void addList(OrderedJsonObject& out, const QString& key, const std::vector<T>& list, Write write) {
  // Leaving the key out loses nothing, because readList turns an absent key back into an empty
  // list.
  if (list.empty()) return;
  QStringList elements;
  for (const T& item : list) elements << write(item);
  // The elements are already JSON text, so they go in raw; adding them as a string would quote
  // them.
  out.addRaw(key, jsonArrayText(elements));
}

void addOptional(OrderedJsonObject& out, const QString& key, const std::optional<QString>& value) {
  if (value) out.add(key, *value);
}

// Must know the same keys as toJsonText: a key changed on one side only would quietly read as its
// default, since absence is not an error.
PaycheckTemplate readTemplate(const QJsonObject& o) {
  PaycheckTemplate t;
  t.name = readText(o, QStringLiteral("name"), QString());
  t.net = readNumber(o, QStringLiteral("net"));
  t.gross = readNumber(o, QStringLiteral("gross"));
  t.incomeType = readText(o, QStringLiteral("incomeType"), QStringLiteral("salary"));
  t.source = readOptionalText(o, QStringLiteral("source"));
  t.bankAccountId = readOptionalText(o, QStringLiteral("bankAccountId"));
  t.splits = readList<TemplatedSplit>(o, QStringLiteral("splits"), [](const QJsonObject& s) {
    return TemplatedSplit{readOptionalText(s, QStringLiteral("accountId")), readNumber(s, QStringLiteral("amount"))};
  });
  t.invContribs = readList<TemplatedInvContrib>(o, QStringLiteral("invContribs"), [](const QJsonObject& c) {
    return TemplatedInvContrib{readOptionalText(c, QStringLiteral("accountId")),
                               readNumber(c, QStringLiteral("employeeContrib")),
                               readNumber(c, QStringLiteral("employerMatch"))};
  });
  t.deductions = readList<TemplatedDeduction>(o, QStringLiteral("deductions"), [](const QJsonObject& d) {
    return TemplatedDeduction{readText(d, QStringLiteral("label"), QString()),
                              readOptionalText(d, QStringLiteral("categoryId")), readNumber(d, QStringLiteral("amount"))};
  });
  return t;
}

}  // namespace

QString PaycheckTemplate::toJsonText() const {
  // Members are written in the order they are added, so moving these calls changes the stored
  // text.
  OrderedJsonObject out;
  out.add(QStringLiteral("name"), name).add(QStringLiteral("net"), net).add(QStringLiteral("gross"), gross);
  out.add(QStringLiteral("incomeType"), incomeType);
  addOptional(out, QStringLiteral("source"), source);
  addOptional(out, QStringLiteral("bankAccountId"), bankAccountId);
  addList(out, QStringLiteral("splits"), splits, [](const TemplatedSplit& s) {
    OrderedJsonObject o;
    addOptional(o, QStringLiteral("accountId"), s.accountId);
    return o.add(QStringLiteral("amount"), s.amount).text();
  });
  addList(out, QStringLiteral("invContribs"), invContribs, [](const TemplatedInvContrib& c) {
    OrderedJsonObject o;
    addOptional(o, QStringLiteral("accountId"), c.accountId);
    return o.add(QStringLiteral("employeeContrib"), c.employeeContrib)
        .add(QStringLiteral("employerMatch"), c.employerMatch)
        .text();
  });
  addList(out, QStringLiteral("deductions"), deductions, [](const TemplatedDeduction& d) {
    OrderedJsonObject o;
    o.add(QStringLiteral("label"), d.label);
    addOptional(o, QStringLiteral("categoryId"), d.categoryId);
    return o.add(QStringLiteral("amount"), d.amount).text();
  });
  return out.text();
}

std::optional<PaycheckTemplate> PaycheckTemplate::fromJson(const QJsonObject& object) {
  try {
    // The exception type is private to this file, so it must be caught before it reaches a caller.
    return readTemplate(object);
  } catch (const WrongType&) {
    return std::nullopt;
  }
}

std::vector<PaycheckTemplate> parsePaycheckTemplates(const QString& text) {
  std::vector<PaycheckTemplate> list;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isArray()) return list;
  for (const QJsonValue& element : doc.array()) {
    if (!element.isObject()) continue;
    // The try sits inside the loop so that a failure costs one template. It calls readTemplate
    // rather than fromJson, which would drop the key that the log names.
    try {
      list.push_back(readTemplate(element.toObject()));
    } catch (const WrongType& bad) {
      AppErrorLogger::log(QStringLiteral("Error reading paycheck templates"), QStringLiteral("FormatException"),
                          QStringLiteral("A template was skipped: \"%1\" has the wrong type").arg(bad.key));
    }
  }
  return list;
}

QString paycheckTemplatesJson(const std::vector<PaycheckTemplate>& templates) {
  QStringList elements;
  for (const PaycheckTemplate& t : templates) elements << t.toJsonText();
  return jsonArrayText(elements);
}

std::vector<PaycheckTemplate> withTemplateAdded(const std::vector<PaycheckTemplate>& stored, PaycheckTemplate added) {
  std::vector<PaycheckTemplate> list;
  // The new template goes in before the loop, so it counts toward the limit and can never be the
  // one cut. Its name is read from the list afterwards because `added` has been moved from.
  list.push_back(std::move(added));
  for (const PaycheckTemplate& t : stored) {
    // With ten stored and a new name, the new one and the first nine stay and the tenth is
    // dropped. If one of the ten has the same name, the other nine all stay.
    if (int(list.size()) >= kMaxPaycheckTemplates) break;
    if (t.name != list.front().name) list.push_back(t);
  }
  return list;
}

std::vector<PaycheckTemplate> withTemplateUpdated(const std::vector<PaycheckTemplate>& stored,
                                                  const PaycheckTemplate& updated) {
  std::vector<PaycheckTemplate> list = stored;
  for (PaycheckTemplate& t : list)
    if (t.name == updated.name) t = updated;
  return list;
}

std::vector<PaycheckTemplate> withTemplateRemoved(const std::vector<PaycheckTemplate>& stored, const QString& name) {
  std::vector<PaycheckTemplate> list;
  for (const PaycheckTemplate& t : stored)
    if (t.name != name) list.push_back(t);
  return list;
}

std::vector<PaycheckTemplate> loadPaycheckTemplates(AppConfigDao& config) {
  const std::optional<QString> text = config.getValue(kPaycheckTemplatesKey);
  // No stored value is the normal state before the first save, not an error.
  return text ? parsePaycheckTemplates(*text) : std::vector<PaycheckTemplate>{};
}

void storePaycheckTemplates(AppConfigDao& config, const std::vector<PaycheckTemplate>& templates) {
  config.setValue(kPaycheckTemplatesKey, paycheckTemplatesJson(templates));
}

}  // namespace cw
