#pragma once

#include <QString>

namespace cw {

// The fixed instruction that turns financial data of any form into one
// action plan object. Sent after the extracted tables.
const QString& converterPrompt();
// The same for an outside chatbot: the user pastes the data after its last line.
const QString& manualConverterPrompt();

}  // namespace cw
