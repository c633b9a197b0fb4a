/*
 * Maps a name-pattern fault to the selected language's message text, filling the unknown-field
 * text with the bad field and the list of known fields.
 */
#include "converter/core/pattern_words.h"

#include "converter/core/outcome_words.h"
#include "lingo/lingo.h"

namespace core {

std::string PatternFaultWords(const engine::PatternFault& fault) {
    using Kind = engine::PatternFault::Kind;
    switch (fault.kind) {
        case Kind::kNone:
            // No fault gives an empty string through the return after the switch.
            break;
        case Kind::kUnknownField:
            return FillIn(GetLanguageText("MsgBox", "PatternUnknownField"),
                          {fault.field, engine::PatternFieldsText()});
        case Kind::kFromRoot:
            return GetLanguageText("MsgBox", "PatternFromRoot");
        case Kind::kParentFolder:
            return GetLanguageText("MsgBox", "PatternParentFolder");
    }
    return {};
}

}  // namespace core
