#include "platform/qt/startup/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace translations {

void useChinese()
{
    // The engine picks the language of its own pages and of its renderer
    // processes from the default locale when it starts (no --lang flag given).
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
    // Debian ships these in qt6-translations-l10n.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(name), folder) && QCoreApplication::installTranslator(translator))
            continue;
        qWarning("no translation %s in %s; its texts stay English", name, qPrintable(folder));
        delete translator;
    }
}

}  // namespace translations
