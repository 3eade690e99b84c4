#pragma once

// The one-declaration pattern for the kinds of an action plan record. Each
// kind lists its fields once, as a list macro of rows
//   F(Req,  type, member, "key")           required reply key
//   F(Def,  type, member, "key", default)  reply key; the default when absent or null
//   F(Opt,  type, member, "key")           reply key; std::optional<type>, none when absent or null
//   F(List, type, member, "key")           reply key; a list of `type` objects (others are left out)
//   F(Kept, type, member, "key")           stored form only; std::optional<type>, written when it holds a value
//   F(KeptDef, type, member, "key", default)  stored form only; always written, the default when absent
// and CW_ACTION_FIELDS expands the list into the members and two visitors:
// visitFields walks the reply keys (v.req / v.def / v.opt), visitStored the
// rest (v.list / v.kept / v.keptDef). Reading, the stored form, equality and
// the accepted-key notices are written once over these visitors
// (action_plan_models_result.cpp). An optional<int> takes integer literals only.

#include <optional>
#include <vector>

#define CW_AF_MEMBER(mode, type, name, ...) CW_AF_MEMBER_##mode(type, name, __VA_ARGS__)
#define CW_AF_MEMBER_Req(type, name, key) type name{};
#define CW_AF_MEMBER_Def(type, name, key, fallback) type name = fallback;
#define CW_AF_MEMBER_Opt(type, name, key) std::optional<type> name;
#define CW_AF_MEMBER_List(type, name, key) std::vector<type> name;
#define CW_AF_MEMBER_Kept(type, name, key) std::optional<type> name;
#define CW_AF_MEMBER_KeptDef(type, name, key, fallback) type name = fallback;

#define CW_AF_REPLY(mode, type, name, ...) CW_AF_REPLY_##mode(name, __VA_ARGS__)
#define CW_AF_REPLY_Req(name, key) v.req(key, s.name);
#define CW_AF_REPLY_Def(name, key, fallback) v.def(key, s.name, fallback);
#define CW_AF_REPLY_Opt(name, key) v.opt(key, s.name);
#define CW_AF_REPLY_List(name, key)
#define CW_AF_REPLY_Kept(name, key)
#define CW_AF_REPLY_KeptDef(name, key, fallback)

#define CW_AF_STORED(mode, type, name, ...) CW_AF_STORED_##mode(name, __VA_ARGS__)
#define CW_AF_STORED_Req(name, key)
#define CW_AF_STORED_Def(name, key, fallback)
#define CW_AF_STORED_Opt(name, key)
#define CW_AF_STORED_List(name, key) v.list(key, s.name);
#define CW_AF_STORED_Kept(name, key) v.kept(key, s.name);
#define CW_AF_STORED_KeptDef(name, key, fallback) v.keptDef(key, s.name, fallback);

#define CW_ACTION_FIELDS(LIST)         \
  LIST(CW_AF_MEMBER)                   \
  template <class Self, class V>       \
  static void visitFields(Self& s, V& v) { \
    LIST(CW_AF_REPLY)                  \
  }                                    \
  template <class Self, class V>       \
  static void visitStored(Self& s, V& v) { \
    LIST(CW_AF_STORED)                 \
    (void)s;                           \
    (void)v;                           \
  }
