/*
 * Sets the default QLocale and installs Qt's own catalogue for the chosen interface language. The
 * translator carries a fixed object name, which lets a later call find the earlier one among the
 * application's direct children and replace it.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/Language.h"

namespace corvel::gui {

bool InstallQtTranslations(QCoreApplication& app, int language) {
    const auto name = QStringLiteral("QtTranslations");
    // The earlier translator is removed and then deleted, so at most one translator installed here
    // stays active.
    if (auto* previous = app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }
    const QString code = QString::fromStdString(app::LanguageIsoCode(language));
    // Russian is given an explicit country. The default language maps to US English, and any other
    // language takes its locale from its ISO code.
    if (code == QLatin1String("ru"))
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    else if (language == app::kDefaultLanguage)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    else if (!code.isEmpty())
        QLocale::setDefault(QLocale(code));
    // English and languages with no code need no catalogue; the locale above has already been set.
    if (code.isEmpty() || code == QLatin1String("en")) return true;

    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    // When the catalogue cannot be loaded, the translator is dropped and false is returned, but
    // the locale set above stays in effect.
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace corvel::gui
