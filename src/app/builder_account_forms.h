#pragma once

namespace cw {

// The finance builder's discovery step opens the account forms of the
// accounts, cards, loans and investments features through this opener.
void registerBuilderAccountForms();

}  // namespace cw
