#pragma once

namespace cw {

// The finance builder's clarification step: registers it with the builder's
// host page and installs the bill and subscription editors it opens.
void registerBuilderPatternForms();

}  // namespace cw
