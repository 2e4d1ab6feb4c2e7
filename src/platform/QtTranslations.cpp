#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcTranslations, "quendra.translations")

namespace {

// Qt 6 names the file types of its file dialog's list under a context ("QAbstractFileIconProvider")
// that the Chinese catalogue of qt6-translations-l10n 6.4 does not hold, so "Folder" stayed English
// among Chinese texts. This translator holds those few texts and answers nothing else.
class FileTypeTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return QString();
        }
        static const struct {
            const char* source;
            const char* chinese;
        } texts[] = {{"Folder", "文件夹"},
                     {"Drive", "驱动器"},
                     {"File", "文件"},
                     {"Shortcut", "快捷方式"},
                     {"Unknown", "未知"}};
        for (const auto& text : texts) {
            if (qstrcmp(sourceText, text.source) == 0) {
                return QString::fromUtf8(text.chinese);
            }
        }
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void QtTranslations::installChinese() {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    QCoreApplication::installTranslator(new FileTypeTexts(QCoreApplication::instance()));
    // A catalogue is mapped, not parsed: this costs the start next to nothing.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        qCWarning(lcTranslations, "no Chinese catalogue of Qt in %s", qUtf8Printable(folder));
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}
