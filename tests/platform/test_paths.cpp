#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/AppPaths.h"
#include "support/TestSupport.h"

TEST(AppPaths, DocumentsLivesUnderTheAppDataFolderAndIsCreated) {
  const QString root = testsupport::tempDir();
  platform::setAppDataDir(root);
  const QString docs = platform::documentsDir();
  EXPECT_EQ(docs, root + "/Documents");
  EXPECT_TRUE(QFileInfo(docs).isDir());
  platform::setAppDataDir(QString());
}
