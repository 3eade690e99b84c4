/*
 * Declares the financial_institutions table, which keeps display colours, optional links and a few
 * flags for each institution.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Both colours are Req without a default, so an insert must supply them for preset and other rows
// alike. A row that omits is_preset, is_portal_trusted and sort_order stores 0 in each, so a
// writer has to set either flag explicitly.
#define CW_COLUMNS_FinancialInstitutions(C)                 \
  C(id, id, Text, Req)                                      \
  C(name, name, Text, Req)                                  \
  C(primaryColor, primary_color, Text, Req)                 \
  C(secondaryColor, secondary_color, Text, Req)             \
  C(portalUrl, portal_url, Text, Null)                      \
  C(mobileUrl, mobile_url, Text, Null)                      \
  C(isPreset, is_preset, Integer, Def("0"))                 \
  C(institutionType, institution_type, Text, Def("'bank'")) \
  C(isPortalTrusted, is_portal_trusted, Integer, Def("0"))  \
  C(sortOrder, sort_order, Integer, Def("0"))               \
  C(lastModified, last_modified, Integer, Req)              \
  C(isHidden, is_hidden, Integer, Def("0"))                 \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(FinancialInstitutions, FinancialInstitution, financial_institutions, CW_COLUMNS_FinancialInstitutions)

}  // namespace cw
