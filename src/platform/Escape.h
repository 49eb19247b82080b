#pragma once

#include <QString>

namespace platform {

// Text into HTML (element content or a quoted attribute value): & < > " ' become entities.
QString htmlEscape(const QString& text);

// Text into a JavaScript string literal: returns what goes between the quotes, safe inside
// '...', "..." and `...`, and inside an inline <script> element. The page reads back exactly
// the text given (quotes, backslashes, line breaks including U+2028 and U+2029, "</script>").
//   page.evaluateScript("appendSeed('" + jsStringLiteral(line) + "')");
QString jsStringLiteral(const QString& text);

}  // namespace platform
