#pragma once

// Every table of the schema, in creation order (allSchemaEntities).
// T(TypeName, accessorName)

#include "core/database/tables/bank_accounts_table.h"
#include "core/database/tables/error_log_table.h"

#define CW_ALL_TABLES(T) \
  T(ErrorLog, errorLog)  \
  T(BankAccounts, bankAccounts)
