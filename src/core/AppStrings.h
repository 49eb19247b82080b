#pragma once

#include <QTranslator>

// The program's string table: texts that code below the subsystems writes as English literals
// (the movie view's failure alert, the decoder's error texts) looked up with the literal as key,
// whatever the context, so that the user reads them in Chinese. A literal without an entry
// stays as it is.
class AppStrings : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override;

  // Installs the table in the application once (main does, before any screen exists).
  static void install();
};
