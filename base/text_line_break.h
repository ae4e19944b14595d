// Where a wrapped line of UTF-16 text may break.
#pragma once

// Whether a line may break between the character before and the character
// after. Outside East Asian text (U+3000-U+9FFF, U+AC00-U+D7A3, U+F900-U+FAFF)
// lines break only after a space; inside it they break anywhere except after an
// opening bracket or currency sign and before closing punctuation.
bool CanBreakLineBetween(char16_t before, char16_t after);
