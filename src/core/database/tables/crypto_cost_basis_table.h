/*
 * Declares the table of crypto purchases, one row per purchase with its quantity, cost and date,
 * so several rows can share one coin symbol. The link to an investment account is optional: a null
 * investment_account_id passes the foreign key, while any other value has to name a row there.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The row record keeps the historic singular form "CryptoCostBasi".
#define CW_COLUMNS_CryptoCostBasis(C)                                                              \
  C(id, id, Text, Req)                                                                             \
  C(investmentAccountId, investment_account_id, Text, Null, "REFERENCES investment_accounts (id)") \
  C(coinName, coin_name, Text, Null)                                                               \
  C(coinSymbol, coin_symbol, Text, Req)                                                            \
  C(quantity, quantity, Real, Req)                                                                 \
  C(costBasisUsd, cost_basis_usd, Real, Req)                                                       \
  C(purchaseDate, purchase_date, Integer, Req)                                                     \
  C(notes, notes, Text, Null)                                                                      \
  C(currency, currency, Text, Def("'USD'"))                                                        \
  C(lastModified, last_modified, Integer, Req)                                                     \
  C(isHidden, is_hidden, Integer, Def("0"))                                                        \
  C(hiddenAt, hidden_at, Integer, Null)

// Code that lists tables uses CryptoCostBasis, as CW_ALL_TABLES does, and code that holds a row
// uses CryptoCostBasi; the two differ by one letter. The cost column has usd in its name, yet the
// row also has a currency that defaults to 'USD' and can be set to something else, so take care
// which of the two a calculation relies on.
CW_DECLARE_TABLE(CryptoCostBasis, CryptoCostBasi, crypto_cost_basis, CW_COLUMNS_CryptoCostBasis)

}  // namespace cw
