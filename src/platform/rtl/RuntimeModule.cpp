// Opening the runtime's own modules: see RuntimeModule.h.
#include "platform/rtl/RuntimeModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

void* LoadRuntimeModule(const QString& builtPath, const QString& fileName, const char* entry, const char* what) {
  QStringList tried;
  for (const QString& path : {builtPath, QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName}) {
    // A QLibrary that goes leaves its library loaded.
    QLibrary library(path);
    if (!library.load()) {
      tried << library.errorString();
      continue;
    }
    if (QFunctionPointer function = library.resolve(entry)) return reinterpret_cast<void*>(function);
    tried << library.errorString();
  }
  qWarning("The %s could not be loaded: %s", what, qPrintable(tried.join(QStringLiteral("; "))));
  return nullptr;
}
