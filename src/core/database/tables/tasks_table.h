/*
 * Declares the tasks table and its Task row from one column list, through the read-only form of
 * the table macro. The two linkedEntity columns may be null and carry no REFERENCES clause, so the
 * list ties a task to no particular table.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Created with the schema; nothing reads or writes it, so no companion.
#define CW_COLUMNS_Tasks(C)                           \
  C(id, id, Text, Req)                                \
  C(title, title, Text, Req)                          \
  C(notes, notes, Text, Null)                         \
  C(dueDate, due_date, Integer, Null)                 \
  C(priority, priority, Integer, Def("0"))            \
  C(isCompleted, is_completed, Integer, Def("0"))     \
  C(completedAt, completed_at, Integer, Null)         \
  C(linkedEntityType, linked_entity_type, Text, Null) \
  C(linkedEntityId, linked_entity_id, Text, Null)     \
  C(lastModified, last_modified, Integer, Req)        \
  C(isHidden, is_hidden, Integer, Def("0"))           \
  C(hiddenAt, hidden_at, Integer, Null)

// Code that starts to write tasks needs the macro form with a companion.
CW_DECLARE_READONLY_TABLE(Tasks, Task, tasks, CW_COLUMNS_Tasks)

}  // namespace cw
